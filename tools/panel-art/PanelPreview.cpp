/*
 * Puts the finished art together into pictures of the whole panel, the play view and the single
 * parts. The panel drawing works in view units under a scale of 2 and is shared by the panel
 * picture and the play view, which lays it over the rack background and adds its own knobs. A
 * variant number picks knob positions, key shades, fader position, lamps and LCD text by simple
 * arithmetic, so a given variant shows the same states on each run. The parts sheet works directly
 * in pixels instead.
 */
#include "tools/panel-art/PanelPreview.h"

#include "tools/art-common/ArtDrawing.h"
#include "tools/art-common/ToolkitKnobGeometry.h"
#include "tools/panel-art/PanelControlArt.h"
#include "tools/panel-art/RackKnobArt.h"
#include "ui/toolkit/Q7CharacterLcd.h"
#include "ui/toolkit/Q7LcdCharacterRom.h"

#include <ToolkitBinaryData.h>

namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Image;
using juce::Rectangle;

// Data that JUCE cannot decode gives a null image and no error.
Image load(const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom(data, (size_t)size);
}

// The frames are stacked from top to bottom, so with a frame size of 128, frame 3 starts at row
// 384 of the strip. The frame is not checked against the strip's length; callers keep it in range.
void drawFrame(Graphics& g, const Image& strip, int frameSize, int frame, Rectangle<float> area)
{
    g.drawImage(strip, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, frame * frameSize,
                frameSize, frameSize);
}

/** The image drawn into the bounds as an image button does with proportions
    kept: scaled to fit and centred. */
void drawFitted(Graphics& g, const Image& image, Rectangle<int> bounds)
{
    g.drawImage(image, bounds.toFloat(), juce::RectanglePlacement::centred);
}

/** The panel's LCD as the view will show it: the real widget with the ROM's
    glyphs at contrast 50 (lit alpha 191, unlit 38), painted over the art. */
void drawLcd(Graphics& g, Rectangle<int> bounds, const juce::String& line)
{
    q7juce::Q7CharacterLcd lcd;
    lcd.setGridSize(16, 1);
    lcd.setPixelSnapping(false);
    for (int code = q7juce::Q7LcdCharacterRom::firstCode; code < 256; ++code)
        lcd.setCustomCharacter((juce::uint32)code, q7juce::Q7LcdCharacterRom::glyph(code));
    lcd.setLitColour(Colour(0xbf000000));
    lcd.setUnlitColour(Colour(0x26000000));
    // The background is fully transparent, so the glass painted on the faceplate shows between the
    // pixels.
    lcd.setBackgroundColour(Colour(0x00000000));
    // All 16 cells are set: a shorter line is padded with spaces and anything beyond the sixteenth
    // character is dropped.
    for (int c = 0; c < 16; ++c)
        lcd.setCharacter(c, 0, (juce::uint32)(c < line.length() ? line[c] : ' '));
    lcd.setBounds(bounds);
    // The component paints from its own top left corner, so the origin has to move to the LCD's
    // place. The saved state undoes that on return; without it, the rack knobs that renderPlayView
    // draws afterwards would be shifted by the same amount.
    Graphics::ScopedSaveState state(g);
    g.setOrigin(bounds.getPosition());
    lcd.paintEntireComponent(g, false);
}
} // namespace

PanelPreview::PanelPreview(const FrontPanelLayout& p, const PlayViewLayout& v, Parts allParts)
    : panel(p), play(v), parts(std::move(allParts))
{
    using namespace ToolkitBinaryData;
    // drawPanel picks the strips by these indices: 0 for red, 1 for blue and 2 for the remaining
    // toolkit knobs.
    knobStrips[0] = load(KnobRed_png, KnobRed_pngSize);
    knobStrips[1] = load(KnobBlue_png, KnobBlue_pngSize);
    knobStrips[2] = load(KnobLight_png, KnobLight_pngSize);
}

void PanelPreview::drawStandIns(Graphics& g, const PanelKey& key, int shade) const
{
    // Not the desktop view's art: a key of our own kind in its colour.
    const auto b = key.bounds.toFloat();
    const auto body = panelcontrolart::creamKeyBody();
    const float sx = b.getHeight() / 128.0f;
    const Rectangle<float> area(b.getX() + body.getX() * sx, b.getY() + body.getY() * sx,
                                b.getWidth() - 2.0f * body.getX() * sx, body.getHeight() * sx);
    const Colour face = key.look == PanelLook::redKey ? Colour(0xffc8302c) : Colour(0xffefe6cc);
    // The cast relies on shade being 0 to 2 in the order of the enum: normal, over, down.
    panelcontrolart::drawPanelKey(g, area, face, (panelcontrolart::Shade)shade);
}

