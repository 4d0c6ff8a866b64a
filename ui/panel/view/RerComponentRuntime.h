#pragma once

#include "ui/panel/view/RerComponent.h"

/** What brings a panel to life: the play view binds one to its panel. The
    view calls it for SETTINGS when no settings hook is set. */
class RerComponent::Runtime
{
public:
    explicit Runtime(RerComponent& view);
    virtual ~Runtime();

    /** Opens the panel's own settings page over it. */
    virtual void showSettings();

protected:
    RerComponent& view;

private:
    JUCE_DECLARE_NON_COPYABLE(Runtime)
};
