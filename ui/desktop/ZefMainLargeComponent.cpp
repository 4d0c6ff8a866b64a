#include "ui/desktop/ZefMainLargeComponent.h"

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
