#pragma once

#include "ui/settings/ZefMobileSettingsMenu.h"

/** The landscape settings menu, 568 x 320: the tabs in two columns left of
    the 320 x 320 page area at (248, 0).

    Owners: the landscape view's settings factory (the view then shows and
    owns it) and the front panel's settings overlay, which sets onClose.
    Message thread only. */
class ZefMobileLSSettingsComponent : public ZefMobileSettingsMenu
{
public:
    static constexpr int menuWidth = 568, menuHeight = 320;

    explicit ZefMobileLSSettingsComponent(ZEFAudioProcessor& processor);
    ~ZefMobileLSSettingsComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileLSSettingsComponent)
};
