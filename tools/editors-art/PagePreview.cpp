/*
 * Puts together preview pictures by laying control images over a background that PanelPainter has
 * already rendered. The constructor decodes the toolkit's knob and switch images once, and both
 * render methods then read them and the given parts without changing either. renderPage switches
 * from pixels to page units after drawing the background, so the page's rectangles can be used as
 * they stand. Labels use the painter's own font, the one its title rules were measured with.
 * renderParts works in plain pixels at fixed places.
 */
#include "tools/editors-art/PagePreview.h"

#include "tools/art-common/ArtSurfaces.h"
#include "tools/editors-art/ControlArt.h"

#include <ToolkitBinaryData.h>

namespace
{
juce::Image load(const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom(data, (size_t)size);
}

// The area is in the units of g's current transform, while the source is in the image's own
// pixels; the image is stretched to fit, so the two may differ in proportion.
void drawImageIn(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area,
                 juce::Rectangle<int> source)
{
    g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), source.getX(),
                source.getY(), source.getWidth(), source.getHeight());
}
} // namespace

// The painter is kept by reference and must outlive this object.
PagePreview::PagePreview(const PanelPainter& p, Parts allParts) : painter(p), parts(std::move(allParts))
{
    using namespace ToolkitBinaryData;
    // The strips are stored by the enum's value, which renderPage uses again as the index, so
    // KnobLook's values must fit the array of three.
    knobStrips[(int)KnobLook::light] = load(KnobLight_png, KnobLight_pngSize);
    knobStrips[(int)KnobLook::aqua] = load(KnobBlue_png, KnobBlue_pngSize);
    knobStrips[(int)KnobLook::red] = load(KnobRed_png, KnobRed_pngSize);
    switchSlot = load(SwitchSlot_png, SwitchSlot_pngSize);
    switchCap = load(SwitchCap_png, SwitchCap_pngSize);
}

void PagePreview::drawLabelText(juce::Graphics& g, const PageText& text, const juce::Font& font) const
{
    // The trimming comes before the line count: bounds 24 high leave 22, which gives two lines of
    // a 10-unit font. Where less than one line fits, jmax still asks for one.
    const auto area =
        text.bounds.withTrimmedLeft(5).withTrimmedRight(5).withTrimmedTop(1).withTrimmedBottom(1);
    g.setColour(juce::Colours::black);
    g.setFont(font);
    g.drawFittedText(text.text, area, text.justification,
                     juce::jmax(1, (int)((float)area.getHeight() / font.getHeight())), 0.0f);
}

