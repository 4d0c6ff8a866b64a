/*
 * Draws the section pages and the LCD typeface into images, checks them by counting and comparing
 * pixels, and saves two contact sheets as previews. The page test builds each page through the
 * factory, paints it at double size and copies it into a captioned tile. The font test draws one
 * character per cell and holds each against the picture of a character the face lacks. The helpers
 * return plain images, so all checks rest on exact pixel comparison and on images that start out
 * transparent.
 */
#include "tests/support/gui/UiTestHelpers.h"
#include "tests/ui/editors/EditorTestView.h"
#include "ui/editors/pages/ZefEditorsAssets.h"
#include "ui/editors/ZefSectionPageFactory.h"

#include <EditorsBinaryData.h>

using namespace vlm::test;

namespace
{
// A tile is a 288 x 288 page at twice its size, so tileSize has to change together with the page
// size and the factor in renderAtTwice().
constexpr int tileSize = 576, captionHeight = 28, columns = 4;

/** A component painted at twice its size, as the artwork was drawn. */
juce::Image renderAtTwice(juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, component.getWidth() * 2, component.getHeight() * 2, true);
    juce::Graphics g(image);
    // The image already has twice the pixels; without this scale the page would fill only its
    // top-left quarter.
    g.addTransform(juce::AffineTransform::scale(2.0f));
    component.paintEntireComponent(g, true);
    return image;
}

bool isUniform(const juce::Image& image)
{
    // The top-left pixel is the reference with a tolerance of 0, so one differing pixel is enough
    // to make the image count as not uniform.
    const auto first = image.getPixelAt(0, 0);
    return toolkittest::countPixels(image, image.getBounds(), first, 0) ==
           image.getWidth() * image.getHeight();
}

/** Every character the LCD face has that a program name can hold: the
    printable ASCII characters and the yen sign. */
juce::String printableCharacters()
{
    juce::String text;
    for (juce::juce_wchar c = 32; c < 127; ++c)
        text += juce::String::charToString(c);
    // 32 to 126 gives 95 characters, and the yen sign at 0xa5 makes 96, the length the font test
    // asserts.
    return text + juce::String::charToString(0xa5);
}

/** One character drawn in a cell of its own. */
juce::Image glyphImage(const juce::Font& font, juce::juce_wchar c, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::black);
    g.setFont(font);
    g.drawText(juce::String::charToString(c), image.getBounds(), juce::Justification::centred, false);
    return image;
}

// Counts the pixels that are not fully transparent, antialiased edges included. It suits images
// cleared to transparent, as glyphImage() makes them; on a filled background it would count the
// background too.
int inkOf(const juce::Image& image)
{
    return image.getWidth() * image.getHeight() -
           toolkittest::countPixels(image, image.getBounds(), juce::Colours::transparentBlack, 0);
}

using SectionPageArtTest = EditorTest;
} // namespace

