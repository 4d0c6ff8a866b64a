/*
 * Takes tape signals through the decoder at three levels: samples with decodeTapeBank, the bytes
 * of an audio file with decodeTapeDump, and a stream opened on a worker with
 * decodeTapeDumpInBackground. Signals come from the encoder or from tapeSignal, which can vary the
 * leader and put bytes before the image. The tests of scoreTapeBank and validateTapeBank use
 * hand-made images without audio. The remaining tests watch progress, cancellation, the threads of
 * the callbacks and the size of memory blocks, and some of them need sox.
 */
#include "programfiles/tape/TapeDecoder.h"
#include "engine/ProgramRecordLimits.h"
#include "programfiles/tape/TapeAudioReader.h"
#include "programfiles/tape/TapeBankScore.h"
#include "programfiles/tape/TapeImport.h"
#include "programfiles/tape/TapeSignal.h"
#include "programfiles/tape/TapeWavFile.h"
#include "tests/programfiles/TapeTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <vector>

using namespace vlm::tape;

namespace
{
/** A dump with a leader of the given length and extra bytes before the image. */
std::vector<std::int16_t> tapeSignal(const RerBankImage& image, int leaderCycles,
                                     const std::vector<std::uint8_t>& before = {})
{
    std::vector<std::int16_t> samples;
    // One phase runs through all the calls, so that the tone continues across the joints between
    // leader, bytes and trailer instead of starting afresh.
    double phase = 0.0;
    appendToneCycles(samples, phase, 22, leaderCycles, TapeSignal::toneAmplitude);
    for (const auto byte : before)
        appendTapeByte(samples, phase, byte);
    for (const auto byte : image.bytes)
        appendTapeByte(samples, phase, byte);
    // The 64 bytes of 0x55 are the trailer that follows the patches. Read as text they are the
    // letter U, which is why validateTapeBank has to recognise them among the names.
    for (int i = 0; i < 64; ++i)
        appendTapeByte(samples, phase, 0x55);
    // The closing tone gives the last bytes something to be followed by: 1000 cycles of 22 samples
    // are about half a second at 44100 Hz.
    appendToneCycles(samples, phase, 22, 1000, TapeSignal::toneAmplitude);
    return samples;
}

struct Decode
{
    bool ok;
    RerBankImage image;
    juce::String error;
};

// Works on samples directly, so a failure here is the decoder's and not the audio reader's. The
// default rate is the one at which a 22-sample cycle lasts 499 microseconds.
Decode decode(const std::vector<std::int16_t>& samples, int rate = 44100, TapeDecoderSettings settings = {})
{
    Decode d{};
    d.ok = decodeTapeBank(samples.data(), samples.size(), rate, d.image, settings, d.error);
    return d;
}

// The signals of tapeSignal go through this before they are decoded, which puts the rising
// crossings at the cycle starts.
std::vector<std::int16_t> negated(std::vector<std::int16_t> samples)
{
    for (auto& s : samples)
        s = static_cast<std::int16_t>(-s);
    return samples;
}

/** An image of programs at their defaults, with names. */
RerBankImage defaultProgramsImage()
{
    ProgramBank bank;
    for (size_t p = 0; p < bank.size(); ++p)
    {
        bank[p] = ProgramRecordLimits::defaultRecord();
        bank[p].setName(("INIT " + std::to_string(p)).c_str());
    }
    // The current program is bank[0] unchanged, so the image holds just the stored programs 0 to
    // 63.
    return buildRerBankImage(bank, bank[0], 0, 0);
}

void setName(RerBankImage& image, int p, const char* name)
{
    // Copies exactly ten bytes without a terminator, so the name must have at least ten
    // characters; shorter ones are padded with spaces by the caller.
    std::memcpy(image.bytes.data() + RerBankImage::nameOffset(p), name, 10);
}

/** An image whose names are all unreadable (no letter), without keywords. */
RerBankImage imageWithoutNames()
{
    RerBankImage image;
    image.bytes[0] = 0xAA;
    // 12 is the FREQ byte for 0, as export adds 12. The score gives its marker points only with
    // this value in byte 1, so tests that expect the 30 points depend on it.
    image.bytes[1] = 12;
    for (int p = 0; p < 64; ++p)
        setName(image, p, "1234567890");
    return image;
}
} // namespace

