#pragma once

#include <juce_graphics/juce_graphics.h>

/** The program's typeface with a working glyph fallback.

    JUCE 7 on Linux takes a glyph its typeface lacks from one global fallback
    font, but only when the typeface reports the glyph as missing. A TrueType
    face read by FreeType never does: it hands out its "missing glyph" box
    instead, so Japanese text would show as boxes. This typeface serves the
    glyphs the font really has, copied from it, and reports every other one as
    missing, so the framework draws those from the fallback font. */
class ZefProgramTypeface : public juce::CustomTypeface
{
public:
    /** Wraps a typeface read from font data; the name is the family name that
        fonts will report. */
    ZefProgramTypeface(juce::Typeface::Ptr font, const juce::String& familyName);

protected:
    bool loadGlyphIfPossible(juce::juce_wchar character) override;

private:
    juce::Typeface::Ptr font;
    juce::String missingGlyphShape;
};
