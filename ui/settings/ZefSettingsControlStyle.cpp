/*
 * Sets fonts, colours, justification and slider ranges on controls passed by reference; nothing is
 * stored between calls.
 */
#include "ui/settings/ZefSettingsControlStyle.h"

namespace ZefSettingsControlStyle
{
void styleLabel(juce::Label& label, float height)
{
    label.setFont(juce::Font(height, juce::Font::plain).withTypefaceStyle("Regular"));
    label.setJustificationType(juce::Justification::centredLeft);
    label.setEditable(false, false, false);
    label.setColour(juce::Label::textColourId, juce::Colour(0xffffffff));
}

void styleCombo(juce::ComboBox& combo)
{
    combo.setEditableText(false);
    combo.setJustificationType(juce::Justification::centredLeft);
    combo.setTextWhenNothingSelected({});
    combo.setTextWhenNoChoicesAvailable("(no choices)");
}

void styleValueSlider(juce::Slider& slider, double minimum, double maximum, double step, int boxWidth)
{
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    // The false leaves the value box open to typing; true would make it read-only.
    slider.setTextBoxStyle(juce::Slider::TextBoxRight, false, boxWidth, 15);
    slider.setColour(juce::Slider::textBoxTextColourId, juce::Colour(0xffe0e0e0));
    slider.setColour(juce::Slider::textBoxBackgroundColourId, juce::Colour(0xff263238));
    // The alpha byte is 00, so the outline is fully transparent and no frame shows around the box.
    slider.setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0x008e989b));
    // A current value outside the new range is moved to the nearest limit.
    slider.setRange(minimum, maximum, step);
}
} // namespace ZefSettingsControlStyle
