/*
 * Designs a high shelf and runs it over a stereo pair in place. processPair() cuts the buffers
 * into runs and tries the vector version first; a run that it refuses is repeated sample by sample
 * through process(). Both ways carry the filter states from one run to the next, so the run
 * borders do not show in the output.
 */
#include "engine/output/ZefOutputShelf.h"

#include "engine/dsp/ZefDspMath.h"
#include "engine/dsp/ZefLanes.h"

#include <algorithm>
#include <array>
#include <cmath>

ZefOutputShelf::Coefficients ZefOutputShelf::designFor(double sampleRate) noexcept
{
    // High shelf of the Audio EQ Cookbook: +1.5 dB, corner 1680 Hz, slope 1.
    const double A = 1.0901844923851225;       // 10^(1.5 / 40)
    const double cycles = 1680.0 / sampleRate; // w0 / 2 pi
    const double sinW0 = ZefDspMath::sinLookup(cycles);
    // The table takes its angle in cycles, so a quarter cycle ahead of the sine is the cosine.
    const double cosW0 = ZefDspMath::sinLookup(cycles + 0.25);
    const double k = std::sqrt(2.0 * A) * sinW0;

    // Every coefficient is divided by a0, which lets process() leave it out. The gain is then 1 at
    // 0 Hz and A squared, about 1.1885 or +1.5 dB, at half the sample rate.
    const double a0 = (A + 1) - (A - 1) * cosW0 + k;
    Coefficients result;
    result.b0 = static_cast<float>(A * ((A + 1) + (A - 1) * cosW0 + k) / a0);
    result.b1 = static_cast<float>(-2 * A * ((A - 1) + (A + 1) * cosW0) / a0);
    result.b2 = static_cast<float>(A * ((A + 1) + (A - 1) * cosW0 - k) / a0);
    result.a1 = static_cast<float>(2 * ((A - 1) - (A + 1) * cosW0) / a0);
    result.a2 = static_cast<float>(((A + 1) - (A - 1) * cosW0 - k) / a0);
    return result;
}

void ZefOutputShelf::setCoefficients(const Coefficients& newCoefficients) noexcept
{
    c = newCoefficients;
    // The old states belong to the old coefficients, so the filter restarts from silence.
    s1 = s2 = 0.0f;
}

void ZefOutputShelf::processPair(ZefOutputShelf& leftShelf, float* left, ZefOutputShelf& rightShelf,
                                 float* right, int n) noexcept
{
    // Must not exceed the size of the output arrays in processPairInLanes().
    constexpr int maxRun = 256;
    for (int done = 0; done < n;)
    {
        const int count = std::min(n - done, maxRun);
        if (!processPairInLanes(leftShelf, left + done, rightShelf, right + done, count))
        {
            // Both side by side, their states in registers.
            ZefOutputShelf l = leftShelf, r = rightShelf;
            for (int i = done; i < done + count; ++i)
            {
                left[i] = l.process(left[i]);
                right[i] = r.process(right[i]);
            }
            leftShelf = l;
            rightShelf = r;
        }
        done += count;
    }
}

bool ZefOutputShelf::processPairInLanes(ZefOutputShelf& leftShelf, float* left, ZefOutputShelf& rightShelf,
                                        float* right, int n) noexcept
{
    // Left in lane 0, right in lane 1, computing what process() does but
    // without flushing tiny states; if any state comes within the flush
    // threshold of zero, the run is given up unchanged for the exact loop.
    using namespace ZefLanes;
    const Coefficients& cl = leftShelf.c;
    const Coefficients& cr = rightShelf.c;
    const Floats b0 = pair(cl.b0, cr.b0), b1 = pair(cl.b1, cr.b1), b2 = pair(cl.b2, cr.b2);
    const Floats a1 = pair(cl.a1, cr.a1), a2 = pair(cl.a2, cr.a2);
    Floats s1 = pair(leftShelf.s1, rightShelf.s1), s2 = pair(leftShelf.s2, rightShelf.s2);
    Mask tiny{};
    // Results wait here because left and right are still the input: a refused run has to be
    // repeated from the original samples.
    std::array<float, 256> outLeft, outRight;
    for (int i = 0; i < n; ++i)
    {
        const Floats x = pair(left[i], right[i]);
        const Floats y = b0 * x + s1;
        // The terms are grouped as in process(), since another order could round differently.
        s1 = (b1 * x - a1 * y) + s2;
        s2 = b2 * x - a2 * y;
        tiny |= nearZero(s1) | nearZero(s2);
        outLeft[static_cast<size_t>(i)] = y[0];
        outRight[static_cast<size_t>(i)] = y[1];
    }
    // Tested once for the whole run, before any state or sample is written back.
    if (eitherOfPair(tiny))
        return false;

    leftShelf.s1 = s1[0];
    leftShelf.s2 = s2[0];
    rightShelf.s1 = s1[1];
    rightShelf.s2 = s2[1];
    std::copy_n(outLeft.data(), n, left);
    std::copy_n(outRight.data(), n, right);
    return true;
}
