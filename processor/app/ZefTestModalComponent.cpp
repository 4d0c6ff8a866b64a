/*
 * Creates a modal component when an environment variable asks for one, and lets the end of its
 * modal state decide whether it is entered again.
 */
#include "processor/app/ZefTestModalComponent.h"

std::unique_ptr<ZefTestModalComponent> ZefTestModalComponent::fromEnvironment()
{
    const auto mode = juce::SystemStats::getEnvironmentVariable("VLM_TEST_MODAL_AT_START", {});
    if (mode != "leaves" && mode != "refuses")
        return nullptr;
    return std::make_unique<ZefTestModalComponent>(mode == "refuses");
}

ZefTestModalComponent::ZefTestModalComponent(bool refusesToLeave) : refuses(refusesToLeave)
{
    enter();
}

void ZefTestModalComponent::enter()
{
    // The modal callback may run once the component is gone; the SafePointer then reads null and
    // nothing is entered.
    juce::Component::SafePointer<ZefTestModalComponent> self(this);
    enterModalState(false, juce::ModalCallbackFunction::create(
                               [self](int)
                               {
                                   if (auto* modal = self.getComponent(); modal != nullptr && modal->refuses)
                                       modal->enter();
                               }));
}
