/*
 * Builds small WAV files in memory and checks which audio the tape reader accepts, which it
 * refuses and with what message. Wav appends chunks in call order with the size field the test
 * declares, so a broken file is as easy to write as a good one, and parse hands the bytes straight
 * to parseWavPcm16. The last two tests go through readTapeAudio, which sends RIFF/WAVE data to
 * that parser and other data to the framework's readers. The length test writes real files with
 * sox.
 */
#include "programfiles/tape/TapeAudioReader.h"
#include "tests/programfiles/TapeTestSupport.h"
#include "tests/soundfont/RiffBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vlm::tape;

namespace
{
using riffbuild::Bytes;
using riffbuild::putU16;
using riffbuild::putU32;

/** A RIFF/WAVE file made of the given chunks, each with the size field given
    and no pad byte; the RIFF size is not checked by the reader and stays 0. */
struct Wav
{
    Bytes bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};

    // The declared size and the body are independent, so a test can claim more bytes than it
    // supplies or add a pad byte to the body itself. Returning the object lets calls be chained in
    // file order.
    Wav& chunk(const char* id, std::uint32_t declaredSize, const Bytes& body)
    {
        bytes.insert(bytes.end(), id, id + 4);
        putU32(bytes, declaredSize);
        bytes.insert(bytes.end(), body.begin(), body.end());
        return *this;
    }
    Wav& fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
    {
        Bytes body;
        putU16(body, tag);
        putU16(body, channels);
        putU32(body, rate);
        putU32(body, rate * channels * bits / 8);
        putU16(body, static_cast<std::uint16_t>(channels * bits / 8));
        putU16(body, bits);
        return chunk("fmt ", 16, body);
    }
    // The default 0xFFFFFFFE is a marker for the real body size. Another value is written as
    // given, which is how a size beyond the end of the file is declared.
    Wav& data(const std::vector<std::int16_t>& samples, std::uint32_t declaredSize = 0xFFFFFFFEu)
    {
        Bytes body;
        for (const auto s : samples)
            putU16(body, static_cast<std::uint16_t>(s));
        return chunk("data",
                     declaredSize == 0xFFFFFFFEu ? static_cast<std::uint32_t>(body.size()) : declaredSize,
                     body);
    }
};

std::vector<std::int16_t> ramp(size_t count)
{
    std::vector<std::int16_t> samples(count);
    // Values fit 16 bits up to index 4681, where 4681 * 7 = 32767. The longer ramps are used only
    // for files that must be refused, so their wrapped values don't matter.
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(i * 7);
    return samples;
}

struct Read
{
    bool ok;
    TapeAudio audio;
    juce::String error;
};

Read parse(const Bytes& bytes)
{
    Read r{};
    r.ok = parseWavPcm16(bytes.data(), bytes.size(), r.audio, r.error);
    return r;
}
} // namespace

