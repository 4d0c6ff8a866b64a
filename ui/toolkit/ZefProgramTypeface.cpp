/*
 * Records the outline the wrapped font gives for an unmapped code point, then refuses each
 * character with that same outline and copies the others in with their widths.
 */
#include "ui/toolkit/ZefProgramTypeface.h"

namespace
{
// A code point no font maps: the font answers it with its missing-glyph shape.
constexpr juce::juce_wchar nonCharacter = 0xffff;

juce::String glyphShape(juce::Typeface& font, juce::juce_wchar character)
{
    juce::Path path;
    font.getOutlineForGlyph((int)character, path);
    return path.toString();
}
} // namespace

ZefProgramTypeface::ZefProgramTypeface(juce::Typeface::Ptr fontToWrap, const juce::String& familyName)
    : font(std::move(fontToWrap))
{
    setCharacteristics(familyName, "Regular", font != nullptr ? font->getAscent() : 0.8f, L' ');
    if (font != nullptr)
        missingGlyphShape = glyphShape(*font, nonCharacter);
}

bool ZefProgramTypeface::loadGlyphIfPossible(juce::juce_wchar character)
{
    if (font == nullptr || character == nonCharacter)
        return false;

    juce::Path path;
    font->getOutlineForGlyph((int)character, path);
    // An empty outline is accepted even when the missing shape is empty too, so a space keeps its
    // advance width.
    if (path.toString() == missingGlyphShape && !path.isEmpty())
        return false;

    addGlyph(character, path, font->getStringWidth(juce::String::charToString(character)));
    return true;
}