TEST(TapeDecoder, TheEncodersDumpDecodesToTheExportedImageInEitherPolarity)
{
    const auto image = tapetest::variedImage();
    const auto wav = tapetest::encodeToWav(image);
    // With default settings the decoder must find the polarity itself: the dump decodes as it was
    // encoded and also when negated below.
    const auto decoded = decodeTapeDump(wav.getData(), wav.getSize());
    ASSERT_TRUE(decoded.decoded) << decoded.message;
    EXPECT_EQ(decoded.image.bytes, image.bytes);

    TapeAudio audio;
    juce::String error;
    ASSERT_TRUE(parseWavPcm16(wav.getData(), wav.getSize(), audio, error));
    const auto flipped = decode(negated(audio.samples));
    ASSERT_TRUE(flipped.ok) << flipped.error;
    EXPECT_EQ(flipped.image.bytes, image.bytes);

    // The encoder's rising crossings fall at its cycle starts only once the
    // signal is inverted; read as it is, a change of tone measures 33 samples
    // and the bits are lost.
    TapeDecoderSettings normalOnly;
    normalOnly.polarity = 1;
    EXPECT_FALSE(decode(audio.samples, 44100, normalOnly).ok);
    TapeDecoderSettings invertedOnly;
    invertedOnly.polarity = 2;
    EXPECT_EQ(decode(audio.samples, 44100, invertedOnly).image.bytes, image.bytes);

    // The dump must read the same when two stop bits are demanded of every byte.
    TapeDecoderSettings twoStopBits;
    twoStopBits.stop_bits = 2;
    EXPECT_EQ(decode(audio.samples, 44100, twoStopBits).image.bytes, image.bytes);
}

TEST(TapeDecoder, AShortLeaderDecodesFromTheFirstPeriod)
{
    // OSC-2 FINE at its default -2 is the byte 0xFE in every patch: its seven
    // 1 bits and the stop bits look like leader to the start rule, which then
    // starts deep inside the data.
    const auto image = defaultProgramsImage();
    // With a leader of 20 cycles or just 1, there is almost no tone to lock on to, so the decode
    // can't rely on finding a long leader first.
    for (const int leader : {20, 1, 400})
    {
        SCOPED_TRACE(leader);
        const auto decoded = decode(negated(tapeSignal(image, leader)));
        ASSERT_TRUE(decoded.ok) << decoded.error;
        EXPECT_EQ(decoded.image.bytes, image.bytes);
    }
    const auto varied = tapetest::variedImage();
    EXPECT_EQ(decode(negated(tapeSignal(varied, 20))).image.bytes, varied.bytes);
}

TEST(TapeDecoder, FindsTheImageWithinTheFirstSeventeenAlignments)
{
    const auto image = tapetest::variedImage();
    // The 0xAA among the extra bytes is a false marker at offset 1. The image starts at offset 3,
    // so the decoder must not settle for the first marker it meets.
    const auto shifted = decode(negated(tapeSignal(image, 18000, {0x12, 0xAA, 0x34})));
    ASSERT_TRUE(shifted.ok) << shifted.error;
    EXPECT_EQ(shifted.image.bytes, image.bytes);

    // Sixteen bytes put the image at offset 16, the last of the alignments 0 to 16 that are tried.
    std::vector<std::uint8_t> sixteen(16, 0x00);
    EXPECT_EQ(decode(negated(tapeSignal(image, 18000, sixteen))).image.bytes, image.bytes);

    // With one more byte, the alignments tried all begin on a zero, so none shows the marker and
    // the message says so.
    std::vector<std::uint8_t> seventeen(17, 0x00);
    const auto tooFar = decode(negated(tapeSignal(image, 18000, seventeen)));
    EXPECT_FALSE(tooFar.ok);
    EXPECT_EQ(tooFar.error, "missing bank magic AA");
}

