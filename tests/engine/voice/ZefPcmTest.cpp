/*
 * Checks how a 16-bit mono WAVE image in memory becomes a playable wave with a length, sample
 * rate, root key and loop. The byte helpers build images bottom up: integers go into payloads,
 * payloads into tagged chunks, and chunks into one RIFF container, so a test can reorder, drop or
 * falsify any piece. Those synthetic images cover chunk order, rejection and truncation. The
 * remaining tests take the embedded waves and compare them with known figures, with a fresh run of
 * the generator script and with the expected sound of the pan flute.
 */
#include "engine/voice/ZefPcm.h"
#include "engine/voice/ZefBiquadFilter.h"
#include "engine/voice/ZefSampledWaves.h"
#include "tests/support/SignalMeasure.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& b, std::uint32_t v)
{
    // Shifting puts the low byte first whatever the host's byte order, as RIFF requires: 22050
    // (0x5622) becomes 22 56 00 00.
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put16(Bytes& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The size field is passed separately from the payload so that a test can make it lie. Padding
// follows the real payload, and the pad byte isn't counted in the field: five bytes under "LIST"
// give 4 + 4 + 5 + 1 = 14 bytes with a field of 5.
Bytes chunk(const char* tag, const Bytes& payload, std::uint32_t sizeField)
{
    // Takes exactly four characters, leaving out the string's terminator; a shorter tag would be
    // read past its end.
    Bytes b(tag, tag + 4);
    put32(b, sizeField);
    b.insert(b.end(), payload.begin(), payload.end());
    if (payload.size() & 1)
        b.push_back(0);
    return b;
}

Bytes chunk(const char* tag, const Bytes& payload)
{
    return chunk(tag, payload, static_cast<std::uint32_t>(payload.size()));
}

// The byte rate and frame size are derived from the arguments, so the stereo and 8-bit variants
// are consistent headers. Mono 16-bit at 22050 gives 44100 bytes per second and 2 bytes per frame.
Bytes formatChunk(std::uint32_t rate, std::uint16_t channels = 1, std::uint16_t bits = 16)
{
    Bytes p;
    put16(p, 1);
    put16(p, channels);
    put32(p, rate);
    put32(p, rate * channels * bits / 8);
    put16(p, static_cast<std::uint16_t>(channels * bits / 8));
    put16(p, bits);
    return chunk("fmt ", p);
}

Bytes dataChunk(const std::vector<std::int16_t>& samples)
{
    Bytes p;
    // The cast keeps the two's complement bits, so -1000 becomes 0xFC18 and is stored as 18 FC.
    for (auto s : samples)
        put16(p, static_cast<std::uint16_t>(s));
    return chunk("data", p);
}

// Nine words of header, with the root key fourth and the loop count eighth, then a six-word loop
// record. Only one record is written however large the count, so pass 0 or 1 for a consistent
// chunk. With 0 the loop points are ignored.
Bytes samplerChunk(std::uint32_t rootKey, int loops, std::uint32_t loopStart = 0, std::uint32_t loopEnd = 0)
{
    Bytes p;
    for (std::uint32_t v : {0u, 0u, 22676u, rootKey, 0u, 0u, 0u, static_cast<std::uint32_t>(loops), 0u})
        put32(p, v);
    if (loops > 0)
        for (std::uint32_t v : {0u, 0u, loopStart, loopEnd, 0u, 0u})
            put32(p, v);
    return chunk("smpl", p);
}

Bytes riff(const std::vector<Bytes>& chunks)
{
    Bytes body{'W', 'A', 'V', 'E'};
    for (const auto& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes b{'R', 'I', 'F', 'F'};
    // The size counts the "WAVE" tag and the chunks but not the eight bytes before them, so an
    // image without chunks carries a size of 4.
    put32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Overwrites bytes 4 to 7, the RIFF size, and leaves the rest in place. A size of 4 + 24 + 8 + 6 =
// 42 ends the container six bytes into the 16 bytes of sample data, although all of them are still
// in the buffer.
Bytes withRiffSize(Bytes image, std::uint32_t size)
{
    for (int i = 0; i < 4; ++i)
        image[static_cast<size_t>(4 + i)] = static_cast<std::uint8_t>(size >> (8 * i));
    return image;
}

const std::vector<std::int16_t> eightSamples{0, 1000, 2000, 1000, 0, -1000, -2000, -1000};

// Filled by position in the tables below, so the order of the fields matters.
struct Expected
{
    int length;
    float rate;
    int rootKey, loopStart, loopEnd;
};
} // namespace

TEST(ZefPcm, EmbeddedWavesHaveTheirRatesLengthsKeysAndLoops)
{
    const struct
    {
        int index;
        Expected expected;
        float fadeIn, fadeOut;
    } waves[] = {
        {ZefSampledWaves::panFlute, {59028, 33333.0f, 72, 42341, 57941}, 0.001f, 0.1f},
        {ZefSampledWaves::mutedTrumpet, {4012, 27733.0f, 72, 3954, 4006}, 0.005f, 0.05f},
        {ZefSampledWaves::trumpet, {1708, 22050.0f, 65, 1639, 1702}, 0.005f, 0.05f},
        {ZefSampledWaves::brass, {66551, 44100.0f, 67, 20960, 53124}, 0.005f, 0.05f},
    };
    for (const auto& w : waves)
    {
        const auto image = ZefSampledWaves::get(w.index);
        EXPECT_EQ(image.fadeIn, w.fadeIn);
        EXPECT_EQ(image.fadeOut, w.fadeOut);
        // Both constructors must agree: one is told the image's size, the other gets nothing but
        // the pointer.
        for (bool sized : {true, false})
        {
            const ZefPcm pcm = sized ? ZefPcm(image.image, image.size, image.fadeIn, image.fadeOut)
                                     : ZefPcm(image.image, image.fadeIn, image.fadeOut);
            EXPECT_EQ(pcm.length, w.expected.length) << w.index;
            EXPECT_EQ(pcm.waveSampleRate, w.expected.rate) << w.index;
            EXPECT_EQ(pcm.rootKey, w.expected.rootKey) << w.index;
            EXPECT_EQ(pcm.loopStart, w.expected.loopStart) << w.index;
            EXPECT_EQ(pcm.loopEnd, w.expected.loopEnd) << w.index;
            EXPECT_EQ(pcm.fadeIn, w.fadeIn);
            ASSERT_NE(pcm.samples, nullptr);

            // Seamless loop: the stretch just before the loop is the loop's
            // own end, so jumping back from loopEnd to loopStart continues
            // the wave as if it had never jumped. It starts from silence.
            const int period = pcm.loopEnd - pcm.loopStart + 1;
            // loopEnd is the last frame inside the loop, hence the + 1 in the period: the
            // trumpet's 1639 to 1702 is 64 frames. The cap of 1000 also keeps the index in range,
            // since the brass loop of 32165 frames is longer than the 20960 frames before it.
            for (int k = 0; k < std::min(period, 1000); ++k)
                ASSERT_EQ(pcm.samples[pcm.loopEnd - k], pcm.samples[pcm.loopStart - 1 - k])
                    << w.index << " " << k;
            EXPECT_EQ(pcm.samples[0], 0);
        }
    }
    // The index one past the last wave yields a null image.
    EXPECT_EQ(ZefSampledWaves::get(ZefSampledWaves::count).image, nullptr);
}

TEST(ZefPcm, EmbeddedWavesAreWhatTheGeneratorWrites)
{
    const char* sourceDir = std::getenv("VLM_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr);
    const juce::File root(sourceDir);
    const juce::TemporaryFile folder;
    // The temporary file only supplies an unused path, which becomes a directory here for the
    // script to write into.
    ASSERT_TRUE(folder.getFile().createDirectory());
    const auto command = "python3 \"" + root.getChildFile("tools/make_sampled_waves.py").getFullPathName() +
                         "\" \"" + folder.getFile().getFullPathName() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.toRawUTF8()), 0);

    for (const char* name : {"PanFlute", "MutedTrumpet", "Trumpet", "Brass"})
    {
        juce::MemoryBlock generated, committed;
        ASSERT_TRUE(folder.getFile().getChildFile(juce::String(name) + ".wav").loadFileAsData(generated));
        ASSERT_TRUE(
            root.getChildFile("resources/waves/" + juce::String(name) + ".wav").loadFileAsData(committed));
        // Compares whole files byte for byte, so a header difference fails just as a changed
        // sample does.
        EXPECT_TRUE(generated == committed) << name;
    }
    // The directory still holds the generated files, and JUCE's plain delete removes only empty
    // directories.
    folder.getFile().deleteRecursively();
}

TEST(ZefPcm, PanFluteIsABreathyC5)
{
    const auto image = ZefSampledWaves::get(ZefSampledWaves::panFlute);
    const ZefPcm pcm(image.image, image.size, image.fadeIn, image.fadeOut);
    std::vector<float> loop;
    for (int i = pcm.loopStart; i <= pcm.loopEnd; ++i)
        loop.push_back(pcm.samples[i] / 32768.0f);

    const double rate = pcm.waveSampleRate;
    const double c5 = 523.2511;
    // Pitch from the zero crossings once the breath hiss is filtered off.
    ZefBiquadFilter lowPass;
    lowPass.rate = rate;
    lowPass.frequency = 800.0f;
    lowPass.calcCoefficients();
    for (float s : loop) // one pass to settle
        lowPass.processSample(s);
    // The second pass starts from the filter state the first one left. As the loop is seamless,
    // the tone carries no start-up transient to disturb the zero crossings.
    std::vector<float> tone;
    for (float s : loop)
        tone.push_back(lowPass.processSample(s));
    EXPECT_NEAR(SignalMeasure::zeroCrossingFrequency(tone, rate), c5, c5 * 0.002);

    // Mostly fundamental, with a little second and third harmonic, and
    // breath noise well audible but far below the tone.
    const double fundamental = SignalMeasure::componentLevel(loop, 523.44, rate);
    double harmonicPower = 0.0;
    // Sums the harmonics below half the sample rate, 31 of them at 33333 Hz. A sine of peak level
    // a has mean power a * a / 2.
    for (int h = 1; h * 523.44 < rate / 2; ++h)
    {
        const double level = SignalMeasure::componentLevel(loop, h * 523.44, rate);
        harmonicPower += level * level / 2.0;
    }
    const double total = SignalMeasure::rms(loop);
    // Whatever power the harmonics don't account for counts as noise. The limits below, -30 and
    // -12 dB, allow about 0.1% to 6% of the harmonic power.
    const double noiseDb = 10.0 * std::log10((total * total - harmonicPower) / harmonicPower);
    EXPECT_GT(SignalMeasure::peak(loop), 0.5);
    // The root is the peak level of a single sine holding all the harmonic power, so the
    // fundamental must have over 0.8 squared, or 64%, of it.
    EXPECT_GT(fundamental, 0.8 * std::sqrt(2.0 * harmonicPower));
    EXPECT_GT(noiseDb, -30.0);
    EXPECT_LT(noiseDb, -12.0);
}

// A reader that skipped five bytes instead of six after the odd chunk would look for the next tag
// one byte too early.
TEST(ZefPcm, ReadsChunksInAnyOrderWithPadding)
{
    // An odd-sized chunk (padded to even) ahead of the data, data before the
    // format, the sampler chunk last.
    const Bytes image = riff({chunk("LIST", Bytes(5, 'x')), dataChunk(eightSamples), formatChunk(22050),
                              samplerChunk(65, 1, 2, 6)});
    const ZefPcm pcm(image.data(), image.size(), 0.01f, 0.02f);
    EXPECT_EQ(pcm.length, 8);
    EXPECT_EQ(pcm.waveSampleRate, 22050.0f);
    EXPECT_EQ(pcm.rootKey, 65);
    EXPECT_EQ(pcm.loopStart, 2);
    EXPECT_EQ(pcm.loopEnd, 6);
    EXPECT_TRUE(pcm.isLooped());
    ASSERT_NE(pcm.samples, nullptr);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pcm.samples[i], eightSamples[static_cast<size_t>(i)]);
    EXPECT_EQ(pcm.fadeIn, 0.01f);
    EXPECT_EQ(pcm.fadeOut, 0.02f);
}

// There are two outcomes. Without usable format and data the wave stays at its defaults, even if a
// valid sampler chunk is present. A missing or invalid loop costs only the loop: length, rate and
// any root key given are kept. Loop end 8 is invalid for eight frames because the end is
// inclusive.
TEST(ZefPcm, MalformedImagesLeaveTheWaveEmptyOrUnlooped)
{
    const Bytes good = riff({formatChunk(22050), dataChunk(eightSamples), samplerChunk(65, 1, 2, 6)});
    Bytes wrongTag = good;
    // Byte 8 is the first letter of "WAVE", after the RIFF tag and its size.
    wrongTag[8] = 'X';
    Bytes notRiff = good;
    notRiff[0] = 'X';

    const struct
    {
        const char* what;
        Bytes image;
        Expected expected;
    } cases[] = {
        {"RIFF size below 13", riff({}), {0, 44100.0f, 60, 0, 0}},
        {"RIFF size field 12", withRiffSize(good, 12), {0, 44100.0f, 60, 0, 0}},
        {"RIFF size field cuts the data", withRiffSize(good, 4 + 24 + 8 + 6), {0, 44100.0f, 60, 0, 0}},
        {"not WAVE", wrongTag, {0, 44100.0f, 60, 0, 0}},
        {"not RIFF", notRiff, {0, 44100.0f, 60, 0, 0}},
        {"data longer than the image",
         riff({formatChunk(22050), chunk("data", Bytes(16, 0), 4000)}),
         {0, 44100.0f, 60, 0, 0}},
        {"stereo", riff({formatChunk(22050, 2), dataChunk(eightSamples)}), {0, 44100.0f, 60, 0, 0}},
        {"8-bit", riff({formatChunk(22050, 1, 8), dataChunk(eightSamples)}), {0, 44100.0f, 60, 0, 0}},
        {"format chunk too short",
         riff({chunk("fmt ", Bytes(8, 1)), dataChunk(eightSamples)}),
         {0, 44100.0f, 60, 0, 0}},
        {"no data", riff({formatChunk(22050), samplerChunk(65, 1, 2, 6)}), {0, 44100.0f, 60, 0, 0}},
        {"no sampler chunk", riff({formatChunk(22050), dataChunk(eightSamples)}), {8, 22050.0f, 60, 0, 0}},
        {"sampler chunk without loops",
         riff({formatChunk(22050), dataChunk(eightSamples), samplerChunk(50, 0)}),
         {8, 22050.0f, 50, 0, 0}},
        {"loop beyond the wave",
         riff({formatChunk(22050), dataChunk(eightSamples), samplerChunk(65, 1, 2, 8)}),
         {8, 22050.0f, 65, 0, 0}},
        {"loop backwards",
         riff({formatChunk(22050), dataChunk(eightSamples), samplerChunk(65, 1, 6, 2)}),
         {8, 22050.0f, 65, 0, 0}},
    };
    for (const auto& c : cases)
    {
        const ZefPcm pcm(c.image.data(), c.image.size(), 0.01f, 0.02f);
        EXPECT_EQ(pcm.length, c.expected.length) << c.what;
        // The sample pointer is null exactly when the length is 0.
        EXPECT_EQ(pcm.samples == nullptr, c.expected.length == 0) << c.what;
        EXPECT_EQ(pcm.waveSampleRate, c.expected.rate) << c.what;
        EXPECT_EQ(pcm.rootKey, c.expected.rootKey) << c.what;
        EXPECT_EQ(pcm.loopStart, c.expected.loopStart) << c.what;
        EXPECT_EQ(pcm.loopEnd, c.expected.loopEnd) << c.what;
    }

    const ZefPcm none(nullptr, 0, 0.01f, 0.02f);
    EXPECT_EQ(none.length, 0);
}

TEST(ZefPcm, EveryTruncationIsReadWithinTheImage)
{
    // Each prefix of a valid image lives in a buffer of exactly its size, so
    // the address sanitizer sees any read beyond it.
    const Bytes good = riff(
        {chunk("junk", Bytes(3, 7)), formatChunk(22050), dataChunk(eightSamples), samplerChunk(65, 1, 2, 6)});
    // The upper bound is inclusive so that the last pass reads the complete image. The RIFF size
    // field is the full one in each prefix that contains it, so it promises more bytes than a
    // shortened buffer has.
    for (std::size_t size = 0; size <= good.size(); ++size)
    {
        const std::vector<std::uint8_t> prefix(good.begin(), good.begin() + static_cast<long>(size));
        const ZefPcm pcm(prefix.empty() ? nullptr : prefix.data(), prefix.size(), 0.01f, 0.02f);
        // Sample data is taken whole or not at all; a cut inside it must not give a shorter wave.
        EXPECT_TRUE(pcm.length == 0 || pcm.length == 8) << size;
        if (size == good.size())
        {
            EXPECT_EQ(pcm.length, 8);
        }
    }
}
