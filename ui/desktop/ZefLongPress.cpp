/*
 * Keeps one press with its start position, time and source; drag and release clear it, and expire
 * polls the clock.
 */
#include "ui/desktop/ZefLongPress.h"

#include <cmath>

void ZefLongPress::start(juce::Point<int> where, int sourceIndex, juce::uint32 nowMs) noexcept
{
    position = where;
    startMs = nowMs;
    source = sourceIndex;
    pending = true;
}

void ZefLongPress::drag(int sourceIndex, juce::Point<int> where) noexcept
{
    if (sourceIndex != source)
        return;
    const auto dx = static_cast<double>(where.x - position.x), dy = static_cast<double>(where.y - position.y);
    // The distance is cut to whole pixels, so 10.9 counts as 10 and keeps the press, while 11
    // cancels it.
    if (static_cast<int>(std::sqrt(dx * dx + dy * dy)) > moveTolerance)
        pending = false;
}

void ZefLongPress::release(int sourceIndex) noexcept
{
    if (sourceIndex == source)
        pending = false;
}

bool ZefLongPress::expire(juce::uint32 nowMs) noexcept
{
    if (!pending || nowMs - startMs < holdMs)
        return false;
    pending = false;
    return true;
}
