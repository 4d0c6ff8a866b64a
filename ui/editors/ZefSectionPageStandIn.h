#pragma once

#include "ui/editors/ZefMobileEditorBase.h"

/** A section page whose editor is not built yet: a plain editing view of the
    section pages' size (288 x 288 design units) that shows the page's title.
    Like every section editor it finishes itself and runs its own change
    pump. */
class ZefSectionPageStandIn : public ZefMobileEditorBase
{
public:
    static constexpr int designSize = 288;

    ZefSectionPageStandIn(ZEFAudioProcessor& processor, int sourceIndex, const juce::String& title);

    void resized() override;

private:
    juce::Label title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefSectionPageStandIn)
};
