#include "ui/settings/ZefMobilePTSettingsComponent.h"

namespace
{
using M = ZefMobileSettingsMenu;
using C = ZefMobileSettingsMenu::Control;

const M::Layout portrait{
    {{{16, 16, 32, 32},
      {16, 56, 288, 32},
      {0, 96, 320, 320},
      {16, 432, 88, 32},
      {116, 432, 88, 32},
      {216, 432, 88, 32},
      {16, 472, 88, 32},
      {116, 472, 88, 32},
      {216, 472, 88, 32},
      {16, 512, 88, 32},
      {116, 512, 88, 32}}},
    {C::area, C::midiTab, C::audioTab, C::tuningTab, C::uiTab, C::testTab, C::close, C::title, C::cloudTab,
     C::resetTab, C::miscTab},
    ZefMobilePTSettingsComponent::menuWidth,
    ZefMobilePTSettingsComponent::menuHeight};
} // namespace

ZefMobilePTSettingsComponent::ZefMobilePTSettingsComponent(ZEFAudioProcessor& p) : ZefMobileSettingsMenu(p, portrait)
{
}

ZefMobilePTSettingsComponent::~ZefMobilePTSettingsComponent() = default;
