#include "ui/settings/ZefMobileTestSettingsComponent.h"

#include "engine/ZefManager.h"
#include "processor/ZEFAudioProcessor.h"
#include "ui/settings/ZefSettingsControlStyle.h"

namespace
{
struct SliderRow
{
    juce::Slider& slider;
    juce::Label& label;
    const char* name;
    int y;
    double minimum, maximum, step;
};
} // namespace

ZefMobileTestSettingsComponent::ZefMobileTestSettingsComponent(ZEFAudioProcessor& p)
    : ZefSettingsComponentBase(p)
{
    // The bandwidth slider spans only the useful part of its global's
    // range; a larger value set elsewhere shows at the slider's end.
    const std::array<SliderRow, 6> rows{{{apfFrequency, apfFrequencyName, "FREQ", 40, 0.0, 1.0, 0.001},
                                         {apfResonance, apfResonanceName, "RESO", 72, 0.0, 1.0, 0.001},
                                         {bpfFrequency, bpfFrequencyName, "FREQ", 168, 100.0, 1000.0, 1.0},
                                         {apfGain, apfGainName, "GAIN", 104, -30.0, 30.0, 0.1},
                                         {bpfBandwidth, bpfBandwidthName, "BAND", 200, 0.1, 3.0, 0.01},
                                         {bpfGain, bpfGainName, "GAIN", 232, -30.0, 30.0, 0.1}}};
    for (const auto& row : rows)
    {
        ZefSettingsControlStyle::styleValueSlider(row.slider, row.minimum, row.maximum, row.step, 64);
        row.slider.addListener(this);
        row.slider.setBounds(64, row.y, 240, 24);
        addAndMakeVisible(row.slider);

        row.label.setText(row.name, juce::dontSendNotification);
        ZefSettingsControlStyle::styleLabel(row.label, 15.0f);
        row.label.setBounds(16, row.y, 48, 24);
        addAndMakeVisible(row.label);
    }

    for (auto& [title, text, y] : std::array<std::tuple<juce::Label&, const char*, int>, 2>{
             {{filter1Title, "FILTER=1", 8}, {filter2Title, "FILTER=2", 136}}})
    {
        title.setText(text, juce::dontSendNotification);
        ZefSettingsControlStyle::styleLabel(title, 15.0f);
        title.setBounds(16, y, 288, 24);
        addAndMakeVisible(title);
    }

    apfFrequencySlider = &apfFrequency;
    apfResonanceSlider = &apfResonance;
    apfGainSlider = &apfGain;
    bpfFrequencySlider = &bpfFrequency;
    bpfBandwidthSlider = &bpfBandwidth;
    bpfGainSlider = &bpfGain;
    initialiseSettingsControls();
    setSize(pageSize, pageSize);
    processor.getEngine().addListener(this);
}

ZefMobileTestSettingsComponent::~ZefMobileTestSettingsComponent()
{
    processor.getEngine().removeListener(this);
    for (juce::Slider* slider : {&apfFrequency, &apfResonance, &bpfFrequency, &apfGain, &bpfBandwidth, &bpfGain})
        slider->removeListener(this);
}

void ZefMobileTestSettingsComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff323e44));
}

void ZefMobileTestSettingsComponent::resized()
{
}

void ZefMobileTestSettingsComponent::sliderValueChanged(juce::Slider* slider)
{
    handleSlider(slider);
}
