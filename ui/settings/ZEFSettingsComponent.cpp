/*
 * Builds the desktop settings page at fixed positions in three columns and wires every control to
 * the base. The add functions create a control, store it in an owning vector, place it and return
 * a reference, whose address the constructor keeps in a role pointer where the base needs to reach
 * the control. Once the roles are filled the base initialises them, and only then does the page
 * start listening to the engine. User edits come back through the listener callbacks, which pass
 * them to the base's handlers.
 */
#include "ui/settings/ZEFSettingsComponent.h"

#include "engine/ZefManager.h"
#include "processor/ZEFAudioProcessor.h"
#include "ui/settings/ZefSettingsControlStyle.h"

namespace
{
const juce::Colour pageFill(0xff323e44);

juce::Rectangle<int> at(int x, int y, int w, int h)
{
    return {x, y, w, h};
}
} // namespace

ZEFSettingsComponent::ZEFSettingsComponent(ZEFAudioProcessor& p) : ZefSettingsComponentBase(p)
{
    closeButton = &addTextButton("X", at(24, 24, 32, 32));

    // Left column: audio, effect bypass, tuning, accuracy, MIDI.
    addLabel("AUDIO", 20, at(64, 32, 272, 24));
    // Role pointers such as this one do not own the control. They stay valid as more controls are
    // added, because a growing vector moves its unique_ptrs and not the objects they point to.
    audioDeviceButton = &addTextButton("AUDIO DEVICE SETTINGS...", at(64, 64, 272, 24));
    addLabel("BYPASS FX", 17, at(64, 104, 272, 24));
    // Paired toggles fill the column's width of 272: the first spans 64 to 192, then comes a gap
    // of 16, and the second spans 208 to 336.
    bypassExciterToggle = &addToggle("EXCITER", at(64, 136, 128, 24));
    bypassDoublingToggle = &addToggle("DOUBLING", at(208, 136, 128, 24));
    bypassDelayToggle = &addToggle("DELAY", at(64, 168, 128, 24));
    bypassReverbToggle = &addToggle("REVERB", at(208, 168, 128, 24));
    addLabel("TUNING", 17, at(64, 216, 272, 24));
    addLabel("A4 =", 15, at(64, 248, 40, 24));
    // Steps of 0.1 from 435 to 445 give 101 settings. The last argument is the width of the value
    // box, not of the slider.
    a4Slider = &addSlider(at(104, 248, 208, 24), 435, 445, 0.1, 60);
    addLabel("Hz", 15, at(312, 248, 32, 24));
    addLabel("ANALOG", 15, at(64, 288, 72, 24));
    analogSlider = &addSlider(at(136, 288, 200, 24), 0, 100, 1, 60);
    addLabel("NOISE", 15, at(64, 320, 72, 24));
    noiseSlider = &addSlider(at(136, 320, 200, 24), 0, 100, 1, 60);
    addLabel("ACCURACY", 17, at(64, 360, 272, 24));
    accuracyMediumButton = &addToggle("MEDIUM", at(64, 392, 88, 24));
    accuracyHighButton = &addToggle("HIGH", at(160, 392, 88, 24));
    accuracyMaxButton = &addToggle("MAX", at(256, 392, 88, 24));
    for (auto* accuracy : {accuracyMediumButton, accuracyHighButton, accuracyMaxButton})
    {
        // Buttons with the same parent and group id switch each other off. Every control here is a
        // child of this page, so another exclusive set would need an id other than 1. No
        // notification is sent, as grouping the buttons is not a choice by the user.
        accuracy->setRadioGroupId(1, juce::dontSendNotification);
        accuracy->setClickingTogglesState(true);
    }
    addLabel("MIDI", 20, at(64, 448, 272, 24));
    addLabel("BREATH CC", 15, at(64, 480, 96, 24));
    breathCcCombo = &addCombo(at(160, 480, 176, 24));
    addLabel("GLIDE CC", 15, at(64, 520, 96, 24));
    glideCcCombo = &addCombo(at(160, 520, 176, 24));
    addLabel("VIBRATO CC", 15, at(64, 560, 96, 24));
    vibratoCcCombo = &addCombo(at(160, 560, 176, 24));
    addLabel("VIB DEPTH", 15, at(64, 600, 96, 24));
    vibratoDepthSlider = &addSlider(at(160, 600, 176, 24), 0, 100, 1, 40);
    pitchBendVibratoToggle = &addToggle("USE PITCH BEND AS VIBRATO", at(64, 640, 272, 24));
    receiveProgramChangeToggle = &addToggle("RECEIVE PROGRAM CHANGE", at(64, 680, 272, 24));
    bluetoothMidiButton = &addTextButton("BLUETOOTH MIDI SETTINGS...", at(64, 720, 272, 24));

    // Middle column: breath response, presets, resets.
    addLabel("BREATH RESPONSE", 20, at(384, 32, 272, 24));
    addLabel("SMOOTHING METHOD", 15, at(384, 64, 272, 24));
    // These three get no radio group here, so a click on one does not by itself switch the others
    // off; the same holds for the knob mode pair.
    rerSmoothingButton = &addToggle("RER", at(384, 96, 80, 24));
    lpfSmoothingButton = &addToggle("LPF", at(480, 96, 80, 24));
    linearSmoothingButton = &addToggle("LINEAR", at(568, 96, 88, 24));
    addLabel("SMOOTHING TIME", 15, at(384, 136, 272, 24));
    smoothingTimeSlider = &addSlider(at(384, 168, 272, 24), 0, 100, 1, 60);
    addLabel("PRESETS", 20, at(384, 224, 272, 24));
    addLabel("SAVE LOCATION", 17, at(384, 256, 272, 24));
    presetSaveLocationCombo = &addCombo(at(384, 288, 168, 24));
    signOutButton = &addTextButton("SIGNOUT", at(568, 264, 88, 24));
    addLabel("RESET", 20, at(384, 336, 272, 24));
    resetProgramsButton = &addTextButton("ALL PROGRAMS", at(384, 368, 272, 24));
    resetMidiSettingsButton = &addTextButton("MIDI CONTROL SETTINGS", at(384, 408, 272, 24));
    resetAllSettingsButton = &addTextButton("ALL SETTINGS", at(384, 448, 272, 24));

    // Right column: user interface. The size and the groups below it are
    // offered by no page: built and kept in step, but hidden by the base.
    addLabel("USER INTERFACE", 20, at(704, 32, 272, 24));
    addLabel("KNOB MODE", 15, at(704, 64, 168, 24));
    rotaryKnobModeButton = &addToggle("ROTARY", at(704, 88, 120, 24));
    linearKnobModeButton = &addToggle("VERTICAL", at(856, 88, 120, 24));
    // Captions in this part are kept as roles too, unlike those of the other columns, because
    // hiding a control must also hide its caption.
    uiModeLabel = &addLabel("UI MODE", 15, at(704, 136, 72, 24));
    uiModeCombo = &addCombo(at(776, 136, 200, 24));
    uiSizeLabel = &addLabel("SIZE", 15, at(704, 168, 72, 24));
    uiSizeCombo = &addCombo(at(776, 168, 200, 24));

    remoteSectionLabel = &addLabel("VELMORAM REMOTE", 20, at(704, 224, 272, 24));
    remoteNoteLabel = &addLabel("* Only available when you connect VELMORAM\nhardware device.", 13,
                                at(704, 248, 272, 40));
    remoteDeviceLabel = &addLabel("DEVICE", 15, at(704, 296, 64, 24));
    remoteDeviceCombo = &addCombo(at(768, 296, 208, 24));
    sendAllProgramsButton = &addTextButton("SEND ALL PROGRAMS", at(704, 336, 272, 24));
    receiveAllProgramsButton = &addTextButton("RECEIVE ALL PROGRAMS", at(704, 376, 272, 24));

    testSectionLabel = &addLabel("TEST", 20, at(704, 480, 272, 24));
    // One row describes a caption and its slider. The last two fields are addresses of the role
    // pointers, so the loop below can fill the members while it creates the controls.
    struct HiddenSlider
    {
        const char* text;
        int y;
        double minimum, maximum, step;
        juce::Label** label;
        juce::Slider** slider;
    };
    // Rows are 32 apart. For the first, y 496 puts the caption at 496 and the slider at 512, and
    // the next caption starts at 528. The last slider starts at 736 and ends at 760, still inside
    // the page height of 768.
    const HiddenSlider hidden[] = {
        {"FILTER=1 APF FREQ", 496, 0, 1, 0.001, &apfFrequencyLabel, &apfFrequencySlider},
        {"FILTER=1 APF RESONANCE", 528, 0, 1, 0.001, &apfResonanceLabel, &apfResonanceSlider},
        {"FILTER=1 APF GAIN", 560, -30, 30, 0.1, &apfGainLabel, &apfGainSlider},
        {"FILTER=2 BPF FREQ", 592, 100, 1000, 1, &bpfFrequencyLabel, &bpfFrequencySlider},
        {"FILTER=2 BPF BANDWIDTH", 624, 0.1, 3, 0.01, &bpfBandwidthLabel, &bpfBandwidthSlider},
        {"FILTER=2 BPF GAIN", 656, -30, 30, 0.1, &bpfGainLabel, &bpfGainSlider},
        {"VIB RETURN SPEED", 688, 0.1, 10, 0.1, &vibratoReturnSpeedLabel, &vibratoReturnSpeedSlider},
        {"VIB SMOOTHING TIME", 720, 1, 200, 1, &vibratoSmoothingLabel, &vibratoSmoothingSlider},
    };
    for (const auto& h : hidden)
    {
        *h.label = &addLabel(h.text, 15, at(704, h.y, 272, 24));
        *h.slider = &addSlider(at(704, h.y + 16, 272, 24), h.minimum, h.maximum, h.step, 80);
    }

    // Must follow the creation of all controls, since until then some role pointers have not been
    // given their control.
    initialiseSettingsControls();
    setSize(pageWidth, pageHeight);
    // Registered only after the controls are initialised, so an engine callback cannot meet a
    // half-built page.
    processor.getEngine().addListener(this);
    // Comes after the initialisation so that nothing done there can leave the button enabled.
    signOutButton->setEnabled(false);
}

