/*
 * Paints the background for the play view, without the knobs themselves, in view units scaled to
 * two pixels each. The work goes in two passes over one image: first the rack and the bare plates,
 * which then get a metal grain, and after it the print, screws, lamps, wells and dials, which stay
 * free of that grain. Positions come from the layout passed in, and a unit's title block and
 * maker's block are set out around the knobs whose centres fall on its plate. The painter itself
 * holds just a reference to the typography.
 */
#include "tools/panel-art/RackPainter.h"

#include "tools/art-common/ArtDrawing.h"
#include "tools/art-common/ArtSurfaces.h"
#include "tools/art-common/PainterNames.h"
#include "tools/panel-art/RackKnobArt.h"

namespace
{
using namespace painternames;
using Align = PanelTypography::Align;

const Colour plateTop(0xff3a3c41), plateBottom(0xff2b2d31);
const Colour print(0xffe6e4de);
const Colour dimPrint(0xff9a9ca2);

// Shared by the rails and the plates' ears, so an ear lies exactly over the rail behind it.
constexpr float earWidth = 36.0f;
/** The knob's radius in view units: its strip frame is 256 pixels for 32 units. */
constexpr float knobRadius = rackknob::radius / 8.0f;

/** Where the knobs of a unit lie, left and right. */
juce::Range<float> knobSpan(const RackUnit& unit, const PlayViewLayout& layout)
{
    // A unit with no knob on it gets the default range 0..0, so callers rely on each unit carrying
    // at least one.
    juce::Range<float> span;
    bool first = true;
    for (const auto& knob : layout.knobs)
    {
        const auto c = knob.bounds.toFloat().getCentre();
        if (!unit.bounds.contains(c))
            continue;
        // The first centre replaces the default range; a plain union would stretch every span back
        // to 0. For the exciter, centres 180 and 366 give 180..366.
        span = first ? juce::Range<float>(c.x, c.x) : span.getUnionWith(c.x);
        first = false;
    }
    return span;
}
} // namespace

// Keeps a reference, so the typography must outlive the painter.
RackPainter::RackPainter(const PanelTypography& t) : typography(t) {}

juce::Image RackPainter::render(const PlayViewLayout& layout) const
{
    // The pixels start uncleared, which is fine because drawRack begins by filling the whole
    // image.
    juce::Image image(juce::Image::RGB, PlayViewLayout::width * pixelsPerUnit,
                      PlayViewLayout::height * pixelsPerUnit, false);
    {
        // This context lives in its own block so that its drawing is finished before the grain
        // works on the image.
        Graphics g(image);
        g.addTransform(juce::AffineTransform::scale((float)pixelsPerUnit));
        drawRack(g);
        for (const auto& unit : layout.units)
            drawPlate(g, unit);
    }
    // Anodised aluminium, brushed across.
    artdrawing::addGrain(image, 0x3ac4u, 1.6f, 1.8f);

    Graphics g(image);
    // The scale belongs to a context, not to the image, so the second one has to set it again.
    g.addTransform(juce::AffineTransform::scale((float)pixelsPerUnit));
    for (const auto& unit : layout.units)
        drawUnitPrint(g, unit, layout);
    for (const auto& knob : layout.knobs)
        drawKnobWell(g, knob);
    return image;
}

void RackPainter::drawRack(Graphics& g) const
{
    // The rack's inside, and its two rails with their square nut holes,
    // which the panel and the units cover all but at their seams.
    g.fillAll(Colour(0xff0b0b0c));
    const float h = (float)PlayViewLayout::height;
    for (const float x : {0.0f, (float)PlayViewLayout::width - earWidth})
    {
        const Rectangle<float> rail(x, 0.0f, earWidth, h);
        ColourGradient metal(Colour(0xff5c5e62), rail.getTopLeft(), Colour(0xff38393c), rail.getTopRight(), false);
        g.setGradientFill(metal);
        g.fillRect(rail);
        // Holes start at 6 and repeat every 32 units; the last of the 24 is at 742.
        for (float y = 6.0f; y < h; y += 32.0f)
        {
            g.setColour(Colour(0xff101012));
            g.fillRect(Rectangle<float>(rail.getCentreX() - 4.0f, y, 8.0f, 8.0f));
        }
    }
}

