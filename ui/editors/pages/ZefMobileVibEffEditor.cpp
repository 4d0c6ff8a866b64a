/*
 * Builds the page of voice-wide vibrato, bend and effect controls, which binds fixed parameter
 * indices and never looks at the source. Two local helpers create the aqua knobs and the larger
 * group headings; the controls are then registered with the base, and finishPage completes the
 * page. After that, a click on the key goes to the base's button handler.
 */
#include "ui/editors/pages/ZefMobileVibEffEditor.h"

#include "ui/editors/pages/ZefEditorsAssets.h"

namespace
{
// The bend indices are not neighbours (DOWN is 61, UP is 77), so neither can be worked out from
// the other.
constexpr int vibVco = 57, vibPw = 58, vibVcf = 59, vibVca = 60, bendDown = 61, egTrigger = 62,
              filterType = 63, bendUp = 77;
constexpr float groupTitleHeight = 20.0f;
} // namespace

ZefMobileVibEffEditor::ZefMobileVibEffEditor(ZEFAudioProcessor& owner, int source)
    : ZefSectionEditor(owner, source)
{
    const auto aquaKnob = [this](const char* caption, juce::Rectangle<int> captionBounds, int minimum,
                                 int maximum) -> ZefKnob&
    {
        // The knob's place follows from its caption: one at (72, 136) puts the 52 x 52 knob at
        // (82, 162).
        auto& knob = addCaptionedKnob(caption, captionBounds, minimum, maximum);
        makeAqua(knob);
        return knob;
    };
    const auto groupTitle = [this](const juce::String& text, juce::Rectangle<int> bounds)
    {
        auto& label = addCaption(text, bounds);
        // Changes only the height, from the caption's 15 to 20, and keeps the typeface and style.
        label.setFont(label.getFont().withHeight(groupTitleHeight));
    };

    // These four ranges run to both sides of zero, so the middle position means no vibrato and the
    // sign can reverse it.
    auto& vcoKnob = aquaKnob("VCO", {0, 24, 72, 24}, -100, 100);
    auto& vcfKnob = aquaKnob("VCF", {72, 24, 72, 24}, -100, 100);
    auto& vcaKnob = aquaKnob("VCA", {144, 24, 72, 24}, -100, 100);
    auto& pwKnob = aquaKnob("PW", {216, 24, 72, 24}, -100, 100);
    addTitleLabel("VIBRATO");
    auto& downKnob = aquaKnob("DOWN", {72, 136, 72, 24}, 0, 24);
    addCaption("TRIGGER", {148, 136, 64, 24});

    // Proportions kept: the square key sits 32 x 32 in the middle.
    triggerButton = &addKey({156, 176, 48, 32}, true);
    triggerLed = &addChild<q7juce::Q7Led>({172, 165, 16, 6}, ZefEditorsAssets::ledStrip(),
                                          ZefEditorsAssets::ledFrames);
    // Lets clicks pass through the LED to whatever lies beneath it.
    triggerLed->setInterceptsMouseClicks(false, false);

    auto& filterKnob = aquaKnob("FILTER", {216, 136, 72, 24}, 0, 3);
    // The headings end at y 136, where the captions of the lower row begin. EFFECT spans x 144 to
    // 288, above TRIGGER and FILTER; BEND is centred on x 72, the border between UP and DOWN.
    groupTitle("EFFECT", {144, 112, 144, 24});
    groupTitle("BEND", {8, 112, 128, 24});
    auto& upKnob = aquaKnob("UP", {0, 136, 72, 24}, 0, 24);

    addParameterKnob(&vcoKnob, vibVco);
    addParameterKnob(&vcfKnob, vibVcf);
    addParameterKnob(&vcaKnob, vibVca);
    addParameterKnob(&pwKnob, vibPw);
    addParameterKnob(&downKnob, bendDown);
    addParameterKnob(&upKnob, bendUp);
    addParameterKnob(&filterKnob, filterType);
    // The LED and the key are both registered for parameter 62, so they show the same state.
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
