#pragma once

#include "ui/editors/ZefViewStandIn.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The RER2000 front panel, 1024 x 384 at the top of the play view. For now
    a stand-in: the panel's colour with its view-switch button. */
class RerComponent : public juce::Component
{
public:
    static constexpr int designWidth = 1024, designHeight = 384;
    static constexpr juce::uint32 panelColour = 0xff5a1e1e;

    RerComponent();
    ~RerComponent() override;

    /** Called when the view-switch button is clicked; the editor shell sets
        it to show the full editor. Empty: the button does nothing. */
    std::function<void()> onViewSwitchClicked;

    void paint(juce::Graphics& g) override;

private:
    ZefViewStandIn standIn{"RerComponent", "FULL EDITOR"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RerComponent)
};
