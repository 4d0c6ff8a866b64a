/*
 * Builds the breath page in two passes: first the controls are created at fixed positions, then
 * they are bound to parameter numbers. The five routing knobs use a block of numbers chosen by the
 * source, while the smoothing controls use the same two numbers on both pages. The order of
 * creation decides which control lies on top, and finishPage comes last, once the controls are
 * registered.
 */
#include "ui/editors/pages/ZefMobileBreathEditor.h"

namespace
{
/** SOURCE 1's routing parameters; SOURCE 2's lie 26 above. */
constexpr int breathVco = 26, breathPw = 27, breathVcf = 28, breathReso = 29, breathVca = 30;
// Gives SOURCE 2 the numbers 52 to 56; its RESO knob, for instance, is 29 + 26 = 55.
constexpr int source2Offset = 26;
constexpr int smoothAmount = 82, smoothMode = 83;
constexpr float lcdFontHeight = 9.0f;
} // namespace

ZefMobileBreathEditor::ZefMobileBreathEditor(ZEFAudioProcessor& owner, int source)
    : ZefSectionEditor(owner, source)
{
    // Lowest: the plain panel that stands in for the amount knob.
    placeholder = &addChild<juce::ImageComponent>({207, 222, 66, 66});
    // At 66 x 66 from (207, 222) the panel reaches past the 52 x 52 knob at (214, 226) on all
    // sides.
    placeholder->setImage(ZefEditorsAssets::panelTexture());
    placeholder->setImagePlacement(juce::RectanglePlacement::centred);
    placeholder->setInterceptsMouseClicks(false, false);

    auto& pwKnob = addCaptionedKnob("PW", {12, 112, 72, 24}, -100, 100);
    auto& resoKnob = addCaptionedKnob("RESO", {108, 112, 72, 24}, -100, 100);
    auto& vcoKnob = addCaptionedKnob("VCO", {12, 24, 72, 24}, -100, 100);
    auto& vcfKnob = addCaptionedKnob("VCF", {108, 24, 72, 24}, -100, 100);
    auto& vcaKnob = addCaptionedKnob("VCA", {204, 24, 72, 24}, -100, 100);
    addTitleLabel(sourceTitle(0, "BREATH"));

    smoothAmountKnob = &addKnob({214, 226, 52, 52}, 0, 100);
    makeAqua(*smoothAmountKnob);
    smoothModeLabel = &addCaption("NAME", {208, 200, 64, 24});
    smoothModeLabel->setJustificationType(juce::Justification::centredLeft);

    // Has the label's bounds and is added after it, so the combo lies on top and takes the clicks
    // meant for the mode name.
    smoothModeCombo = &addChild<juce::ComboBox>({208, 200, 64, 24}, juce::String());
    smoothModeCombo->setEditableText(false);
    smoothModeCombo->setJustificationType(juce::Justification::centredLeft);
    smoothModeCombo->setTextWhenNothingSelected({});
    smoothModeCombo->setTextWhenNoChoicesAvailable("(no choices)");
    smoothModeCombo->addListener(this);

    const int offset = sourceIndex == 0 ? 0 : source2Offset;
    addParameterKnob(&vcoKnob, breathVco + offset);
    addParameterKnob(&pwKnob, breathPw + offset);
    addParameterKnob(&vcfKnob, breathVcf + offset);
    addParameterKnob(&resoKnob, breathReso + offset);
    addParameterKnob(&vcaKnob, breathVca + offset);
    // Before the amount knob, whose registration sets both visibilities.
    breathSmoothPlaceholder = placeholder;
    addParameterKnob(smoothAmountKnob, smoothAmount);
    // Combo and label share parameter 83: one chooses the mode, the other shows it.
    addParameterCombo(smoothModeCombo, smoothMode);
    addParameterLabel(smoothModeLabel, smoothMode);

    smoothModeLabel->setFont(lcdFace->font(lcdFontHeight));
    finishPage("BREATH");
}

std::unique_ptr<juce::Drawable> ZefMobileBreathEditor::getBackgroundImage()
{
    return ZefEditorsAssets::pageBackground(ZefEditorsAssets::PageArt::breath);
}

void ZefMobileBreathEditor::comboBoxChanged(juce::ComboBox* combo)
{
    handleComboBox(combo);
}
