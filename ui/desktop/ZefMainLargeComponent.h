#pragma once

#include "ui/editors/ZefMobileEditorBase.h"
#include "ui/editors/ZefViewStandIn.h"

#include <functional>

/** The full desktop editor, 1024 x 768. For now a stand-in: its name, the
    program line and the button that asks for the play view. */
class ZefMainLargeComponent : public ZefMobileEditorBase
{
public:
    static constexpr int designWidth = 1024, designHeight = 768;

    explicit ZefMainLargeComponent(ZEFAudioProcessor& processor);
    ~ZefMainLargeComponent() override;

    /** Called when the user asks for the play view; the editor shell sets it
        and does the switch. The view never deletes itself. */
    std::function<void()> onViewSwitch;

private:
    ZefViewStandIn standIn{"ZefMainLargeComponent", "PLAY VIEW"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMainLargeComponent)
};
