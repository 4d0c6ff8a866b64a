/*
 * Prints a dial in two passes, first the ticks and then the values, both placed by one linear
 * mapping from value to angle, so that a printed value lines up with the tick it names. The passes
 * are otherwise independent: a scale without intervals still prints its values. The maximum must
 * be greater than the minimum, because the mapping divides by their difference and the search for
 * long ticks uses it as a tolerance.
 */
#include "tools/panel-art/DialScale.h"

#include "tools/art-common/ArtDrawing.h"

#include <cmath>

void printDial(juce::Graphics& g, const PanelTypography& typography, const DialScale& scale,
               const DialGeometry& geometry)
{
    const auto angleOf = [&](float value)
    {
        // The share of the range, not clamped: on a scale from 0 to 100, 25 lands a quarter of the
        // way round, while 110 would land past the end angle.
        const float position = (value - scale.minimum) / (scale.maximum - scale.minimum);
        return geometry.startAngle + (geometry.endAngle - geometry.startAngle) * position;
    };
    const auto isMajor = [&](int tick, float value)
    {
        if (tick == 0 || tick == scale.intervals)
            return true;
        // Tick values are computed in floating point, so they are compared within a thousandth of
        // the range, which is 0.1 on a scale from 0 to 100. A major value between two ticks
        // lengthens neither of them.
        for (const float major : scale.majors)
            if (std::abs(major - value) < 1.0e-3f * (scale.maximum - scale.minimum))
                return true;
        return false;
    };

    // Set outside the loop because the values further down use this ink too, even when there are
    // no ticks.
    g.setColour(geometry.ink);
    // Ten intervals give eleven ticks. The second condition matters at zero intervals, where tick
    // 0 would otherwise pass and divide zero by zero.
    for (int tick = 0; tick <= scale.intervals && scale.intervals > 0; ++tick)
    {
        const float value =
            scale.minimum + (scale.maximum - scale.minimum) * (float)tick / (float)scale.intervals;
        const float angle = angleOf(value);
        const bool major = isMajor(tick, value);
        const float outer = geometry.innerRadius + (major ? geometry.majorLength : geometry.minorLength);
        juce::Path line;
        line.startNewSubPath(artdrawing::polar(geometry.centre, geometry.innerRadius, angle));
        line.lineTo(artdrawing::polar(geometry.centre, outer, angle));
        g.strokePath(line, juce::PathStrokeType(major ? geometry.tickWidth * 1.5f : geometry.tickWidth,
                                                juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // A value stands out along its tick's direction, as far clear of the
    // long tick's end whichever side of it faces the knob.
    const float tickEnd = geometry.innerRadius + geometry.majorLength;
    for (const auto& marking : scale.markings)
    {
        const float angle = angleOf(marking.value);
        auto shape = typography.outline(marking.text, geometry.markingStyle, PanelTypography::Align::centre);
        const auto box = shape.getBounds();
        const juce::Point<float> direction(std::sin(angle), -std::cos(angle));
        // Half the text's box, weighted by direction, keeps the gap even around the dial. Straight
        // up only the height counts, and straight sideways only the width: text 8 wide beside a
        // tick end at 20 with a gap of 1.5 is centred at 25.5, so its near edge is at 21.5.
        const float distance = tickEnd + geometry.markingGap + std::abs(direction.x) * box.getWidth() * 0.5f +
                               std::abs(direction.y) * box.getHeight() * 0.5f;
        const auto target = geometry.centre + direction * distance;
        g.fillPath(shape, juce::AffineTransform::translation(target - box.getCentre()));
    }
}
