/*
 * Tests the PCM oscillator voice with embedded waves and with small WAV images built in memory. A
 * voice takes a wave, note and output rate in start(), then yields one sample per
 * processOneSample() call while its position advances by rateScale and its gain follows a linear
 * fade. The tests follow that course: the zero-crossing search that sync relies on, pitch, fades,
 * silence without a wave, the sync with its declick, and what happens at a loop end or wave end.
 * Voices are given a raw wave pointer, so each test keeps the wave alive for as long as it plays.
 */
#include "engine/voice/ZefPcmOsc.h"
#include "engine/voice/ZefBiquadFilter.h"
#include "engine/voice/ZefPcm.h"
#include "engine/voice/ZefSampledWaves.h"
#include "tests/support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
std::unique_ptr<ZefPcm> embedded(int index)
{
    const auto w = ZefSampledWaves::get(index);
    return std::make_unique<ZefPcm>(w.image, w.size, w.fadeIn, w.fadeOut);
}

/** A hand-made wave: a RIFF image built around the given samples. */
struct SmallWave
{
    // Declared before pcm, which is built from a pointer into this buffer, so the bytes are
    // destroyed after it.
    std::vector<std::uint8_t> image;
    std::unique_ptr<ZefPcm> pcm;

    // A negative loopStart leaves out the smpl chunk, and loopEnd is then ignored.
    SmallWave(const std::vector<std::int16_t>& samples, int loopStart, int loopEnd)
    {
        const auto put32 = [this](std::uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
                image.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        const auto tag = [this](const char* t) { image.insert(image.end(), t, t + 4); };
        const bool looped = loopStart >= 0;
        tag("RIFF");
        // Bytes after this field: 4 for the WAVE tag, 24 for the fmt chunk, 8 for the data header,
        // 2 per sample, and 68 for a smpl chunk with one loop. Four unlooped samples give 44.
        put32(static_cast<std::uint32_t>(4 + 24 + 8 + 2 * samples.size() + (looped ? 68 : 0)));
        tag("WAVE");
        tag("fmt ");
        // Pairs of 16-bit fields are packed with the first in the low half: 0x00010001 is PCM and
        // one channel, 0x00100002 is 2 bytes per frame and 16 bits.
        for (std::uint32_t v : {16u, 0x00010001u, 44100u, 88200u, 0x00100002u})
            put32(v);
        tag("data");
        put32(static_cast<std::uint32_t>(2 * samples.size()));
        for (auto s : samples)
        {
            // Low byte first: -20 is 0xFFEC and is stored as EC, FF.
            image.push_back(static_cast<std::uint8_t>(s));
            image.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) >> 8));
        }
        if (looped)
        {
            tag("smpl");
            // The first 60 is the chunk size in bytes, the second the root key. The 1 is the loop
            // count; the loop end is the last sample played, so 2..5 is four samples long.
            for (std::uint32_t v :
                 {60u, 0u, 0u, 0u, 60u, 0u, 0u, 0u, 1u, 0u, 0u, 0u, static_cast<std::uint32_t>(loopStart),
                  static_cast<std::uint32_t>(loopEnd), 0u, 0u})
                put32(v);
        }
        // Must come last: appending to image could move its data.
        pcm = std::make_unique<ZefPcm>(image.data(), image.size(), 0.001f, 0.01f);
    }
};
} // namespace

TEST(ZefPcmOsc, ZeroCrossingSearch)
{
    // Expected positions are falling crossings, interpolated linearly: 50 to -50 from index 1
    // gives 1 + 50/100 = 1.5. When the fall happens across the loop seam, as from 40 at index 5 to
    // -10 at index 2, the result is the loop start itself. Without a crossing it is the index
    // where the scan began.
    const struct
    {
        const char* what;
        std::vector<std::int16_t> samples;
        int loopStart, loopEnd; // -1: unlooped
        float expected;
    } cases[] = {
        {"unlooped, between samples", {100, 50, -50, -100}, -1, -1, 1.5f},
        {"unlooped, zero at the very start does not count", {0, 10, 20, -20}, -1, -1, 2.5f},
        {"unlooped, falling to exactly zero", {30, 20, 0, -5}, -1, -1, 2.0f},
        {"unlooped, no crossing", {10, 20, 30}, -1, -1, 0.0f},
        // Loop 2..5 (L = 4): sample 0 maps to index 4 inside the loop.
        {"looped, scan starts where sample 0 maps", {0, 0, 10, -20, 30, -40}, 2, 5, 4.0f + 30.0f / 70.0f},
        {"looped, crossing into the loop start", {0, 0, -10, 20, 30, 40}, 2, 5, 2.0f},
        {"looped, no crossing", {5, 5, 10, 20, 30, 40}, 2, 5, 4.0f},
        {"one sample", {100}, -1, -1, 0.0f},
    };
    for (const auto& c : cases)
    {
        const SmallWave wave(c.samples, c.loopStart, c.loopEnd);
        EXPECT_NEAR(ZefPcmOsc::Voice::findZeroCrossing(wave.pcm.get()), c.expected, 1e-5) << c.what;
    }
    EXPECT_EQ(ZefPcmOsc::Voice::findZeroCrossing(nullptr), 0.0);
}

