#include "ui/desktop/ZefMainLargeComponent.h"

#include "ui/programs/ZefProgramListLarge.h"

ZefMainLargeComponent::ZefMainLargeComponent(ZEFAudioProcessor& processor) : ZefMobileEditorBase(processor, 0)
{
    setSize(designWidth, designHeight);
    standIn.switchButton.onClick = [this]
    {
        if (onViewSwitch)
            onViewSwitch();
    };
    finishAsStandIn(standIn);
}

ZefMainLargeComponent::~ZefMainLargeComponent() = default;

std::unique_ptr<ZefProgramListOverlay> ZefMainLargeComponent::createProgramList(ZEFAudioProcessor& owner, bool writeMode)
{
    return std::make_unique<ZefProgramListLarge>(owner, writeMode);
}
