#include "ui/mobile/ZefMainMobileLSComponent.h"

#include "ui/programs/ZefProgramListLS.h"
#include "ui/settings/ZefMobileLSSettingsComponent.h"

ZefMainMobileLSComponent::ZefMainMobileLSComponent(ZEFAudioProcessor& processor)
    : ZefMobileEditorBase(processor, 0)
{
    setSize(designWidth, designHeight);
    finishAsStandIn(standIn);
}

ZefMainMobileLSComponent::~ZefMainMobileLSComponent() = default;

std::unique_ptr<ZefProgramListOverlay> ZefMainMobileLSComponent::createProgramList(ZEFAudioProcessor& owner, bool writeMode)
{
    return std::make_unique<ZefProgramListLS>(owner, writeMode);
}

std::unique_ptr<ZefSettingsOverlay> ZefMainMobileLSComponent::createSettingsComponent(ZEFAudioProcessor& owner)
{
    return std::make_unique<ZefMobileLSSettingsComponent>(owner);
}

void ZefMainMobileLSComponent::resized()
{
    layoutOverlays();
    scheduleFirstRunTutorial();
}
