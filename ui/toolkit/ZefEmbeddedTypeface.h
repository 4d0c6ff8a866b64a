#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

struct FT_FaceRec_;

/** A typeface read from font data in memory (TrueType or OpenType),
    through FreeType directly.

    The framework's own typeface from memory on Linux first builds its list
    of every installed font, opening each font file on the system, although
    a face from memory never needs that list. This one reads only its own
    data; its glyph outlines, advances and kerning are those the framework's
    typeface gives for the same data, and its family and style names are
    the font's own. Glyphs load on first use, as with any custom typeface. */
class ZefEmbeddedTypeface : public juce::CustomTypeface
{
public:
    /** Copies the data. Data FreeType cannot read gives a typeface without
        glyphs. */
    static juce::Typeface::Ptr create(const void* data, size_t size);

    ~ZefEmbeddedTypeface() override;

    /** Whether FreeType read the data. */
    bool isValid() const noexcept { return face != nullptr; }

protected:
    bool loadGlyphIfPossible(juce::juce_wchar character) override;

private:
    struct Library;

    ZefEmbeddedTypeface(const void* data, size_t size);
    void addKerning(juce::juce_wchar character, unsigned int glyphIndex, float height);

    std::shared_ptr<Library> library;
    juce::MemoryBlock fontData; // FreeType reads the face from here for as long as it lives
    FT_FaceRec_* face = nullptr;

    JUCE_DECLARE_NON_COPYABLE(ZefEmbeddedTypeface)
};
