#include "ui/mobile/ZefMainMobilePTComponent.h"

#include "ui/programs/ZefProgramListPT.h"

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

void ZefMainMobilePTComponent::resized()
{
    layoutOverlays();
    scheduleFirstRunTutorial();
}