TEST(TapeAudioReader, WavFilesThatCannotCarryADumpAreRefusedWithTheirReason)
{
    const auto second = ramp(8000);
    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* error;
    };
    // Apart from what it tests, a case should be acceptable as far as the parser gets, or another
    // message would come first. The first file has 12 + 8 + 23 = 43 bytes; the JUNK chunks
    // elsewhere lift short files over that size check. 0xFFFFFFF8 plus the 8-byte chunk header is
    // 2^32, so a 32-bit offset would return to the same chunk for ever. 0xFFFFFFFF plus its pad
    // byte wraps to 0, and the walk would go on into the valid chunks behind it.
    const Case cases[] = {
        {"43 bytes", Bytes(Wav().chunk("JUNK", 23, Bytes(23)).bytes), "WAV too small"},
        {"short fmt chunk", Wav().chunk("fmt ", 14, Bytes(14)).data(second).bytes, "invalid fmt chunk"},
        {"fmt body past the end", Wav().chunk("JUNK", 20, Bytes(20)).chunk("fmt ", 16, Bytes(4)).bytes,
         "invalid fmt chunk"},
        {"no data chunk", Wav().fmt(1, 1, 8000, 16).chunk("JUNK", 30, Bytes(30)).bytes,
         "WAV missing data chunk"},
        {"chunk size wrapping 32 bits to itself", Wav().chunk("JUNK", 0xFFFFFFF8u, Bytes(40)).bytes,
         "WAV missing data chunk"},
        {"odd chunk size wrapping 32 bits with its pad byte",
         Wav().chunk("JUNK", 0xFFFFFFFFu, {}).fmt(1, 1, 8000, 16).data(second).bytes,
         "WAV missing data chunk"},
        {"empty data", Wav().fmt(1, 1, 8000, 16).data({}).chunk("JUNK", 30, Bytes(30)).bytes,
         "WAV missing data chunk"},
        {"data before fmt", Wav().data(second).fmt(1, 1, 8000, 16).bytes, "only PCM WAV is supported"},
        {"float", Wav().fmt(3, 1, 8000, 32).data(second).bytes, "only PCM WAV is supported"},
        {"extensible", Wav().fmt(0xFFFE, 1, 8000, 16).data(second).bytes, "only PCM WAV is supported"},
        {"24 bits", Wav().fmt(1, 1, 8000, 24).data(second).bytes, "only 16-bit PCM WAV is supported"},
        {"8 bits", Wav().fmt(1, 1, 8000, 8).data(second).bytes, "only 16-bit PCM WAV is supported"},
        {"no channel", Wav().fmt(1, 0, 8000, 16).data(second).bytes, "only mono or stereo WAV is supported"},
        {"three channels", Wav().fmt(1, 3, 8000, 16).data(second).bytes,
         "only mono or stereo WAV is supported"},
        {"7999 Hz", Wav().fmt(1, 1, 7999, 16).data(second).bytes, "sample rate too low for FSK decode"},
        {"under half a second", Wav().fmt(1, 1, 8000, 16).data(ramp(3999)).bytes,
         "WAV too short for a full tape dump"},
        {"stereo under half a second", Wav().fmt(1, 2, 8000, 16).data(ramp(7998)).bytes,
         "WAV too short for a full tape dump"},
    };
    // The length limit counts frames and not samples: at 8000 Hz half a second is 4000 frames, and
    // 7998 stereo samples are only 3999.
    for (const auto& c : cases)
    {
        const auto r = parse(c.bytes);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
    }
}

TEST(TapeAudioReader, WalksChunksAndReadsOnlyTheDataPresent)
{
    const auto samples = ramp(4000);

    // Half a second exactly; an odd chunk with its pad byte, a second fmt that
    // replaces the first, and chunks after the data, which are not read.
    const auto plain = parse(Wav()
                                 .fmt(1, 1, 9000, 8)
                                 .chunk("JUNK", 3, Bytes(4))
                                 .fmt(1, 1, 8000, 16)
                                 .data(samples)
                                 .chunk("fmt ", 2, Bytes(2))
                                 .bytes);
    ASSERT_TRUE(plain.ok) << plain.error;
    EXPECT_EQ(plain.audio.sampleRate, 8000);
    EXPECT_EQ(plain.audio.samples, samples);

    // A data size larger than the file is cut to what is there, a trailing odd
    // byte is no frame.
    auto truncated = Wav().fmt(1, 1, 8000, 16).data(samples, 0xFFFFFFF0u).bytes;
    // The data now has 8001 bytes, which still make 4000 frames.
    truncated.push_back(0x7F);
    const auto cut = parse(truncated);
    ASSERT_TRUE(cut.ok) << cut.error;
    EXPECT_EQ(cut.audio.samples, samples);

    // Stereo frames are mixed to their average, truncated toward zero.
    std::vector<std::int16_t> stereo(8000 * 2, 0);
    // Each row is left, right and the expected mix. 100 and -101 average -0.5, which gives 0, and
    // -3 and 0 give -1 where rounding down would give -2. Two samples of 32767 sum to 65534, so
    // the sum needs more than 16 bits.
    const std::int16_t pairs[][3] = {
        {100, -101, 0},           {-3, 0, -1},       {3, 0, 1}, {32767, 32767, 32767},
        {-32768, -32768, -32768}, {-32768, 32767, 0}};
    for (size_t i = 0; i < std::size(pairs); ++i)
    {
        stereo[2 * i] = pairs[i][0];
        stereo[2 * i + 1] = pairs[i][1];
    }
    // 8000 frames at 16000 Hz are exactly the half second required.
    const auto mixed = parse(Wav().fmt(1, 2, 16000, 16).data(stereo).bytes);
    ASSERT_TRUE(mixed.ok) << mixed.error;
    ASSERT_EQ(mixed.audio.samples.size(), 8000u);
    for (size_t i = 0; i < std::size(pairs); ++i)
        EXPECT_EQ(mixed.audio.samples[i], pairs[i][2]) << i;
}

