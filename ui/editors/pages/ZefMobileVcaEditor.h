#pragma once

#include "ui/editors/pages/ZefSectionEditor.h"

/** The section page "vca": the amplifier of SOURCE 1 or SOURCE 2: output level, envelope depth
    and the envelope (SOURCE 1 parameters 20 to 25, SOURCE 2 46 to 51).
    A plain page of captioned knobs; the two sources differ only in the
    bound parameters (SOURCE 2 lies 26 above SOURCE 1) and the title, and
    share one artwork. */
class ZefMobileVcaEditor : public ZefSectionEditor
{
public:
    ZefMobileVcaEditor(ZEFAudioProcessor& processor, int sourceIndex);

    std::unique_ptr<juce::Drawable> getBackgroundImage() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileVcaEditor)
};
