#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The toolkit's compiled-in art and typeface. Images come from the
    framework's image cache, so each is decoded once and then shared. */
struct ZefToolkitAssets
{
    /** Family name of the program's typeface (the font compiled into the
        program); every place that names the typeface uses this constant. */
    static constexpr const char* typefaceFamily = "DejaVu Sans";

    /** Family of the process-wide fallback font that supplies the glyphs the
        program's typeface lacks, Japanese above all. */
    static constexpr const char* cjkFallbackFamily = "Droid Sans Fallback";

    enum class KnobColour
    {
        red,
        blue,
        light
    };

    static juce::Image knobStrip(KnobColour colour);
    static juce::Image sliderTrack();
    static juce::Image sliderThumb();
    static juce::Image switchSlot();
    static juce::Image switchCap();

    /** A new instance of the program's typeface, read from the compiled-in
        font data; glyphs it lacks come from the fallback font. */
    static juce::Typeface::Ptr createProgramTypeface();
};