TEST(ZefPcmOsc, PlaysTheWaveAtItsRootKeyAndFollowsTheNote)
{
    const auto flute = embedded(ZefSampledWaves::panFlute);
    ZefPcmOsc::Voice voice;
    voice.start(flute.get(), 72.0f, 44100.0f);
    EXPECT_NEAR(voice.rateScale, 0.7558, 1e-4);
    // Playback begins at sample 0, not at the zero crossing, so one call leaves the position at
    // exactly one step.
    voice.processOneSample();
    EXPECT_NEAR(voice.position, 0.7558, 1e-4);

    // Measured pitch of the played output (breath hiss filtered off), over
    // several passes through the loop.
    for (float note : {72.0f, 60.0f, 79.0f})
    {
        voice.start(flute.get(), note, 44100.0f);
        ZefBiquadFilter lowPass;
        // The corner moves with the note, 500 Hz for note 60, so the fundamental stays below it
        // and hiss adds no false zero crossings.
        lowPass.frequency = 1000.0f * std::pow(2.0f, (note - 72.0f) / 12.0f);
        lowPass.calcCoefficients();
        std::vector<float> out;
        for (int n = 0; n < 44100 * 3; ++n)
        {
            const float s = lowPass.processSample(voice.processOneSample());
            if (n > 44100)
                out.push_back(s);
        }
        const double expected = 523.44 * std::pow(2.0, (note - 72.0) / 12.0);
        EXPECT_NEAR(SignalMeasure::zeroCrossingFrequency(out, 44100.0), expected, expected * 0.002) << note;
        EXPECT_TRUE(SignalMeasure::allFiniteAndNormal(out));
    }
}

TEST(ZefPcmOsc, FadesInAndOut)
{
    const auto flute = embedded(ZefSampledWaves::panFlute);
    ZefPcmOsc::Voice voice;
    voice.start(flute.get(), 72.0f, 44100.0f);
    EXPECT_EQ(voice.gate, 1.0f);
    EXPECT_EQ(voice.gain, 0.0f);
    EXPECT_FLOAT_EQ(voice.gainStep, 1.0f / 44.0f); // trunc(0.001 x 44100)
    // After 43 steps the gain is about 43/44. Rounding may leave the 44th just short of 1, so a
    // further call lets it clamp and stop the ramp.
    for (int n = 0; n < 43; ++n)
        voice.processOneSample();
    EXPECT_LT(voice.gain, 1.0f);
    voice.processOneSample();
    voice.processOneSample();
    EXPECT_EQ(voice.gain, 1.0f);
    EXPECT_EQ(voice.gainStep, 0.0f);

    voice.release(44100.0f);
    EXPECT_EQ(voice.gate, 0.0f);
    EXPECT_FLOAT_EQ(voice.gainStep, -1.0f / 4410.0f);
    for (int n = 0; n < 4410; ++n)
        voice.processOneSample();
    // The sum of 4410 rounded steps may miss zero slightly; the next call ends the fade.
    EXPECT_NEAR(voice.gain, 0.0f, 1e-4f);
    voice.processOneSample();
    for (int n = 0; n < 100; ++n)
        EXPECT_EQ(voice.processOneSample(), 0.0f);
    EXPECT_EQ(voice.gain, 0.0f);

    // A voice that never had a wave fades out over 100 samples.
    ZefPcmOsc::Voice empty;
    empty.release(44100.0f);
    EXPECT_FLOAT_EQ(empty.gainStep, -0.01f);
}

