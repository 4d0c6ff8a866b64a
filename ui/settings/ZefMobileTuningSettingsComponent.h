#pragma once

#include "ui/settings/ZefSettingsComponentBase.h"
#include "ui/toolkit/Q7Slider.h"

/** The small-screen menus' tuning page, 320 x 320: A4 pitch, transpose,
    ANALOG and NOISE, the breath smoothing type and time, and the bypass of
    the four effects, each a global parameter set through the base.

    Owners: a settings menu creates it for its TUNING tab, places it at its
    page area and owns it. It follows the engine's globals from the end of
    its constructor until the start of its destructor. Message thread only. */
class ZefMobileTuningSettingsComponent : public ZefSettingsComponentBase,
                                         public juce::Slider::Listener,
                                         public juce::Button::Listener
{
public:
    static constexpr int pageSize = 320;

    explicit ZefMobileTuningSettingsComponent(ZEFAudioProcessor& processor);
    ~ZefMobileTuningSettingsComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    void sliderValueChanged(juce::Slider* slider) override;
    void buttonClicked(juce::Button* button) override;

private:
    juce::Label tuningLabel;
    q7juce::Q7Slider a4{{}};
    juce::Label hzLabel;
    juce::Label a4Label;
    q7juce::Q7Slider time{{}};
    juce::Label timeLabel;
    juce::ToggleButton lpf{"LPF"};
    juce::ToggleButton linear{"LINEAR"};
    juce::Label smoothingLabel;
    juce::Label typeLabel;
    juce::Label transposeLabel;
    q7juce::Q7Slider transpose{{}};
    juce::Label bypassLabel;
    juce::ToggleButton exciter{"EXCITER"};
    juce::ToggleButton doubling{"DOUBLING"};
    juce::ToggleButton delay{"DELAY"};
    juce::ToggleButton reverb{"REVERB"};
    juce::Label analogLabel;
    q7juce::Q7Slider analog{{}};
    juce::ToggleButton rer{"RER"};
    juce::Label noiseLabel;
    q7juce::Q7Slider noise{{}};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileTuningSettingsComponent)
};
