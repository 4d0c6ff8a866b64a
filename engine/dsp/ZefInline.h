#pragma once

/** Asks the compiler to inline a small function into the oversampled inner
    loop, where a call would force the loop's filter states through memory. */
#if defined(__GNUC__) || defined(__clang__)
#define ZEF_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define ZEF_ALWAYS_INLINE inline
#endif
