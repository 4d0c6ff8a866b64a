/*
 * Renders the front panel as one opaque image, from the back to the front. The cream plate is
 * painted first and gets its grain, then the fittings and dials go on top, and the printed bands,
 * rules and texts come last. Drawing uses layout units throughout, scaled by pixelsPerUnit. Knobs,
 * jacks and captions take their lettering from the one typography object given to the constructor.
 * The last knob in the layout is special: it belongs to the display strip and is printed in light
 * ink there, so the list must not be empty and its order matters.
 */
#include "tools/panel-art/FaceplatePainter.h"

#include "tools/art-common/ArtDrawing.h"
#include "tools/art-common/ArtSurfaces.h"
#include "tools/art-common/PainterNames.h"
#include "tools/art-common/ToolkitKnobGeometry.h"

#include <cmath>

namespace
{
using namespace painternames;
using Align = PanelTypography::Align;

const Colour creamTop(0xffeae3cd), creamBottom(0xffdfd7be);
const Colour ink(0xff29251f);
const Colour lightInk(0xffefeadb);
const Colour makerRed(0xffae2222);
const Colour stripBlack(0xff18181a);


// Any kind other than light or red falls through to the dark ink.
Colour inkFor(PanelText::Ink kind)
{
    return kind == PanelText::Ink::light ? lightInk : kind == PanelText::Ink::red ? makerRed : ink;
}

/** The knob's centre and skirt radius where the view draws a toolkit-style
    frame into these bounds. */
Point<float> knobCentre(Rectangle<int> bounds)
{
    // Each axis is scaled by its own side, since the knob's centre need not be the centre of its
    // frame.
    const auto b = bounds.toFloat();
    return {b.getX() + b.getWidth() * toolkitknob::centreX / (float)toolkitknob::frameSize,
            b.getY() + b.getHeight() * toolkitknob::centreY / (float)toolkitknob::frameSize};
}

// Only the width sets the radius, so the bounds have to be square for it to fit the knob's height
// as well.
float skirtRadius(Rectangle<int> bounds)
{
    return (float)bounds.getWidth() * toolkitknob::skirtRadius / (float)toolkitknob::frameSize;
}
} // namespace

FaceplatePainter::FaceplatePainter(const PanelTypography& t) : typography(t) {}

juce::Image FaceplatePainter::render(const FrontPanelLayout& layout) const
{
    // The image has no alpha channel and is not cleared, so drawFront() has to cover every pixel
    // before anything else is drawn.
    juce::Image image(juce::Image::RGB, FrontPanelLayout::width * pixelsPerUnit,
                      FrontPanelLayout::height * pixelsPerUnit, false);
    {
        // This context lives in its own scope so that it is finished before the grain is worked
        // into the image. Whatever is drawn after that stays free of grain.
        Graphics g(image);
        g.addTransform(juce::AffineTransform::scale((float)pixelsPerUnit));
        drawFront(g);
    }
    // Powder-coated steel: a fine even grain, no brushing.
    artdrawing::addGrain(image, 0x0c4e3a11u, 0.25f, 1.4f);

    // A new context starts without a transform, so the scale has to be set again.
    Graphics g(image);
    g.addTransform(juce::AffineTransform::scale((float)pixelsPerUnit));
    drawEarsAndScrews(g);
    drawLogo(g, layout.logo);
    drawPowerSurround(g, layout.powerSurround);
    drawDisplayStrip(g, layout);
    drawFaderSlot(g, layout.fader);
    // Stops before the last knob, which drawDisplayStrip() prints on its dark ground. Writing i +
    // 1 on the left avoids subtracting from an unsigned size, which would wrap round on an empty
    // list.
    for (size_t i = 0; i + 1 < layout.knobs.size(); ++i)
        drawKnobDial(g, layout.knobs[i], ink);
    for (const auto& jack : layout.jacks)
        drawJack(g, jack);
    drawSettingsRing(g, layout.settings);
    for (const auto& lamp : layout.keyLamps)
        drawKeyLamp(g, lamp);
    drawPrint(g, layout);
    return image;
}

