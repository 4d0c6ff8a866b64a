#pragma once

#include "ui/settings/ZefMobileSettingsMenu.h"

/** The portrait settings menu, 320 x 568: the 320 x 320 page area at
    (0, 96) under the title, the tabs in three columns below it.

    Owners: the portrait view's settings factory; the view then shows and
    owns it. Message thread only. */
class ZefMobilePTSettingsComponent : public ZefMobileSettingsMenu
{
public:
    static constexpr int menuWidth = 320, menuHeight = 568;

    explicit ZefMobilePTSettingsComponent(ZEFAudioProcessor& processor);
    ~ZefMobilePTSettingsComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobilePTSettingsComponent)
};
