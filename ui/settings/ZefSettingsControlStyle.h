#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look every settings page gives its labels, combo boxes and value
    sliders, so that the pages read as one set. Each function only styles:
    the caller adds the control, places it and listens to it. */
namespace ZefSettingsControlStyle
{
/** Plain white text of the given height, left-aligned, not editable. */
void styleLabel(juce::Label& label, float height);
/** Not editable, left-aligned, "(no choices)" while empty. */
void styleCombo(juce::ComboBox& combo);
/** Horizontal, with an editable value box of boxWidth x 15 on the right in
    the pages' dark box colours. */
void styleValueSlider(juce::Slider& slider, double minimum, double maximum, double step, int boxWidth);
} // namespace ZefSettingsControlStyle