void RackPainter::drawPlate(Graphics& g, const RackUnit& unit) const
{
    // A hair of dark gap between neighbouring plates.
    const auto plate = unit.bounds.reduced(0.4f, 0.5f);
    ColourGradient face(plateTop, plate.getTopLeft(), plateBottom, plate.getBottomLeft(), false);
    g.setGradientFill(face);
    g.fillRoundedRectangle(plate, 1.5f);

    // Bevelled edges: lit along the top, in shade along the bottom.
    ColourGradient bevel(Colour(0x90ffffff), plate.getTopLeft(), Colour(0xa0000000), plate.getBottomLeft(), false);
    // These stops keep the strong light and shade to the outer 3% at each end, under 3 units of a
    // 95 unit plate; between them the edge stays faint.
    bevel.addColour(0.03, Colour(0x20ffffff));
    bevel.addColour(0.97, Colour(0x30000000));
    g.setGradientFill(bevel);
    g.drawRoundedRectangle(plate.reduced(0.4f), 1.5f, 0.8f);
}

void RackPainter::drawUnitPrint(Graphics& g, const RackUnit& unit, const PlayViewLayout& layout) const
{
    const auto plate = unit.bounds;
    // Ears with two mounting screws each, a crease where they meet the front.
    int screw = 0;
    // The screw count runs on from the left ear to the right, so a plate with two ears gets four
    // different slot angles: 33, 62, 91 and 120 degrees.
    for (const bool left : {true, false})
    {
        if (left ? !unit.leftEar : !unit.rightEar)
            continue;
        const float creaseX = left ? plate.getX() + earWidth : plate.getRight() - earWidth;
        g.setColour(Colour(0x60000000));
        g.fillRect(Rectangle<float>(creaseX - 0.6f, plate.getY() + 1.0f, 0.8f, plate.getHeight() - 2.0f));
        g.setColour(Colour(0x28ffffff));
        g.fillRect(Rectangle<float>(creaseX + 0.2f, plate.getY() + 1.0f, 0.8f, plate.getHeight() - 2.0f));
        const float x = left ? plate.getX() + earWidth * 0.5f : plate.getRight() - earWidth * 0.5f;
        for (const float y : {plate.getY() + 14.0f, plate.getBottom() - 14.0f})
        {
            const Rectangle<float> slot(x - 9.0f, y - 6.0f, 18.0f, 12.0f);
            g.setColour(Colour(0xff060607));
            g.fillRoundedRectangle(slot, 6.0f);
            // Screws sit off the slot's middle by turns, 1.5 to the right and then 2 to the left.
            artdrawing::drawScrewHead(g, {x + (screw % 2 == 0 ? 1.5f : -2.0f), y}, 2.2f,
                                      (33.0f + 29.0f * (float)screw) * degrees);
            ++screw;
        }
    }

    // The title block at the plate's left, the maker and a lit power lamp at
    // its right, each set off from the knobs by a thin rule.
    const auto knobs = knobSpan(unit, layout);
    const float left = plate.getX() + (unit.leftEar ? earWidth : 0.0f) + 12.0f;
    const float right = plate.getRight() - (unit.rightEar ? earWidth : 0.0f) - 12.0f;
    // The rules stand 34 units outside the outermost knob centres. For the delay, centres 232 to
    // 790 put them at 198 and 824, with text starting at 48 and ending at 976.
    const float titleRight = knobs.getStart() - 34.0f, makerLeft = knobs.getEnd() + 34.0f;

    PanelTypography::Style title;
    title.capHeight = 9.0f;
    title.tracking = 0.1f;
    title.weight = 0.5f;
    PanelTypography::Style small;
    small.capHeight = 3.6f;
    small.tracking = 0.14f;
    const float top = plate.getY();
    g.setColour(unit.accent);
    g.fillRect(Rectangle<float>(left, top + 20.0f, 16.0f, 2.2f));
    typography.print(g, unit.model, {left + 20.0f, top + 22.6f}, small, Align::left, unit.accent);
    const auto titleInk = typography.print(g, unit.title, {left, top + 46.0f}, title, Align::left, print);
    typography.print(g, unit.subtitle, {left, top + 58.0f}, small, Align::left, dimPrint);
    juce::ignoreUnused(titleInk);

    g.setColour(Colour(0x50000000));
    for (const float x : {titleRight, makerLeft})
        g.fillRect(Rectangle<float>(x - 0.5f, top + 14.0f, 0.6f, plate.getHeight() - 28.0f));
    // The light line starts where the dark one ends, at x + 0.1, so the pair reads as a groove.
    g.setColour(Colour(0x24ffffff));
    for (const float x : {titleRight, makerLeft})
        g.fillRect(Rectangle<float>(x + 0.1f, top + 14.0f, 0.6f, plate.getHeight() - 28.0f));

    PanelTypography::Style maker;
    maker.capHeight = 4.6f;
    maker.tracking = 0.22f;
    maker.weight = 0.25f;
    typography.print(g, "ORIVANTE", {right, top + 46.0f}, maker, Align::right, print);
    drawPowerLamp(g, {right - 3.0f, top + 64.0f}, unit.accent);
    // Ends 6 units left of the lamp's centre, clear of its 2.2 bezel; the baseline is 1.4 below
    // that centre so the capitals stand level with the lamp.
    typography.print(g, "POWER", {right - 9.0f, top + 65.4f}, small, Align::right, dimPrint);
}

