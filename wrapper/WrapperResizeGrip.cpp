/*
 * Draws a corner triangle with three diagonal lines and passes mouse drags to the overlay as
 * whole-point distances from the press.
 */
#include "wrapper/WrapperResizeGrip.h"

#include "wrapper/ResizerOverlay.h"

#include <cmath>

WrapperResizeGrip::WrapperResizeGrip(ResizerOverlay& owner) : overlay(owner)
{
    setMouseCursor(juce::MouseCursor::BottomRightCornerResizeCursor);
    setRepaintsOnMouseActivity(false);
}

void WrapperResizeGrip::paint(juce::Graphics& g)
{
    // Drawn as in a bottom-left-origin view, turned to this top-left origin.
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const auto flip = [h](float y) { return h - y; };

    juce::Path triangle;
    triangle.addTriangle(1.0f, flip(1.0f), w - 1.0f, flip(1.0f), w - 1.0f, flip(h - 1.0f));
    g.setColour(juce::Colours::black.withAlpha(0.4f));
    g.fillPath(triangle);

    g.setColour(juce::Colours::white.withAlpha(0.9f));
    for (int k = 1; k <= 3; ++k)
    {
        // At 16 x 16 the offsets are 4, 8 and 12, so the lines run from (12, 13) to (13, 12), (8,
        // 13) to (13, 8) and (4, 13) to (13, 4).
        const float offset = static_cast<float>(k) * w / 4.0f;
        g.drawLine(w - offset, flip(3.0f), w - 3.0f, flip(offset), 1.5f);
    }
}

void WrapperResizeGrip::mouseDown(const juce::MouseEvent& event)
{
    // Screen coordinates are needed because the grip moves with the corner it resizes; positions
    // relative to the grip would shift during the drag.
    dragStart = event.getScreenPosition().toFloat();
    overlay.startDrag();
}

void WrapperResizeGrip::mouseDrag(const juce::MouseEvent& event)
{
    const auto now = event.getScreenPosition().toFloat();
    // Whole points, halves away from zero.
    const int dx = static_cast<int>(std::round(now.x - dragStart.x));
    const int dy = static_cast<int>(std::round(now.y - dragStart.y));
    overlay.dragBy(dx, dy);
}