void FaceplatePainter::drawFront(Graphics& g) const
{
    const Rectangle<float> all(0.0f, 0.0f, (float)FrontPanelLayout::width, (float)FrontPanelLayout::height);
    ColourGradient cream(creamTop, all.getTopLeft(), creamBottom, all.getBottomLeft(), false);
    g.setGradientFill(cream);
    g.fillRect(all);

    // The plate's rolled edges: lit along the top, in shade along the bottom.
    ColourGradient topEdge(Colour(0x90ffffff), all.getTopLeft(), Colour(0x00ffffff),
                           all.getTopLeft().translated(0.0f, 3.0f), false);
    // The gradient fades to nothing over the same 3 units that are filled, so the highlight ends
    // without a visible line. The shade at the bottom does the same over 4 units.
    g.setGradientFill(topEdge);
    g.fillRect(all.withHeight(3.0f));
    ColourGradient bottomEdge(Colour(0x00000000), all.getBottomLeft().translated(0.0f, -4.0f), Colour(0x70000000),
                              all.getBottomLeft(), false);
    g.setGradientFill(bottomEdge);
    g.fillRect(all.withTop(all.getBottom() - 4.0f));
    g.setColour(Colour(0x50000000));
    g.fillRect(all.withWidth(1.0f));
    g.fillRect(all.withLeft(all.getRight() - 1.0f));
}

void FaceplatePainter::drawEarsAndScrews(Graphics& g) const
{
    const float h = (float)FrontPanelLayout::height;
    for (const float x : {earWidth, (float)FrontPanelLayout::width - earWidth})
    {
        // The crease where the front meets each ear.
        g.setColour(Colour(0x38000000));
        // The dark line ends at x + 0.2, just where the light one begins, so the pair reads as a
        // single crease.
        g.fillRect(Rectangle<float>(x - 0.6f, 2.0f, 0.8f, h - 4.0f));
        g.setColour(Colour(0x70ffffff));
        g.fillRect(Rectangle<float>(x + 0.2f, 2.0f, 0.8f, h - 4.0f));
    }
    const float earCentres[] = {earWidth * 0.5f, (float)FrontPanelLayout::width - earWidth * 0.5f};
    const float rows[] = {30.0f, h - 30.0f};
    // Counts the four screws so that no two look alike: their angles are 14, 55, 96 and 137
    // degrees, and they sit off centre to the left in the top slots and to the right in the bottom
    // ones.
    int turn = 0;
    for (const float x : earCentres)
        for (const float y : rows)
        {
            // The mounting slot, wider than the screw, and the screw in it.
            const Rectangle<float> slot(x - 11.0f, y - 7.0f, 22.0f, 14.0f);
            artdrawing::drawRecess(g, slot, 7.0f, 0.8f);
            g.setColour(Colour(0xff0b0b0c));
            g.fillRoundedRectangle(slot.reduced(1.0f), 6.0f);
            artdrawing::drawScrewHead(g, {x + (turn % 2 == 0 ? -2.0f : 2.5f), y}, 2.6f,
                                      (14.0f + 41.0f * (float)turn) * degrees);
            ++turn;
        }
}

void FaceplatePainter::drawLogo(Graphics& g, Rectangle<float> area) const
{
    // The maker's wordmark across the top of the area, the model name under
    // it at the left, with a red rule running on to the area's end.
    PanelTypography::Style logo;
    logo.capHeight = 10.5f;
    logo.tracking = 0.1f;
    logo.weight = 0.9f;
    auto word = typography.outline("ORIVANTE", logo, Align::left);
    // Shrinks the word to fit but never enlarges it. With an area 80 wide and a word 104 wide, the
    // scale is 78 / 104 = 0.75.
    const float scale = juce::jmin(1.0f, (area.getWidth() - 2.0f) / word.getBounds().getWidth());
    // The slant has to come before the move. Shearing shifts x by -0.12 times y, so a point 10
    // units above the origin leans 1.2 to the right; after the move, the area's own y would push
    // the whole word sideways.
    const auto wordTransform = juce::AffineTransform::scale(scale)
                                   .followedBy(juce::AffineTransform::shear(-0.12f, 0.0f))
                                   .translated(area.getX() + 1.5f, area.getY() + 13.0f);
    g.setColour(makerRed);
    g.fillPath(word, wordTransform);
    // Half of the stroke falls outside the outline, which thickens the letters by 0.45 on each
    // side. It needs the same transform as the fill to stay on their edges.
    g.strokePath(word, juce::PathStrokeType(logo.weight), wordTransform);

    PanelTypography::Style model;
    model.capHeight = 5.6f;
    model.tracking = 0.12f;
    model.weight = 0.35f;
    // The local ink is the area the model name takes up and hides the colour of the same name,
    // which is why the colour is written ::ink here.
    const auto ink = typography.print(g, "RER2000", {area.getX() + 1.5f, area.getBottom() - 1.0f}, model,
                                      Align::left, ::ink);
    // Half the capital height above the baseline, so the rule runs through the middle of the model
    // name. It starts 4 units after the name and stops 1.5 short of the area's right side.
    const float ruleY = area.getBottom() - 1.0f - model.capHeight * 0.5f;
    g.setColour(makerRed);
    g.fillRect(Rectangle<float>(ink.getRight() + 4.0f, ruleY - 0.9f, area.getRight() - ink.getRight() - 5.5f,
                                1.8f));
}

