#pragma once

#include "ui/editors/pages/ZefSectionEditor.h"

/** The section page "vcf": the filter of SOURCE 1 or SOURCE 2: cutoff,
    resonance, high-pass, pitch follow, oscillator FM and the filter
    envelope with its depth (SOURCE 1 parameters 10 to 19, SOURCE 2 36 to
    45).
    A plain page of captioned knobs; the two sources differ only in the
    bound parameters (SOURCE 2 lies 26 above SOURCE 1) and the title, and
    share one artwork. */
class ZefMobileVcfEditor : public ZefSectionEditor
{
public:
    ZefMobileVcfEditor(ZEFAudioProcessor& processor, int sourceIndex);

    std::unique_ptr<juce::Drawable> getBackgroundImage() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileVcfEditor)
};