void PanelPreview::drawPanel(Graphics& g, int variant) const
{
    g.drawImage(parts.faceplate, Rectangle<float>(0.0f, 0.0f, (float)FrontPanelLayout::width,
                                                  (float)FrontPanelLayout::height));
    for (size_t i = 0; i < panel.knobs.size(); ++i)
    {
        const auto& knob = panel.knobs[i];
        // Spreads the knobs over the 101 frames: knob 3 shows frame 10 in variant 0 and frame 33
        // in variant 1. The variant must not be negative, here and in the array lookups below.
        const int frame = (int)((i * 37 + (size_t)variant * 23) % 101);
        const auto& strip = knob.look == PanelLook::contrastKnob ? parts.contrastKnob
                            : knob.look == PanelLook::redKnob    ? knobStrips[0]
                            : knob.look == PanelLook::blueKnob   ? knobStrips[1]
                                                                 : knobStrips[2];
        drawFrame(g, strip, toolkitknob::frameSize, frame, knob.bounds.toFloat());
    }
    for (size_t i = 0; i < panel.keys.size(); ++i)
    {
        const auto& key = panel.keys[i];
        // Variant 0 shows the keys at rest. Others cycle through the shades, so in variant 1 key 0
        // is under the mouse, key 1 is pressed and key 2 is normal.
        const int shade = variant == 0 ? 0 : (int)((i + (size_t)variant) % 3);
        if (key.look == PanelLook::creamKey)
            drawFitted(g, parts.creamKey[shade], key.bounds);
        else
            drawStandIns(g, key, shade);
    }
    drawFitted(g, parts.powerRocker[variant % 3], panel.power);

    // The fader's cap, 20 x 40, centred on the track at a position.
    const auto fader = panel.fader.toFloat();
    const float travel = (float)(variant % 3) / 2.0f;
    // Travel counts upwards while y counts downwards, hence the 1 − travel. With the track from 70
    // to 202, variant 0 puts the cap's centre at 182, its lowest stop, and variant 1 at 136,
    // halfway.
    const float y = fader.getY() + 20.0f + (fader.getHeight() - 40.0f) * (1.0f - travel);
    g.drawImage(parts.faderCap, Rectangle<float>(fader.getCentreX() - 10.0f, y - 20.0f, 20.0f, 40.0f));

    // Stand-ins for the desktop view's gear and lamps.
    const auto gear = panel.settings.toFloat().reduced(2.0f);
    g.setColour(Colour(0xff2a62b0));
    g.fillEllipse(gear);
    g.setColour(Colour(0xffffffff));
    g.drawEllipse(gear.reduced(gear.getWidth() * 0.3f), gear.getWidth() * 0.1f);
    int lamp = 0;
    for (const auto& bounds : {panel.sourceLamps[0], panel.sourceLamps[1], panel.keyLamps[0], panel.keyLamps[1]})
    {
        // Lights every other lamp, and the next variant lights the ones that were dark.
        const bool lit = (lamp++ + variant) % 2 == 0;
        g.setColour(lit ? Colour(0xffff2a14) : Colour(0xff4a1010));
        g.fillRect(bounds.toFloat());
    }
    drawLcd(g, panel.lcd, variant % 2 == 0 ? "P11: FLUTE      " : "VCF-EG ATTAK: 42");
}

Image PanelPreview::renderPanel(int variant) const
{
    Image image(Image::ARGB, FrontPanelLayout::width * 2, FrontPanelLayout::height * 2, true);
    Graphics g(image);
    g.setImageResamplingQuality(Graphics::highResamplingQuality);
    // The faceplate has twice the panel's units in each direction, so under this scale its pixels
    // map one to one onto the image.
    g.addTransform(juce::AffineTransform::scale(2.0f));
    drawPanel(g, variant);
    return image;
}

Image PanelPreview::renderPlayView() const
{
    Image image(Image::ARGB, PlayViewLayout::width * 2, PlayViewLayout::height * 2, true);
    Graphics g(image);
    g.setImageResamplingQuality(Graphics::highResamplingQuality);
    g.addTransform(juce::AffineTransform::scale(2.0f));
    g.fillAll(Colour(0xff000000));
    g.drawImage(parts.playBackground,
                Rectangle<float>(0.0f, 0.0f, (float)PlayViewLayout::width, (float)PlayViewLayout::height));
    // The panel is drawn at the origin on top of the rack background, so it has to follow the
    // background and come before the rack's knobs.
    drawPanel(g, 0);
    for (size_t i = 0; i < play.knobs.size(); ++i)
    {
        const int frame = (int)((i * 29 + 7) % (size_t)rackknob::frames);
        drawFrame(g, parts.rackKnob, rackknob::frameSize, frame, play.knobs[i].bounds.toFloat());
    }
    return image;
}

Image PanelPreview::renderParts() const
{
    Image image(Image::ARGB, 1400, 900, true);
    Graphics g(image);
    g.fillAll(Colour(0xff8a8780));
    g.setImageResamplingQuality(Graphics::highResamplingQuality);
    for (int shade = 0; shade < 3; ++shade)
    {
        g.drawImageAt(parts.creamKey[shade], 20 + shade * 150, 20);
        g.drawImageAt(parts.powerRocker[shade], 480 + shade * 310, 20);
    }
    g.drawImageAt(parts.faderCap, 20, 180);
    for (int i = 0; i < 5; ++i)
    {
        // Steps of 25 show frames 0, 25, 50, 75 and 100, which are both ends, the middle and the
        // quarters of the contrast knob's 101 frames.
        drawFrame(g, parts.contrastKnob, toolkitknob::frameSize, i * 25,
                  {120.0f + (float)i * 140.0f, 180.0f, 128.0f, 128.0f});
        drawFrame(g, parts.rackKnob, rackknob::frameSize, i * 25,
                  {20.0f + (float)i * 270.0f, 440.0f, 256.0f, 256.0f});
    }
    // The rack knob at the size the view shows it (64 pixels at scale 2).
    for (int i = 0; i < 5; ++i)
        drawFrame(g, parts.rackKnob, rackknob::frameSize, i * 25, {20.0f + (float)i * 80.0f, 720.0f, 64.0f, 64.0f});
    return image;
}
