#pragma once

#include "ui/editors/ZefMobileEditorBase.h"
#include "ui/editors/ZefViewStandIn.h"

/** The small-screen landscape editor, 568 x 320. For now a stand-in: its name and
    the program line. */
class ZefMainMobileLSComponent : public ZefMobileEditorBase
{
public:
    static constexpr int designWidth = 568, designHeight = 320;

    explicit ZefMainMobileLSComponent(ZEFAudioProcessor& processor);
    ~ZefMainMobileLSComponent() override;

    /** A ZefProgramListLS in the requested mode. */
    std::unique_ptr<ZefProgramListOverlay> createProgramList(ZEFAudioProcessor& owner, bool writeMode) override;
    /** A ZefMobileLSSettingsComponent for the processor. */
    std::unique_ptr<ZefSettingsOverlay> createSettingsComponent(ZEFAudioProcessor& owner) override;

    void resized() override;

    juce::String getLayoutName() override { return "landscape"; }

private:
    ZefViewStandIn standIn{"ZefMainMobileLSComponent", {}};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMainMobileLSComponent)
};
