#pragma once

#include <cstdint>

/** Four floats handled by one instruction. The voice runs the two sources'
    filters side by side, one source per lane: every lane performs exactly the
    operations the one-source code would, in the same order, so the result is
    the same bit for bit while the work per oversampled step halves.

    Built on the compiler's generic vectors (SSE on x86-64, NEON on ARM); the
    helpers spell out comparisons and selections, which those vectors express
    as lane masks. */
namespace ZefLanes
{
using Floats = float __attribute__((vector_size(16)));
/** All bits set in a lane where a comparison holds, none where it fails. */
using Mask = std::int32_t __attribute__((vector_size(16)));
/** Four integers, for conversions. */
using Ints = std::int32_t __attribute__((vector_size(16)));

inline Floats all(float x) noexcept
{
    return Floats{x, x, x, x};
}

/** One value per source in lanes 0 and 1; the spare lanes hold zero. */
inline Floats pair(float first, float second) noexcept
{
    return Floats{first, second, 0.0f, 0.0f};
}

inline Floats select(Mask condition, Floats ifTrue, Floats ifFalse) noexcept
{
    return reinterpret_cast<Floats>((reinterpret_cast<Mask>(ifTrue) & condition) |
                                    (reinterpret_cast<Mask>(ifFalse) & ~condition));
}

inline Mask bits(Floats v) noexcept
{
    return reinterpret_cast<Mask>(v);
}

inline Floats fromBits(Mask m) noexcept
{
    return reinterpret_cast<Floats>(m);
}

constexpr std::int32_t signBit = static_cast<std::int32_t>(0x80000000u);

/** |v| lane by lane, by clearing the sign bit. Unlike v < 0 ? -v : v it
    turns -0 into +0, which no comparison or sum tells apart. */
inline Floats magnitude(Floats v) noexcept
{
    return fromBits(bits(v) & ~Mask{signBit, signBit, signBit, signBit});
}

/** The sign of s given to the non-negative m, and 0 where s is 0 or not a
    number: s < 0 ? -m : (s > 0 ? m : 0). */
inline Floats withSignOf(Floats m, Floats s) noexcept
{
    const Mask nonZero = (s < all(0.0f)) | (s > all(0.0f));
    return fromBits((bits(m) | (bits(s) & Mask{signBit, signBit, signBit, signBit})) & nonZero);
}

/** max(a, b) lane by lane; where either is not a number, b. */
inline Floats maximum(Floats a, Floats b) noexcept
{
#if defined(__SSE__) && defined(__GNUC__)
    return __builtin_ia32_maxps(a, b);
#else
    return select(a > b, a, b);
#endif
}

/** All bits set in the lanes within zefFlushTiny's threshold of zero (zero
    included). */
inline Mask nearZero(Floats v) noexcept
{
    return magnitude(v) < all(1.0e-30f);
}

/** Lanes closer to zero than 1e-30 become zero, so recursive states never
    turn subnormal. */
inline Floats flushTiny(Floats v) noexcept
{
    return fromBits(bits(v) & ~nearZero(v));
}

/** Whether lane 0 or 1 of a mask is set: the two lanes a pair uses. */
inline bool eitherOfPair(Mask m) noexcept
{
    return (m[0] | m[1]) != 0;
}
} // namespace ZefLanes
