/*
 * Draws and measures pieces of interface art with JUCE and saves the result as PNG. A caller hands
 * renderFilmStrip a callback that paints one frame, may use the shape and text helpers inside it,
 * and passes the finished strip to writePng. The helpers keep no state of their own, but the glow
 * and bevel leave their gradient set as the fill of the Graphics they are given.
 */
#include "tools/art-common/ArtDrawing.h"

#include <cmath>
#include <iostream>

namespace artdrawing
{
juce::Point<float> polar(juce::Point<float> centre, float radius, float angle)
{
    // The angle is in radians, zero pointing up and growing clockwise, because y runs downwards:
    // radius 10 at pi / 2 lands 10 to the right of the centre.
    return {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
}

juce::Rectangle<float> circle(juce::Point<float> centre, float radius)
{
    return {centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f};
}

void fillRadialGlow(juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour inner,
                    float solidUntil)
{
    juce::ColourGradient glow(inner, centre, inner.withAlpha(0.0f), centre.translated(radius, 0.0f), true);
    // solidUntil is a fraction of the radius: 0.5 with radius 20 keeps the inner 10 solid.
    glow.addColour(solidUntil, inner);
    g.setGradientFill(glow);
    g.fillEllipse(circle(centre, radius));
}

void drawPlateBevel(juce::Graphics& g, juce::Rectangle<float> plate, float corner)
{
    juce::ColourGradient bevel(juce::Colour(0xb0ffffff), plate.getTopLeft(), juce::Colour(0x60000000),
                               plate.getBottomLeft(), false);
    bevel.addColour(0.12, juce::Colour(0x30ffffff));
    bevel.addColour(0.88, juce::Colour(0x18000000));
    g.setGradientFill(bevel);
    // Insetting by half the 0.8 stroke keeps its outer edge on the plate's edge.
    g.drawRoundedRectangle(plate.reduced(0.4f), corner, 0.8f);
}

void drawTitleRules(juce::Graphics& g, juce::Rectangle<float> text, juce::Rectangle<int> bounds)
{
    const float start = (float)bounds.getX() + 6.0f, end = (float)bounds.getRight() - 6.0f;
    const float y = text.getCentreY();
    // A rule is drawn when more than 4 units remain beside the text. With bounds at 0 and text at
    // 20, it runs from 6 to 16.
    if (text.getX() - 4.0f - start > 4.0f)
        g.fillRect(juce::Rectangle<float>(start, y - 0.4f, text.getX() - 4.0f - start, 0.8f));
    if (end - text.getRight() - 4.0f > 4.0f)
        g.fillRect(
            juce::Rectangle<float>(text.getRight() + 4.0f, y - 0.4f, end - text.getRight() - 4.0f, 0.8f));
}

juce::Rectangle<float> labelInk(const juce::Font& font, const juce::String& text, juce::Rectangle<int> bounds,
                                juce::Justification justification)
{
    // The same margins as juce::Label's default border.
    const auto area = bounds.withTrimmedLeft(5).withTrimmedRight(5).withTrimmedTop(1).withTrimmedBottom(1);
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(font, text, (float)area.getX(), (float)area.getY(), (float)area.getWidth(),
                         (float)area.getHeight(), justification,
                         juce::jmax(1, (int)((float)area.getHeight() / font.getHeight())), 0.0f);
    return glyphs.getBoundingBox(0, -1, true);
}

juce::Path textPath(const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    // The baseline is at y = 0, so most of the outline has negative y.
    glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath(path);
    return path;
}

juce::Image renderFilmStrip(int frameWidth, int frameHeight, int frames,
                            const std::function<void(juce::Graphics&, float position)>& drawFrame)
{
    juce::Image strip(juce::Image::ARGB, frameWidth, frameHeight * frames, true);
    juce::Graphics g(strip);
    for (int frame = 0; frame < frames; ++frame)
    {
        // Restores clip and origin after each frame; setOrigin is relative, so offsets would
        // otherwise add up.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(0, frame * frameHeight, frameWidth, frameHeight);
        g.setOrigin(0, frame * frameHeight);
        // Five frames get 0, 0.25, 0.5, 0.75 and 1; a single frame gets 0, avoiding a division by
        // zero.
        drawFrame(g, frames > 1 ? (float)frame / (float)(frames - 1) : 0.0f);
    }
    return strip;
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    // FileOutputStream appends to an existing file, so the old one must go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    if (!out.openedOk() || !png.writeImageToStream(image, out))
    {
        std::cerr << "could not write " << file.getFullPathName() << std::endl;
        return false;
    }
    std::cout << "wrote " << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight()
              << ")" << std::endl;
    return true;
}
} // namespace artdrawing
