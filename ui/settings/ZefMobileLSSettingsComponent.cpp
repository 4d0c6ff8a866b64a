#include "ui/settings/ZefMobileLSSettingsComponent.h"

namespace
{
using M = ZefMobileSettingsMenu;
using C = ZefMobileSettingsMenu::Control;

const M::Layout landscape{
    {{{16, 16, 32, 32},
      {56, 16, 176, 32},
      {248, 0, 320, 320},
      {16, 72, 104, 32},
      {128, 72, 104, 32},
      {16, 112, 104, 32},
      {128, 112, 104, 32},
      {16, 152, 104, 32},
      {128, 152, 104, 32},
      {16, 192, 104, 32},
      {128, 192, 104, 32}}},
    {C::midiTab, C::area, C::audioTab, C::tuningTab, C::uiTab, C::testTab, C::close, C::cloudTab, C::title,
     C::resetTab, C::miscTab},
    ZefMobileLSSettingsComponent::menuWidth,
    ZefMobileLSSettingsComponent::menuHeight};
} // namespace

ZefMobileLSSettingsComponent::ZefMobileLSSettingsComponent(ZEFAudioProcessor& p) : ZefMobileSettingsMenu(p, landscape)
{
}

ZefMobileLSSettingsComponent::~ZefMobileLSSettingsComponent() = default;
