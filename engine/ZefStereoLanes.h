#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

/** A left and a right channel in lanes 0 and 1 of an SSE2 vector, for
    recursive filters that run both channels side by side. Lanes 2 and 3 are
    don't-cares. */
namespace ZefStereoLanes
{
inline __m128 pair(float left, float right) noexcept
{
    return _mm_setr_ps(left, right, 0.0f, 0.0f);
}

inline __m128 load(const float* left, const float* right) noexcept
{
    return _mm_unpacklo_ps(_mm_load_ss(left), _mm_load_ss(right));
}

inline void store(__m128 v, float* left, float* right) noexcept
{
    _mm_store_ss(left, v);
    _mm_store_ss(right, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
}

/** All-ones in the lanes within zefFlushTiny's threshold of zero (zero
    included): where a flushed state would differ from an unflushed one. */
inline __m128 nearZero(__m128 v) noexcept
{
    const __m128 magnitude = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)));
    return _mm_cmplt_ps(magnitude, _mm_set1_ps(1.0e-30f));
}

/** Whether lane 0 or 1 of a mask is set. */
inline bool anyChannel(__m128 mask) noexcept
{
    return (_mm_movemask_ps(mask) & 0x3) != 0;
}
} // namespace ZefStereoLanes
#endif
