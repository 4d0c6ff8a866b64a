#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The source pickers' compiled-in art (their backgrounds and the face of
    their captions) and the styling their controls share. */
struct ZefSourcePickerAssets
{
    /** The family name of the caption face (Quicksand Regular). */
    static constexpr const char* labelFamily = "Quicksand";
    static constexpr float labelHeight = 15.0f;

    /** A new instance of the caption face from the compiled-in font data. */
    static juce::Typeface::Ptr createLabelTypeface();
    /** The caption font: the typeface at labelHeight. */
    static juce::Font labelFont(const juce::Typeface::Ptr& typeface);

    /** The small-screen picker's background, 576 x 576. */
    static juce::Image mobileBackground();
    /** The desktop picker's background, 1662 x 736. */
    static juce::Image desktopBackground();

    /** Styles a caption: the face, not editable, the colour and justification. */
    static void styleLabel(juce::Label& label, const juce::Typeface::Ptr& typeface, juce::Colour colour,
                           juce::Justification justification);
    /** An option knob: rotary, no number, the range in whole steps. */
    static void styleKnob(juce::Slider& knob, double minimum, double maximum, juce::Slider::Listener* listener);
    /** The search field: one line, Return ends no line, grey hint "Search". */
    static void styleSearchEditor(juce::TextEditor& editor);
};
