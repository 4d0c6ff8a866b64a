/*
 * Paints a source picker's backing plate from a Layout, which is a set of rectangles in design
 * units. The two layout functions only fill in numbers; render turns either set into one image at
 * pixelsPerUnit pixels per unit. It works from back to front: plate and grain first, then strips,
 * wells, dials and screws, so a later step may cover an earlier one. No state is kept between
 * calls, and the grain's seed travels with the layout.
 */
#include "tools/programs-art/SourcePanelPainter.h"

#include "tools/art-common/ArtDrawing.h"
#include "tools/art-common/ArtSurfaces.h"
#include "tools/art-common/KnobDial.h"

SourcePanelPainter::Layout SourcePanelPainter::mobileLayout()
{
    Layout layout;
    layout.size = {0, 0, 288, 288};
    layout.wells = {{8, 32, 272, 176}};
    layout.knobs = {{10, 226, 52, 52}, {82, 226, 52, 52}, {154, 226, 52, 52}, {226, 226, 52, 52}};
    layout.captionRows = {{4, 4, 280, 26}, {2, 206, 284, 20}};
    layout.seed = 0x50c3;
    return layout;
}

SourcePanelPainter::Layout SourcePanelPainter::desktopLayout()
{
    Layout layout;
    // At two pixels per unit this becomes an image of 1662 x 736 pixels.
    layout.size = {0, 0, 831, 368};
    layout.wells = {{8, 80, 272, 240}, {288, 80, 536, 240}, {8, 328, 816, 32}};
    layout.knobs = {{504, 24, 48, 48}, {584, 24, 48, 48}, {664, 24, 48, 48}, {744, 24, 48, 48}};
    layout.captionRows = {{4, 4, 340, 26}, {4, 46, 480, 28}, {492, 2, 330, 22}};
    layout.seed = 0xde5c;
    return layout;
}

juce::Image SourcePanelPainter::render(const Layout& layout)
{
    const float unit = static_cast<float>(pixelsPerUnit);
    const int width = layout.size.getWidth() * pixelsPerUnit;
    const int height = layout.size.getHeight() * pixelsPerUnit;
    juce::Image image(juce::Image::ARGB, width, height, true);
    {
        // The inner block ends this Graphics before addGrain gets the image. It works in pixels,
        // without the unit scale used further down.
        juce::Graphics g(image);
        const auto all = image.getBounds().toFloat();

        // Anodised blue-grey plate, lit from above.
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xFF9AA8B6), 0.0f, 0.0f, juce::Colour(0xFF66737F), 0.0f,
                                               all.getBottom(), false));
        g.fillRect(all);
    }
    artdrawing::addGrain(image, layout.seed, 3.0f, 2.0f);

    juce::Graphics g(image);
    // From here on coordinates are design units, so a stroke of 0.5 covers one pixel.
    g.addTransform(juce::AffineTransform::scale(unit));
    const auto plate = layout.size.toFloat();
    artdrawing::drawPlateBevel(g, plate.reduced(0.5f), 4.0f);

    // Pale enamel strips that keep the black captions readable.
    for (const auto& row : layout.captionRows)
    {
        const auto strip = row.toFloat();
        g.setColour(juce::Colour(0xFFC9D3DC).withAlpha(0.55f));
        g.fillRoundedRectangle(strip, 3.0f);
        g.setColour(juce::Colour(0x40FFFFFF));
        g.drawRoundedRectangle(strip.reduced(0.5f), 3.0f, 0.5f);
    }

    // Wells: the picker paints them black; their rims stay visible.
    for (const auto& well : layout.wells)
    {
        // Grown by 2 and then cut by 1, the dark fill still reaches one unit past the well: for
        // the mobile well (8, 32, 272, 176) it covers (7, 31, 274, 178).
        const auto hole = well.toFloat().expanded(2.0f);
        artdrawing::drawRecess(g, hole, 3.0f, 0.75f);
        g.setColour(juce::Colour(0xFF0B1114));
        g.fillRoundedRectangle(hole.reduced(1.0f), 2.5f);
        g.setColour(juce::Colour(0xFF1F6F6F).withAlpha(0.8f));
        g.drawRoundedRectangle(hole.reduced(1.0f), 2.5f, 0.6f);
    }

    // Dials under the knobs: a dot every tenth of the sweep, a soft seat.
    for (size_t k = 0; k < layout.knobs.size(); ++k)
    {
        const auto bounds = layout.knobs[k].toFloat();
        const auto centre = artdrawing::knobCentre(bounds);
        const float radius = bounds.getWidth() * 0.5f;
        artdrawing::fillRadialGlow(g, centre, radius * 1.05f, juce::Colour(0x38000000), 0.6f);
        g.setColour(juce::Colour(0xFF1B2329));
        // The first knob runs from -24 to 24, a span of 48, hence the step of 4.8; the others run
        // from 0 to 100 in steps of 10.
        if (k == 0)
            artdrawing::drawDialDots(g, centre, radius + 1.5f, -24.0f, 24.0f, 4.8f);
        else
            artdrawing::drawDialDots(g, centre, radius + 1.5f, 0.0f, 100.0f, 10.0f);
    }

    // Screws in the corners.
    const float inset = 5.0f;
    // The top left corner gets no screw: both layouts start a caption strip at (4, 4), which a
    // screw at (5, 5) would overlap.
    for (const auto corner : {juce::Point<float>(plate.getRight() - inset, inset),
                              juce::Point<float>(inset, plate.getBottom() - inset),
                              juce::Point<float>(plate.getRight() - inset, plate.getBottom() - inset)})
        artdrawing::drawScrewHead(g, corner, 1.0f, 0.6f);
    return image;
}
