/*
 * Supplies the landscape numbers to the shared menu, which does all the building.
 */
#include "ui/settings/ZefMobileLSSettingsComponent.h"

namespace
{
using C = ZefMobileSettingsMenu::Control;

// Each Control must stand in the creation order exactly once, or one is never added. The last tab,
// TEST, is cell 7: column 1, row 3, so its corner is (128, 192).
const ZefMobileSettingsMenu::Layout landscape{
    {16, 16, 32, 32},                // close
    {56, 16, 176, 32},               // title
    {248, 0, 320, 320},              // page area
    {{16, 72, 104, 32}, 2, 112, 40}, // tabs: first, columns, column step, row step
    {C::midiTab, C::area, C::audioTab, C::tuningTab, C::uiTab, C::testTab, C::close, C::cloudTab, C::title,
     C::resetTab, C::miscTab},
    ZefMobileLSSettingsComponent::menuWidth,
    ZefMobileLSSettingsComponent::menuHeight};
} // namespace

ZefMobileLSSettingsComponent::ZefMobileLSSettingsComponent(ZEFAudioProcessor& p)
    : ZefMobileSettingsMenu(p, landscape)
{
}

ZefMobileLSSettingsComponent::~ZefMobileLSSettingsComponent() = default;