void RackPainter::drawKnobWell(Graphics& g, const RackKnob& knob) const
{
    const auto centre = knob.bounds.toFloat().getCentre();
    // A shallow round well: the knob stands in it.
    const float well = knobRadius + 2.2f;
    // Dark above and light below, the reverse of a raised edge, makes the well look sunk under
    // light from the top.
    ColourGradient lip(Colour(0xff151618), centre.translated(0.0f, -well), Colour(0xff5a5c62),
                       centre.translated(0.0f, well), false);
    g.setGradientFill(lip);
    g.fillEllipse(circle(centre, well + 0.8f));
    g.setColour(Colour(0xff1c1d20));
    g.fillEllipse(circle(centre, well));

    DialGeometry geometry;
    geometry.centre = centre;
    // Taken from the knob's film strip, so the ticks match where its pointer stops at both ends.
    geometry.startAngle = rackknob::startAngle;
    geometry.endAngle = rackknob::endAngle;
    // Knob radius 12.5 makes the well 14.7, so ticks start at 16.9 and the long ones end at 20.5,
    // inside the caption's baseline 25 above the centre.
    geometry.innerRadius = well + 2.2f;
    geometry.minorLength = 2.2f;
    geometry.majorLength = 3.6f;
    geometry.tickWidth = 0.55f;
    geometry.markingGap = 1.2f;
    geometry.markingStyle.capHeight = 3.4f;
    geometry.markingStyle.tracking = 0.02f;
    geometry.ink = print;
    printDial(g, typography, knob.scale, geometry);

    PanelTypography::Style caption;
    caption.capHeight = 4.4f;
    caption.tracking = 0.14f;
    caption.weight = 0.15f;
    typography.print(g, knob.caption, {centre.x, (float)knob.bounds.getY() - 9.0f}, caption, Align::centre,
                     print);
}

void RackPainter::drawPowerLamp(Graphics& g, Point<float> centre, Colour colour) const
{
    fillRadialGlow(g, centre, 5.0f, colour.withAlpha(0.45f), 0.2f);
    g.setColour(Colour(0xff101012));
    g.fillEllipse(circle(centre, 2.2f));
    // The highlight sits up and to the left, and the gradient's radius of about 3 exceeds the
    // lens's 1.6, so the lens stays brighter than the plain accent right to its rim.
    ColourGradient lens(colour.brighter(0.8f), centre.translated(-0.5f, -0.6f), colour,
                        centre.translated(1.6f, 1.6f), true);
    g.setGradientFill(lens);
    g.fillEllipse(circle(centre, 1.6f));
}
