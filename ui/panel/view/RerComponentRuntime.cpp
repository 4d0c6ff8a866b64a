#include "ui/panel/view/RerComponentRuntime.h"

RerComponent::Runtime::Runtime(RerComponent& owner) : view(owner) {}

RerComponent::Runtime::~Runtime() = default;

void RerComponent::Runtime::showSettings() {}
