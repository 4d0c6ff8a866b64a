#pragma once

#include "engine/effects/ZefLineStretches.h"

#include <algorithm>
#include <cstdint>
#include <vector>

/** A delay line of signed 16-bit samples with a power-of-two length, indexed
    with a mask so that reads behind the write position wrap without a
    negative modulo. A value x in -1..1 is stored as trunc(x * 32767) and read
    back as stored / 32767; values outside are clipped on the way in. */
class ZefInt16Line
{
public:
    explicit ZefInt16Line(int powerOfTwoLength)
        : samples(static_cast<size_t>(powerOfTwoLength)), mask(powerOfTwoLength - 1)
    {
    }

    int getLength() const noexcept { return mask + 1; }

    /** Zeroes every sample; the write position stays. */
    void clear() noexcept { std::fill(samples.begin(), samples.end(), std::int16_t{0}); }

    /** The sample written delay samples ago (delay 1 = the latest). */
    float read(int delay) const noexcept
    {
        return static_cast<float>(samples[static_cast<size_t>((writeIndex - delay) & mask)]) / 32767.0f;
    }

    /** The next n samples read(delay) gives while n samples are written
        meanwhile; n must not exceed delay, so that all were written before. */
    void readAhead(int delay, float* out, int n) const noexcept
    {
        const std::int16_t* const line = samples.data();
        forEachLineStretch((writeIndex - delay) & mask, getLength(), n,
                           [out, line](int offset, int position, int count)
                           {
                               for (int k = 0; k < count; ++k)
                                   out[offset + k] = static_cast<float>(line[position + k]) / 32767.0f;
                           });
    }

    /** Stores one sample and moves the write position on. */
    void write(float value) noexcept
    {
        samples[static_cast<size_t>(writeIndex)] = quantise(value);
        writeIndex = (writeIndex + 1) & mask;
    }

    /** write() for n samples. */
    void write(const float* values, int n) noexcept
    {
        std::int16_t* const line = samples.data();
        writeIndex = forEachLineStretch(writeIndex, getLength(), n,
                                        [values, line](int offset, int position, int count)
                                        {
                                            for (int k = 0; k < count; ++k)
                                                line[position + k] = quantise(values[offset + k]);
                                        });
    }

    int writeIndex = 0;

private:
    static std::int16_t quantise(float value) noexcept
    {
        // Written so that a NaN ends up at the lower limit instead of in an
        // undefined float-to-integer conversion.
        const float limited = value >= 1.0f ? 1.0f : (value > -1.0f ? value : -1.0f);
        return static_cast<std::int16_t>(limited * 32767.0f);
    }

    std::vector<std::int16_t> samples;
    int mask;
};
