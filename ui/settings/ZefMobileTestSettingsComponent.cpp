/*
 * Builds six filter sliders from a table of rows, adds their captions and two headings, and binds
 * the sliders to the base. After the base has initialised them the page joins the engine's
 * listener list. Slider moves go to the base's handler, which gets the slider itself.
 */
#include "ui/settings/ZefMobileTestSettingsComponent.h"

#include "engine/ZefManager.h"
#include "processor/ZEFAudioProcessor.h"
#include "ui/settings/SettingsPageControls.h"

namespace
{
// One slider with its caption, vertical position and value range. It holds references to the
// page's members and is used only while the constructor runs.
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
    using namespace vlm::settings;
    // The bandwidth slider spans only the useful part of its global's
    // range; a larger value set elsewhere shows at the slider's end.
    const std::array<SliderRow, 6> rows{{{apfFrequency, apfFrequencyName, "FREQ", 40, 0.0, 1.0, 0.001},
                                         {apfResonance, apfResonanceName, "RESO", 72, 0.0, 1.0, 0.001},
                                         {bpfFrequency, bpfFrequencyName, "FREQ", 168, 100.0, 1000.0, 1.0},
                                         {apfGain, apfGainName, "GAIN", 104, -30.0, 30.0, 0.1},
                                         {bpfBandwidth, bpfBandwidthName, "BAND", 200, 0.1, 3.0, 0.01},
                                         {bpfGain, bpfGainName, "GAIN", 232, -30.0, 30.0, 0.1}}};
    // The table's order is the creation order; y alone decides where a row stands. The all-pass
    // GAIN comes fourth yet sits at 104, above the band-pass FREQ at 168.
    for (const auto& row : rows)
    {
        // Caption and slider share y and meet at x = 64, where the caption's 16 + 48 ends.
        addValueSlider(*this, row.slider, *this, {64, row.y, 240, 24}, row.minimum, row.maximum, row.step, 64);
        addLabel(*this, row.label, row.name, 15.0f, {16, row.y, 48, 24});
    }
    addLabel(*this, filter1Title, "FILTER=1", 15.0f, {16, 8, 288, 24});
    addLabel(*this, filter2Title, "FILTER=2", 15.0f, {16, 136, 288, 24});

    // Both filters have FREQ and GAIN sliders with the same captions, so these pointers are what
    // keeps them apart for the base.
    apfFrequencySlider = &apfFrequency;
    apfResonanceSlider = &apfResonance;
    apfGainSlider = &apfGain;
    bpfFrequencySlider = &bpfFrequency;
    bpfBandwidthSlider = &bpfBandwidth;
    bpfGainSlider = &bpfGain;
    initialiseSettingsControls();
    setSize(pageSize, pageSize);
    // Joined last, when the sliders are bound and initialised, so a change arriving from the
    // engine finds them ready.
    processor.getEngine().addListener(this);
}

ZefMobileTestSettingsComponent::~ZefMobileTestSettingsComponent()
{
    // Left before anything else, while the sliders still exist.
    processor.getEngine().removeListener(this);
    for (juce::Slider* slider : {&apfFrequency, &apfResonance, &bpfFrequency, &apfGain, &bpfBandwidth, &bpfGain})
        slider->removeListener(this);
}

void ZefMobileTestSettingsComponent::paint(juce::Graphics& g)
{
    g.fillAll(vlm::settings::pageFill);
}

void ZefMobileTestSettingsComponent::resized()
{
}

void ZefMobileTestSettingsComponent::sliderValueChanged(juce::Slider* slider)
{
    handleSlider(slider);
}
