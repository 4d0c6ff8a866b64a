/*
 * Composes two pictures for looking over the finished artwork: the whole page with its controls
 * and texts in place, and a sheet of the separate parts. The constructor takes the generated
 * images and decodes the knob, switch, slider and LED images embedded in the program, and both
 * render methods then only read them. The page is built from back to front, with the panel first,
 * then the controls placed by the layout, then the texts. Strips and single images alike go
 * through one helper that cuts a frame and stretches it into an area.
 */
#include "tools/desktop-art/DesktopPreview.h"

#include "tools/desktop-art/DesktopControlArt.h"

#include <EditorsBinaryData.h>
#include <ToolkitBinaryData.h>

namespace
{
juce::Image load(const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom(data, (size_t)size);
}

/** One frame of a vertical strip, stretched into the area. */
void drawFrame(juce::Graphics& g, const juce::Image& strip, int frames, int frame,
               juce::Rectangle<float> area)
{
    // Whole-number division: the strip's height should be a multiple of the frame count, or the
    // remaining rows at the bottom belong to no frame. Frames count from 0 at the top.
    const int frameHeight = strip.getHeight() / frames;
    g.drawImage(strip, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, frame * frameHeight,
                strip.getWidth(), frameHeight);
}

void drawWhole(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
{
    drawFrame(g, image, 1, 0, area);
}
} // namespace

DesktopPreview::DesktopPreview(const DesktopPanelPainter& p, Parts allParts)
    : painter(p), parts(std::move(allParts))
{
    using namespace ToolkitBinaryData;
    // The enum's value is the index here and again in renderPage, so a new cap needs its own entry
    // in the array and a strip loaded here.
    knobStrips[(int)DesktopKnobCap::cream] = load(KnobLight_png, KnobLight_pngSize);
    knobStrips[(int)DesktopKnobCap::blue] = load(KnobBlue_png, KnobBlue_pngSize);
    knobStrips[(int)DesktopKnobCap::red] = load(KnobRed_png, KnobRed_pngSize);
    switchSlot = load(SwitchSlot_png, SwitchSlot_pngSize);
    switchCap = load(SwitchCap_png, SwitchCap_pngSize);
    sliderTrack = load(SliderTrack_png, SliderTrack_pngSize);
    sliderThumb = load(SliderThumb_png, SliderThumb_pngSize);
    ledStrip = load(EditorsBinaryData::LedRed_png, EditorsBinaryData::LedRed_pngSize);
    lcdTypeface = juce::Typeface::createSystemTypefaceFor(EditorsBinaryData::Lcd5x7_otf,
                                                          EditorsBinaryData::Lcd5x7_otfSize);
}

// Shade 0 is normal, 1 under the mouse and 2 pressed. The reference points into the stored parts,
// so nothing is copied. The toggle key leaves the switch by break, which gives the function a
// return after the switch for every path.
const juce::Image& DesktopPreview::keyImage(DesktopKeyShape shape, int shade) const
{
    switch (shape)
    {
        case DesktopKeyShape::wide:
            return parts.wideKey[(size_t)shade];
        case DesktopKeyShape::red:
            return parts.redKey[(size_t)shade];
        case DesktopKeyShape::value:
            return parts.valueKey[(size_t)shade];
        case DesktopKeyShape::smallPanel:
            return parts.smallPanelKey[(size_t)shade];
        case DesktopKeyShape::page:
            return parts.pageKey[(size_t)shade];
        case DesktopKeyShape::toggle:
            break;
    }
    return parts.toggleKey[(size_t)shade];
}

void DesktopPreview::drawText(juce::Graphics& g, const DesktopText& text, const juce::Font& font) const
{
    // As a label draws it: borders of 5 units left and right, 1 above and below.
    const auto area =
        text.bounds.withTrimmedLeft(5).withTrimmedRight(5).withTrimmedTop(1).withTrimmedBottom(1);
    g.setColour(text.colour);
    g.setFont(font);
    // The number of lines is what fits the trimmed height, but at least one: a 16-unit caption at
    // height 15 leaves 14 units, 14 / 15 truncates to 0, and jmax makes it 1. The large "1" has 62
    // units at height 25 and may use 2 lines.
    g.drawFittedText(text.text, area, text.justification,
                     juce::jmax(1, (int)((float)area.getHeight() / font.getHeight())), 0.0f);
}

juce::Image DesktopPreview::renderPage(const DesktopPageLayout& page, bool busy) const
{
    const int scale = DesktopPanelPainter::pixelsPerUnit;
    juce::Image image(juce::Image::ARGB, DesktopPageLayout::width * scale, DesktopPageLayout::height * scale,
                      true);
    juce::Graphics g(image);
    // The panel is already at twice the design units, so it goes in pixel for pixel before the
    // scale is set. Everything after the transform is placed in design units.
    g.drawImageAt(parts.panel, 0, 0);
    g.addTransform(juce::AffineTransform::scale((float)scale));

    // The BR SMOOTH knob is hidden in the default mode, and its cover shows.
    drawWhole(g, parts.breathSmoothCover, page.breathSmoothCover.toFloat());
    for (size_t i = 0; i < page.knobs.size(); ++i)
    {
        const auto& knob = page.knobs[i];
        // The layout stores the same rectangle for the knob and for breathSmoothKnob, so comparing
        // bounds finds it. Skipping it leaves the index, and so the positions, of the other knobs
        // unchanged.
        if (knob.bounds == page.breathSmoothKnob && !busy)
            continue;
        const auto& strip = knobStrips[(int)knob.cap];
        // Knob frames are square, so height over width gives their number.
        const int frames = strip.getHeight() / strip.getWidth();
        // Spreads the knobs over different positions, the same on each run: knob 3 takes frame
        // 111, or 130 when busy, wrapped to the strip's length.
        drawFrame(g, strip, frames, (int)((i * 37 + (busy ? 19 : 0)) % (size_t)frames),
                  knob.bounds.toFloat());
    }
    const int shade = busy ? 2 : 0;
    for (const auto& key : page.keys)
        drawWhole(g, keyImage(key.shape, shade), key.bounds.toFloat());
    for (size_t i = 0; i < page.meters.size(); ++i)
    {
        const auto& meter = page.meters[i];
        // Idle meters rest at frame 50 if they start from the middle and at 0 otherwise. Busy ones
        // differ by 17 frames: 20, 37, 54 and so on.
        const int frame = busy ? (int)(20 + 17 * i) % desktopart::meterFrames : meter.centred ? 50 : 0;
        drawFrame(g, meter.centred ? parts.meterCentred : parts.meterOneSided, desktopart::meterFrames, frame,
                  meter.bounds.toFloat());
    }
    // The two lamp strips run in opposite directions: idle is the last frame here, but frame 0 in
    // the LED strip below.
    for (const auto& lamp : page.squareLamps)
        drawFrame(g, parts.squareLamp, desktopart::lampFrames, busy ? 0 : desktopart::lampFrames - 1,
                  lamp.toFloat());
    for (const auto& lamp : page.barLamps)
        drawFrame(g, ledStrip, 11, busy ? 10 : 0, lamp.toFloat());

    // The GLIDE MODE switch at VARI, the VALUE slider in its middle.
    const auto& glide = page.glideModeSwitch;
    drawWhole(g, switchSlot, glide.toFloat());
    // The cap fills the switch's width and keeps its image's proportions. Centred on the switch,
    // it sits at y 432, the middle of the VARI caption.
    const float capHeight =
        (float)glide.getWidth() * (float)switchCap.getHeight() / (float)switchCap.getWidth();
    drawWhole(g, switchCap,
              {(float)glide.getX(), (float)glide.getCentreY() - capHeight * 0.5f, (float)glide.getWidth(),
               capHeight});
    const auto& slider = page.valueSlider.toFloat();
    drawWhole(g, sliderTrack, slider);
    const float thumbWidth =
        slider.getHeight() * (float)sliderThumb.getWidth() / (float)sliderThumb.getHeight();
    drawWhole(g, sliderThumb, slider.withSizeKeepingCentre(thumbWidth, slider.getHeight()));
    drawWhole(g, parts.keyboardIcon[(size_t)shade], page.keyboardButton.toFloat());
    drawWhole(g, parts.gearIcon[(size_t)shade], page.settingsButton.toFloat());

    // The scopes' switches as the look-and-feel's square text buttons.
    for (size_t i = 0; i < page.scopeSwitches.size(); ++i)
    {
        const auto area = page.scopeSwitches[i].toFloat();
        g.setColour(juce::Colour(0xff3b4148));
        g.fillRect(area);
        g.setColour(juce::Colour(0xff8c949c));
        g.drawRect(area, 0.5f);
        g.setColour(juce::Colours::white);
        g.setFont(painter.labelFont(10.0f));
        // Relies on the layout's order: the first two switches are those at x 288, the last two
        // those at x 544.
        g.drawText(i < 2 ? "PRE" : "POST", area, juce::Justification::centred);
    }

    for (const auto& text : page.captions)
        drawText(g, text, painter.labelFont(text.height));
    for (const auto& text : page.headings)
        drawText(g, text, painter.labelFont(text.height));
    for (const auto& text : page.lcdTexts)
        drawText(g, text, juce::Font(lcdTypeface).withHeight(text.height));
    // Without a brand typeface the names are left out rather than printed in another face.
    if (parts.brandTypeface != nullptr)
        for (const auto& name : page.names)
        {
            // As the view paints them: one line, shortened with an ellipsis
            // if it does not fit.
            g.setColour(name.colour);
            g.setFont(juce::Font(parts.brandTypeface).withHeight(name.height));
            g.drawText(name.text, name.bounds, name.justification, true);
        }
    return image;
}

juce::Image DesktopPreview::renderParts() const
{
    juce::Image image(juce::Image::ARGB, 1400, 1460, true);
    juce::Graphics g(image);
    g.fillAll(DesktopPanelPainter::pageColour);
    g.setColour(DesktopPanelPainter::panelColour);
    g.fillRect(0, 0, 1400, 690);

    // Keys and icons at their image size, each normal, over and down; the
    // cover plate beside them.
    const auto drawRow = [&g](const std::array<juce::Image, 3>& shades, int x, int y)
    {
        // Returns the x after the last picture and its gap, so that calls can be nested to
        // continue a row: three 256-pixel keys from x 10 end at 838, where the red keys begin.
        for (const auto& picture : shades)
        {
            g.drawImageAt(picture, x, y);
            x += picture.getWidth() + 20;
        }
        return x;
    };
    drawRow(parts.redKey, drawRow(parts.wideKey, 10, 10), 10);
    g.drawImageAt(parts.breathSmoothCover, drawRow(parts.valueKey, 10, 150) + 20, 150);
    drawRow(parts.toggleKey, 10, 290);
    drawRow(parts.gearIcon, drawRow(parts.keyboardIcon, 10, 530), 530);
    // The small-screen views' keys, below the names.
    g.setColour(DesktopPanelPainter::panelColour);
    g.fillRect(0, 1170, 1400, 290);
    drawRow(parts.smallPanelKey, 10, 1180);
    drawRow(parts.pageKey, 10, 1320);

    // Meter frames 0, 25, 50, 75 and 100 at their image size; lamp frames.
    for (int frame = 0, y = 710; frame <= 100; frame += 25, y += 40)
    {
        g.setColour(juce::Colours::black);
        g.fillRect(10, y - 12, 600, 36);
        drawFrame(g, parts.meterOneSided, desktopart::meterFrames, frame, {20.0f, (float)y, 280.0f, 12.0f});
        drawFrame(g, parts.meterCentred, desktopart::meterFrames, frame, {320.0f, (float)y, 280.0f, 12.0f});
    }
    for (int frame = 0; frame < desktopart::lampFrames; ++frame)
    {
        const float x = 642.0f + (float)frame * 68.0f;
        g.setColour(juce::Colours::black);
        g.fillRect(x - 2.0f, 698.0f, 68.0f, 68.0f);
        drawFrame(g, parts.squareLamp, desktopart::lampFrames, frame, {x, 700.0f, 64.0f, 64.0f});
        // The LED strip shares the square lamp's frame index, so lampFrames must not exceed its 11
        // frames.
        drawFrame(g, ledStrip, 11, frame, {x, 780.0f, 64.0f, 24.0f});
    }

    // The names in the brand face at twice the page's size, as the view
    // paints them.
    if (parts.brandTypeface != nullptr)
    {
        // The shift comes after the scaling and is not doubled: y 0 lands at pixel 920 and y 64 at
        // 1048. The transform stays in force, so anything in plain pixels has to be drawn before
        // it.
        g.addTransform(juce::AffineTransform::scale(2.0f).translated(0.0f, 920.0f));
        g.setFont(juce::Font(parts.brandTypeface).withHeight(40.0f));
        g.setColour(juce::Colour(0xffae2222));
        // The names' texts, boxes, height and colours repeat those in desktopPageLayout and must
        // be changed together with them.
        g.drawText("ORIVANTE", juce::Rectangle<int>(32, 0, 236, 32), juce::Justification::centredLeft, true);
        g.setColour(juce::Colours::black);
        g.drawText("VELMORA", juce::Rectangle<int>(272, 0, 268, 32), juce::Justification::centredLeft, true);
        g.drawText("0123456789", juce::Rectangle<int>(32, 64, 500, 32), juce::Justification::centredLeft,
                   true);
    }
    return image;
}
