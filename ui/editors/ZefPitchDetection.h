#pragma once

/** The period of a signal by the average magnitude difference: for every
    lag of 0.25 ms to 25 ms (at most half the samples) the mean of
    |x[i] - x[i + lag]|, summed in double precision. The answer is the first
    lag whose difference is a local dip at most 15 % of the largest, else
    the lag of the smallest difference. A jump of more than 15 % from
    previousLag while the difference stays above 0.05 keeps previousLag, so
    a trace does not flicker between octaves.

    Returns the period in whole samples, or the fallback (previousLag when
    above 0, else 0) for no samples, fewer than 16, no sample rate or
    silence (mean square below 1e-10). A pure function: it allocates nothing
    and keeps no state. Its cost is about count x (maxLag - minLag). */
int detectPitchAmdf(const float* samples, int count, int previousLag, double sampleRate) noexcept;
