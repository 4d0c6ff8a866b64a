/*
 * Paints the fixed background of a section page: plates, recesses, printed rules, pictograms and
 * knob dials, with the controls themselves left out. The page description gives the places in page
 * units, and render scales them to pixels. It works in two passes, first the bare plates, which
 * get the metal grain, then everything that must stay free of it. Wells, ticks and dials are
 * derived from the bounds of the controls that will lie on them, so a change to how a control is
 * drawn has to be matched here. The typeface is the sole member used, and rendering leaves it
 * unchanged.
 */
#include "tools/editors-art/PanelPainter.h"

#include "tools/art-common/ArtDrawing.h"
#include "tools/art-common/ArtSurfaces.h"
#include "tools/art-common/KnobDial.h"
#include "tools/editors-art/ControlArt.h"

#include <ToolkitBinaryData.h>

#include <cmath>

namespace
{
using artdrawing::degrees;
using artdrawing::drawRecess;
using artdrawing::textPath;
using juce::Colour;
using juce::ColourGradient;
using juce::Graphics;
using juce::Path;
using juce::Point;
using juce::Rectangle;

// Shows wherever no plate covers the page, including the gaps that drawPlate leaves between cells.
const Colour groove(0xff56606a);
const Colour plateTop(0xffd9d8d2), plateBottom(0xffc8c7c0);
const Colour ink(0xff1f2225);
const Colour accent(0xff3f6184);

// Radius of the dial's dots for a 52-unit knob: just outside its skirt.
constexpr float dotRadiusFor52 = 25.5f;
// In page units and the same for every knob, while the dots' radius grows with the knob.
constexpr float markingHeight = 7.0f;

/** Small pictures of the oscillator's waves (SAW, TRI, PWM, S+T), two cycles
    each in an 8 x 5 box. */
Path waveSymbol(int wave)
{
    // The index is the wave's number on the dial, so a dial with more than four positions needs
    // more entries here. y runs downwards, so 5 is the foot of a wave and 0 its top.
    static const std::vector<std::vector<Point<float>>> shapes = {
        {{0, 5}, {4, 0}, {4, 5}, {8, 0}, {8, 5}},
        {{0, 5}, {2, 0}, {4, 5}, {6, 0}, {8, 5}},
        {{0, 5}, {0, 0}, {1.6f, 0}, {1.6f, 5}, {4, 5}, {4, 0}, {5.6f, 0}, {5.6f, 5}, {8, 5}},
        // A saw and a triangle added: a steep rise, a slow fall, a drop.
        {{0, 5}, {2, 0}, {4, 1.67f}, {4, 5}, {6, 0}, {8, 1.67f}},
    };
    Path line;
    const auto& points = shapes[(size_t)wave];
    line.startNewSubPath(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        line.lineTo(points[i]);
    Path stroke;
    // Turns the line into a filled outline, so that drawMarking can fill wave pictures and text in
    // the same way. The outline's bounds are a little larger than the 8 x 5 box, and drawMarking
    // measures those.
    juce::PathStrokeType(0.7f, juce::PathStrokeType::mitered, juce::PathStrokeType::square)
        .createStrokedPath(stroke, line);
    return stroke;
}
} // namespace

// The face comes from the embedded font data, so the labels do not depend on the fonts installed
// on the machine.
PanelPainter::PanelPainter()
    : typeface(juce::Typeface::createSystemTypefaceFor(ToolkitBinaryData::DejaVuSans_ttf,
                                                       ToolkitBinaryData::DejaVuSans_ttfSize))
{
}

juce::Font PanelPainter::labelFont(float height) const
{
    return juce::Font(typeface).withHeight(height);
}

Rectangle<float> PanelPainter::labelInk(const PageText& text) const
{
    // Measures the text where it will stand within its bounds, so that the title rules can start
    // beside the letters and not at the edge of the box.
    return artdrawing::labelInk(labelFont(text.height), text.text, text.bounds, text.justification);
}

juce::Image PanelPainter::render(const SectionPageArt& page, bool withDials) const
{
    // The image starts uncleared, which works because fillAll covers every pixel before anything
    // else is drawn.
    juce::Image image(juce::Image::RGB, pageSize * pixelsPerUnit, pageSize * pixelsPerUnit, false);
    {
        // This context is closed before addGrain alters the pixels. The grain then lies on plates
        // and grooves alone.
        Graphics g(image);
        g.addTransform(juce::AffineTransform::scale((float)pixelsPerUnit));
        g.fillAll(groove);
        for (const auto& cell : page.plates)
            drawPlate(g, cell);
    }
    // The fine horizontal grain of brushed aluminium.
    artdrawing::addGrain(image, 0x5eed2024u, 1.3f, 1.6f);

    Graphics g(image);
    // The first context's scale went with it, so it has to be set again here.
    g.addTransform(juce::AffineTransform::scale((float)pixelsPerUnit));
    for (const auto& cell : page.grilles)
        drawGrille(g, cell);
    for (const auto& title : page.titles)
        drawTitleRule(g, title);
    for (const auto& title : page.groupTitles)
        drawGroupTitleRules(g, title);
    for (const auto& key : page.keys)
        drawKeyWell(g, key);
    for (const auto& led : page.leds)
        drawLedBezel(g, led);
    for (const auto& glass : page.lcdWindows)
        drawLcdWindow(g, glass);
    for (const auto& bounds : page.threeWaySwitches)
        drawSwitchTicks(g, bounds);
    for (const auto& pictogram : page.pictograms)
        drawPictogram(g, pictogram);
    // The dials come last and nothing else depends on them, so a picture without them has the same
    // pixels everywhere outside the dials. The generator cuts the breath page's cover texture from
    // such a picture.
    if (withDials)
        for (const auto& knob : page.knobs)
            drawDial(g, knob);
    return image;
}

void PanelPainter::drawPlate(Graphics& g, Rectangle<int> cell) const
{
    // One unit is taken off each side, so plates in adjoining cells are parted by a groove of two
    // units.
    const auto plate = cell.toFloat().reduced(1.0f);
    const float corner = 2.5f;
    ColourGradient face(plateTop, plate.getTopLeft(), plateBottom, plate.getBottomLeft(), false);
    g.setGradientFill(face);
    g.fillRoundedRectangle(plate, corner);

    artdrawing::drawPlateBevel(g, plate, corner);
}

void PanelPainter::drawGrille(Graphics& g, Rectangle<int> cell) const
{
    const auto plate = cell.toFloat().reduced(1.0f);
    // The margins keep the slots clear of the screws in the corners.
    const auto slots = plate.reduced(18.0f, 12.0f);
    const float pitch = 6.0f, height = 2.6f;
    // A number of slots takes up one pitch for each but the last, plus one slot height. With 40
    // units of room, 43.4 / 6 gives 7 slots, which fill 38.6 units and are centred with 0.7 to
    // spare at each end. With less room than one slot's height the count is zero and none are
    // drawn.
    const int count = (int)((slots.getHeight() + pitch - height) / pitch);
    const float top = slots.getCentreY() - ((float)(count - 1) * pitch + height) * 0.5f;
    for (int i = 0; i < count; ++i)
    {
        drawRecess(g, {slots.getX(), top + (float)i * pitch, slots.getWidth(), height}, height * 0.5f);
    }

    // A screw in each corner holds the cover plate.
    const Point<float> screws[] = {
        plate.getTopLeft().translated(7.0f, 6.5f), plate.getTopRight().translated(-7.0f, 6.5f),
        plate.getBottomLeft().translated(7.0f, -6.5f), plate.getBottomRight().translated(-7.0f, -6.5f)};
    // Turns the heads to 20, 57, 94 and 131 degrees, so the screws do not look lined up.
    for (int i = 0; i < 4; ++i)
        artdrawing::drawScrewHead(g, screws[i], 1.0f, (20.0f + 37.0f * (float)i) * degrees);
}

void PanelPainter::drawTitleRule(Graphics& g, const PageText& title) const
{
    // The title stands on a coloured rule that runs to the plate's end.
    const auto text = labelInk(title);
    // Runs from 5 units after the last letter to 7 before the right edge of the bounds, so the
    // bounds decide how far the rule reaches. Text ending at 90 in bounds ending at 200 gives a
    // rule from 95 to 193. A title that leaves less than 4 units gets none.
    const float left = text.getRight() + 5.0f, right = (float)title.bounds.getRight() - 7.0f;
    if (right - left < 4.0f)
        return;
    const float y = text.getCentreY();
    g.setColour(accent);
    g.fillRoundedRectangle(Rectangle<float>(left, y - 1.0f, right - left, 2.0f), 1.0f);
    g.setColour(ink);
    // A thin dark line under the coloured one, with a gap of 1.2 units between them.
    g.fillRect(Rectangle<float>(left, y + 2.2f, right - left, 0.6f));
}

void PanelPainter::drawGroupTitleRules(Graphics& g, const PageText& title) const
{
    // The colour is set first because drawTitleRules is given none.
    g.setColour(ink);
    artdrawing::drawTitleRules(g, labelInk(title), title.bounds);
}

void PanelPainter::drawKeyWell(Graphics& g, const PageKey& key) const
{
    // Where the button draws the key image, and the key's body within it.
    auto imageArea = key.bounds.toFloat();
    if (key.keepsProportions)
    {
        // The shorter side sets the square, so the image area stays inside the key's bounds.
        const float side = juce::jmin(imageArea.getWidth(), imageArea.getHeight());
        imageArea = imageArea.withSizeKeepingCentre(side, side);
    }
    const auto body = controlart::keyBody();
    // Scales the body from the 128-pixel key image to the page, each axis by itself, so the well
    // also fits a stretched key. For an image area 32 units square at x = 100, the body starts at
    // 102.5 and is 27 wide. The 128 must follow the size that renderKey draws.
    const Rectangle<float> keyOnPage(imageArea.getX() + body.getX() * imageArea.getWidth() / 128.0f,
                                     imageArea.getY() + body.getY() * imageArea.getHeight() / 128.0f,
                                     body.getWidth() * imageArea.getWidth() / 128.0f,
                                     body.getHeight() * imageArea.getHeight() / 128.0f);
    drawRecess(g, keyOnPage.expanded(1.6f), 3.2f, 0.6f);
}

void PanelPainter::drawLedBezel(Graphics& g, Rectangle<int> led) const
{
    // The LED image will cover the inner part, leaving a rim of 1.3 units around it.
    drawRecess(g, led.toFloat().expanded(1.3f), 1.8f);
}

void PanelPainter::drawLcdWindow(Graphics& g, Rectangle<int> glass) const
{
    // The bezel's lit lip ends at the glass's bottom plus 2 units.
    const auto area = glass.toFloat();
    // The recess goes first, since the glass is laid over its middle and leaves the rim showing.
    drawRecess(g, area.expanded(1.6f), 2.2f, 0.4f);
    artdrawing::drawLcdGlass(g, area, 1.0f);
}

void PanelPainter::drawSwitchTicks(Graphics& g, Rectangle<int> switchBounds) const
{
    // The switch's cap is as high as two thirds of its width and stops at
    // the top, the middle and the bottom of its travel.
    const auto bounds = switchBounds.toFloat();
    const float cap = bounds.getWidth() * 2.0f / 3.0f;
    g.setColour(ink);
    for (int stop = 0; stop < 3; ++stop)
    {
        // The stops are the centres of the cap, half a cap in from each end. A switch 18 wide and
        // 42 high has a 12-unit cap and ticks at 6, 21 and 36 units from its top.
        const float y = bounds.getY() + cap * 0.5f + (bounds.getHeight() - cap) * 0.5f * (float)stop;
        g.fillRect(Rectangle<float>(bounds.getRight() + 1.5f, y - 0.4f, 5.0f, 0.8f));
    }
}

void PanelPainter::drawPictogram(Graphics& g, const PagePictogram& pictogram) const
{
    const auto box = pictogram.bounds.toFloat();
    // Maps fractions of the box to the page, with y = 0 at the top, so a higher level has a
    // smaller y.
    const auto at = [&box](float x, float y)
    { return Point<float>(box.getX() + x * box.getWidth(), box.getY() + y * box.getHeight()); };

    // Axes: level upwards, frequency or time to the right.
    g.setColour(ink.withAlpha(0.55f));
    g.fillRect(Rectangle<float>(box.getX(), box.getY(), 0.6f, box.getHeight()));
    g.fillRect(Rectangle<float>(box.getX(), box.getBottom() - 0.6f, box.getWidth(), 0.6f));

    Path curve;
    // Every other kind takes the envelope branch, so a new pictogram needs a branch of its own.
    if (pictogram.kind == Pictogram::lowPassResponse)
    {
        // Flat pass band, a resonant peak at the cutoff, then the steep slope.
        curve.startNewSubPath(at(0.0f, 0.42f));
        curve.lineTo(at(0.42f, 0.42f));
        // The control points next to the joins lie level with them, so the curve leaves the flat
        // part without a corner and is level at its peak.
        curve.cubicTo(at(0.55f, 0.42f), at(0.58f, 0.05f), at(0.64f, 0.05f));
        curve.cubicTo(at(0.70f, 0.05f), at(0.72f, 0.55f), at(0.94f, 0.97f));
    }
    else
    {
        // Attack, decay to the sustain level, hold, release.
        curve.startNewSubPath(at(0.0f, 1.0f));
        curve.quadraticTo(at(0.08f, 0.2f), at(0.2f, 0.04f));
        curve.quadraticTo(at(0.26f, 0.46f), at(0.46f, 0.48f));
        curve.lineTo(at(0.7f, 0.48f));
        curve.quadraticTo(at(0.76f, 0.96f), at(1.0f, 0.98f));
    }
    g.setColour(ink);
    g.strokePath(curve,
                 juce::PathStrokeType(1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void PanelPainter::drawDial(Graphics& g, const PageKnob& knob) const
{
    const auto bounds = knob.bounds.toFloat();
    const auto centre = artdrawing::knobCentre(bounds);
    // Keeps the dots just outside the skirt at other sizes: a knob 26 units wide gets a radius of
    // 12.75.
    const float radius = dotRadiusFor52 * bounds.getWidth() / 52.0f;
    const auto& scale = knob.scale;
    const auto angleOf = [&scale](float value)
    { return artdrawing::dialAngle(value, scale.minimum, scale.maximum); };

    g.setColour(ink);
    artdrawing::drawDialDots(g, centre, radius, scale.minimum, scale.maximum, scale.dotStep);

    if (scale.waveSymbols)
    {
        // Rounding keeps the last wave when the division falls just short of a whole number. A
        // scale from 0 to 3 in steps of 1 gives waves 0 to 3. The wave's number also serves as its
        // dial value, so such a scale must start at 0 and step by 1.
        const int steps = juce::roundToInt((scale.maximum - scale.minimum) / scale.dotStep);
        for (int wave = 0; wave <= steps; ++wave)
            drawMarking(g, centre, angleOf((float)wave), radius, waveSymbol(wave));
        // Wave pictures take the place of the text markings, which are not drawn on such a dial.
        return;
    }
    const auto font = labelFont(markingHeight);
    for (const auto& marking : scale.markings)
        drawMarking(g, centre, angleOf(marking.value), radius, textPath(font, marking.text));
}

void PanelPainter::drawMarking(Graphics& g, Point<float> centre, float angle, float radius,
                               const Path& shape) const
{
    // Out along the dot's direction, clear of the dot by the same gap
    // whichever side of the shape faces the knob.
    const auto box = shape.getBounds();
    // Angle zero points straight up and angles grow clockwise; the cosine is negated because y
    // runs downwards.
    const Point<float> direction(std::sin(angle), -std::cos(angle));
    // Adds the part of the shape's half size that lies along the direction. With a radius of 25.5,
    // a box 8 wide and 5 high is centred 30.4 units out at the top and 31.9 at the side.
    const float distance = radius + 2.4f + std::abs(direction.x) * box.getWidth() * 0.5f +
                           std::abs(direction.y) * box.getHeight() * 0.5f;
    const auto target = centre + direction * distance;
    g.setColour(ink);
    // Moves the shape by the centre of its bounds, so it does not matter where the path's own
    // origin lies.
    g.fillPath(shape, juce::AffineTransform::translation(target - box.getCentre()));
}
