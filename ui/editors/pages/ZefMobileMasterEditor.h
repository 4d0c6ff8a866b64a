#pragma once

#include "ui/editors/pages/ZefSectionEditor.h"

/** The section page "master": the program's master equaliser (LOW, HIGH
    and GAIN, the first three parameters of the engine's last module, aqua
    knobs of -18 to 18; LOW in steps of 0.1) and three globals of the
    instrument under the title MASTER: VIBRATO depth (24), GLIDE amount (25)
    and OUTPUT LEVEL (0), red knobs of 0 to 100. One page for both sources.

    The global knobs are the base's vibDepthSlider, glideDepthSlider and
    outputLevelSlider: handleSlider sets their globals. Pressing one selects
    its global and begins no host gesture. Of the globals only the output
    level follows changes made elsewhere while the page is open (at once,
    without a device message); the others and the knob style take their
    values when the page is next built. */
class ZefMobileMasterEditor : public ZefSectionEditor
{
public:
    static constexpr juce::uint32 redThumbColour = 0xffff0000;

    ZefMobileMasterEditor(ZEFAudioProcessor& processor, int sourceIndex);

    std::unique_ptr<juce::Drawable> getBackgroundImage() override;
    void resized() override;
    /** Global 0 moves the OUTPUT LEVEL knob without notification; every
        other change is left alone (the base is not told). */
    void globalParameterChanged(int index, float value) override;
    /** An equaliser knob: the common gesture and selection. A global knob:
        selects its global (program parameter -1) for every listener. */
    void sliderDragStarted(juce::Slider* slider) override;

    ZefKnob* getLowKnob() const noexcept { return lowKnob; }
    ZefKnob* getOutputLevelKnob() const noexcept { return outputKnob; }
    ZefKnob* getGlideKnob() const noexcept { return glideKnob; }
    ZefKnob* getVibratoKnob() const noexcept { return vibratoKnob; }

private:
    juce::Label* eqTitle = nullptr;
    juce::Label* masterTitle = nullptr;
    ZefKnob* lowKnob = nullptr;
    ZefKnob* outputKnob = nullptr;
    ZefKnob* glideKnob = nullptr;
    ZefKnob* vibratoKnob = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileMasterEditor)
};