TEST_F(SectionPageArtTest, EveryPageForBothSourcesRendersIntoOneSheet)
{
    const int tiles = ZefSectionPageFactory::numPages * 2;
    // Rounds up so that a part-filled last row still gets its space: 16 tiles give (16 + 3) / 4 =
    // 4 rows, and 17 would give 5.
    const int rows = (tiles + columns - 1) / columns;
    juce::Image sheet(juce::Image::RGB, columns * tileSize, rows * (tileSize + captionHeight), true);
    juce::Graphics g(sheet);
    g.fillAll(juce::Colours::white);

    std::vector<juce::Image> vcoTiles;
    for (int page = 0; page < ZefSectionPageFactory::numPages; ++page)
        for (int source : {0, 1})
        {
            const auto name = ZefSectionPageFactory::componentName(page, source);
            SCOPED_TRACE(name);
            auto editor = ZefSectionPageFactory::create(page, *processor, source);
            ASSERT_NE(editor, nullptr);
            ASSERT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 288, 288));
            const auto tile = renderAtTwice(*editor);
            EXPECT_FALSE(isUniform(tile));
            if (page == 0)
                vcoTiles.push_back(tile);

            // The two sources of a page lie side by side. Page 2, source 1 is index 5: column 1,
            // row 1, so x = 576 and y = 604, with its picture 28 lower under the caption.
            const int index = page * 2 + source;
            const int x = (index % columns) * tileSize, y = (index / columns) * (tileSize + captionHeight);
            g.setColour(juce::Colours::black);
            g.setFont(20.0f);
            g.drawText(name, x + 8, y, tileSize - 16, captionHeight, juce::Justification::centredLeft);
            g.drawImageAt(tile, x, y + captionHeight);
        }

    // Both tiles must be there before they are indexed below.
    ASSERT_EQ(vcoTiles.size(), 2u);
    EXPECT_GT(toolkittest::imageDifference(vcoTiles[0], vcoTiles[1]), 0) << "each source its own VCO page";
    const auto file = toolkittest::savePreview(sheet, "SectionPages.png");
    EXPECT_TRUE(file.existsAsFile());
}

TEST(LcdFace, IsTheDotMatrixFaceWithEveryPrintableGlyph)
{
    // OpenType with CFF outlines.
    ASSERT_GT(EditorsBinaryData::Lcd5x7_otfSize, 4);
    // The size assertion before this keeps the four-byte read inside the data.
    EXPECT_EQ(juce::String::fromUTF8(EditorsBinaryData::Lcd5x7_otf, 4), "OTTO");

    ZefEditorsAssets::LcdFace face;
    ASSERT_NE(face.typeface, nullptr);
    EXPECT_EQ(face.typeface->getName(), "LCD 5x7");
    EXPECT_EQ(face.typeface->getStyle(), "Regular");
    const auto font = face.font(56.0f);
    EXPECT_EQ(font.getTypefacePtr(), face.typeface) << "the face itself, not one looked up by name";

    const auto text = printableCharacters();
    // 96 characters at 16 per row fill exactly 6 rows, so the integer division that sizes the
    // sheet cuts nothing off.
    ASSERT_EQ(text.length(), 96);
    constexpr int cellWidth = 48, cellHeight = 72, perRow = 16;
    juce::Image sheet(juce::Image::RGB, perRow * cellWidth, (text.length() / perRow) * cellHeight, true);
    juce::Graphics g(sheet);
    g.fillAll(juce::Colour(0xffa8c64e));

    const auto missing = glyphImage(font, 0x4e00, cellWidth, cellHeight); // no such glyph: .notdef
    std::vector<juce::Image> glyphs;
    for (int i = 0; i < text.length(); ++i)
    {
        const auto c = text[i];
        const auto glyph = glyphImage(font, c, cellWidth, cellHeight);
        SCOPED_TRACE(juce::String::charToString(c));
        // A space must leave its cell empty, so it is kept out of the comparison with the missing
        // glyph.
        if (c == ' ')
            EXPECT_EQ(inkOf(glyph), 0);
        else
        {
            EXPECT_GT(inkOf(glyph), 0);
            EXPECT_GT(toolkittest::imageDifference(glyph, missing), 0) << "a glyph of its own";
        }
        glyphs.push_back(glyph);
        g.drawImageAt(glyph, (i % perRow) * cellWidth, (i / perRow) * cellHeight);
    }
    // Letters that differ in one dot only are told apart.
    const auto at = [&](juce::juce_wchar c) { return glyphs[static_cast<size_t>(text.indexOfChar(c))]; };
    // The lookup takes a character's position in the text as its index into glyphs, which holds
    // because the loop pushed one image per character in the same order.
    EXPECT_GT(toolkittest::imageDifference(at('O'), at('Q')), 0);
    EXPECT_GT(toolkittest::imageDifference(at('E'), at('F')), 0);
    toolkittest::savePreview(sheet, "LcdFontGlyphs.png");
}
