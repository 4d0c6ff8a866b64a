/*
 * Supplies the portrait numbers to the shared menu, which does all the building.
 */
#include "ui/settings/ZefMobilePTSettingsComponent.h"

namespace
{
using C = ZefMobileSettingsMenu::Control;

// The menu looks bounds up by Control, so reordering the creation list moves nothing. TEST, cell 7
// of three columns, lands in column 1, row 2, at (116, 512).
const ZefMobileSettingsMenu::Layout portrait{
    {16, 16, 32, 32},                // close
    {16, 56, 288, 32},               // title
    {0, 96, 320, 320},               // page area
    {{16, 432, 88, 32}, 3, 100, 40}, // tabs: first, columns, column step, row step
    {C::area, C::midiTab, C::audioTab, C::tuningTab, C::uiTab, C::testTab, C::close, C::title, C::cloudTab,
     C::resetTab, C::miscTab},
    ZefMobilePTSettingsComponent::menuWidth,
    ZefMobilePTSettingsComponent::menuHeight};
} // namespace

ZefMobilePTSettingsComponent::ZefMobilePTSettingsComponent(ZEFAudioProcessor& p)
    : ZefMobileSettingsMenu(p, portrait)
{
}

ZefMobilePTSettingsComponent::~ZefMobilePTSettingsComponent() = default;
