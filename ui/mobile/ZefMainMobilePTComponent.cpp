#include "ui/mobile/ZefMainMobilePTComponent.h"

#include "ui/programs/ZefProgramListPT.h"
#include "ui/settings/ZefMobilePTSettingsComponent.h"

ZefMainMobilePTComponent::ZefMainMobilePTComponent(ZEFAudioProcessor& processor)
    : ZefMobileEditorBase(processor, 0)
{
    setSize(designWidth, designHeight);
    finishAsStandIn(standIn);
}

ZefMainMobilePTComponent::~ZefMainMobilePTComponent() = default;

std::unique_ptr<ZefProgramListOverlay> ZefMainMobilePTComponent::createProgramList(ZEFAudioProcessor& owner, bool writeMode)
{
    return std::make_unique<ZefProgramListPT>(owner, writeMode);
}

std::unique_ptr<ZefSettingsOverlay> ZefMainMobilePTComponent::createSettingsComponent(ZEFAudioProcessor& owner)
{
    return std::make_unique<ZefMobilePTSettingsComponent>(owner);
}

void ZefMainMobilePTComponent::resized()
{
    layoutOverlays();
    scheduleFirstRunTutorial();
}