TEST(TapeAudioReader, RiffWaveGoesOnlyThroughTheWavParserAndOtherDataThroughTheFramework)
{
    // A 24-bit WAV that the framework would read is refused all the same.
    const auto wav24 = Wav().fmt(1, 1, 8000, 24).data(ramp(12000)).bytes;
    TapeAudio audio;
    juce::String error;
    EXPECT_FALSE(readTapeAudio(wav24.data(), wav24.size(), audio, error));
    EXPECT_EQ(error, "only 16-bit PCM WAV is supported");

    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // Byte counts are passed to std::string because the data contains zero bytes, which would end
    // a plain literal early. Literals are split where a following f would be taken into the hex
    // escape before it. "RIFF without WAVE" shows that the first four bytes alone don't select the
    // WAV parser.
    const Case unsupported[] = {
        {"nothing", ""},
        {"text", "not audio at all, just some words"},
        {"RIFF without WAVE", std::string("RIFF\x10\0\0\0AVI LIST\x04\0\0\0abcd", 24)},
        {"AAC (ADTS)", std::string("\xFF\xF1\x50\x80\x02\x1F\xFC\x21\x00\x49\x90\x02\x19\x00\x23\x80", 16)},
        {"M4A", std::string("\0\0\0\x20"
                            "ftypM4A \0\0\0\0M4A mp42isom\0\0\0\x08"
                            "free",
                            36)},
        {"MP3", std::string("ID3\x04\0\0\0\0\0\0\xFF\xFB\x90\x64\0\0\0\0", 18)},
    };
    for (const auto& c : unsupported)
    {
        EXPECT_FALSE(readTapeAudio(c.bytes.data(), c.bytes.size(), audio, error)) << c.what;
        EXPECT_EQ(error, "unsupported audio format") << c.what;
    }
}

TEST(TapeAudioReader, AudioLongerThanTwentyMinutesIsRefusedBeforeItIsRead)
{
    // The WAV parser holds the framework readers' bound (whose readers share
    // it: one of them shows where it lies), and every format names it the
    // same way.
    const struct
    {
        const char* extension;
        const char* soxFormat;
        bool readTheShorter;
    } formats[] = {
        {"wav", "-b 16", true}, {"aiff", "-b 8", true}, {"flac", "-b 16", false}, {"ogg", "", false}};

    const tapetest::TemporaryFolder folder;
    for (const auto& f : formats)
    {
        SCOPED_TRACE(f.extension);
        TapeAudio audio;
        juce::String error;
        // The wav entry tests the parser's own limit and the aiff entry the framework's; the other
        // two formats share the latter and skip the slow read.
        if (f.readTheShorter)
        {
            const auto shorter = folder.file(juce::String("shorter.") + f.extension);
            tapetest::sox(juce::String("-n -r 8000 ") + f.soxFormat + " -c 1 '" + shorter.getFullPathName() +
                          "' synth 1199.9 sine 1000");
            const auto fits = tapetest::readFile(shorter);
            ASSERT_TRUE(readTapeAudio(fits.getData(), fits.getSize(), audio, error)) << error;
            // 1199.9 seconds at 8000 Hz are 9599200 frames, 800 short of the limit; the longer
            // file has 800 too many.
            EXPECT_EQ(audio.samples.size(), 9599200u);
            EXPECT_EQ(audio.sampleRate, 8000);
        }

        // Silence: its content is never read.
        const auto longer = folder.file(juce::String("longer.") + f.extension);
        tapetest::sox(juce::String("-n -r 8000 ") + f.soxFormat + " -c 1 '" + longer.getFullPathName() +
                      "' trim 0 1200.1");
        const auto tooLong = tapetest::readFile(longer);
        // The samples of the shorter file must go first, as the capacity check below would
        // otherwise see their buffer.
        audio = {};
        EXPECT_FALSE(readTapeAudio(tooLong.getData(), tooLong.getSize(), audio, error));
        EXPECT_EQ(error, "audio longer than 20 minutes");
        // Capacity is checked rather than size, since a reader that reserved room and then refused
        // would still leave size at 0.
        EXPECT_EQ(audio.samples.capacity(), 0u) << "nothing was allocated for the samples";
    }
}