ZEFSettingsComponent::~ZEFSettingsComponent()
{
    // The engine is detached first, while all controls still exist. The vectors are members of
    // this class, so the controls are gone before the base's destructor runs, and code there must
    // not use the role pointers.
    processor.getEngine().removeListener(this);
    for (auto& b : buttons)
        b->removeListener(this);
    for (auto& c : comboBoxes)
        c->removeListener(this);
    for (auto& s : sliders)
        s->removeListener(this);
}

juce::Label& ZEFSettingsComponent::addLabel(const juce::String& text, float height, juce::Rectangle<int> bounds)
{
    // The vector takes ownership before anything else happens, so the label is released even if a
    // later step throws. The first Label argument is the component name, left empty; the second is
    // the visible text.
    auto& label = *labels.emplace_back(std::make_unique<juce::Label>(juce::String(), text));
    ZefSettingsControlStyle::styleLabel(label, height);
    label.setBounds(bounds);
    addAndMakeVisible(label);
    return label;
}

juce::TextButton& ZEFSettingsComponent::addTextButton(const juce::String& text, juce::Rectangle<int> bounds)
{
    return addButton(std::make_unique<juce::TextButton>(text), bounds);
}

juce::ToggleButton& ZEFSettingsComponent::addToggle(const juce::String& text, juce::Rectangle<int> bounds)
{
    return addButton(std::make_unique<juce::ToggleButton>(text), bounds);
}

