#include "tools/desktop-art/DesktopPanelPainter.h"

#include "tools/art-common/ArtDrawing.h"
#include "tools/art-common/ArtSurfaces.h"
#include "tools/art-common/KnobDial.h"
#include "tools/desktop-art/DesktopControlArt.h"

#include <ToolkitBinaryData.h>

namespace
{
using artdrawing::circle;
using artdrawing::degrees;
using juce::Colour;
using juce::ColourGradient;
using juce::Graphics;
using juce::Point;
using juce::Rectangle;

const Colour ink(0xff15191d);
const Colour bezel(0xff23272b);

// The knob strips' skirt ends at 53/128 of the frame: 19.9 units on a
// 48-unit knob. The well shows just outside it, the dial's dots beyond; the
// topmost dot of the BR SMOOTH knob still lies inside its cover (y 310).
constexpr float wellRadius = 21.6f;
constexpr float dotRadius = 24.0f;

/** The step between a dial's dots: the smallest round step that divides the
    range into at most ten parts and puts a dot on zero. */
float dotStepFor(int minimum, int maximum)
{
    for (const int step : {1, 2, 3, 4, 5, 6, 10, 12, 20, 25})
        if ((maximum - minimum) % step == 0 && minimum % step == 0 && (maximum - minimum) / step <= 10)
            return (float)step;
    return (float)(maximum - minimum);
}
} // namespace

const Colour DesktopPanelPainter::pageColour(0xfff0ede4);
const Colour DesktopPanelPainter::panelColour(0xff788795);
const Colour DesktopPanelPainter::displayGreen(0xff5ddb00);

DesktopPanelPainter::DesktopPanelPainter()
    : typeface(juce::Typeface::createSystemTypefaceFor(ToolkitBinaryData::DejaVuSans_ttf,
                                                       ToolkitBinaryData::DejaVuSans_ttfSize))
{
}

juce::Font DesktopPanelPainter::labelFont(float height) const
{
    return juce::Font(typeface).withHeight(height);
}

juce::Image DesktopPanelPainter::render(const DesktopPageLayout& page, bool withBreathSmoothDial) const
{
    juce::Image image(juce::Image::ARGB, DesktopPageLayout::width * pixelsPerUnit,
                      DesktopPageLayout::height * pixelsPerUnit, true);
    {
        Graphics g(image);
        g.addTransform(juce::AffineTransform::scale((float)pixelsPerUnit));
        g.fillAll(pageColour);
        for (const auto& panel : page.panels)
            drawPanel(g, panel);
        // Inlaid bars of the page's colour divide the panels into sections.
        for (const auto& bar : page.separators)
        {
            g.setColour(pageColour);
            g.fillRect(bar);
            g.setColour(Colour(0x38000000));
            g.fillRect(bar.toFloat().withWidth(0.5f));
        }
    }
    // A quiet grain, as of a fine painted finish.
    artdrawing::addGrain(image, 0x7e5a11c3u, 0.35f, 1.5f);

    Graphics g(image);
    g.addTransform(juce::AffineTransform::scale((float)pixelsPerUnit));
    for (const auto& panel : page.panels)
    {
        const auto plate = panel.toFloat();
        artdrawing::drawPlateBevel(g, plate, 2.0f);
        const Point<float> screws[] = {
            plate.getTopLeft().translated(5.0f, 5.0f), plate.getTopRight().translated(-5.0f, 5.0f),
            plate.getBottomLeft().translated(5.0f, -5.0f), plate.getBottomRight().translated(-5.0f, -5.0f)};
        for (size_t i = 0; i < std::size(screws); ++i)
            artdrawing::drawScrewHead(g, screws[i], 1.0f,
                                      (float)(panel.getX() * 7 + panel.getY() * 3 + (int)i * 41) * degrees);
    }

    drawDisplayStrip(g, page.displayStrip);
    drawGreenGlass(g, page.valueWindow);
    for (const auto& meter : page.meters)
        drawMeterSlot(g, meter);
    for (const auto& lamp : page.squareLamps)
        drawUnlitSquareLamp(g, lamp);
    for (const auto& lamp : page.barLamps)
        artdrawing::drawRecess(g, lamp.toFloat().expanded(1.3f), 1.8f);
    for (const auto& glass : page.lcdWindows)
    {
        artdrawing::drawRecess(g, glass.toFloat().expanded(1.6f), 2.2f, 0.4f);
        drawGreenGlass(g, glass);
    }
    for (const auto& key : page.keys)
        drawKeyWell(g, key);
    for (const auto& scope : page.scopes)
        drawScopeScreen(g, scope);
    drawSwitchMarks(g, page.glideModeSwitch);

    g.setColour(ink);
    for (const auto& heading : page.headings)
        artdrawing::drawTitleRules(g,
                                   artdrawing::labelInk(labelFont(heading.height), heading.text,
                                                        heading.bounds, heading.justification),
                                   heading.bounds);

    for (const auto& knob : page.knobs)
        if (withBreathSmoothDial || knob.bounds != page.breathSmoothKnob)
            drawKnobWell(g, knob);
    return image;
}

