/*
 * Prepares controls that a settings page already owns and attaches them to it: each is styled
 * where a shared style applies, given its listener, then placed and shown. The page gets only a
 * child pointer, so ownership does not change and the listener must outlive its use by the
 * control.
 */
#include "ui/settings/SettingsPageControls.h"

#include "ui/settings/ZefSettingsControlStyle.h"

namespace vlm::settings
{
namespace
{
void place(juce::Component& page, juce::Component& control, juce::Rectangle<int> bounds)
{
    // The bounds are relative to the page. Setting them first means the control already has its
    // final size when it becomes visible.
    control.setBounds(bounds);
    page.addAndMakeVisible(control);
}
} // namespace

void addLabel(juce::Component& page, juce::Label& label, const juce::String& text, float height,
              juce::Rectangle<int> bounds)
{
    // Filling in the caption is no edit, so label listeners are not told.
    label.setText(text, juce::dontSendNotification);
    ZefSettingsControlStyle::styleLabel(label, height);
    place(page, label, bounds);
}

void addValueSlider(juce::Component& page, juce::Slider& slider, juce::Slider::Listener& listener,
                    juce::Rectangle<int> bounds, double minimum, double maximum, double step, int textBoxWidth)
{
    ZefSettingsControlStyle::styleValueSlider(slider, minimum, maximum, step, textBoxWidth);
    slider.addListener(&listener);
    place(page, slider, bounds);
}

void addCombo(juce::Component& page, juce::ComboBox& combo, juce::ComboBox::Listener& listener,
              juce::Rectangle<int> bounds)
{
    ZefSettingsControlStyle::styleCombo(combo);
    combo.addListener(&listener);
    place(page, combo, bounds);
}

void addButton(juce::Component& page, juce::Button& button, juce::Button::Listener& listener,
               juce::Rectangle<int> bounds)
{
    button.addListener(&listener);
    place(page, button, bounds);
}

juce::Component* menuHolder(juce::Component& page)
{
    // Goes up exactly two levels, page to menu to holder, so an extra component between them would
    // change the result.
    auto* menu = page.getParentComponent();
    return menu != nullptr ? menu->getParentComponent() : nullptr;
}
} // namespace vlm::settings
