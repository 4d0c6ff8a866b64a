#include "ui/mobile/ZefMainMobileLSComponent.h"

ZefMainMobileLSComponent::ZefMainMobileLSComponent(ZEFAudioProcessor& processor)
    : ZefMobileEditorBase(processor, 0)
{
    setSize(designWidth, designHeight);
    finishAsStandIn(standIn);
}

ZefMainMobileLSComponent::~ZefMainMobileLSComponent() = default;
