/*
 * Builds the effects page from one table of twelve knobs, in two passes over it: the first creates
 * captions and knobs, the second binds each knob to its parameter. The array named created carries
 * the knobs from one pass to the other by table position. Parameter numbers are worked out from
 * the manager's moduleStart, so that must be filled in before the page is constructed.
 */
#include "ui/editors/pages/ZefMobileFxEditor.h"

#include "engine/ZefManager.h"
#include "ui/editors/pages/ZefEditorsAssets.h"

#include <array>

namespace
{
/** The engine's modules on this page. */
constexpr int exciter = 1, doubling = 2, delay = 3, reverb = 4;

// One knob's place and binding; the maximum is 100 for all twelve and so is not stored.
struct FxKnob
{
    const char* caption;
    juce::Rectangle<int> captionBounds;
    int minimum;
    int module, localIndex;
};

// Captions 14 above their knobs, which leaves their text clear of the group
// titles above; knobs 10 right of their captions.
const std::array<FxKnob, 12> fxKnobs{{
    {"FREQ", {0, 36, 72, 14}, 0, exciter, 0},
    {"MIX", {72, 36, 72, 14}, -100, exciter, 1},
    {"TIME", {144, 36, 72, 14}, 0, doubling, 0},
    {"MIX", {216, 36, 72, 14}, 0, doubling, 1},
    {"TIME", {0, 124, 72, 14}, 0, delay, 0},
    {"DAMP", {72, 124, 72, 14}, 0, delay, 1},
    {"FEEDBACK", {144, 124, 72, 14}, 0, delay, 2},
    {"MIX", {216, 124, 72, 14}, 0, delay, 3},
    {"TIME", {0, 212, 72, 14}, 0, reverb, 0},
    {"DAMP", {72, 212, 72, 14}, 0, reverb, 1},
    {"WIDTH", {144, 212, 72, 14}, 0, reverb, 2},
    {"MIX", {216, 212, 72, 14}, 0, reverb, 3},
}};

constexpr float knobCaptionHeight = 12.0f, groupTitleHeight = 16.0f;
} // namespace

ZefMobileFxEditor::ZefMobileFxEditor(ZEFAudioProcessor& owner, int source) : ZefSectionEditor(owner, source)
{
    std::array<ZefKnob*, fxKnobs.size()> created{};
    for (size_t k = 0; k < fxKnobs.size(); ++k)
    {
        const auto& row = fxKnobs[k];
        auto& caption = addCaption(row.caption, row.captionBounds);
        caption.setFont(caption.getFont().withHeight(knobCaptionHeight));
        caption.setJustificationType(juce::Justification::centredTop);
        // The 10 units centre the 52-wide knob under its 72-wide caption; FEEDBACK's caption at
        // (144, 124) puts its knob at (154, 138).
        auto& knob =
            addKnob({row.captionBounds.getX() + 10, row.captionBounds.getBottom(), 52, 52}, row.minimum, 100);
        makeAqua(knob);
        created[k] = &knob;
    }
    // The first entry spells out its type, and the braced ones after it take the same.
    for (const auto& [text, bounds] : {std::pair{"EXCITER", juce::Rectangle<int>(0, 24, 144, 16)},
                                       {"DOUBLING", {144, 24, 144, 16}},
                                       {"DELAY", {0, 112, 288, 16}},
                                       {"REVERB", {0, 200, 288, 16}}})
    {
        auto& title = addCaption(text, bounds);
        title.setFont(title.getFont().withHeight(groupTitleHeight));
        title.setJustificationType(juce::Justification::centredLeft);
    }
    addTitleLabel("FX");

    // The knob at k = 9, the reverb's DAMP, gets moduleStart[4] + 1.
    for (size_t k = 0; k < fxKnobs.size(); ++k)
        addParameterKnob(created[k], manager->moduleStart[static_cast<size_t>(fxKnobs[k].module)] +
                                         fxKnobs[k].localIndex);

    finishPage({}); // the title names no source
}

std::unique_ptr<juce::Drawable> ZefMobileFxEditor::getBackgroundImage()
{
    return ZefEditorsAssets::pageBackground(ZefEditorsAssets::PageArt::effects);
}
