// Dumps written by the encoder, changed the way recordings and converters
// change them (sox), and an independent FSK modem (minimodem) at both ends.

#include "programfiles/tape/RerBankApplication.h"
#include "programfiles/tape/TapeAudioReader.h"
#include "programfiles/tape/TapeImport.h"
#include "tests/programfiles/TapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <unistd.h>

using namespace vlm::tape;

namespace
{
// The encoder's tones and bit rate in minimodem's terms, at 44100 samples per second: a one is
// 44100 / 22 = 2004.545 Hz, a zero is 44100 / 44 = 1002.2727 Hz, and a bit lasts 44 samples, which
// gives the same 1002.2727 as the rate.
const char* const minimodemSettings = "-M 2004.545 -S 1002.2727 --stopbits 8 1002.2727";

// Makes the path a single shell argument even with spaces in it. The path itself must not contain
// a single quote.
juce::String quoted(const juce::File& file)
{
    return "'" + file.getFullPathName() + "'";
}

// Needs at least one sample, as an empty vector would divide zero by zero. For 3 and 4 the result
// is sqrt(25 / 2), about 3.54.
double rms(const std::vector<std::int16_t>& samples)
{
    double sum = 0.0;
    for (const auto s : samples)
        sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

std::vector<std::int16_t> samplesOfFile(const juce::File& file)
{
    const auto bytes = tapetest::readFile(file);
    TapeAudio audio;
    juce::String error;
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    // After a failure the caller still gets whatever samples there are.
    EXPECT_TRUE(readTapeAudio(bytes.getData(), bytes.getSize(), audio, error)) << error;
    return audio.samples;
}

/** The programs a decoded image puts into the bank. */
bool sameprograms(const RerBankImage& a, const RerBankImage& b)
{
    // Both images go to the same half, so that any difference comes from the images and not from
    // the slot.
    const auto first = applyRerBank(a, 0);
    const auto second = applyRerBank(b, 0);
    return std::memcmp(first.programs.data(), second.programs.data(), sizeof(first.programs)) == 0;
}

/** What happens to a file while the import reads it. */
enum class Change
{
    /** Another program cuts it short. */
    cutShort,
    /** Another program puts a larger file in its place: the stream reads on
        in the file it opened, while the name holds more. */
    replacedByALargerFile,
    /** The disk fails: every read from then on finds nothing, as a file
        stream's do after an error. */
    readsFail,
};

/** A file's stream that changes the file once a quarter of it has been
    read. */
class FileChangedWhileRead final : public juce::InputStream
{
public:
    // The trigger point is taken from the size at opening and stays fixed while the file changes.
    FileChangedWhileRead(const juce::File& file, Change change, const juce::File& larger)
        : file(file), in(file), change(change), larger(larger), changeAt(file.getSize() / 4)
    {
    }

    // Lets a test confirm that reading got far enough for the change to happen.
    bool isChanged() const { return changed; }

    juce::int64 getTotalLength() override { return in.getTotalLength(); }
    bool isExhausted() override { return in.isExhausted(); }
    juce::int64 getPosition() override { return in.getPosition(); }
    bool setPosition(juce::int64 position) override { return in.setPosition(position); }
    int read(void* destination, int count) override
    {
        // The position decides, not the number of bytes read, so a seek beyond the first quarter
        // triggers the change at the next read. A single read from the start would pass the point
        // unnoticed. If the change fails, the next read tries again.
        if (!changed && in.getPosition() >= changeAt)
            changed = makeChange();
        // Returns without touching the wrapped stream, whose position then stands still. A reader
        // that waits for isExhausted() instead of heeding the short read might never finish.
        if (changed && change == Change::readsFail)
            return 0;
        return in.read(destination, count);
    }

private:
    bool makeChange()
    {
        // Moving `larger` itself would use it up, and the test needs it again for its other cases.
        const auto copy = file.getSiblingFile("copy");
        switch (change)
        {
            case Change::cutShort:
                // Cuts the file at the trigger point, so the read that caused the change already
                // starts at or beyond the new end.
                return ::truncate(file.getFullPathName().toRawUTF8(), changeAt) == 0;
            case Change::replacedByALargerFile:
                return larger.copyFileTo(copy) && copy.moveFileTo(file);
            case Change::readsFail:
                // Nothing happens to the file; returning true makes read() give zero from here on.
                return true;
        }
        return false;
    }

    const juce::File file;
    juce::FileInputStream in;
    const Change change;
    const juce::File larger;
    const juce::int64 changeAt;
    bool changed = false;
};

/** The encoder's dump of the varied bank, written once per test. */
class TapeRealAudio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        image = tapetest::variedImage();
        tape = folder.write("tape.wav", tapetest::encodeToWav(image));
    }

    // Runs sox with the placeholders IN and OUT replaced by the dump and the new file, whose
    // extension picks the format. The replacement is plain text and case-sensitive: "IN -r 22050
    // OUT" works, but neither word may occur elsewhere in the arguments or in the paths.
    juce::File converted(const juce::String& name, const juce::String& soxArguments)
    {
        const auto file = folder.file(name);
        tapetest::sox(soxArguments.replace("IN", quoted(tape)).replace("OUT", quoted(file)));
        return file;
    }