void FaceplatePainter::drawPowerSurround(Graphics& g, Rectangle<float> area) const
{
    g.setColour(Colour(0x60ffffff));
    // Moved down by 0.6 and grown by 0.4, the light shape shows 1 unit below the black one and
    // nothing above it, like an edge lit from above. The display strip uses the same trick.
    g.fillRoundedRectangle(area.translated(0.0f, 0.6f).expanded(0.4f), 3.4f);
    g.setColour(stripBlack);
    g.fillRoundedRectangle(area, 3.0f);
}

void FaceplatePainter::drawDisplayStrip(Graphics& g, const FrontPanelLayout& layout) const
{
    const auto strip = layout.displayStrip;
    g.setColour(Colour(0x60ffffff));
    g.fillRoundedRectangle(strip.translated(0.0f, 0.6f).expanded(0.4f), 3.4f);
    ColourGradient black(Colour(0xff232326), strip.getTopLeft(), stripBlack, strip.getBottomLeft(), false);
    g.setGradientFill(black);
    g.fillRoundedRectangle(strip, 3.0f);

    // The lamps sit in square windows with a thin grey frame.
    for (const auto& lamp : layout.sourceLamps)
    {
        // Three nested squares: 0.8 units of grey, then 1.2 of near black, then the unlit lamp at
        // its exact bounds.
        const auto frame = lamp.toFloat().expanded(2.0f);
        g.setColour(Colour(0xff6a6a6e));
        g.fillRect(frame);
        g.setColour(Colour(0xff050505));
        g.fillRect(frame.reduced(0.8f));
        g.setColour(Colour(0xff3a0d0b));
        g.fillRect(lamp.toFloat());
    }

    // The LCD module: a grey bezel, the glass in it and its shadow inside.
    const auto bezel = layout.lcdBezel;
    ColourGradient frame(Colour(0xff55565a), bezel.getTopLeft(), Colour(0xff2c2d30), bezel.getBottomLeft(),
                         false);
    g.setGradientFill(frame);
    g.fillRoundedRectangle(bezel, 2.5f);
    g.setColour(Colour(0xff0e0e10));
    g.fillRoundedRectangle(layout.lcdGlass.expanded(1.0f), 1.5f);
    artdrawing::drawLcdGlass(g, layout.lcdGlass, 1.0f);

    // Comes after the strip's fill, which would otherwise cover the dial. The light ink is for the
    // dark ground.
    drawKnobDial(g, layout.knobs.back(), lightInk);
}

void FaceplatePainter::drawFaderSlot(Graphics& g, Rectangle<int> fader) const
{
    const auto bounds = fader.toFloat();
    const float x = bounds.getCentreX();
    // The slot runs a little past the cap's travel (its centre stops 20
    // units inside each end of the fader).
    const Rectangle<float> slot(x - 2.5f, bounds.getY() + 8.0f, 5.0f, bounds.getHeight() - 16.0f);
    artdrawing::drawRecess(g, slot.expanded(1.5f), 3.5f, 0.7f);
    g.setColour(Colour(0xff060606));
    g.fillRoundedRectangle(slot, 2.5f);

    // Ticks along the left of the travel, long at the ends and the middle.
    g.setColour(ink);
    const float top = bounds.getY() + 20.0f, bottom = bounds.getBottom() - 20.0f;
    for (int i = 0; i <= 10; ++i)
    {
        const float y = top + (bottom - top) * (float)i / 10.0f;
        const bool major = i % 5 == 0;
        const float length = major ? 8.0f : 5.0f;
        g.fillRect(Rectangle<float>(bounds.getX() - 2.0f - length, y - (major ? 0.45f : 0.3f), length,
                                    major ? 0.9f : 0.6f));
    }
}

void FaceplatePainter::drawKnobDial(Graphics& g, const PanelKnob& knob, Colour dialInk) const
{
    DialGeometry geometry;
    geometry.centre = knobCentre(knob.bounds);
    geometry.startAngle = toolkitknob::startAngle;
    geometry.endAngle = toolkitknob::endAngle;
    // Ticks start 2.4 units clear of the skirt, so the long ones end 6 units out and the values
    // begin 1.2 beyond that.
    geometry.innerRadius = skirtRadius(knob.bounds) + 2.4f;
    geometry.minorLength = 2.4f;
    geometry.majorLength = 3.6f;
    geometry.tickWidth = 0.55f;
    geometry.markingGap = 1.2f;
    geometry.markingStyle.capHeight = 3.8f;
    geometry.markingStyle.tracking = 0.02f;
    geometry.ink = dialInk;
    printDial(g, typography, knob.scale, geometry);

    if (knob.caption.isNotEmpty())
    {
        PanelTypography::Style caption;
        caption.capHeight = 5.2f;
        caption.tracking = 0.08f;
        caption.weight = 0.2f;
        // Centred on the knob's own axis rather than on its bounds, so the caption stays in line
        // with the dial when the two differ.
        typography.print(g, knob.caption, {geometry.centre.x, (float)knob.bounds.getY() - 8.0f}, caption,
                         Align::centre, dialInk);
    }
}