TEST(ZefPcmOsc, AnEmptyWaveIsSilent)
{
    std::vector<std::uint8_t> image{'R', 'I', 'F', 'F', 12, 0, 0, 0, 'W', 'A', 'V', 'E'};
    const ZefPcm pcm(image.data(), image.size(), 0.001f, 0.1f);
    ZefPcmOsc::Voice voice;
    voice.start(&pcm, 72.0f, 44100.0f);
    voice.syncToZeroCrossing(0.5f);
    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ(voice.processOneSample(), 0.0f);

    ZefPcmOsc::Voice unstarted;
    EXPECT_EQ(unstarted.processOneSample(), 0.0f);
    unstarted.syncToZeroCrossing(0.5f);
    EXPECT_EQ(unstarted.processOneSample(), 0.0f);
}

TEST(ZefPcmOsc, SyncRestartsAtTheZeroCrossingWithoutAClick)
{
    const auto flute = embedded(ZefSampledWaves::panFlute);
    ZefPcmOsc::Voice voice;
    voice.start(flute.get(), 72.0f, 44100.0f);
    const double start = voice.startPosition;
    EXPECT_GE(start, flute->loopStart);
    EXPECT_LE(start, flute->loopEnd);
    // Runs well past the 44-sample fade-in, so the gain is 1 and output can be compared with raw
    // wave values.
    for (int n = 0; n < 5000; ++n)
        voice.processOneSample();
    const float before = voice.lastOutput;

    voice.syncToZeroCrossing(0.5f);
    EXPECT_NEAR(voice.position, start + 0.5 * 0.7558, 1e-4);
    EXPECT_EQ(voice.declickProgress, 0.0f);
    EXPECT_NEAR(voice.declickStep, 0.7558f, 1e-4f);

    // The first sample after the sync lies halfway between the last output
    // and the wave at its new position.
    const int i = static_cast<int>(voice.position);
    // Rebuilds the expected wave value by linear interpolation between the two neighbouring
    // samples.
    const float s0 = flute->samples[i] / 32768.0f;
    const float s1 = flute->samples[i + 1] / 32768.0f;
    const float fresh = s0 + static_cast<float>(voice.position - i) * (s1 - s0);
    EXPECT_NEAR(voice.processOneSample(), 0.5f * (fresh + before), 1e-5f);

    // A fraction outside 0 .. 1 is clamped.
    voice.syncToZeroCrossing(7.0f);
    EXPECT_NEAR(voice.position, start + 0.7558, 1e-4);
}

TEST(ZefPcmOsc, PositionFoldsIntoTheLoop)
{
    // A very high note on a short loop still keeps the position in the loop.
    const auto trumpet = embedded(ZefSampledWaves::trumpet);
    ZefPcmOsc::Voice voice;
    // The high note and low output rate make each step span many wave samples. Positions up to
    // loopEnd + 1 are valid, because the last loop sample still interpolates towards the next one.
    voice.start(trumpet.get(), 127.0f, 8000.0f);
    std::vector<float> out;
    for (int n = 0; n < 20000; ++n)
    {
        out.push_back(voice.processOneSample());
        ASSERT_GE(voice.position, 0.0);
        ASSERT_LT(voice.position, trumpet->loopEnd + 1.0);
    }
    EXPECT_TRUE(SignalMeasure::allFiniteAndNormal(out));
    EXPECT_LE(SignalMeasure::peak(out), 1.0);

    // A loop-sync position beyond the loop end is folded back into it.
    voice.startPosition = trumpet->loopEnd + 100.3;
    voice.syncToZeroCrossing(0.0f);
    EXPECT_GE(voice.position, trumpet->loopStart);
    EXPECT_LT(voice.position, trumpet->loopEnd + 1.0);
}

TEST(ZefPcmOsc, AnUnloopedWavePlaysOnceThenFallsSilent)
{
    const SmallWave wave({1000, 2000, 3000, 4000, 5000}, -1, -1);
    ZefPcmOsc::Voice voice;
    voice.start(wave.pcm.get(), 60.0f, 44100.0f);
    // Skips the fade-in so the outputs equal the samples.
    voice.gain = 1.0f;
    voice.gainStep = 0.0f;
    // Five samples give four outputs: 5000 serves only as the right-hand neighbour for
    // interpolation, and the voice is silent once the position reaches it.
    const float expected[] = {1000, 2000, 3000, 4000, 0, 0, 0};
    for (float e : expected)
        EXPECT_FLOAT_EQ(voice.processOneSample() * 32768.0f, e);
}