    tapetest::TemporaryFolder folder;
    RerBankImage image;
    juce::File tape;
};
} // namespace

TEST_F(TapeRealAudio, ChangedCopiesDecodeToTheSamePrograms)
{
    // White noise 25 dB below the dump's RMS level: sox's full-scale white
    // noise has an RMS level of about 0.54.
    const double noiseRms = rms(samplesOfFile(tape)) * std::pow(10.0, -25.0 / 20.0);
    const auto noise = folder.file("noise.wav");
    // 104 seconds cover the whole dump, which lasts 4583612 / 44100, about 103.9 seconds. The
    // volume is the wanted RMS level as a fraction of full scale, divided by the 0.54 that the
    // noise has at full volume.
    tapetest::sox("-n -r 44100 -b 16 -c 1 " + quoted(noise) + " synth 104 whitenoise vol " +
                  juce::String(noiseRms / 32768.0 / 0.54, 5));
    // Measures the real ratio, so that the noisy case can't become easier unnoticed if sox's noise
    // level differs from the assumed one.
    EXPECT_NEAR(20.0 * std::log10(rms(samplesOfFile(tape)) / rms(samplesOfFile(noise))), 25.0, 0.5);

    struct Case
    {
        const char* name;
        const char* sox;
    };
    // The speed changes stretch a 44-sample bit to about 45.4 samples or shrink it to about 42.7,
    // and the rate of 22050 halves it to 22. At -30 dB the peak of 26000 falls to about 822. The
    // explicit -v 1 keeps sox from scaling down the inputs it mixes, which would spoil the levels
    // set above.
    const Case cases[] = {
        {"slow.wav", "IN OUT speed 0.97"}, {"fast.wav", "IN OUT speed 1.03"},
        {"quiet.wav", "IN OUT vol -30dB"}, {"noisy.wav", "-m -v 1 IN -v 1 NOISE OUT"},
        {"22050.wav", "IN -r 22050 OUT"},  {"48000.wav", "IN -r 48000 OUT"},
        {"tape.flac", "IN OUT"},           {"tape.ogg", "IN OUT"},
        {"tape16.aiff", "IN -b 16 OUT"},   {"tape24.aiff", "IN -b 24 OUT"},
        {"inverted.wav", "IN OUT vol -1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // NOISE is filled in first, and the result then passes through the IN and OUT replacement.
        const auto file = converted(c.name, juce::String(c.sox).replace("NOISE", quoted(noise)));
        const auto decoded = tapetest::decodeFile(file);
        ASSERT_TRUE(decoded.decoded) << decoded.message;
        EXPECT_TRUE(sameprograms(decoded.image, image));
    }
}

TEST_F(TapeRealAudio, A24BitWavIsRefusedWhileTheSameAudioDecodesAsFlacOrAiff)
{
    // The wavpcm type makes sox write the plain PCM format tag, so the refusal is about the 24
    // bits and not about the tag.
    const auto wav24 = converted("tape24.wav", "IN -b 24 -t wavpcm OUT");
    const auto refused = tapetest::decodeFile(wav24);
    EXPECT_FALSE(refused.decoded);
    EXPECT_EQ(refused.message,
              "The file could not be decoded as an RER2000 tape dump.\n(only 16-bit PCM WAV is supported)");

    for (const char* target : {"again24.flac", "again24.aiff"})
    {
        const auto file = folder.file(target);
        // Converts the refused file itself, so the audio is the same and just the container
        // differs.
        tapetest::sox(quoted(wav24) + " " + quoted(file));
        const auto decoded = tapetest::decodeFile(file);
        ASSERT_TRUE(decoded.decoded) << target << ": " << decoded.message;
        EXPECT_TRUE(sameprograms(decoded.image, image)) << target;
    }
}

TEST_F(TapeRealAudio, FailuresNameTheirReason)
{
    // Bytes 20 and 21 hold the format tag, low byte first, so the header now says 0xFFFE while the
    // samples stay as they were.
    auto extensible = tapetest::readFile(tape);
    static_cast<std::uint8_t*>(extensible.getData())[20] = 0xFE;
    static_cast<std::uint8_t*>(extensible.getData())[21] = 0xFF;

    auto freq37 = image;
    freq37.bytes[1] = 37;
    auto fifteenNames = image;
    // Names are 10 bytes without a terminator. 15 of the 64 programs get a readable one, which is
    // still too few for the decoder.
    for (int p = 0; p < 64; ++p)
        std::memcpy(fifteenNames.bytes.data() + RerBankImage::nameOffset(p),
                    p < 15 ? "FLUTE SOLO" : "7777777777", 10);

    struct Case
    {
        const char* what;
        juce::File file;
        const char* reason; // none: the file could not be read at all
    };
    // The table creates all files before the loop starts. The two opposite channels cancel when
    // summed. The M4A text is split in two because the f of "ftyp" would otherwise be read as part
    // of the hex escape, and its length of 12 is given because it starts with zero bytes.
    const Case cases[] = {
        {"stereo channels in opposite phase", converted("opposite.wav", "IN OUT remix 1 1i"),
         "could not decode FSK stream"},
        {"format tag 0xFFFE", folder.write("extensible.wav", extensible), "only PCM WAV is supported"},
        {"0.4 s", converted("short.wav", "IN OUT trim 0 0.4"), "WAV too short for a full tape dump"},
        {"500-sample AIFF", converted("short.aiff", "IN OUT trim 0 500s"),
         "PCM too short or sample rate too low"},
        {"FREQ byte 37", folder.write("freq37.wav", tapetest::encodeToWav(freq37)),
         "invalid first-patch FREQ byte"},
        {"15 readable names", folder.write("names.wav", tapetest::encodeToWav(fifteenNames)),
         "too few patch names at fixed layout"},
        {"unsupported data",
         folder.write("tape.m4a", juce::MemoryBlock("\0\0\0\x20"
                                                    "ftypM4A ",
                                                    12)),
         "unsupported audio format"},
        {"empty file", folder.write("empty.wav", {}), nullptr},
    };
    for (const auto& c : cases)
    {
        // Makes sure that the file was created, so that the message checked below is about its
        // contents.
        ASSERT_TRUE(c.file.existsAsFile()) << c.what;
        const auto decoded = tapetest::decodeFile(c.file);
        EXPECT_FALSE(decoded.decoded) << c.what;
        const juce::String expected =
            c.reason == nullptr
                ? juce::String("Could not read the selected file.")
                : "The file could not be decoded as an RER2000 tape dump.\n(" + juce::String(c.reason) + ")";
        EXPECT_EQ(decoded.message, expected) << c.what;
    }
    EXPECT_EQ(decodeTapeDump(nullptr, 0).title, "Failed to import RER tape");
}

TEST_F(TapeRealAudio, AFileChangedWhileItIsReadEndsWithItsReason)
{
    // The WAV parser's path and each of the framework readers' end with the
    // same reason, and soon: nothing is left waiting for data that never
    // comes.
    const auto larger = converted("larger.wav", "IN OUT pad 0 10");
    for (const char* name : {"changed.wav", "changed.flac", "changed.aiff", "changed.ogg"})
    {
        for (const auto change : {Change::cutShort, Change::replacedByALargerFile, Change::readsFail})
        {
            SCOPED_TRACE(juce::String(name) + ", change " + juce::String(static_cast<int>(change)));
            // Written anew for each change, since the previous turn has cut or replaced the file.
            const auto file = converted(name, "IN OUT");
            FileChangedWhileRead in(file, change, larger);
            const auto decoded = decodeTapeDump(in);
            // Without this, a decoder that gave up before the first quarter could pass without
            // meeting the change.
            EXPECT_TRUE(in.isChanged());
            EXPECT_FALSE(decoded.decoded);
            EXPECT_EQ(decoded.message,
                      "The file could not be decoded as an RER2000 tape dump.\n(could not read audio data)");
        }
    }
}

TEST_F(TapeRealAudio, MinimodemReadsOurDumpsAndWeReadItsOwn)
{
    juce::MemoryBlock received;
    ASSERT_EQ(tapetest::runShell("minimodem --rx -q -f " + quoted(tape) + " " + minimodemSettings, &received),
              0);
    // minimodem hears the trailer as ordinary data, so the 64 bytes of 0x55 follow the image.
    juce::MemoryBlock expected(image.bytes.data(), image.bytes.size());
    expected.append(std::string(64, '\x55').data(), 64);
    EXPECT_EQ(received, expected);

    // minimodem's transmission starts with a short leader of its own; a few
    // seconds of the high tone before it make a leader like the module's.
    const auto imageFile = folder.write("image.bin", {image.bytes.data(), image.bytes.size()});
    const auto sent = folder.file("minimodem.wav");
    ASSERT_EQ(tapetest::runShell("minimodem --tx -q -R 44100 -f " + quoted(sent) + " " + minimodemSettings +
                                 " < " + quoted(imageFile)),
              0);
    const auto leader = folder.file("leader.wav");
    // Three seconds are enough here, against the 396000 samples, about 9 seconds, of the encoder's
    // own leader.
    tapetest::sox("-n -r 44100 -b 16 -c 1 " + quoted(leader) + " synth 3 sine 2004.545 vol 0.5");
    const auto combined = folder.file("combined.wav");
    // sox joins its inputs in the order given, so the leader must come first. The output is set to
    // 16 bits because the importer refuses other WAV depths.
    tapetest::sox(quoted(leader) + " " + quoted(sent) + " -b 16 " + quoted(combined));

    // Decoding must work with and without the added leader. Neither file has the 0x55 trailer, as
    // image.bin holds the image alone.
    for (const auto& file : {combined, sent})
    {
        const auto decoded = tapetest::decodeFile(file);
        ASSERT_TRUE(decoded.decoded) << file.getFileName() << ": " << decoded.message;
        EXPECT_EQ(decoded.image.bytes, image.bytes) << file.getFileName();
    }
}
