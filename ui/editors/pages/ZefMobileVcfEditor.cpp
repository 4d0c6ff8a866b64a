/*
 * Builds the filter page from a table of captions, positions and parameter indices, which the base
 * turns into bound knobs.
 */
#include "ui/editors/pages/ZefMobileVcfEditor.h"

#include "ui/editors/pages/ZefEditorsAssets.h"

// The rows are in creation order, not index order, so each must carry its own index. For the
// second source the offset of 26 turns FREQ's 10 into 36 and EG DEPTH's 19 into 45.
ZefMobileVcfEditor::ZefMobileVcfEditor(ZEFAudioProcessor& owner, int source) : ZefSectionEditor(owner, source)
{
    // Captions on a 72-unit grid in rows at y 24, 112 and 200; SOURCE 1 indices.
    addCaptionedKnobs({{"FREQ", {36, 24, 72, 24}, 10},
                       {"RESO", {180, 24, 72, 24}, 11},
                       {"HPF", {216, 200, 72, 24}, 14},
                       {"P.FOLLOW", {72, 200, 72, 24}, 13},
                       {"FM", {144, 200, 72, 24}, 12},
                       {"EG DEPTH", {0, 200, 72, 24}, 19},
                       {"ATTACK", {0, 112, 72, 24}, 15},
                       {"DECAY", {72, 112, 72, 24}, 16},
                       {"SUSTAIN", {144, 112, 72, 24}, 17},
                       {"RELEASE", {216, 112, 72, 24}, 18}},
                      filterAmpSource2Offset, sourceTitle(0, "VCF"));
    finishPage("VCF");
}

std::unique_ptr<juce::Drawable> ZefMobileVcfEditor::getBackgroundImage()
{
    return ZefEditorsAssets::pageBackground(ZefEditorsAssets::PageArt::vcf);
}
