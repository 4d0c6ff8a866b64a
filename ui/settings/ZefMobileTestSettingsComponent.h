#pragma once

#include "ui/settings/ZefSettingsComponentBase.h"

/** The small-screen menus' TEST page: the voice's two test filters, an
    all-pass (frequency, resonance, gain: globals 9 to 11) and a band-pass
    (frequency, bandwidth, gain: globals 12 to 14). The base keeps the six
    sliders hidden, so the page shows only its labels; the sliders still
    follow the globals.

    Owners: the settings menu creates it for its TEST tab, places it at the
    top-left corner of its page area and owns it. It is on the engine's
    listener list from the end of its constructor until the start of its
    destructor.
    Message thread only. */
class ZefMobileTestSettingsComponent : public ZefSettingsComponentBase, public juce::Slider::Listener
{
public:
    static constexpr int pageSize = 320;

    explicit ZefMobileTestSettingsComponent(ZEFAudioProcessor& processor);
    ~ZefMobileTestSettingsComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    void sliderValueChanged(juce::Slider* slider) override;

private:
    juce::Slider apfFrequency;
    juce::Label apfFrequencyName;
    juce::Slider apfResonance;
    juce::Label apfResonanceName;
    juce::Slider bpfFrequency;
    juce::Label bpfFrequencyName;
    juce::Slider apfGain;
    juce::Label apfGainName;
    juce::Slider bpfBandwidth;
    juce::Label bpfBandwidthName;
    juce::Slider bpfGain;
    juce::Label bpfGainName;
    juce::Label filter1Title;
    juce::Label filter2Title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileTestSettingsComponent)
};