juce::Image DesktopPanelPainter::renderBreathSmoothCover(const DesktopPageLayout& page) const
{
    const auto panel = render(page, false);
    const auto area = page.breathSmoothCover * pixelsPerUnit;
    juce::Image cover(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    Graphics g(cover);
    g.drawImageAt(panel, -area.getX(), -area.getY());
    return cover;
}

void DesktopPanelPainter::drawPanel(Graphics& g, Rectangle<int> panelBounds) const
{
    const auto panel = panelBounds.toFloat();
    const float corner = 2.0f;
    // The panel's soft shadow on the page, mostly below it.
    for (int i = 4; i > 0; --i)
    {
        g.setColour(Colour(0x12000000));
        g.fillRoundedRectangle(panel.translated(0.0f, 0.5f * (float)i).expanded(0.35f * (float)i),
                               corner + 0.35f * (float)i);
    }
    // A little lighter at the top, a little darker at the bottom: on the
    // whole the page's panel colour.
    ColourGradient face(panelColour.brighter(0.05f), panel.getTopLeft(), panelColour.darker(0.05f),
                        panel.getBottomLeft(), false);
    g.setGradientFill(face);
    g.fillRoundedRectangle(panel, corner);
}

void DesktopPanelPainter::drawDisplayStrip(Graphics& g, Rectangle<int> stripBounds) const
{
    // A black glass set into the page: its frame's lit lip below, a shadow
    // inside along the top, and the faintest reflection across the glass.
    const auto strip = stripBounds.toFloat();
    g.setColour(Colour(0xa0ffffff));
    g.fillRoundedRectangle(strip.expanded(0.6f).translated(0.0f, 0.7f), 2.0f);
    g.setColour(Colour(0xff9a968c));
    g.fillRoundedRectangle(strip.expanded(0.6f), 2.0f);
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(strip, 1.5f);
    ColourGradient sheen(Colour(0x0dffffff), strip.getTopLeft(), Colour(0x00ffffff),
                         strip.getTopLeft().translated(0.0f, strip.getHeight() * 0.45f), false);
    g.setGradientFill(sheen);
    g.fillRect(strip.reduced(1.0f).withHeight(strip.getHeight() * 0.45f));
}

void DesktopPanelPainter::drawGreenGlass(Graphics& g, Rectangle<int> glassBounds) const
{
    const auto glass = glassBounds.toFloat();
    g.setColour(bezel);
    g.fillRoundedRectangle(glass.expanded(1.0f), 1.5f);
    g.setColour(displayGreen);
    g.fillRect(glass);

    // The bezel's shadow along the top and left edges; the middle keeps the
    // window's green.
    ColourGradient top(Colour(0x60000000), glass.getTopLeft(), Colour(0x00000000),
                       glass.getTopLeft().translated(0.0f, 3.0f), false);
    g.setGradientFill(top);
    g.fillRect(glass.withHeight(3.0f));
    ColourGradient left(Colour(0x40000000), glass.getTopLeft(), Colour(0x00000000),
                        glass.getTopLeft().translated(2.0f, 0.0f), false);
    g.setGradientFill(left);
    g.fillRect(glass.withWidth(2.0f));
    ColourGradient bottom(Colour(0x00ffffff), glass.getBottomLeft().translated(0.0f, -2.0f),
                          Colour(0x30ffffff), glass.getBottomLeft(), false);
    g.setGradientFill(bottom);
    g.fillRect(glass.withTrimmedTop(glass.getHeight() - 2.0f));
}

void DesktopPanelPainter::drawMeterSlot(Graphics& g, const DesktopMeter& meter) const
{
    // A dark channel that the bar fills, with faint tenths, so that an idle
    // meter still reads as a meter.
    const auto slot = meter.bounds.toFloat();
    g.setColour(Colour(0xff383d42));
    g.fillRect(slot.expanded(0.75f));
    g.setColour(Colour(0xff0a1a18));
    g.fillRect(slot);
    const auto tick = desktopart::meterColour;
    for (int tenth = 1; tenth < 10; ++tenth)
    {
        const bool middle = tenth == 5;
        g.setColour(tick.withAlpha(middle && meter.centred ? 0.55f : 0.18f));
        const float x = slot.getX() + slot.getWidth() * (float)tenth / 10.0f;
        g.fillRect(Rectangle<float>(x - 0.25f, slot.getY(), 0.5f, slot.getHeight()));
    }
}

void DesktopPanelPainter::drawUnlitSquareLamp(Graphics& g, Rectangle<int> lampBounds) const
{
    // The lamp's lit frames cover its square exactly; unlit, a dark red lens
    // shows in a grey frame.
    const auto lamp = lampBounds.toFloat();
    g.setColour(Colour(0xff4a4f55));
    g.fillRect(lamp.expanded(1.0f));
    ColourGradient lens(Colour(0xff5a1410), lamp.getTopLeft(), Colour(0xff240605), lamp.getBottomRight(),
                        false);
    g.setGradientFill(lens);
    g.fillRect(lamp);
    g.setColour(Colour(0x30ffffff));
    g.fillRect(lamp.reduced(1.5f).withHeight(1.5f));
}

void DesktopPanelPainter::drawKeyWell(Graphics& g, const DesktopKey& key) const
{
    // The key's body on the page: its images are stretched over the button,
    // which has their proportions.
    const auto image = desktopart::keyImageBounds(key.shape).toFloat();
    const auto body = desktopart::keyImageBody(key.shape);
    const auto area = key.bounds.toFloat();
    const float scale = area.getHeight() / image.getHeight();
    const Rectangle<float> onPage(area.getX() + body.getX() * scale, area.getY() + body.getY() * scale,
                                  body.getWidth() * scale, body.getHeight() * scale);
    const float corner = 10.0f * image.getHeight() / 128.0f * scale;
    artdrawing::drawRecess(g, onPage.expanded(1.4f), corner + 1.4f, 0.6f);
}

void DesktopPanelPainter::drawKnobWell(Graphics& g, const DesktopKnob& knob) const
{
    const auto centre = artdrawing::knobCentre(knob.bounds.toFloat());
    // The seat the knob turns in: its lower lip catches the light, its
    // upper side lies in shade.
    g.setColour(Colour(0x70ffffff));
    g.fillEllipse(circle(centre.translated(0.0f, 0.6f), wellRadius));
    ColourGradient seat(Colour(0xff1e2328), centre.translated(0.0f, -wellRadius), Colour(0xff4a535c),
                        centre.translated(0.0f, wellRadius), false);
    g.setGradientFill(seat);
    g.fillEllipse(circle(centre, wellRadius));

    g.setColour(ink);
    artdrawing::drawDialDots(g, centre, dotRadius, (float)knob.minimum, (float)knob.maximum,
                             dotStepFor(knob.minimum, knob.maximum));
}

void DesktopPanelPainter::drawScopeScreen(Graphics& g, Rectangle<int> scopeBounds) const
{
    const auto screen = scopeBounds.toFloat();
    artdrawing::drawRecess(g, screen.expanded(1.6f), 2.4f, 0.5f);
    ColourGradient glass(Colour(0xff10201a), screen.getCentre(), Colour(0xff050a08), screen.getTopLeft(),
                         true);
    g.setGradientFill(glass);
    g.fillRect(screen);
    // A graticule of ten by six divisions, the middle lines stronger.
    const Colour trace(0xff3cff9a);
    for (int i = 1; i < 10; ++i)
    {
        g.setColour(trace.withAlpha(i == 5 ? 0.22f : 0.1f));
        g.fillRect(Rectangle<float>(screen.getX() + screen.getWidth() * (float)i / 10.0f - 0.25f,
                                    screen.getY(), 0.5f, screen.getHeight()));
    }
    for (int i = 1; i < 6; ++i)
    {
        g.setColour(trace.withAlpha(i == 3 ? 0.22f : 0.1f));
        g.fillRect(Rectangle<float>(screen.getX(),
                                    screen.getY() + screen.getHeight() * (float)i / 6.0f - 0.25f,
                                    screen.getWidth(), 0.5f));
    }
}

void DesktopPanelPainter::drawSwitchMarks(Graphics& g, Rectangle<int> switchBounds) const
{
    // Ticks from the switch to its three marks (FIXED, VARI, OFF), which stand
    // 16 units apart beside it.
    const auto bounds = switchBounds.toFloat();
    g.setColour(ink);
    for (int mark = 0; mark < 3; ++mark)
    {
        const float y = bounds.getY() + 8.0f + 16.0f * (float)mark;
        g.fillRect(Rectangle<float>(bounds.getRight() + 1.0f, y - 0.4f, 3.5f, 0.8f));
    }
}
