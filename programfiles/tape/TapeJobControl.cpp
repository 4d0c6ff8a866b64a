/*
 * Passes on a cancel flag and maps each part's progress onto its share of the whole job.
 */
#include "programfiles/tape/TapeJobControl.h"

#include <algorithm>

namespace vlm::tape
{
TapeJobControl::TapeJobControl(const std::atomic<bool>* cancelFlag, std::function<void(double)> progressCallback)
    : cancel(cancelFlag), progress(std::move(progressCallback))
{
}

bool TapeJobControl::isCancelled() const
{
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

void TapeJobControl::report(double fraction) const
{
    if (progress)
        progress(first + (last - first) * std::clamp(fraction, 0.0, 1.0));
}

// Spans nest: span(0.5, 1.0) taken from a part covering 0 to 0.5 covers 0.25 to 0.5. The copy
// shares the same cancel flag.
TapeJobControl TapeJobControl::span(double start, double end) const
{
    auto part = *this;
    part.first = first + (last - first) * start;
    part.last = first + (last - first) * end;
    return part;
}
} // namespace vlm::tape
