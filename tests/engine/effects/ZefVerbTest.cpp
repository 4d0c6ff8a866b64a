/*
 * Tests the reverb's line lengths, start times, gains and tail. Lengths and gains are read
 * straight from the effect's fields, while the rest is judged from the output of a rig, sample by
 * sample. Parameters are set by index: 0 is the room size, 2 the width and 3 the mix. Full mix
 * removes the dry signal, which would otherwise hide the start of the reverb or any leftovers in
 * the lines.
 */
#include "engine/effects/ZefVerb.h"
#include "tests/engine/effects/EffectRig.h"
#include "tests/support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
std::vector<int> lengths(const std::array<ZefVerb::Comb, 8>& combs)
{
    std::vector<int> out;
    for (const auto& c : combs)
        out.push_back(static_cast<int>(c.line.size()));
    return out;
}

std::vector<int> lengths(const std::array<ZefVerb::Allpass, 4>& allpasses)
{
    std::vector<int> out;
    for (const auto& a : allpasses)
        out.push_back(static_cast<int>(a.line.size()));
    return out;
}
} // namespace

TEST(ZefVerb, LineLengthsFollowTheOutputRate)
{
    ZefVerb verb;
    EXPECT_EQ(lengths(verb.combsLeft), (std::vector<int>{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617}))
        << "ready at 44.1 kHz from construction";
    EXPECT_EQ(lengths(verb.combsRight), (std::vector<int>{1139, 1211, 1300, 1379, 1445, 1514, 1580, 1640}));
    EXPECT_EQ(lengths(verb.allpassesRight), (std::vector<int>{579, 464, 364, 248}));

    // Lengths scale from the 44.1 kHz values and drop the fraction: 1116 * 48000 / 44100 = 1214.7
    // becomes 1214.
    verb.setSampleRate(48000.0);
    EXPECT_EQ(lengths(verb.combsLeft), (std::vector<int>{1214, 1293, 1389, 1475, 1547, 1622, 1694, 1760}));
    EXPECT_EQ(lengths(verb.allpassesLeft), (std::vector<int>{605, 480, 371, 244}));
    EXPECT_EQ(lengths(verb.combsRight), (std::vector<int>{1239, 1318, 1414, 1500, 1572, 1647, 1719, 1785}));
    EXPECT_EQ(lengths(verb.allpassesRight), (std::vector<int>{630, 505, 396, 269}));

    verb.setSampleRate(96000.5); // the rate is taken in whole hertz
    EXPECT_EQ(verb.combsLeft[0].line.size(), 2429u);
    EXPECT_EQ(verb.allpassesRight[3].line.size(), 539u);
    verb.setSampleRate(22050.0);
    EXPECT_EQ(verb.combsLeft[7].line.size(), 808u);
}

TEST(ZefVerb, EachChannelsReverbBeginsAfterItsShortestComb)
{
    // Only reverb (RV:MIX 100) and no cross-feed (RV:WIDTH 100): the left
    // output starts after the left's shortest comb, the right's 23 samples
    // (at 44.1 kHz) later.
    for (const auto& [rate, leftStart, rightStart] :
         {std::tuple{44100.0, 1116, 1139}, std::tuple{48000.0, 1214, 1239}, std::tuple{96000.0, 2429, 2479}})
    {
        SCOPED_TRACE(rate);
        EffectRig<ZefVerb> rig(rate, {{2, 100}, {3, 100}});
        std::vector<float> left, right;
        // 3000 samples reach past the latest expected start, 2479.
        for (int n = 0; n < 3000; ++n)
        {
            const auto [l, r] = rig.process(n == 0 ? 1.0f : 0.0f, n == 0 ? 1.0f : 0.0f);
            left.push_back(l);
            right.push_back(r);
        }
        EXPECT_EQ(firstEcho(left, 1.0e-6f), leftStart);
        EXPECT_EQ(firstEcho(right, 1.0e-6f), rightStart);
    }
}

