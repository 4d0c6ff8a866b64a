/*
 * Builds the amplifier page from a table of captions, positions and parameter indices, which the
 * base turns into bound knobs.
 */
#include "ui/editors/pages/ZefMobileVcaEditor.h"

#include "ui/editors/pages/ZefEditorsAssets.h"

// For the second source the offset of 26 turns ATTACK's 20 into 46. The title starts as SOURCE 1
// and finishPage rewrites it for the real source.
ZefMobileVcaEditor::ZefMobileVcaEditor(ZEFAudioProcessor& owner, int source) : ZefSectionEditor(owner, source)
{
    // Captions on a 72-unit grid in rows at y 24 and 112; SOURCE 1 indices.
    addCaptionedKnobs({{"LEVEL", {36, 24, 72, 24}, 25},
                       {"EG DEPTH", {180, 24, 72, 24}, 24},
                       {"ATTACK", {0, 112, 72, 24}, 20},
                       {"DECAY", {72, 112, 72, 24}, 21},
                       {"SUSTAIN", {144, 112, 72, 24}, 22},
                       {"RELEASE", {216, 112, 72, 24}, 23}},
                      filterAmpSource2Offset, sourceTitle(0, "VCA"));
    finishPage("VCA");
}

std::unique_ptr<juce::Drawable> ZefMobileVcaEditor::getBackgroundImage()
{
    return ZefEditorsAssets::pageBackground(ZefEditorsAssets::PageArt::vca);
}
