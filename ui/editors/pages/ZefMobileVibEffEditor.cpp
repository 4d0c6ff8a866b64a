#include "ui/editors/pages/ZefMobileVibEffEditor.h"

#include "ui/editors/pages/ZefEditorsAssets.h"

namespace
{
constexpr int vibVco = 57, vibPw = 58, vibVcf = 59, vibVca = 60, bendDown = 61, egTrigger = 62,
              filterType = 63, bendUp = 77;
constexpr float groupTitleHeight = 20.0f;
} // namespace

ZefMobileVibEffEditor::ZefMobileVibEffEditor(ZEFAudioProcessor& owner, int source)
    : ZefSectionEditor(owner, source)
{
    const auto aquaKnob = [this](juce::Rectangle<int> bounds, int minimum, int maximum) -> ZefKnob&
    {
        auto& knob = addKnob(bounds, minimum, maximum);
        makeAqua(knob);
        return knob;
    };
    const auto groupTitle = [this](const juce::String& text, juce::Rectangle<int> bounds)
    {
        auto& label = addCaption(text, bounds);
        label.setFont(label.getFont().withHeight(groupTitleHeight));
    };

    addCaption("VCO", {0, 24, 72, 24});
    auto& vcoKnob = aquaKnob({10, 50, 52, 52}, -100, 100);
    addCaption("VCF", {72, 24, 72, 24});
    auto& vcfKnob = aquaKnob({82, 50, 52, 52}, -100, 100);
    addCaption("VCA", {144, 24, 72, 24});
    auto& vcaKnob = aquaKnob({154, 50, 52, 52}, -100, 100);
    addCaption("PW", {216, 24, 72, 24});
    auto& pwKnob = aquaKnob({226, 50, 52, 52}, -100, 100);
    addTitleLabel("VIBRATO");
    addCaption("DOWN", {72, 136, 72, 24});
    auto& downKnob = aquaKnob({82, 162, 52, 52}, 0, 24);
    addCaption("TRIGGER", {148, 136, 64, 24});

    // Proportions kept: the square key sits 32 x 32 in the middle.
    triggerButton = &addKey({156, 176, 48, 32}, true);
    triggerLed = &addChild<q7juce::Q7Led>({172, 165, 16, 6}, ZefEditorsAssets::ledStrip(),
                                          ZefEditorsAssets::ledFrames);
    triggerLed->setInterceptsMouseClicks(false, false);

    addCaption("FILTER", {216, 136, 72, 24});
    auto& filterKnob = aquaKnob({226, 162, 52, 52}, 0, 3);
    groupTitle("EFFECT", {144, 112, 144, 24});
    groupTitle("BEND", {8, 112, 128, 24});
    addCaption("UP", {0, 136, 72, 24});
    auto& upKnob = aquaKnob({10, 162, 52, 52}, 0, 24);

    addParameterKnob(&vcoKnob, vibVco);
    addParameterKnob(&vcfKnob, vibVcf);
    addParameterKnob(&vcaKnob, vibVca);
    addParameterKnob(&pwKnob, vibPw);
    addParameterKnob(&downKnob, bendDown);
    addParameterKnob(&upKnob, bendUp);
    addParameterKnob(&filterKnob, filterType);
    addParameterLed(triggerLed, egTrigger);
    addParameterButton(triggerButton, egTrigger);

    finishPage({}); // the title names no source
}

std::unique_ptr<juce::Drawable> ZefMobileVibEffEditor::getBackgroundImage()
{
    return ZefEditorsAssets::pageBackground(ZefEditorsAssets::PageArt::vibrato);
}

void ZefMobileVibEffEditor::buttonClicked(juce::Button* button)
{
    handleButton(button);
}
