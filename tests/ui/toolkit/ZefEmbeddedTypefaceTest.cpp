/*
 * Holds a typeface made from font data in memory against the framework's typeface made from the
 * same bytes, and expects equal names, metrics, outlines and pixels. The font files come from the
 * source tree that an environment variable names. Both typefaces go through one drawing helper, so
 * a difference between two images comes from the typeface and not from the drawing. The last test
 * feeds in data that holds no font.
 */
#include "ui/toolkit/ZefEmbeddedTypeface.h"
#include "ui/toolkit/ZefProgramTypeface.h"
#include "ui/toolkit/ZefToolkitAssets.h"

#include "tests/support/gui/ToolkitTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A file that can't be read leaves the block empty and raises nothing here, so a caller that
// depends on the data has to check its size.
juce::MemoryBlock fontFile(const char* relativePath)
{
    juce::MemoryBlock data;
    const juce::File source(juce::SystemStats::getEnvironmentVariable("VLM_SOURCE_DIR", {}));
    source.getChildFile(relativePath).loadFileAsData(data);
    return data;
}

// The image starts out transparent, which lets a caller tell ink from background. The text begins
// at the fractional position x 3.3, so glyph edges fall between pixels and the comparison takes in
// the antialiasing too.
juce::Image textImage(const juce::Typeface::Ptr& typeface, const juce::String& text, float height)
{
    juce::Image image(juce::Image::ARGB, 900, 64, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::black);
    g.setFont(juce::Font(typeface).withHeight(height));
    g.drawText(text, image.getBounds().toFloat().translated(3.3f, 0.0f), juce::Justification::centredLeft);
    return image;
}
} // namespace

TEST(ZefEmbeddedTypeface, DrawsEachEmbeddedFontExactlyAsTheFrameworksTypefaceFromTheSameData)
{
    // Kerning pairs (AV, To, Wa, y.), curves, accents and digits.
    const auto text = juce::String::fromUTF8("AVATAR To Wave y. 0123456789 \xc3\x84\xc3\xa9 Quiz@&%");
    for (const char* path :
         {"resources/toolkit/DejaVuSans.ttf", "resources/editors/Lcd5x7.otf",
          "resources/desktop/VlmSegment14-Regular.ttf", "resources/programs/Quicksand-Regular.ttf"})
    {
        SCOPED_TRACE(path);
        const auto data = fontFile(path);
        // Stops at a font that did not load: two typefaces without glyphs could agree on all that
        // follows.
        ASSERT_GT(data.getSize(), 1000u);
        const auto ours = ZefEmbeddedTypeface::create(data.getData(), data.getSize());
        const auto framework = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());

        EXPECT_EQ(ours->getName(), framework->getName());
        EXPECT_EQ(ours->getStyle(), framework->getStyle());
        EXPECT_EQ(ours->getAscent(), framework->getAscent());
        EXPECT_EQ(ours->getDescent(), framework->getDescent());
        EXPECT_EQ(ours->getStringWidth(text), framework->getStringWidth(text));
        // Every glyph of Latin, Greek and Cyrillic: the very same outline and advance.
        int differing = 0;
        // The character code itself serves as the glyph number. The range 0x20 to 0x4FF makes 1248
        // characters, and differences are counted so that a bad font gives one failure with a
        // total, not hundreds.
        for (juce::juce_wchar c = 0x20; c < 0x500; ++c)
        {
            juce::Path a, b;
            ours->getOutlineForGlyph((int)c, a);
            framework->getOutlineForGlyph((int)c, b);
            const auto single = juce::String::charToString(c);
            if (a.toString() != b.toString() ||
                ours->getStringWidth(single) != framework->getStringWidth(single))
                ++differing;
        }
        EXPECT_EQ(differing, 0);
        for (const float height : {11.0f, 24.0f, 47.5f})
        {
            const auto image = textImage(ours, text, height);
            // Two blank images would also have a difference of 0, so at least one pixel has to be
            // other than transparent first.
            EXPECT_LT(toolkittest::countPixels(image, image.getBounds(), juce::Colours::transparentBlack),
                      image.getWidth() * image.getHeight())
                << "ink";
            EXPECT_EQ(toolkittest::imageDifference(image, textImage(framework, text, height)), 0) << height;
        }
    }
}

TEST(ZefEmbeddedTypeface, TheProgramTypefaceDrawsAsItDidOverTheFrameworksTypeface)
{
    const auto data = fontFile("resources/toolkit/DejaVuSans.ttf");
    const auto program = ZefToolkitAssets::createProgramTypeface();
    // The same wrapper and family name around the framework's typeface, so that what is compared
    // is the source of the glyphs beneath it.
    const juce::Typeface::Ptr framework =
        new ZefProgramTypeface(juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize()),
                               ZefToolkitAssets::typefaceFamily);
    const auto text = juce::String("Audio input is muted to avoid feedback loop VER. 1.0.39 TRANSPOSE");
    for (const float height : {10.0f, 12.0f, 13.0f, 15.0f, 17.5f, 24.0f})
        EXPECT_EQ(toolkittest::imageDifference(textImage(program, text, height),
                                               textImage(framework, text, height)),
                  0)
            << height;
}

TEST(ZefEmbeddedTypeface, DataThatIsNoFontGivesATypefaceWithoutGlyphsOrName)
{
    const char garbage[] = "not a font at all, only some text standing in for one";
    // The first pair spells out its type because the list's element type is deduced from it; the
    // bare {nullptr, 0} could not supply one. The garbage is an array, not a pointer, so sizeof
    // gives its full length.
    for (const auto& [data, size] : {std::pair<const void*, size_t>{garbage, sizeof(garbage)}, {nullptr, 0}})
    {
        const auto typeface = ZefEmbeddedTypeface::create(data, size);
        // Bad data still has to give an object, and the dereference below relies on that.
        ASSERT_NE(typeface, nullptr);
        EXPECT_FALSE(dynamic_cast<ZefEmbeddedTypeface&>(*typeface).isValid());
        EXPECT_TRUE(typeface->getName().isEmpty());
    }
}
