// Renders the toolkit's control art at its final size with JUCE's own
// software renderer and writes it as PNG files:
//   vlm_toolkit_art <output folder>
// The output is committed under resources/toolkit/; run this again only when
// the art changes. Everything is drawn from fixed numbers, so two runs give the
// same pictures.

#include "tools/art-common/ArtDrawing.h"
#include "tools/art-common/ArtSurfaces.h"
#include "tools/art-common/ToolkitKnobGeometry.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <iostream>

namespace
{
using artdrawing::circle;
using artdrawing::drawRibbedCap;
using artdrawing::fillRadialGlow;
using artdrawing::polar;
using artdrawing::writePng;
using juce::Colour;
using juce::ColourGradient;
using juce::Graphics;
using juce::Image;
using juce::Point;
using juce::Rectangle;

// A strip holds 101 frames, one for each hundredth of the sweep with both ends included;
// renderContactSheet relies on this when it picks frames 0, 25, 50, 75 and 100.
constexpr int knobSize = toolkitknob::frameSize;
constexpr int knobFrames = 101;

// What differs between the knob pictures; size, shape and lighting are the same for all of them
// and live in drawKnobFrame.
struct KnobStyle
{
    const char* fileName;
    Colour cap;
    Colour pointer;
    // Set for the two knobs with light pointers; the dark pointer goes without a shadow.
    bool pointerShadow;
};

// Draws one frame from back to front: shadow, skirt, grooves, step, cap, pointer. Only the grooves
// and the pointer use angle, so the highlights stay still while the knob turns, as they would
// under a fixed lamp.
void drawKnobFrame(Graphics& g, const KnobStyle& style, float angle)
{
    const Point<float> centre(toolkitknob::centreX, toolkitknob::centreY);
    const float skirtRadius = toolkitknob::skirtRadius;
    const float capRadius = 37.0f;

    // Soft shadow cast downwards onto the panel.
    fillRadialGlow(g, centre.translated(0.0f, 5.0f), 63.0f, Colour(0x70000000), 0.72f);

    // Grey skirt, lit from above, with a bevelled step towards the cap.
    ColourGradient skirt(Colour(0xffd4d4d4), centre.translated(0.0f, -skirtRadius), Colour(0xff3e3e3e),
                         centre.translated(0.0f, skirtRadius), false);
    skirt.addColour(0.45, Colour(0xff9a9a9a));
    g.setGradientFill(skirt);
    g.fillEllipse(circle(centre, skirtRadius));

    // Knurled rim: fine grooves that turn with the knob.
    constexpr int grooves = 72;
    for (int i = 0; i < grooves; ++i)
    {
        // The 72 grooves stand 5 degrees apart. Adding angle before the cosine is taken makes the
        // shading depend on where a groove points now, not on its number.
        const float a = angle + juce::MathConstants<float>::twoPi * (float)i / (float)grooves;
        // Grooves facing the light read lighter than those facing away.
        const float facing = 0.5f + 0.5f * std::cos(a);
        // At a = 0 facing is 1 and the alpha 0.22; half a turn on, facing is 0 and the alpha 0.40.
        g.setColour(Colour(0xff000000).withAlpha(0.22f + 0.18f * (1.0f - facing)));
        g.drawLine(
            juce::Line<float>(polar(centre, skirtRadius - 5.5f, a), polar(centre, skirtRadius - 0.8f, a)),
            1.1f);
    }

    // This gradient runs from dark to light, against the skirt and the face. The face then covers
    // all but the outer 1.5 units, and that thin ring reads as a bevel.
    ColourGradient step(Colour(0xff5a5a5a), centre.translated(0.0f, -46.0f), Colour(0xffb8b8b8),
                        centre.translated(0.0f, 46.0f), false);
    g.setGradientFill(step);
    g.fillEllipse(circle(centre, 46.5f));
    ColourGradient face(Colour(0xffbdbdbd), centre.translated(0.0f, -45.0f), Colour(0xff585858),
                        centre.translated(0.0f, 45.0f), false);
    g.setGradientFill(face);
    g.fillEllipse(circle(centre, 45.0f));

    g.setColour(Colour(0xff1c1c1c));
    g.drawEllipse(circle(centre, skirtRadius - 0.5f), 1.2f);

    // The cap's own shadow on the skirt.
    fillRadialGlow(g, centre.translated(0.0f, 3.5f), capRadius + 5.0f, Colour(0x90000000), 0.78f);

    // Cap: a dome lit from the upper left.
    const Point<float> highlight = centre.translated(-11.0f, -14.0f);
    // The gradient's radius is 37 x 1.55, about 57. The cap's farthest edge lies about 55 from the
    // highlight, so the darkest colour is nearly but not quite reached there.
    ColourGradient cap(style.cap.brighter(0.55f), highlight, style.cap.darker(0.9f),
                       highlight.translated(capRadius * 1.55f, 0.0f), true);
    cap.addColour(0.18, style.cap.brighter(0.25f));
    cap.addColour(0.55, style.cap);
    g.setGradientFill(cap);
    g.fillEllipse(circle(centre, capRadius));

    // Bright upper rim and a dark outline keep the cap's edge crisp.
    ColourGradient rim(Colour(0x90ffffff), centre.translated(0.0f, -capRadius), Colour(0x00ffffff),
                       centre.translated(0.0f, 4.0f), false);
    // The white fades out 4 units below the centre, so the ring shows on the upper half and
    // vanishes towards the bottom.
    g.setGradientFill(rim);
    g.drawEllipse(circle(centre, capRadius - 1.4f), 1.6f);
    g.setColour(style.cap.darker(1.6f).withAlpha(0.9f));
    g.drawEllipse(circle(centre, capRadius), 1.3f);

    // Pointer line from near the centre across the skirt.
    const juce::Line<float> pointer(polar(centre, 11.0f, angle), polar(centre, skirtRadius - 3.0f, angle));
    if (style.pointerShadow)
    {
        g.setColour(Colour(0x66000000));
        juce::Path shadow;
        // The shadow is 6.5 wide against the pointer's 4.2 and sits 1.2 lower, so an edge of it
        // stays visible beside the line drawn over it.
        shadow.addLineSegment(pointer, 6.5f);
        g.strokePath(shadow, juce::PathStrokeType(0.5f), juce::AffineTransform::translation(0.0f, 1.2f));
        g.fillPath(shadow, juce::AffineTransform::translation(0.0f, 1.2f));
    }
    juce::Path line;
    line.startNewSubPath(pointer.getStart());
    line.lineTo(pointer.getEnd());
    g.setColour(style.pointer);
    g.strokePath(line,
                 juce::PathStrokeType(4.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

Image renderKnobStrip(const KnobStyle& style)
{
    return artdrawing::renderFilmStrip(knobSize, knobSize, knobFrames,
                                       [&style](Graphics& g, float position)
                                       {
                                           // Maps position to the angle in a straight line: 0
                                           // gives startAngle, 1 gives endAngle and 0.5 the angle
                                           // half way between.
                                           const float angle =
                                               toolkitknob::startAngle +
                                               (toolkitknob::endAngle - toolkitknob::startAngle) * position;
                                           drawKnobFrame(g, style, angle);
                                       });
}

Image renderSliderTrack()
{
    // 240 x 48; the thumb's centre travels from x 36 to x 204.
    Image image(Image::ARGB, 240, 48, true);
    Graphics g(image);
    for (int i = 0; i <= 10; ++i)
    {
        // Eleven marks 16.8 apart fill the thumb's travel exactly: 36 + 10 x 16.8 = 204. Marks 0,
        // 5 and 10 are the long ones.
        const float x = 36.0f + 16.8f * (float)i;
        const bool major = i % 5 == 0;
        g.setColour(Colour(0xe0000000));
        // Long marks span y 5 to 43 and short ones 11 to 37, so both are centred on y 24, half the
        // image's height.
        g.fillRect(Rectangle<float>(x - 0.75f, major ? 5.0f : 11.0f, 1.5f, major ? 38.0f : 26.0f));
    }
    g.setColour(Colour(0x40ffffff));
    // The pale bar lies 1.5 lower than the black one painted over it next, which leaves a light
    // edge under the groove.
    g.fillRoundedRectangle(Rectangle<float>(30.0f, 23.0f, 180.0f, 4.0f), 2.0f);
    g.setColour(Colour(0xff000000));
    g.fillRoundedRectangle(Rectangle<float>(30.0f, 21.5f, 180.0f, 4.0f), 2.0f);
    return image;
}

Image renderSliderThumb()
{
    // The body's centre is at x 36, the middle of the 72-wide image. With that centre at 36 or 204
    // on the track, the image just fits the track's width of 240.
    Image image(Image::ARGB, 72, 48, true);
    Graphics g(image);
    const Rectangle<float> body(4.0f, 2.0f, 64.0f, 42.0f);
    drawRibbedCap(g, body, Colour(0xfff8f0da), Colour(0xffb9ab88), true, 5.0f, Colour(0xff2a2a2a));
    g.setColour(Colour(0xff8a7d5e));
    g.drawRoundedRectangle(body, 4.5f, 1.0f);
    return image;
}

Image renderSwitchSlot()
{
    // The slot is 96 high, three times the 32 of the switch cap's image, so the cap's three
    // positions are 0, 32 and 64 from the top.
    Image image(Image::ARGB, 48, 96, true);
    Graphics g(image);
    const Rectangle<float> bezel(10.0f, 1.0f, 28.0f, 94.0f);
    ColourGradient rim(Colour(0xff2a2a2a), bezel.getTopLeft(), Colour(0xff8a8a8a), bezel.getBottomLeft(),
                       false);
    g.setGradientFill(rim);
    g.fillRoundedRectangle(bezel, 7.0f);
    const Rectangle<float> slot = bezel.reduced(2.5f);
    ColourGradient inside(Colour(0xff050505), slot.getTopLeft(), Colour(0xff262626), slot.getBottomLeft(),
                          false);
    g.setGradientFill(inside);
    g.fillRoundedRectangle(slot, 5.5f);
    // Inner shadow along the top edge.
    ColourGradient shade(Colour(0xc0000000), slot.getTopLeft(), Colour(0x00000000),
                         slot.getTopLeft().translated(0.0f, 10.0f), false);
    g.setGradientFill(shade);
    g.fillRoundedRectangle(slot, 5.5f);
    return image;
}

Image renderSwitchCap()
{
    Image image(Image::ARGB, 48, 32, true);
    Graphics g(image);
    const Rectangle<float> body(2.0f, 1.5f, 44.0f, 27.0f);
    drawRibbedCap(g, body, Colour(0xffdedede), Colour(0xff6c6c6c), false, 4.0f, Colour(0xff303030));
    g.setColour(Colour(0xff3a3a3a));
    g.drawRoundedRectangle(body, 4.5f, 1.0f);
    return image;
}

/** A contact sheet for looking at the art: five frames of each knob and the
    slider and switch parts on a mid-grey panel, at twice their size. */
Image renderContactSheet(const Image* strips, int numStrips, const Image& track, const Image& thumb,
                         const Image& slot, const Image& switchCap)
{
    Image sheet(Image::ARGB, 5 * knobSize + 300, numStrips * knobSize, true);
    Graphics g(sheet);
    g.fillAll(Colour(0xff9c9a94));
    // Frames are stacked downwards, so frame n starts at n x knobSize; i * 25 steps through 0, 25,
    // 50, 75 and 100.
    for (int s = 0; s < numStrips; ++s)
        for (int i = 0; i < 5; ++i)
            g.drawImage(strips[s], i * knobSize, s * knobSize, knobSize, knobSize, 0, i * 25 * knobSize,
                        knobSize, knobSize);
    const int x = 5 * knobSize + 20;
    g.drawImageAt(track, x, 20);
    // An offset of 84 puts the thumb's centre, 36 into its image, at 120, the middle of the track.
    g.drawImageAt(thumb, x + 84, 20);
    g.drawImageAt(slot, x, 100);
    g.drawImageAt(switchCap, x, 100);
    g.drawImageAt(slot, x + 80, 100);
    g.drawImageAt(switchCap, x + 80, 132);
    g.drawImageAt(slot, x + 160, 100);
    g.drawImageAt(switchCap, x + 160, 164);
    return sheet.rescaled(sheet.getWidth() * 2, sheet.getHeight() * 2, Graphics::highResamplingQuality);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4)
    {
        std::cerr << "usage: vlm_toolkit_art <output folder> [--preview <png file>]" << std::endl;
        return 2;
    }
    // Declared ahead of the images, so JUCE is shut down only after they are destroyed.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // An absolute path in argv[1] is taken as it is; a relative one starts at the working
    // directory.
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    folder.createDirectory();

    const KnobStyle knobs[] = {
        {"KnobRed.png", Colour(0xffc4262e), Colour(0xfff4f4f4), true},
        {"KnobBlue.png", Colour(0xff2070c0), Colour(0xfff4f4f4), true},
        {"KnobLight.png", Colour(0xffeee4c8), Colour(0xff1e1e1e), false},
    };

    bool ok = true;
    Image strips[3];
    for (int i = 0; i < 3; ++i)
    {
        strips[i] = renderKnobStrip(knobs[i]);
        // writePng stands left of && so that it runs even after an earlier failure: the other
        // files are still written, and ok only remembers that one failed.
        ok = writePng(strips[i], folder.getChildFile(knobs[i].fileName)) && ok;
    }
    const Image track = renderSliderTrack(), thumb = renderSliderThumb();
    const Image slot = renderSwitchSlot(), switchCap = renderSwitchCap();
    ok = writePng(track, folder.getChildFile("SliderTrack.png")) && ok;
    ok = writePng(thumb, folder.getChildFile("SliderThumb.png")) && ok;
    ok = writePng(slot, folder.getChildFile("SwitchSlot.png")) && ok;
    ok = writePng(switchCap, folder.getChildFile("SwitchCap.png")) && ok;

    if (argc == 4 && juce::String(argv[2]) == "--preview")
        ok = writePng(renderContactSheet(strips, 3, track, thumb, slot, switchCap),
                      juce::File::getCurrentWorkingDirectory().getChildFile(argv[3])) &&
             ok;
    return ok ? 0 : 1;
}
