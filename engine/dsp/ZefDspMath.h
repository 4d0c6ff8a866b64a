#pragma once

#include <cmath>

/** Table-driven base-2 exponential and logarithm, power and sine, evaluated by
    four-point cubic interpolation. The engine uses these instead of the
    standard library wherever per-sample or per-tick speed matters.

    Every table is padded by one entry before and two after the range its index
    covers, so the four points i .. i+3 are always inside. */
struct ZefDspMath
{
    static constexpr int powerSize = 1028;
    static constexpr int sineSize = 4100;

    struct Tables
    {
        double power[powerSize];     // 2^((i - 1) / 1024)
        double logarithm[powerSize]; // log2(1 + (i - 1) / 1024)
        float powerF[powerSize];
        float logarithmF[powerSize];
        double sine[sineSize]; // sin(2 pi (i - 1) / 4096)
        float sineF[sineSize];

        Tables() noexcept;
    };

    static const Tables tables;

    /** The cubic through T[i] .. T[i+3] at positions -1, 0, 1, 2, evaluated at f. */
    template <typename T>
    static T interpolate(const T* table, int i, T f) noexcept
    {
        const T y0 = table[i], y1 = table[i + 1], y2 = table[i + 2], y3 = table[i + 3];
        return y1
               + f * ((y2 - y0) * T(0.5) + f * (y0 - T(2) * y1 + y2) * T(0.5)
                      + (f * f - T(1)) * (y3 - T(3) * y2 + T(3) * y1 - y0) * (T(1) / T(6)));
    }

    /** 2^x: exact for integers, +inf from 1024 on, 0 at or below -1075. */
    static double exp2Lookup(double x) noexcept
    {
        if (std::isnan(x))
            return x;
        if (x >= 1024.0)
            return HUGE_VAL;
        if (x <= -1075.0)
            return 0.0;
        const double n = std::floor(x);
        const double t = (x - n) * 1024.0;
        const int i = static_cast<int>(t);
        return std::ldexp(interpolate(tables.power, i, t - i), static_cast<int>(n));
    }

    /** log2(x): -inf for 0, NaN for negative x, x itself when infinite or NaN. */
    static double log2Lookup(double x) noexcept
    {
        if (x == 0.0)
            return -HUGE_VAL;
        if (x < 0.0)
            return std::nan("");
        if (std::isinf(x) || std::isnan(x))
            return x;
        int e = 0;
        const double m = std::frexp(x, &e);
        const double t = (2.0 * m - 1.0) * 1024.0;
        const int i = static_cast<int>(t);
        return interpolate(tables.logarithm, i, t - i) + (e - 1);
    }

    /** base^exponent for base >= 0 (a negative base gives NaN). */
    static double powLookup(double base, double exponent) noexcept
    {
        if (exponent == 0.0 || base == 1.0)
            return 1.0;
        if (base == 2.0)
            return exp2Lookup(exponent);
        if (base == 10.0)
            return exp2Lookup(exponent * 3.321928094887362);
        if (base == 0.0)
            return 0.0;
        return exp2Lookup(log2Lookup(base) * exponent);
    }

    /** sin(2 pi phase), phase in cycles; a cosine is the sine at phase + 0.25. */
    static double sinLookup(double phase) noexcept
    {
        const double n = std::floor(phase);
        const double t = (phase - n) * 4096.0;
        const int i = static_cast<int>(t);
        return interpolate(tables.sine, i, t - i);
    }

    /** Single-precision 2^x: +inf from 128 on, 0 at or below -150. */
    static float exp2LookupF(float x) noexcept
    {
        if (std::isnan(x))
            return x;
        if (x >= 128.0f)
            return HUGE_VALF;
        if (x <= -150.0f)
            return 0.0f;
        const float n = std::floor(x);
        const float t = (x - n) * 1024.0f;
        const int i = static_cast<int>(t);
        return std::ldexp(interpolate(tables.powerF, i, t - static_cast<float>(i)), static_cast<int>(n));
    }

    static float log2LookupF(float x) noexcept
    {
        if (x == 0.0f)
            return -HUGE_VALF;
        if (x < 0.0f)
            return std::nanf("");
        if (std::isinf(x) || std::isnan(x))
            return x;
        int e = 0;
        const float m = std::frexp(x, &e);
        const float t = (2.0f * m - 1.0f) * 1024.0f;
        const int i = static_cast<int>(t);
        return interpolate(tables.logarithmF, i, t - static_cast<float>(i)) + static_cast<float>(e - 1);
    }

    static float sinLookupF(float phase) noexcept
    {
        const float n = std::floor(phase);
        const float t = (phase - n) * 4096.0f;
        const int i = static_cast<int>(t);
        return interpolate(tables.sineF, i, t - static_cast<float>(i));
    }
};
