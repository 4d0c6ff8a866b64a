#include "tools/desktop-art/DesktopControlArt.h"

namespace desktopart
{
using juce::Colour;
using juce::Graphics;
using juce::Image;
using juce::Rectangle;

namespace
{
/** Pixels of a key's image per 128 pixels of its height; the shadow, rim and
    corner of every key scale with it, so all keys look alike on the page. */
float keyUnit(DesktopKeyShape shape)
{
    return (float)keyImageBounds(shape).getHeight() / 128.0f;
}
} // namespace

Rectangle<int> keyImageBounds(DesktopKeyShape shape)
{
    switch (shape)
    {
        case DesktopKeyShape::wide:
            return {256, 128};
        case DesktopKeyShape::red:
            return {128, 128};
        case DesktopKeyShape::value:
            return {240, 128};
        case DesktopKeyShape::toggle:
            return {344, 224};
        case DesktopKeyShape::smallPanel:
            return {208, 128};
        case DesktopKeyShape::page:
            return {288, 128};
    }
    return {};
}

Rectangle<float> keyImageBody(DesktopKeyShape shape)
{
    // Room for the shadow below the key, a little less at its sides and top.
    const float unit = keyUnit(shape);
    return keyImageBounds(shape)
        .toFloat()
        .withTrimmedLeft(10.0f * unit)
        .withTrimmedRight(10.0f * unit)
        .withTrimmedTop(8.0f * unit)
        .withTrimmedBottom(12.0f * unit);
}

Image renderKey(DesktopKeyShape shape, KeyState state)
{
    const auto bounds = keyImageBounds(shape);
    Image image(Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
    Graphics g(image);
    const bool red = shape == DesktopKeyShape::red;
    const Colour normal = red ? Colour(0xffc8322b) : Colour(0xffebe5d2);
    const Colour over = red ? Colour(0xffdf4a3f) : Colour(0xfff7f3e6);
    const Colour down = red ? Colour(0xff9c231d) : Colour(0xffc9c2ac);
    const Colour face = state == KeyState::over ? over : state == KeyState::down ? down : normal;
    artdrawing::drawKey(g, keyImageBody(shape), face, state == KeyState::down, keyUnit(shape));
    return image;
}

Image renderMeterStrip(bool centred)
{
    Image strip(Image::ARGB, meterFrameWidth, meterFrameHeight * meterFrames, true);
    Graphics g(strip);
    g.setColour(meterColour);
    // Whole pixels only: every pixel of a bar is exactly the meter colour.
    const int middle = meterFrameWidth / 2, markHalfWidth = 2;
    for (int frame = 0; frame < meterFrames; ++frame)
    {
        const float proportion = (float)frame / (float)(meterFrames - 1);
        int left = 0, right = 0;
        if (!centred)
            right = juce::roundToInt(3.0f + (float)(meterFrameWidth - 3) * proportion);
        else
        {
            const int end = juce::roundToInt((float)meterFrameWidth * proportion);
            left = juce::jmin(end, middle - markHalfWidth);
            right = juce::jmax(end, middle + markHalfWidth);
        }
        g.fillRect(left, frame * meterFrameHeight, right - left, meterFrameHeight);
    }
    return strip;
}

Image renderSquareLampStrip()
{
    Image strip(Image::ARGB, lampFrameSize, lampFrameSize * lampFrames, true);
    Graphics g(strip);
    for (int frame = 1; frame < lampFrames; ++frame)
    {
        g.setColour(Colour(0xffff0000).withAlpha((float)frame / (float)(lampFrames - 1)));
        g.fillRect(0, frame * lampFrameSize, lampFrameSize, lampFrameSize);
    }
    return strip;
}
} // namespace desktopart
