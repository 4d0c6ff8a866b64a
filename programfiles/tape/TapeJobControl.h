#pragma once

#include <atomic>
#include <functional>

namespace vlm::tape
{
/** What a long tape job looks at as it goes: a cancel flag it reads every so
    often, and a progress callback that hears how far it is, 0 to 1. A part of
    the job reports through a span of its own, which maps the part's 0 to 1
    onto its share of the whole. Both may be absent (a job that only runs). */
class TapeJobControl
{
public:
    TapeJobControl() = default;
    TapeJobControl(const std::atomic<bool>* cancelFlag, std::function<void(double)> progressCallback);

    /** Whether the cancel flag has been set. */
    bool isCancelled() const;
    /** Reports a fraction (0 to 1) of this span. */
    void report(double fraction) const;
    /** The part of this span from start to end (fractions of it). */
    TapeJobControl span(double start, double end) const;

private:
    const std::atomic<bool>* cancel = nullptr;
    std::function<void(double)> progress;
    double first = 0.0, last = 1.0;
};
} // namespace vlm::tape