void FaceplatePainter::drawJack(Graphics& g, const PanelJack& jack) const
{
    const auto c = jack.centre;
    // A chromed hexagon nut on a washer, the socket's black bush in it.
    fillRadialGlow(g, c.translated(0.0f, 1.2f), 13.0f, Colour(0x50000000), 0.75f);
    ColourGradient washer(Colour(0xffd8d8d4), c.translated(0.0f, -11.0f), Colour(0xff707274),
                          c.translated(0.0f, 11.0f), false);
    g.setGradientFill(washer);
    // The parts are stacked from the largest to the smallest, each leaving a rim of the one
    // before: washer 11, nut 9.6 to its corners, bush 6.2, hole 3.6. The nut's flat sides are
    // about 8.3 from the centre, so the bush stays inside them.
    g.fillEllipse(circle(c, 11.0f));
    juce::Path nut;
    nut.addPolygon(c, 6, 9.6f, 0.0f);
    ColourGradient steel(Colour(0xfff4f4f2), c.translated(-6.0f, -8.0f), Colour(0xff5e6064),
                         c.translated(6.0f, 8.0f), false);
    steel.addColour(0.5, Colour(0xffb0b2b4));
    g.setGradientFill(steel);
    g.fillPath(nut);
    g.setColour(Colour(0xff3a3c40));
    g.strokePath(nut, juce::PathStrokeType(0.4f));
    g.setColour(Colour(0xff1a1a1c));
    g.fillEllipse(circle(c, 6.2f));
    // Dark at the top and lighter at the bottom, the reverse of the washer, which makes it read as
    // hollow.
    ColourGradient hole(Colour(0xff000000), c.translated(0.0f, -3.6f), Colour(0xff2e2e30),
                        c.translated(0.0f, 3.6f), false);
    g.setGradientFill(hole);
    g.fillEllipse(circle(c, 3.6f));

    PanelTypography::Style caption;
    caption.capHeight = 3.9f;
    caption.tracking = 0.08f;
    typography.print(g, jack.caption, {c.x, c.y - 15.0f}, caption, Align::centre, ink);
}

void FaceplatePainter::drawSettingsRing(Graphics& g, Rectangle<int> settings) const
{
    // A round well for the settings button.
    const auto area = settings.toFloat();
    const auto centre = area.getCentre();
    // The well shows 1.5 units around the button: a button 20 wide gives a radius of 11.5. Only
    // the width counts, so the settings bounds have to be square.
    const float radius = area.getWidth() * 0.5f + 1.5f;
    g.setColour(Colour(0x80ffffff));
    g.fillEllipse(circle(centre.translated(0.0f, 0.7f), radius));
    ColourGradient well(Colour(0xff3a3a3c), centre.translated(0.0f, -radius), Colour(0xff77777a),
                        centre.translated(0.0f, radius), false);
    g.setGradientFill(well);
    g.fillEllipse(circle(centre, radius));
}

void FaceplatePainter::drawKeyLamp(Graphics& g, Rectangle<int> lamp) const
{
    // The recess reaches 1.4 units beyond the lamp on every side, so a rim stays visible around
    // it.
    artdrawing::drawRecess(g, lamp.toFloat().expanded(1.4f), 1.2f, 0.6f);
}

void FaceplatePainter::drawPrint(Graphics& g, const FrontPanelLayout& layout) const
{
    // Bands go first because texts may stand on them and would vanish under a band drawn later.
    for (const auto& band : layout.bands)
    {
        g.setColour(ink);
        g.fillRoundedRectangle(band, 1.5f);
    }
    g.setColour(ink);
    // Rules are horizontal and run from left to right: the end point's y is ignored, and an end
    // left of the start would give a negative width. The 0.35 centres the 0.7 thickness on the
    // line.
    for (const auto& rule : layout.rules)
        g.fillRect(Rectangle<float>(rule.getStartX(), rule.getStartY() - 0.35f,
                                    rule.getEndX() - rule.getStartX(), 0.7f));
    for (const auto& text : layout.texts)
    {
        PanelTypography::Style style;
        style.capHeight = text.capHeight;
        style.tracking = 0.08f;
        style.weight = text.weight;
        typography.print(g, text.text, text.baseline, style, text.align, inkFor(text.ink));
    }
}