TEST(TapeDecoder, RefusesInputsAndSettingsItCannotWorkWith)
{
    const std::vector<std::int16_t> second(44100, 0);
    struct Case
    {
        size_t count;
        int rate;
        float threshold;
        int stopBits;
        const char* error;
    };
    // Each refusal sits next to its limit: 999 samples and 7999 Hz fail, while 1000 samples at
    // 8000 Hz get past that check and reach the ones for the settings. The last row has valid
    // settings and fails only because silence has no crossings to measure.
    const Case cases[] = {
        {999, 44100, 750.0f, 1, "PCM too short or sample rate too low"},
        {1000, 7999, 750.0f, 1, "PCM too short or sample rate too low"},
        {1000, 8000, 0.0f, 1, "period_threshold_us must be positive"},
        {1000, 8000, -750.0f, 1, "period_threshold_us must be positive"},
        {1000, 8000, 750.0f, 0, "stop_bits must be 1 or 2"},
        {1000, 8000, 750.0f, 3, "stop_bits must be 1 or 2"},
        {44100, 44100, 750.0f, 2, "could not decode FSK stream"},
    };
    for (const auto& c : cases)
    {
        RerBankImage image;
        juce::String error;
        TapeDecoderSettings settings;
        settings.period_threshold_us = c.threshold;
        settings.stop_bits = c.stopBits;
        EXPECT_FALSE(decodeTapeBank(second.data(), c.count, c.rate, image, settings, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(TapeBankScore, CountsTheMarkerKeywordsNamesAndPrintableBytes)
{
    RerBankImage empty;
    EXPECT_EQ(scoreTapeBank(empty.bytes.data()), 0);

    auto image = imageWithoutNames();
    // 30 for the marker; the 640 digits are printable: 32, capped at 40.
    EXPECT_EQ(scoreTapeBank(image.bytes.data()), 30 + 32);
    // The marker is still there, but without 12 behind it the 30 points are lost; the printable
    // bytes keep their 32.
    image.bytes[1] = 13;
    EXPECT_EQ(scoreTapeBank(image.bytes.data()), 32);

    image = imageWithoutNames();
    // These bytes lie among the parameters of patch 0, before its name at 76, so keywords count
    // anywhere in the image. Printable bytes are now 640 + 23 + 3 = 666, and 666 / 20 gives 33.
    // Five keywords at 50 each add 250, and the second SAX adds nothing but its printable bytes.
    std::memcpy(image.bytes.data() + 2, "FLUTETRUMPETSAXHORNBASS", 23); // each keyword once
    std::memcpy(image.bytes.data() + 30, "SAX", 3);                     // counted only once
    EXPECT_EQ(scoreTapeBank(image.bytes.data()), 30 + 5 * 50 + 33);

    image = imageWithoutNames();
    // A name that is printable throughout scores 6 if it starts with a letter and 4 if it starts
    // with a digit, plus 1 for each space. The third name scores nothing because of its 0x01,
    // which also lowers the printable bytes to 639, worth 31 points.
    setName(image, 0, "HELLO     ");    // letter first, five spaces
    setName(image, 1, "1 WORLD   ");    // digit first, four spaces
    setName(image, 2, "HELLO\x01    "); // not all printable
    EXPECT_EQ(scoreTapeBank(image.bytes.data()), 30 + (6 + 5) + (4 + 4) + 639 / 20);
}

TEST(TapeBankScore, AcceptsOnlyABelievableImage)
{
    // The first count names are readable and the rest stay digits, so the number of names can be
    // set right at the limit of 16.
    const auto withReadableNames = [](int count)
    {
        auto image = imageWithoutNames();
        for (int p = 0; p < count; ++p)
            setName(image, p, "ABCDEFGHIJ");
        return image;
    };
    struct Case
    {
        const char* what;
        RerBankImage image;
        int score;
        bool accepted;
        const char* error;
    };
    // The refused images have a single thing wrong, and the score of 1000 passed with them rules
    // out the score as the reason.
    auto noMarker = withReadableNames(64);
    noMarker.bytes[0] = 0xAB;
    auto freq37 = withReadableNames(64);
    freq37.bytes[1] = 37;
    // 36 is the highest FREQ byte, for the value 24, and must still pass.
    auto freq36 = withReadableNames(16);
    freq36.bytes[1] = 36;
    // A keyword makes up for a low score: the same 16 names need 80 points without one, but pass
    // with 0 points here.
    auto keyword = withReadableNames(16);
    setName(keyword, 20, "77 HORN 77");
    // A name of ten U is what trailer bytes look like. Counting stops there, so just the 10 names
    // before it count although 53 readable ones follow.
    auto trailerFirst = withReadableNames(64);
    setName(trailerFirst, 10, "UUUUUUUUUU");

    // The score is passed in rather than computed, which lets a case sit exactly on a limit, such
    // as 79 against 80.
    const Case cases[] = {
        {"no marker", noMarker, 1000, false, "missing bank magic AA"},
        {"FREQ byte 37", freq37, 1000, false, "invalid first-patch FREQ byte"},
        {"15 readable names", withReadableNames(15), 1000, false, "too few patch names at fixed layout"},
        {"names after the trailer do not count", trailerFirst, 1000, false,
         "too few patch names at fixed layout"},
        {"16 names, score 79", withReadableNames(16), 79, false, "low confidence decode score"},
        {"16 names, score 80", withReadableNames(16), 80, true, ""},
        {"16 names, FREQ 36", freq36, 80, true, ""},
        {"16 names and a keyword", keyword, 0, true, ""},
    };
    for (const auto& c : cases)
    {
        juce::String error;
        EXPECT_EQ(validateTapeBank(c.image, c.score, error), c.accepted) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(TapeDecoder, ADecodeReportsItsProgressAndStopsSoonAfterItIsCancelled)
{
    const auto image = tapetest::variedImage();
    const tapetest::TemporaryFolder folder;
    const auto wav = folder.write("tape.wav", tapetest::encodeToWav(image));
    tapetest::sox("'" + wav.getFullPathName() + "' '" + folder.file("tape.flac").getFullPathName() + "'");

    // The WAV parser's path and the framework readers'.
    for (const char* name : {"tape.wav", "tape.flac"})
    {
        SCOPED_TRACE(name);
        const auto bytes = tapetest::readFile(folder.file(name));
        std::vector<double> progress;
        // A flag that stays false shows that a control with a cancel flag doesn't disturb a normal
        // decode.
        const std::atomic<bool> never{false};
        const auto decoded = decodeTapeDump(bytes.getData(), bytes.getSize(),
                                            TapeJobControl(&never, [&](double v) { progress.push_back(v); }));
        ASSERT_TRUE(decoded.decoded) << decoded.message;
        EXPECT_EQ(decoded.image.bytes, image.bytes);
        ASSERT_GT(progress.size(), 100u);
        // Progress covers reading and decoding together, so it must not fall back when one stage
        // hands over to the next.
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_GE(progress.front(), 0.0);
        EXPECT_DOUBLE_EQ(progress.back(), 1.0);

        // Cancelled before it starts, early in the read and late in it.
        for (const double cancelAt : {-1.0, 0.1, 0.8})
        {
            SCOPED_TRACE(cancelAt);
            // For -1.0 the flag is already set when the decode starts, so no progress callback is
            // needed to cancel it.
            std::atomic<bool> cancel{cancelAt < 0.0};
            double last = 0.0;
            const auto stopped = decodeTapeDump(bytes.getData(), bytes.getSize(), TapeJobControl(&cancel, [&](double v) {
                                                    last = v;
                                                    if (v >= cancelAt)
                                                        cancel = true;
                                                }));
            EXPECT_TRUE(stopped.cancelled);
            EXPECT_FALSE(stopped.decoded);
            // A cancelled decode is not an error, and an empty message leaves nothing to show the
            // user.
            EXPECT_TRUE(stopped.message.isEmpty());
            // The last value reported may exceed the cancel point by less than 0.05, which bounds
            // how much work goes on after the flag is set. For the cancel at -1.0 the bound is
            // 0.05 itself.
            EXPECT_LT(last, std::max(cancelAt, 0.0) + 0.05) << "it stopped soon after";
        }
    }
}

TEST(TapeDecoder, NoRoomForTheSamplesEndsTheDecodeWithItsMessage)
{
    if (!AllocationCounter::canRefuse())
        GTEST_SKIP() << "this build cannot refuse an allocation";
    const auto wav = tapetest::encodeToWav(tapetest::variedImage());
    // Declared outside the block so that the result can be checked after the refusal has ended;
    // the test framework allocates memory too.
    TapeDumpDecode decoded;
    {
        // The limit of 16 KiB lets small allocations such as message strings through. The WAV is
        // encoded beforehand because it needs far larger blocks.
        const AllocationCounter refusing(16 << 10); // a block of samples takes 64 KiB
        decoded = decodeTapeDump(wav.getData(), wav.getSize());
    }
    EXPECT_FALSE(decoded.decoded);
    EXPECT_FALSE(decoded.cancelled);
    EXPECT_EQ(decoded.title, "Failed to import RER tape");
    EXPECT_EQ(decoded.message,
              "The file could not be decoded as an RER2000 tape dump.\n(not enough memory for the audio)");
}

TEST(TapeDecoder, NoAllocationGrowsWithTheAudiosLengthOrRate)
{
    if (!AllocationCounter::canRefuse())
        GTEST_SKIP() << "this build cannot refuse an allocation";
    // A dump, and five minutes of a quiet square wave at 288 kHz: 86 million
    // frames and a rising crossing every four of them in a 330 kB FLAC, read
    // and scanned to the end.
    const auto image = tapetest::variedImage();
    const tapetest::TemporaryFolder folder;
    const auto wav = folder.write("tape.wav", tapetest::encodeToWav(image));
    const auto tape = folder.file("tape.flac");
    const auto dense = folder.file("dense.flac");
    tapetest::sox("'" + wav.getFullPathName() + "' '" + tape.getFullPathName() + "'");
    // A 72000 Hz square wave at 288000 Hz has four frames per cycle. As 16-bit samples the 86.4
    // million frames would take about 173 MB, far over the limit below, if they were kept.
    tapetest::sox("-D -n -r 288000 -b 16 -c 1 '" + dense.getFullPathName() +
                  "' synth 300 square 72000 vol 0.01");

    const auto decodeWithin = [](const juce::File& file)
    {
        // Whatever grew with the audio would be one block: a dump's samples
        // alone take 9 MB.
        const auto bytes = tapetest::readFile(file);
        // The file is read before the limit of 1 MiB applies, so its own bytes are not held
        // against the decoder.
        const AllocationCounter refusing(1 << 20);
        return decodeTapeDump(bytes.getData(), bytes.getSize());
    };
    const auto decoded = decodeWithin(tape);
    EXPECT_TRUE(decoded.decoded) << decoded.message;
    EXPECT_EQ(decoded.image.bytes, image.bytes);

    // The message shows that the scan ran to its end and found no data, rather than stopping for
    // lack of memory.
    const auto noTape = decodeWithin(dense);
    EXPECT_FALSE(noTape.decoded);
    EXPECT_EQ(noTape.message,
              "The file could not be decoded as an RER2000 tape dump.\n(could not decode FSK stream)");
}

TEST(TapeDecoder, TheImportReadsAndDecodesOnAWorkerAndAnswersOnTheMessageThread)
{
    const auto image = tapetest::variedImage();
    const auto wav = tapetest::encodeToWav(image);
    // The last row is both unreadable and cancelled, and cancellation must win: the user who
    // cancelled should not be told that the file could not be read.
    const struct
    {
        const char* what;
        bool readable;
        bool cancelFirst;
        bool decoded, cancelled;
        const char* message;
    } cases[] = {
        {"a dump", true, false, true, false, ""},
        {"an unreadable file", false, false, false, false, "Could not read the selected file."},
        {"a cancelled decode", true, true, false, true, ""},
        {"cancelled while the file is opened", false, true, false, true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto cancel = std::make_shared<std::atomic<bool>>(c.cancelFirst);
        // Atomic because the opener sets it on the worker while this thread reads it. It starts as
        // true, so the test also fails if the opener is never called.
        std::atomic<bool> readOnMessageThread{true};
        std::vector<double> progress;
        // The plain variables here are written by callbacks that must arrive on the message
        // thread, which is the one running this test.
        bool everyCallOnMessageThread = true;
        std::optional<TapeDumpDecode> finished;
        decodeTapeDumpInBackground(
            [&, readable = c.readable](const TapeJobControl& control) -> std::unique_ptr<juce::InputStream>
            {
                readOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                EXPECT_EQ(control.isCancelled(), c.cancelFirst) << "the job's own flag";
                if (!readable)
                    return nullptr;
                // The stream keeps its own copy of the data, so it doesn't depend on how long wav
                // lives.
                return std::make_unique<juce::MemoryInputStream>(wav, true);
            },
            cancel,
            [&](double v)
            {
                everyCallOnMessageThread &= juce::MessageManager::getInstance()->isThisTheMessageThread();
                progress.push_back(v);
            },
            [&](TapeDumpDecode result)
            {
                everyCallOnMessageThread &= juce::MessageManager::getInstance()->isThisTheMessageThread();
                // A second answer would find the value already set.
                EXPECT_FALSE(finished.has_value()) << "one answer";
                finished = std::move(result);
            });
        // The callbacks can only arrive while messages are dispatched, so the test has to pump
        // them; blocking this thread would keep the answer from ever coming.
        ASSERT_TRUE(tapetest::pumpUntil([&] { return finished.has_value(); }));
        EXPECT_FALSE(readOnMessageThread);
        EXPECT_TRUE(everyCallOnMessageThread);
        EXPECT_EQ(finished->decoded, c.decoded);
        EXPECT_EQ(finished->cancelled, c.cancelled);
        EXPECT_EQ(finished->message, c.message);
        // Progress is required just for the completed decode, since the other cases may end before
        // anything is reported.
        if (c.decoded)
        {
            EXPECT_EQ(finished->image.bytes, image.bytes);
            ASSERT_FALSE(progress.empty());
            EXPECT_DOUBLE_EQ(progress.back(), 1.0);
        }
    }
}
