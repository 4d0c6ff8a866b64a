#include "ui/mobile/ZefMainMobilePTComponent.h"

ZefMainMobilePTComponent::ZefMainMobilePTComponent(ZEFAudioProcessor& processor)
    : ZefMobileEditorBase(processor, 0)
{
    setSize(designWidth, designHeight);
    finishAsStandIn(standIn);
}

ZefMainMobilePTComponent::~ZefMainMobilePTComponent() = default;
