/*
 * Maps a value to one frame of a film strip and stretches that frame over the component; mouse
 * presses and releases go to optional callbacks.
 */
#include "ui/toolkit/Q7Led.h"

namespace q7juce
{
Q7Led::Q7Led(const juce::Image& strip, int frames) : filmStrip(strip), numFrames(frames) {}

void Q7Led::setValue(float newValue)
{
    if (newValue == value)
        return;
    value = newValue;
    repaint();
}

void Q7Led::setImage(const juce::Image& newFilmStrip, int newNumFrames)
{
    filmStrip = newFilmStrip;
    numFrames = newNumFrames;
}

int Q7Led::frameIndexFor(float v, int frames)
{
    // With 4 frames, 0.5 gives 2.0 and so frame 2, while 1 gives 4.0, past the end, and is limited
    // to frame 3.
    const float scaled = (float)frames * v;
    if (!(scaled > 0.0f)) // also catches NaN
        return 0;
    if (scaled >= (float)frames)
        return juce::jmax(0, frames - 1);
    return (int)scaled;
}

void Q7Led::mouseDown(const juce::MouseEvent& e)
{
    if (onMouseDown)
        onMouseDown(e);
}

void Q7Led::mouseUp(const juce::MouseEvent& e)
{
    if (onMouseUp)
        onMouseUp(e);
}

void Q7Led::paint(juce::Graphics& g)
{
    // A user picture wider than tall gives no frames: draw nothing then.
    if (!filmStrip.isValid() || numFrames <= 0)
        return;
    // Integer division: leftover rows at the bottom are ignored, and a strip with fewer pixel rows
    // than frames gives 0.
    const int frameHeight = filmStrip.getHeight() / numFrames;
    if (frameHeight <= 0)
        return;
    const int index = frameIndexFor(value, numFrames);
    g.drawImage(filmStrip, 0, 0, getWidth(), getHeight(), 0, index * frameHeight, filmStrip.getWidth(),
                frameHeight);
}
} // namespace q7juce
