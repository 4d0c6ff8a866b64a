#pragma once

#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/gui/ToolkitTestSupport.h"
#include "ui/editors/ZefDisplayText.h"
#include "ui/editors/ZefMobileEditorBase.h"

#include <memory>
#include <thread>

namespace vlm::test
{
/** An editing view as the real ones are built: controls bound to a few
    parameters (knobs, a combo, value labels, an LED), the display line,
    version and CPU labels, the live indicators, the data-entry slider, the
    output-level slider and the BR SMOOTH knob with its placeholder. It adds
    itself to the engine's listeners once more, as every view does; the timer
    runs only when asked, so that tests can drive the pump pass by pass. */
class EditorTestView : public ZefMobileEditorBase
{
public:
    static constexpr int knobParameter = 3;
    static constexpr int comboParameter = 2; // OSC-1 WAVE, with value names
    static constexpr int ledParameter = 25;  // S1 OUT LEVEL
    static constexpr int extSource = 8;

    explicit EditorTestView(ZEFAudioProcessor& processor, bool runTimer = false)
        : ZefMobileEditorBase(processor, 0)
    {
        setSize(400, 300);
        for (juce::Component* c : std::initializer_list<juce::Component*>{
                 &display, &version, &cpu, &knob, &level, &breathKnob, &combo, &comboLabel, &sourceLabel,
                 &led, &s1Active, &meter, &value, &output, &placeholder, &breath, &glide, &bend, &vibrato})
            addAndMakeVisible(c);

        displayLabel = &display;
        versionLabel = &version;
        cpuLabel = &cpu;
        cpuMeter = &meter;
        controllerIndicators = {&breath, &glide, &bend, &vibrato};
        sourceActiveLeds[0] = &s1Active;
        valueSlider = &value;
        outputLevelSlider = &output;
        breathSmoothPlaceholder = &placeholder;

        bind(knob, knobParameter);
        bind(level, ledParameter);
        bind(breathKnob, 82);
        knobs = {&knob, &level, &breathKnob};
        for (auto* k : knobs)
        {
            const auto& range =
                processor.getEngine()
                    .getParameterDescriptions()[static_cast<size_t>(k->getName().getIntValue())];
            k->setRange(range.minimum, range.maximum, 1.0);
        }
        output.setRange(0.0, 100.0, 1.0);
        const auto& description = processor.getEngine().getParameterDescriptions()[comboParameter];
        for (int k = 0; k < description.numValueNames; ++k)
            combo.addItem(description.valueNames[k], k + 1);
        bind(combo, comboParameter);
        combos = {&combo};
        bind(comboLabel, comboParameter);
        bind(sourceLabel, extSource);
        valueLabels = {&comboLabel, &sourceLabel};
        bind(led, ledParameter);
        leds = {&led};

        finishInitialisation();
        manager->addListener(this);
        if (runTimer)
            startTimer(changePumpIntervalMs);
    }

    ~EditorTestView() override { stopTimer(); }

    void programChanged() override
    {
        ++programChangedCalls;
        ZefMobileEditorBase::programChanged();
    }

    /** Runs pump passes as the timer would. */
    void pass(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            timerCallback();
    }

    juce::String displayText() const { return display.getText(); }
    int displayMode() const { return valueDisplayMode; }

    static juce::Image strip() { return juce::Image(juce::Image::ARGB, 4, 8, true); }

    juce::Label display, version, cpu, comboLabel, sourceLabel;
    ZefKnob knob{""}, level{""}, breathKnob{""};
    juce::ComboBox combo;
    q7juce::Q7Led led{strip(), 2}, s1Active{strip(), 2}, meter{strip(), 2};
    q7juce::Q7Led breath{strip(), 2}, glide{strip(), 2}, bend{strip(), 2}, vibrato{strip(), 2};
    juce::Slider value{juce::Slider::LinearHorizontal, juce::Slider::NoTextBox};
    juce::Slider output{juce::Slider::LinearHorizontal, juce::Slider::NoTextBox};
    juce::Component placeholder;
    int programChangedCalls = 0;

private:
    static void bind(juce::Component& control, int index) { control.setName(juce::String(index)); }
};

/** Processor tests with views: a prepared processor and a way to run blocks
    on a thread of their own, the audio thread of the engine's threading
    rule (the message thread must never be it). */
class EditorTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        processor = makeProcessor();
        prepare(*processor, 48000.0, 256);
    }

    void TearDown() override { processor.reset(); }

    ZefManager& engine() { return processor->getEngine(); }

    void renderOnAudioThread(const juce::MidiBuffer& midi)
    {
        std::thread audio([this, &midi] { render(*processor, 256, midi); });
        audio.join();
    }

    void sendOnAudioThread(const std::vector<juce::MidiMessage>& messages)
    {
        juce::MidiBuffer midi;
        for (const auto& m : messages)
            midi.addEvent(m, 0);
        renderOnAudioThread(midi);
    }

    void setHostParameter(int index, int value)
    {
        auto& parameter = processor->getHostParameter(index);
        parameter.setValueNotifyingHost(parameter.convertTo0to1(static_cast<float>(value)));
    }

    juce::String programLineNow() { return vlm::displaytext::currentProgramLine(*processor); }

    std::unique_ptr<ZEFAudioProcessor> processor;
};

/** How many entries of the engine's listener list are this pointer. */
inline int listenerEntries(ZefManager& engine, const ZefManagerListener* listener)
{
    int entries = 0;
    engine.callListeners([&](ZefManagerListener& l) { entries += (&l == listener) ? 1 : 0; });
    return entries;
}

inline int listenerCount(ZefManager& engine)
{
    int count = 0;
    engine.callListeners([&](ZefManagerListener&) { ++count; });
    return count;
}
} // namespace vlm::test
