/*
 * Pins down the table lookups for powers of two, logarithms, powers and sines, in double and,
 * except for powers, in float. The first tests fix single points: exact results, limits, NaN and
 * arguments just below a table boundary. The last one sweeps each base function against the
 * standard library, or against the known exponent, through maxRelativeError and compares the worst
 * error with a bound.
 */
#include "engine/dsp/ZefDspMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double pi = 3.14159265358979323846;

/** Largest relative error of a lookup against a reference over [from, to]. */
template <typename Lookup, typename Reference>
double maxRelativeError(Lookup lookup, Reference reference, double from, double to, int steps)
{
    double worst = 0.0;
    for (int k = 0; k <= steps; ++k)
    {
        const double x = from + (to - from) * k / steps;
        const double expected = reference(x);
        // The divisor never drops below 1, so the error is relative for large results and absolute
        // for small ones. An error of 1e-10 counts as about 1e-13 at 1024 but as 1e-10 at 0.001,
        // which also avoids dividing by zero where a sine crosses it.
        const double error = std::abs(lookup(x) - expected) / std::max(1.0, std::abs(expected));
        worst = std::max(worst, error);
    }
    return worst;
}
} // namespace

TEST(ZefDspMath, Exp2IsExactForIntegersAndHasItsLimits)
{
    // These are all the integer exponents a double can represent, from the smallest subnormal,
    // 2^-1074, to 2^1023; the float loop below does the same from -149 to 127.
    for (int n = -1074; n < 1024; ++n)
        ASSERT_EQ(ZefDspMath::exp2Lookup(n), std::ldexp(1.0, n)) << n;
    for (int n = -149; n < 128; ++n)
        ASSERT_EQ(ZefDspMath::exp2LookupF(static_cast<float>(n)), std::ldexp(1.0f, n)) << n;

    // The first integers past either end: overflow gives infinity and underflow gives zero, not a
    // wrapped exponent.
    EXPECT_EQ(ZefDspMath::exp2Lookup(1024.0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ZefDspMath::exp2Lookup(-1075.0), 0.0);
    EXPECT_EQ(ZefDspMath::exp2LookupF(128.0f), std::numeric_limits<float>::infinity());
    EXPECT_EQ(ZefDspMath::exp2LookupF(-150.0f), 0.0f);
    EXPECT_TRUE(std::isnan(ZefDspMath::exp2Lookup(std::nan(""))));
    EXPECT_TRUE(std::isnan(ZefDspMath::exp2LookupF(std::nanf(""))));
}

TEST(ZefDspMath, Exp2FloorsIntoThePreviousOctave)
{
    // -0.5/1024 lies in octave -1 at table position 1023.5.
    const double x = -0.5 / 1024.0;
    EXPECT_NEAR(ZefDspMath::exp2Lookup(x), std::exp2(x), 1e-14);
    // The true value is about 0.99966. Truncating toward zero would pick octave 0 instead of -1.
    EXPECT_LT(ZefDspMath::exp2Lookup(x), 1.0);
    // In float, -1e-10f + 1 rounds to exactly 1.0f, so the fraction within octave -1 can land on
    // the octave's very end.
    EXPECT_NEAR(ZefDspMath::exp2LookupF(-1e-10f), 1.0f, 1e-7f);
}

TEST(ZefDspMath, Log2EdgeValues)
{
    EXPECT_EQ(ZefDspMath::log2Lookup(1.0), 0.0);
    EXPECT_EQ(ZefDspMath::log2Lookup(0.5), -1.0);
    EXPECT_EQ(ZefDspMath::log2Lookup(2.0), 1.0);
    EXPECT_EQ(ZefDspMath::log2Lookup(0.0), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(ZefDspMath::log2Lookup(-1.0)));
    EXPECT_EQ(ZefDspMath::log2Lookup(HUGE_VAL), HUGE_VAL);
    EXPECT_TRUE(std::isnan(ZefDspMath::log2Lookup(std::nan(""))));
    // The smallest subnormal, 2^-1074, has no implicit leading bit, so its exponent field alone
    // does not give the logarithm.
    EXPECT_NEAR(ZefDspMath::log2Lookup(std::numeric_limits<double>::denorm_min()), -1074.0, 1e-12);

    EXPECT_EQ(ZefDspMath::log2LookupF(1.0f), 0.0f);
    EXPECT_EQ(ZefDspMath::log2LookupF(0.5f), -1.0f);
    EXPECT_EQ(ZefDspMath::log2LookupF(0.0f), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(ZefDspMath::log2LookupF(-3.0f)));
}

TEST(ZefDspMath, PowerRules)
{
    // exp2(y * log2(x)) alone would yield NaN here, since 0 times minus infinity is NaN; the
    // result has to be 1.
    EXPECT_EQ(ZefDspMath::powLookup(0.0, 0.0), 1.0);
    EXPECT_EQ(ZefDspMath::powLookup(1.0, 123.0), 1.0);
    EXPECT_EQ(ZefDspMath::powLookup(0.0, 2.5), 0.0);
    EXPECT_EQ(ZefDspMath::powLookup(2.0, 10.0), 1024.0);
    EXPECT_NEAR(ZefDspMath::powLookup(10.0, 2.0), 100.0, 1e-10);
    EXPECT_NEAR(ZefDspMath::powLookup(10.0, -1.0), 0.1, 1e-14);
    EXPECT_EQ(ZefDspMath::powLookup(1e10, 1000.0), HUGE_VAL);
    EXPECT_EQ(ZefDspMath::powLookup(1e-10, 1000.0), 0.0);
    for (int k = 1; k <= 1000; ++k)
    {
        const double x = k / 1000.0;
        ASSERT_NEAR(ZefDspMath::powLookup(x, 1.0), x, 1e-13 * std::max(1.0, x)) << x;
        ASSERT_NEAR(ZefDspMath::powLookup(x, 0.37), std::pow(x, 0.37), 1e-12) << x;
    }
}

TEST(ZefDspMath, SineKeyPoints)
{
    EXPECT_EQ(ZefDspMath::sinLookup(0.25), 1.0);
    EXPECT_NEAR(ZefDspMath::sinLookup(0.5), 0.0, 1e-15);
    EXPECT_NEAR(ZefDspMath::sinLookup(0.75), -1.0, 1e-15);
    EXPECT_NEAR(ZefDspMath::sinLookup(-0.25), -1.0, 1e-15);
    // The argument counts whole turns, so 3.125 wraps to 0.125, an eighth of a turn, with a sine
    // of about 0.7071.
    EXPECT_NEAR(ZefDspMath::sinLookup(3.125), std::sin(2 * pi * 0.125), 1e-13);
    EXPECT_EQ(ZefDspMath::sinLookupF(0.25f), 1.0f);
    EXPECT_NEAR(ZefDspMath::sinLookupF(-1e-10f), 0.0f, 1e-6f);
}

TEST(ZefDspMath, AccuracyOverTheWholeDomain)
{
    struct Case
    {
        const char* name;
        double error;
        double bound;
    };

    // The sweeps run while this array is initialised. The logarithm ranges keep exp2(x) a normal,
    // finite number, and the float references use the argument already rounded to float, so that
    // rounding is not charged to the lookup.
    const Case cases[] = {
        {"exp2Lookup",
         maxRelativeError([](double x) { return ZefDspMath::exp2Lookup(x); },
                          [](double x) { return std::exp2(x); }, -1074.0, 1023.0, 2000003),
         1e-12},
        {"log2Lookup",
         maxRelativeError([](double x) { return ZefDspMath::log2Lookup(std::exp2(x)); },
                          [](double x) { return x; }, -1020.0, 1020.0, 2000003),
         1e-12},
        {"sinLookup",
         maxRelativeError([](double p) { return ZefDspMath::sinLookup(p); },
                          [](double p) { return std::sin(2 * pi * p); }, -2.0, 2.0, 2000003),
         1e-12},
        {"exp2LookupF",
         maxRelativeError([](double x) { return ZefDspMath::exp2LookupF(static_cast<float>(x)); },
                          [](double x) { return std::exp2(static_cast<float>(x)); }, -125.0, 127.0, 2000003),
         1e-6},
        {"log2LookupF",
         maxRelativeError([](double x) { return ZefDspMath::log2LookupF(std::exp2(static_cast<float>(x))); },
                          [](double x) { return std::log2(std::exp2(static_cast<float>(x))); }, -125.0, 127.0,
                          2000003),
         1e-6},
        {"sinLookupF",
         maxRelativeError([](double p) { return ZefDspMath::sinLookupF(static_cast<float>(p)); },
                          [](double p) { return std::sin(2 * pi * static_cast<float>(p)); }, -2.0, 2.0,
                          2000003),
         1e-6},
    };

    for (const auto& c : cases)
    {
        std::cout << c.name << ": maximum error " << c.error << std::endl;
        EXPECT_LT(c.error, c.bound) << c.name;
    }
}
