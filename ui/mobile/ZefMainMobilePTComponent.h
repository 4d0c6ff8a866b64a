#pragma once

#include "ui/editors/ZefMobileEditorBase.h"
#include "ui/editors/ZefViewStandIn.h"

/** The small-screen portrait editor, 320 x 568. For now a stand-in: its name and
    the program line. */
class ZefMainMobilePTComponent : public ZefMobileEditorBase
{
public:
    static constexpr int designWidth = 320, designHeight = 568;

    explicit ZefMainMobilePTComponent(ZEFAudioProcessor& processor);
    ~ZefMainMobilePTComponent() override;

    /** A ZefProgramListPT in the requested mode. */
    std::unique_ptr<ZefProgramListOverlay> createProgramList(ZEFAudioProcessor& owner, bool writeMode) override;
    /** A ZefMobilePTSettingsComponent for the processor. */
    std::unique_ptr<ZefSettingsOverlay> createSettingsComponent(ZEFAudioProcessor& owner) override;

    void resized() override;

    juce::String getLayoutName() override { return "portrait"; }

private:
    ZefViewStandIn standIn{"ZefMainMobilePTComponent", {}};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMainMobilePTComponent)
};