// Keeps the concrete type for the caller while the vector stores the button as a plain
// juce::Button. This lets text buttons and toggles share one owning list, one listener and one
// clean-up loop.
template <typename ButtonType>
ButtonType& ZEFSettingsComponent::addButton(std::unique_ptr<ButtonType> button, juce::Rectangle<int> bounds)
{
    // Taken before the move, because the unique_ptr parameter is null afterwards.
    auto& ref = *button;
    buttons.push_back(std::move(button));
    ref.addListener(this);
    ref.setBounds(bounds);
    addAndMakeVisible(ref);
    return ref;
}

juce::ComboBox& ZEFSettingsComponent::addCombo(juce::Rectangle<int> bounds)
{
    // The box starts without items, and none are added here.
    auto& combo = *comboBoxes.emplace_back(std::make_unique<juce::ComboBox>());
    combo.setJustificationType(juce::Justification::centredLeft);
    combo.addListener(this);
    combo.setBounds(bounds);
    addAndMakeVisible(combo);
    return combo;
}

juce::Slider& ZEFSettingsComponent::addSlider(juce::Rectangle<int> bounds, double minimum, double maximum,
                                              double step, int textBoxWidth)
{
    auto& slider = *sliders.emplace_back(std::make_unique<juce::Slider>());
    ZefSettingsControlStyle::styleValueSlider(slider, minimum, maximum, step, textBoxWidth);
    // Added after the styling, so a change notified directly while the range is being set cannot
    // be taken for an edit.
    slider.addListener(this);
    slider.setBounds(bounds);
    addAndMakeVisible(slider);
    return slider;
}

//==============================================================================
void ZEFSettingsComponent::paint(juce::Graphics& g)
{
    g.fillAll(pageFill);
    g.setColour(juce::Colours::white);
    // The dividers stand halfway between the columns: the left one ends at 336 and the middle one
    // starts at 384, giving 360; likewise 656 and 704 give 680. Both run from y 24 to 752.
    g.fillRect(360, 24, 1, 728);
    g.fillRect(680, 24, 1, 728);
}

// Empty because all bounds are fixed in the constructor: giving the page another size does not
// rearrange it.
void ZEFSettingsComponent::resized()
{
}

void ZEFSettingsComponent::buttonClicked(juce::Button* button)
{
    // Both handlers see every click, the accuracy one first, and neither can stop the other. Each
    // has to pick out its own buttons.
    handleAccuracyButton(button);
    handleButton(button);
}

void ZEFSettingsComponent::comboBoxChanged(juce::ComboBox* combo)
{
    handleComboBox(combo);
}

void ZEFSettingsComponent::sliderValueChanged(juce::Slider* slider)
{
    handleSlider(slider);
}
