/*
 * Applies a fixed gentle treble lift to a stereo signal, as one second-order filter per channel.
 * The design step turns a sample rate into five coefficients, and loading them also clears the
 * filter's memory. Audio is then processed in place, in short runs: each run is first tried with
 * both channels in one vector, and redone sample by sample when that attempt declines. Both routes
 * start from the same two states per channel and leave them ready for the next run.
 */
#include "engine/ZefOutputShelf.h"

#include "engine/ZefDspMath.h"
#include "engine/ZefStereoLanes.h"

#include <algorithm>
#include <array>
#include <cmath>

ZefOutputShelf::Coefficients ZefOutputShelf::designFor(double sampleRate) noexcept
{
    // High shelf of the Audio EQ Cookbook: +1.5 dB, corner 1680 Hz, slope 1.
    const double A = 1.0901844923851225;       // 10^(1.5 / 40)
    // At 48000 Hz this is 0.035 cycles per sample. The cosine below is the same sine read a
    // quarter cycle later.
    const double cycles = 1680.0 / sampleRate; // w0 / 2 pi
    const double sinW0 = ZefDspMath::sinLookup(cycles);
    const double cosW0 = ZefDspMath::sinLookup(cycles + 0.25);
    // With slope 1 the cookbook's 2 * sqrt(A) * alpha reduces to this product.
    const double k = std::sqrt(2.0 * A) * sinW0;

    // Dividing by a0 here lets the filter run without a division. The gain comes out as 1 at DC
    // and A * A, about 1.19, at half the sample rate.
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
    // The states are sums already weighted by the old coefficients, so they mean nothing to the
    // new ones.
    s1 = s2 = 0.0f;
}

void ZefOutputShelf::processPair(ZefOutputShelf& leftShelf, float* left, ZefOutputShelf& rightShelf,
                                 float* right, int n) noexcept
{
    // Must not exceed the size of the scratch arrays in processPairInLanes. A block of 600 samples
    // runs as 256, 256 and 88.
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
#if defined(__SSE2__)
    // Left in lane 0, right in lane 1, computing what process() does but
    // without flushing tiny states; if any state comes within the flush
    // threshold of zero, the run is given up unchanged for the exact loop.
    const Coefficients& cl = leftShelf.c;
    const Coefficients& cr = rightShelf.c;
    using ZefStereoLanes::pair;
    const __m128 b0 = pair(cl.b0, cr.b0), b1 = pair(cl.b1, cr.b1), b2 = pair(cl.b2, cr.b2);
    const __m128 a1 = pair(cl.a1, cr.a1), a2 = pair(cl.a2, cr.a2);
    __m128 s1 = pair(leftShelf.s1, rightShelf.s1), s2 = pair(leftShelf.s2, rightShelf.s2);
    __m128 tiny = _mm_setzero_ps();
    // Outputs wait here because left and right are also the inputs, which the exact loop needs
    // intact if this run is given up.
    std::array<float, 256> outLeft, outRight;
    for (int i = 0; i < n; ++i)
    {
        const __m128 x = ZefStereoLanes::load(left + i, right + i);
        const __m128 y = _mm_add_ps(_mm_mul_ps(b0, x), s1);
        s1 = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(b1, x), _mm_mul_ps(a1, y)), s2);
        s2 = _mm_sub_ps(_mm_mul_ps(b2, x), _mm_mul_ps(a2, y));
        // The mask only gathers bits, so one tiny state anywhere rejects the whole run. Zero
        // counts as tiny, which sends silence to the exact loop.
        tiny = _mm_or_ps(tiny, _mm_or_ps(ZefStereoLanes::nearZero(s1), ZefStereoLanes::nearZero(s2)));
        ZefStereoLanes::store(y, outLeft.data() + i, outRight.data() + i);
    }
    if (ZefStereoLanes::anyChannel(tiny))
        return false;

    alignas(16) float lanes[2][4];
    _mm_store_ps(lanes[0], s1);
    _mm_store_ps(lanes[1], s2);
    leftShelf.s1 = lanes[0][0];
    leftShelf.s2 = lanes[1][0];
    rightShelf.s1 = lanes[0][1];
    rightShelf.s2 = lanes[1][1];
    std::copy_n(outLeft.data(), n, left);
    std::copy_n(outRight.data(), n, right);
    return true;
#else
    (void)leftShelf;
    (void)left;
    (void)rightShelf;
    (void)right;
    (void)n;
    return false;
#endif
}
