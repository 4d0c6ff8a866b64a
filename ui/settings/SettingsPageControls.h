#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Adding a control to a small-screen settings page: each function styles
    the control as every settings page does (ZefSettingsControlStyle),
    places it, makes the page its listener where it has one, and adds it to
    the page, visible. Message thread only. */
namespace vlm::settings
{
inline const juce::Colour pageFill{0xff323e44};

void addLabel(juce::Component& page, juce::Label& label, const juce::String& text, float height,
              juce::Rectangle<int> bounds);
void addValueSlider(juce::Component& page, juce::Slider& slider, juce::Slider::Listener& listener,
                    juce::Rectangle<int> bounds, double minimum, double maximum, double step, int textBoxWidth);
void addCombo(juce::Component& page, juce::ComboBox& combo, juce::ComboBox::Listener& listener,
              juce::Rectangle<int> bounds);
/** A toggle or text button that tells the listener of clicks. */
void addButton(juce::Component& page, juce::Button& button, juce::Button::Listener& listener,
               juce::Rectangle<int> bounds);

/** For a page inside a settings menu: the component holding the menu (the
    editing view, or the front panel's overlay), which would hold an
    on-screen keyboard of the page's value boxes; null while the page or the
    menu has no parent. */
juce::Component* menuHolder(juce::Component& page);
} // namespace vlm::settings
