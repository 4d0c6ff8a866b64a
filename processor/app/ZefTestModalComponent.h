#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** For the application's tests only: a component that is modal from the
    start, so that the quit request's handling of open dialogs can be seen
    from outside. Made when VLM_TEST_MODAL_AT_START is "leaves" (it leaves
    its modal state when dismissed) or "refuses" (it enters it again at
    once). */
class ZefTestModalComponent : public juce::Component
{
public:
    /** The component the environment asks for, or null. */
    static std::unique_ptr<ZefTestModalComponent> fromEnvironment();

    explicit ZefTestModalComponent(bool refusesToLeave);

private:
    void enter();

    bool refuses;
};