TEST(ZefVerb, DryGainAndWetGainsFollowMixAndWidth)
{
    struct Case
    {
        int mix, width;
        float dry, wet1, wet2;
    };
    // dry = 2 (1 - mix), wet1 = 1.5 mix (1 + width), wet2 = 1.5 mix (1 - width)
    for (const Case c :
         {Case{0, 100, 2.0f, 0.0f, 0.0f}, Case{20, 100, 1.6f, 0.6f, 0.0f}, Case{100, 100, 0.0f, 3.0f, 0.0f},
          Case{50, 0, 1.0f, 0.75f, 0.75f}, Case{40, 50, 1.2f, 0.9f, 0.3f}})
    {
        SCOPED_TRACE(testing::Message() << "RV:MIX " << c.mix << " RV:WIDTH " << c.width);
        // For mix 40 and width 50, dry = 2 * 0.6 = 1.2, wet1 = 1.5 * 0.4 * 1.5 = 0.9 and wet2 =
        // 1.5 * 0.4 * 0.5 = 0.3.
        EffectRig<ZefVerb> rig(44100.0, {{2, c.width}, {3, c.mix}});
        EXPECT_FLOAT_EQ(rig.effect.dry, c.dry);
        EXPECT_NEAR(rig.effect.wet1, c.wet1, 1.0e-6f);
        EXPECT_NEAR(rig.effect.wet2, c.wet2, 1.0e-6f);

        // Heard: the first sample carries only the dry signal (no comb has
        // answered yet).
        const auto [l, r] = rig.process(0.5f, -0.25f);
        EXPECT_FLOAT_EQ(l, 0.5f * c.dry);
        EXPECT_FLOAT_EQ(r, -0.25f * c.dry);
    }
}

TEST(ZefVerb, ZeroMixLeavesTwiceTheInputAndZeroWidthTheSameReverbOnBothSides)
{
    std::minstd_rand random(3);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);

    EffectRig<ZefVerb> dryOnly(48000.0, {{3, 0}});
    // Width 0 makes both wet gains 1.5, so each side gets the same sum of the two reverbs.
    EffectRig<ZefVerb> mono(48000.0, {{2, 0}, {3, 100}});
    float difference = 0.0f, level = 0.0f;
    for (int n = 0; n < 20000; ++n)
    {
        const float l = uniform(random), r = uniform(random);
        const auto [dl, dr] = dryOnly.process(l, r);
        // Exact equality works here because the wet gains are zero and doubling a float of this
        // size loses no precision.
        ASSERT_EQ(dl, 2.0f * l);
        ASSERT_EQ(dr, 2.0f * r);
        const auto [ml, mr] = mono.process(l, r);
        difference = std::max(difference, std::abs(ml - mr));
        level = std::max(level, std::abs(ml));
    }
    EXPECT_EQ(difference, 0.0f);
    // Rules out that both sides agree merely because they are silent.
    EXPECT_GT(level, 0.05f);
}

TEST(ZefVerb, RoomSizeLengthensTheTail)
{
    const auto tailLevel = [](int time)
    {
        EffectRig<ZefVerb> rig(44100.0, {{0, time}, {3, 100}});
        // A fixed seed gives both room sizes the same noise burst.
        std::minstd_rand random(5);
        std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
        std::vector<float> tail;
        for (int n = 0; n < 44100; ++n)
        {
            const float x = n < 4410 ? uniform(random) : 0.0f;
            const float out = rig.process(x, x).first;
            // The burst ends after 0.1 s and the level is taken from 0.5 s to 1 s, so only the
            // decaying tail counts.
            if (n >= 22050)
                tail.push_back(out);
        }
        return SignalMeasure::rms(tail);
    };
    const double shortTail = tailLevel(0), longTail = tailLevel(100);
    EXPECT_GT(longTail, 20.0 * shortTail);
    // The ratio alone would also pass with two tails that are both practically silent.
    EXPECT_GT(longTail, 1.0e-3);
}

TEST(ZefVerb, ARateChangeClearsTheLines)
{
    EffectRig<ZefVerb> rig(44100.0, {{3, 100}});
    // Runs longer than the longest comb, 1640 samples at 44.1 kHz, so the lines hold a loud signal
    // before the rate change.
    for (int n = 0; n < 3000; ++n)
        rig.process(0.5f, 0.5f);
    rig.effect.setSampleRate(48000.0);
    for (int n = 0; n < 3000; ++n)
    {
        // The new impulse is 500 times weaker than the old input, so old signal left in the lines
        // would stand out against the 1e-4 limit. 3000 samples read past the longest line, 1785
        // samples at 48 kHz.
        const auto [l, r] = rig.process(n == 0 ? 1.0e-3f : 0.0f, 0.0f);
        ASSERT_LT(std::abs(l), 1.0e-4f) << n;
        ASSERT_LT(std::abs(r), 1.0e-4f) << n;
    }
}
