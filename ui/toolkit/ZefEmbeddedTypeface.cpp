#include "ui/toolkit/ZefEmbeddedTypeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

/** One FreeType instance for every embedded face. Opening and closing faces
    goes through its lock, as FreeType asks; each face is then used by its
    own typeface alone. */
struct ZefEmbeddedTypeface::Library
{
    Library()
    {
        if (FT_Init_FreeType(&handle) != 0)
            handle = nullptr;
    }

    ~Library()
    {
        if (handle != nullptr)
            FT_Done_FreeType(handle);
    }

    static std::shared_ptr<Library> shared()
    {
        static const auto instance = std::make_shared<Library>();
        return instance;
    }

    FT_Library handle = nullptr;
    std::mutex lock;
};

namespace
{
/** Turns an outline in font units into a path: x times scale, y times
    -scale, every contour closed. Point by point as the framework's own
    typeface does it, the implied on-curve point between two conic control
    points taken halfway in scaled coordinates, so that both give the very
    same path. False for a cubic segment without its two control points. */
bool outlineToPath(const FT_Outline& outline, float scale, juce::Path& path)
{
    const auto x = [&](int p) { return scale * (float)outline.points[p].x; };
    const auto y = [&](int p) { return -scale * (float)outline.points[p].y; };
    const auto tag = [&](int p) { return FT_CURVE_TAG(outline.tags[p]); };

    for (int c = 0; c < outline.n_contours; ++c)
    {
        const int first = c == 0 ? 0 : outline.contours[c - 1] + 1;
        const int last = outline.contours[c];
        for (int p = first; p <= last; ++p)
        {
            if (p == first)
            {
                if (tag(p) == FT_CURVE_TAG_CONIC)
                {
                    // A contour opening on a control point starts at the
                    // last point, or halfway to it when that is one too.
                    float startX = x(last), startY = y(last);
                    if (tag(last) != FT_CURVE_TAG_ON)
                    {
                        startX = (x(p) + startX) * 0.5f;
                        startY = (y(p) + startY) * 0.5f;
                    }
                    path.startNewSubPath(startX, startY);
                }
                else
                {
                    path.startNewSubPath(x(p), y(p));
                }
            }

            if (tag(p) == FT_CURVE_TAG_ON)
            {
                if (p != first)
                    path.lineTo(x(p), y(p));
            }
            else if (tag(p) == FT_CURVE_TAG_CONIC)
            {
                const float controlX = x(p), controlY = y(p);
                const int next = p == last ? first : p + 1;
                float endX = x(next), endY = y(next);
                if (tag(next) == FT_CURVE_TAG_CONIC)
                {
                    endX = (controlX + endX) * 0.5f;
                    endY = (controlY + endY) * 0.5f;
                }
                else
                {
                    ++p; // the end point is used up
                }
                path.quadraticTo(controlX, controlY, endX, endY);
            }
            else if (tag(p) == FT_CURVE_TAG_CUBIC)
            {
                const int control2 = p + 1;
                const int end = p == last - 1 ? first : p + 2;
                if (p >= last || tag(control2) != FT_CURVE_TAG_CUBIC || tag(end) != FT_CURVE_TAG_ON)
                    return false;
                path.cubicTo(x(p), y(p), x(control2), y(control2), x(end), y(end));
                p += 2;
            }
        }
        path.closeSubPath();
    }
    return true;
}
} // namespace

juce::Typeface::Ptr ZefEmbeddedTypeface::create(const void* data, size_t size)
{
    return new ZefEmbeddedTypeface(data, size);
}

ZefEmbeddedTypeface::ZefEmbeddedTypeface(const void* data, size_t size)
    : library(Library::shared()), fontData(data, size)
{
    {
        const std::lock_guard<std::mutex> guard(library->lock);
        FT_Face opened = nullptr;
        if (library->handle != nullptr && data != nullptr &&
            FT_New_Memory_Face(library->handle, static_cast<const FT_Byte*>(fontData.getData()),
                               (FT_Long)fontData.getSize(), 0, &opened) == 0)
            face = opened;
    }
    if (face == nullptr)
        return;
    if (FT_Select_Charmap(face, ft_encoding_unicode) != 0 && face->num_charmaps > 0)
        FT_Set_Charmap(face, face->charmaps[0]);
    setCharacteristics(face->family_name, face->style_name,
                       (float)face->ascender / (float)(face->ascender - face->descender), L' ');
}

ZefEmbeddedTypeface::~ZefEmbeddedTypeface()
{
    if (face == nullptr)
        return;
    const std::lock_guard<std::mutex> guard(library->lock);
    FT_Done_Face(face);
}

bool ZefEmbeddedTypeface::loadGlyphIfPossible(juce::juce_wchar character)
{
    if (face == nullptr)
        return false;
    const auto glyphIndex = FT_Get_Char_Index(face, (FT_ULong)character);
    if (FT_Load_Glyph(face, glyphIndex,
                      FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) !=
            0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;

    // Font units to the typeface's: the whole height from descender to
    // ascender is 1. Multiplied by the reciprocal, as the framework does, so
    // that each value rounds alike.
    const float height = (float)(face->ascender - face->descender);
    const float scale = 1.0f / height;
    juce::Path shape;
    if (!outlineToPath(face->glyph->outline, scale, shape))
        return false;
    addGlyph(character, shape, (float)face->glyph->metrics.horiAdvance * scale);
    if ((face->face_flags & FT_FACE_FLAG_KERNING) != 0)
        addKerning(character, glyphIndex, height);
    return true;
}

void ZefEmbeddedTypeface::addKerning(juce::juce_wchar character, unsigned int glyphIndex, float height)
{
    FT_UInt rightGlyph = 0;
    auto rightCharacter = FT_Get_First_Char(face, &rightGlyph);
    while (rightGlyph != 0)
    {
        FT_Vector kerning;
        if (FT_Get_Kerning(face, glyphIndex, rightGlyph, FT_KERNING_UNSCALED, &kerning) == 0 &&
            kerning.x != 0)
            addKerningPair(character, (juce::juce_wchar)rightCharacter, (float)kerning.x / height);
        rightCharacter = FT_Get_Next_Char(face, rightCharacter, &rightGlyph);
    }
}