juce::Image PagePreview::renderPage(const SectionPageArt& page, const juce::Image& background,
                                    int variant) const
{
    const int size = PanelPainter::pageSize * PanelPainter::pixelsPerUnit;
    juce::Image image(juce::Image::ARGB, size, size, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colour(0xff788795));
    g.drawImageAt(background, 0, 0);
    // The background is already in pixels, so it has to be drawn before this scale is added. What
    // follows is placed in page units.
    g.addTransform(juce::AffineTransform::scale((float)PanelPainter::pixelsPerUnit));

    for (size_t i = 0; i < page.knobs.size(); ++i)
    {
        const auto& strip = knobStrips[(int)page.knobs[i].look];
        // Frames are square and stacked downwards, so the strip's width is also the frame's height
        // and gives the frame count.
        const int frameSize = strip.getWidth(), frames = strip.getHeight() / frameSize;
        // Spreads the knobs over different positions without random numbers, so runs repeat. With
        // 100 frames, the first three knobs of variant 1 show frames 11, 48 and 85.
        const int frame = (int)((i * 37 + (size_t)variant * 11) % (size_t)frames);
        drawImageIn(g, strip, page.knobs[i].bounds.toFloat(), {0, frame * frameSize, frameSize, frameSize});
    }
    for (const auto& bounds : page.threeWaySwitches)
    {
        drawImageIn(g, switchSlot, bounds.toFloat(), switchSlot.getBounds());
        // Shows the switch at its middle stop, with the same two-thirds cap height that
        // PanelPainter::drawSwitchTicks uses to place its ticks.
        const float capHeight = (float)bounds.getWidth() * 2.0f / 3.0f;
        const juce::Rectangle<float> cap((float)bounds.getX(), (float)bounds.getCentreY() - capHeight * 0.5f,
                                         (float)bounds.getWidth(), capHeight);
        drawImageIn(g, switchCap, cap, switchCap.getBounds());
    }
    // The page's lcdWindows are already painted in the background; these are the places where the
    // LCD image is laid on top.
    for (const auto& bounds : page.lcdImages)
        drawImageIn(g, parts.lcd, bounds.toFloat(), parts.lcd.getBounds());
    for (const auto& key : page.keys)
    {
        auto area = key.bounds.toFloat();
        // A key of 40 x 24 becomes a 24 x 24 square in the middle of its bounds.
        if (key.keepsProportions)
            area = area.withSizeKeepingCentre(area.getHeight(), area.getHeight());
        // Even variants show keys up and odd ones pressed. One source rectangle serves both, as
        // renderKey makes every state the same size.
        drawImageIn(g, variant % 2 == 0 ? parts.keyNormal : parts.keyDown, area, parts.keyNormal.getBounds());
    }
    for (const auto& led : page.leds)
    {
        // Odd variants take the last frame, fully lit, which starts 240 pixels down the strip.
        const int frame = variant % 2 == 0 ? 0 : controlart::ledFrames - 1;
        drawImageIn(
            g, parts.ledStrip, led.toFloat(),
            {0, frame * controlart::ledFrameHeight, controlart::ledFrameWidth, controlart::ledFrameHeight});
    }

    for (const auto& text : page.captions)
        drawLabelText(g, text, painter.labelFont(text.height));
    for (const auto& text : page.titles)
        drawLabelText(g, text, painter.labelFont(text.height));
    for (const auto& text : page.groupTitles)
        drawLabelText(g, text, painter.labelFont(text.height));
    // Without the LCD font the page is still rendered, with its display texts left out.
    if (parts.lcdTypeface != nullptr)
        for (const auto& text : page.lcdTexts)
            drawLabelText(g, text, juce::Font(parts.lcdTypeface).withHeight(text.height));
    return image;
}

juce::Image PagePreview::renderParts() const
{
    juce::Image image(juce::Image::ARGB, 1152, 360, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colour(0xff788795));
    g.drawImage(parts.lcd, 20, 20, 240, 80, 0, 0, 120, 40);
    int x = 290;
    // The keys land at x = 290, 430 and 570, which leaves x at 710 for the panel texture after
    // them.
    for (const auto* key : {&parts.keyNormal, &parts.keyOver, &parts.keyDown})
    {
        g.drawImageAt(*key, x, 10);
        x += 140;
    }
    g.drawImageAt(parts.panelTexture, x + 10, 10);
    for (int frame = 0; frame < controlart::ledFrames; ++frame)
        g.drawImage(parts.ledStrip, 20 + frame * 80, 160, 64, 24, 0, frame * controlart::ledFrameHeight,
                    controlart::ledFrameWidth, controlart::ledFrameHeight);

    // Without the font the sheet ends here, its lower part left in the background colour.
    if (parts.lcdTypeface == nullptr)
        return image;
    const juce::Rectangle<float> window(20.0f, 200.0f, 1112.0f, 140.0f);
    artdrawing::drawLcdGlass(g, window, 4.0f);
    juce::String characters;
    for (juce::juce_wchar c = 0x20; c < 0x7f; ++c)
        characters << juce::String::charToString(c);
    // The loop gives 95 characters and this one makes 96, exactly the two lines of 48 drawn below.
    // A further character would need another line.
    characters << juce::String::charToString((juce::juce_wchar)0xa5);
    g.setColour(juce::Colours::black);
    g.setFont(juce::Font(parts.lcdTypeface).withHeight(27.0f));
    for (int line = 0; line < 2; ++line)
        g.drawSingleLineText(characters.substring(line * 48, line * 48 + 48), 36, 260 + line * 50);
    return image;
}
