/*
 * Checks the tape encoder at three levels: the tone and byte writers, the blocking run that fills
 * a whole WAV, and the worker run that reports through the message thread. The blocking tests
 * compare samples with ideal sine waves and pin down the sequence of progress values, which the
 * worker tests then rely on for their call counts. Tests that start a worker must pump messages,
 * since the callbacks arrive that way and write to locals of the test. Quitting needs a process of
 * its own and is left to a probe program.
 */
#include "programfiles/tape/TapeEncoder.h"
#include "programfiles/tape/TapeSignal.h"
#include "tests/programfiles/TapeTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProbeProcess.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace vlm::tape;

namespace
{
// 396000 leader samples, 5505 image bytes and 64 trailer bytes at 748 samples each (4165612), and
// 22000 tail samples add up to 4583612.
constexpr size_t totalSamples = 4583612;
// The 44 header bytes plus two bytes for each of the 4583612 samples.
constexpr size_t wavSize = 9167268;
constexpr int leaderSamples = 18000 * 22;

// Needs a block of at least 44 bytes, because the subtraction is unsigned and would wrap below
// that. Callers check the size first.
std::vector<std::int16_t> samplesOf(const juce::MemoryBlock& wav)
{
    std::vector<std::int16_t> samples((wav.getSize() - 44) / 2);
    const auto* bytes = static_cast<const std::uint8_t*>(wav.getData()) + 44;
    // Joins little-endian byte pairs whatever the host's byte order. The cast brings back the
    // sign: 0x98, 0xF0 gives 0xF098, or 61592, which becomes -3944.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return samples;
}

/** The ideal sample k of a cycle of n samples at amplitude a. */
int ideal(int k, int n, double a)
{
    // The minus sign makes each cycle go down first, so a flipped polarity in the encoder would
    // fail the comparisons.
    return static_cast<int>(std::lround(-a * std::sin(2.0 * juce::MathConstants<double>::pi * k / n)));
}

/** Whether the 44 samples from `at` are the given bit (±1 for the rounding of
    a running phase). */
bool isBit(const std::vector<std::int16_t>& samples, size_t at, bool one)
{
    // Indexing is unchecked, so `at` must leave 44 samples in the vector.
    for (int k = 0; k < 44; ++k)
    {
        // A one is two cycles of 22 samples, a zero is one cycle of 44. They differ clearly at k =
        // 11, where a one is back at 0 and a zero is at -26000.
        const int expected = one ? ideal(k % 22, 22, 26000.0) : ideal(k, 44, 26000.0);
        if (std::abs(samples[at + static_cast<size_t>(k)] - expected) > 1)
            return false;
    }
    return true;
}

using tapetest::pumpUntil;

/** Pumps until the worker has let go of its image and every call it posted
    has been delivered. */
void pumpUntilWorkerGone(const std::shared_ptr<const RerBankImage>& image)
{
    // The caller must hold the one remaining reference, or the count never drops to 1. Callbacks
    // that capture a test's locals must have run before those locals go, hence the flush that
    // follows.
    ASSERT_TRUE(pumpUntil([&] { return image.use_count() == 1; }));
    // Its last post came before it let go.
    vlm::test::flushMessages();
}
} // namespace

TEST(TapeEncoder, WritesTheWholeDumpAsOne44kHzMonoWav)
{
    const auto image = tapetest::variedImage();
    const auto wav = tapetest::encodeToWav(image);
    ASSERT_EQ(wav.getSize(), wavSize);

    // Both sizes are little-endian: 0x008BE19C is 9167260, the file without its first 8 bytes, and
    // 0x008BE178 is 9167224, the sample bytes alone. The rate 0xAC44 is 44100 and the byte rate
    // 0x15888 is 88200.
    const std::uint8_t header[44] = {'R', 'I', 'F',  'F',  0x9C, 0xE1, 0x8B, 0x00, 'W',  'A',  'V',
                                     'E', 'f', 'm',  't',  ' ',  16,   0,    0,    0,    1,    0,
                                     1,   0,   0x44, 0xAC, 0,    0,    0x88, 0x58, 0x01, 0,    2,
                                     0,   16,  0,    'd',  'a',  't',  'a',  0x78, 0xE1, 0x8B, 0x00};
    EXPECT_EQ(std::memcmp(wav.getData(), header, sizeof(header)), 0);

    const auto samples = samplesOf(wav);
    ASSERT_EQ(samples.size(), totalSamples);
    // The first samples of a 22-sample cycle at amplitude 14000: sample 1 is -14000 * sin(2 * pi /
    // 22), rounded to -3944.
    EXPECT_EQ(samples[0], 0);
    EXPECT_EQ(samples[1], -3944);
    EXPECT_EQ(samples[2], -7569);

    // Leader and tail at the quieter level.
    for (size_t i = 0; i < leaderSamples; i += 97)
        EXPECT_NEAR(samples[i], ideal(static_cast<int>(i % 22), 22, 14000.0), 1) << i;
    // Using i % 22 as the phase works here because the leader and every 748-sample frame are whole
    // multiples of 22 samples. The step of 97 shares no factor with 22, so the loop visits all 22
    // positions of the cycle.
    for (size_t i = totalSamples - 22000; i < totalSamples; i += 97)
        EXPECT_NEAR(samples[i], ideal(static_cast<int>(i % 22), 22, 14000.0), 1) << i;

    // Reading the frames back bit by bit from the ideal waveforms: start bit,
    // data bits from the least significant, eight stop bits, and the phase
    // carried across every bit so that each one starts at zero.
    size_t at = leaderSamples;
    // Checks one frame at `at` and moves on to the next, so the calls must follow the order of the
    // bytes on the tape.
    const auto frame = [&](std::uint8_t value)
    {
        bool ok = isBit(samples, at, false);
        // Bit 0 of the value sits in slot 1, right after the start bit. For 0x55 the slots 1 to 8
        // read 1, 0, 1, 0, 1, 0, 1, 0.
        for (int bit = 0; bit < 8; ++bit)
            ok = ok && isBit(samples, at + 44 * static_cast<size_t>(bit + 1), ((value >> bit) & 1) != 0);
        for (int bit = 9; bit < 17; ++bit)
            ok = ok && isBit(samples, at + 44 * static_cast<size_t>(bit), true);
        // 17 slots of 44 samples: one start bit, eight data bits and eight stop bits.
        at += 748;
        return ok;
    };
    for (size_t i = 0; i < image.bytes.size(); ++i)
        ASSERT_TRUE(frame(image.bytes[i])) << "image byte " << i;
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(frame(0x55)) << "trailer byte " << i;
    // 396000 + 5569 * 748 is 4561612, so the tail begins right after the last trailer frame with
    // no gap.
    EXPECT_EQ(at, totalSamples - 22000);
}

TEST(TapeEncoder, ToneCyclesContinueOneRunningPhase)
{
    std::vector<std::int16_t> samples;
    double phase = 0.0;
    // Zero cycles must add nothing and leave the phase alone.
    appendToneCycles(samples, phase, 22, 0, 14000.0);
    EXPECT_TRUE(samples.empty());
    EXPECT_EQ(phase, 0.0);

    appendToneCycles(samples, phase, 22, 1, 14000.0);
    appendToneCycles(samples, phase, 44, 1, 14000.0);
    ASSERT_EQ(samples.size(), 66u);
    EXPECT_EQ(samples[22], 0); // the 44-sample cycle starts where the 22-sample one ended
    EXPECT_LT(samples[23], 0);
    // The remainder accepts a phase that has been wrapped as well as one that has grown to a
    // multiple of two pi.
    EXPECT_NEAR(std::remainder(phase, 2.0 * juce::MathConstants<double>::pi), 0.0, 1e-9);

    std::vector<std::int16_t> frame;
    double framePhase = 0.0;
    appendTapeByte(frame, framePhase, 0x01);
    EXPECT_EQ(frame.size(), 748u);
}

TEST(TapeEncoder, ReportsProgressAtItsFixedPointsIntoAReservedBuffer)
{
    const auto image = tapetest::variedImage();
    const std::atomic<bool> cancel{false};
    std::vector<double> values;
    // Room for more than the 266 reports, so that push_back does not allocate inside the counted
    // scope below.
    values.reserve(1000);
    TapeEncodeResult result;
    long allocations = 0;
    {
        const AllocationCounter counter;
        result = encodeTapeWavBlocking(image, cancel, [&](double v) { values.push_back(v); });
        allocations = counter.count();
    }
    ASSERT_TRUE(result.success);
    EXPECT_FALSE(result.cancelled);

    // 90 leader chunks, image bytes 0, 32, ... 5504 and the last again, the
    // trailer, the tail.
    ASSERT_EQ(values.size(), 90u + 173u + 1u + 1u + 1u);
    // Progress counts 18000 leader cycles, 5505 image bytes, 64 trailer bytes and 1000 tail
    // cycles, 24569 steps in all. A leader chunk is 200 cycles.
    EXPECT_DOUBLE_EQ(values[0], 200.0 / 24569.0);
    EXPECT_DOUBLE_EQ(values[89], 18000.0 / 24569.0);
    EXPECT_DOUBLE_EQ(values[90], 18001.0 / 24569.0);
    EXPECT_DOUBLE_EQ(values[91], 18033.0 / 24569.0);
    // Byte 5504 is a multiple of 32 and also the last byte, so it is reported for both reasons and
    // 18000 + 5505 appears twice.
    EXPECT_DOUBLE_EQ(values[262], 23505.0 / 24569.0);
    EXPECT_DOUBLE_EQ(values[263], 23505.0 / 24569.0);
    EXPECT_DOUBLE_EQ(values[264], 23569.0 / 24569.0);
    EXPECT_DOUBLE_EQ(values[265], 1.0);

    // The sample buffer and the shared WAV's owner: the buffer never grows
    // while it is filled.
    EXPECT_LE(allocations, 3);
}

TEST(TapeEncoder, CancellingEndsTheRunWithoutAFileOrAMessage)
{
    const auto image = tapetest::variedImage();
    struct Case
    {
        const char* where;
        double cancelAtProgress;
    };
    // One point in each stage of the run. The last one sets the flag during the final report, when
    // all samples exist, and the run must still count as cancelled.
    const Case cases[] = {{"leader", 200.0 / 24569.0},
                          {"data", 18001.0 / 24569.0},
                          {"trailer", 23505.0 / 24569.0},
                          {"after the tail", 1.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        std::atomic<bool> cancel{false};
        double lastProgress = 0.0;
        const auto result = encodeTapeWavBlocking(image, cancel,
                                                  [&](double v)
                                                  {
                                                      lastProgress = v;
                                                      if (v >= c.cancelAtProgress)
                                                          cancel = true;
                                                  });
        EXPECT_TRUE(result.cancelled);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.wav, nullptr);
        EXPECT_DOUBLE_EQ(lastProgress, c.cancelAtProgress); // stopped at the next check

        const tapetest::TemporaryFolder folder;
        const auto target = folder.file("tape.wav");
        const auto outcome = saveEncodedTape(result, target);
        EXPECT_EQ(outcome.kind, TapeExportOutcome::Kind::cancelled);
        EXPECT_TRUE(outcome.title.isEmpty());
        EXPECT_TRUE(outcome.message.isEmpty());
        EXPECT_FALSE(target.exists());
        EXPECT_EQ(target.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    }
}

TEST(TapeEncoder, RunsOnAWorkerAndReportsOnTheMessageThread)
{
    auto image = std::make_shared<const RerBankImage>(tapetest::variedImage());
    auto cancel = std::make_shared<std::atomic<bool>>(false);

    std::vector<double> progress;
    bool everyCallOnMessageThread = true;
    std::optional<TapeEncodeResult> finished;
    encodeTapeWav(
        image, cancel,
        [&](double v)
        {
            // Accumulates with &=, so one call on a wrong thread is enough to fail the check after
            // the run.
            everyCallOnMessageThread &= juce::MessageManager::getInstance()->isThisTheMessageThread();
            progress.push_back(v);
        },
        [&](TapeEncodeResult r)
        {
            everyCallOnMessageThread &= juce::MessageManager::getInstance()->isThisTheMessageThread();
            finished = std::move(r);
        });
    ASSERT_TRUE(pumpUntil([&] { return finished.has_value(); }));

    EXPECT_TRUE(everyCallOnMessageThread);
    ASSERT_EQ(progress.size(), 266u);
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    ASSERT_TRUE(finished->success);
    ASSERT_NE(finished->wav, nullptr);
    // The worker's WAV must match the blocking encoder's byte for byte.
    EXPECT_EQ(*finished->wav, tapetest::encodeToWav(*image));

    const tapetest::TemporaryFolder folder;
    // The target already exists with other contents, so the save has to replace it.
    const auto target = folder.write("RER2000 0-63.wav", juce::MemoryBlock("old", 3));
    const auto outcome = saveEncodedTape(*finished, target);
    EXPECT_EQ(outcome.kind, TapeExportOutcome::Kind::written);
    EXPECT_EQ(tapetest::readFile(target), *finished->wav);
    EXPECT_EQ(folder.file("").getNumberOfChildFiles(juce::File::findFilesAndDirectories),
              1); // no temporary left

    const auto nowhere = folder.file("missing folder").getChildFile("tape.wav");
    const auto failed = saveEncodedTape(*finished, nowhere);
    EXPECT_EQ(failed.kind, TapeExportOutcome::Kind::failed);
    EXPECT_EQ(failed.title, "Error");
    EXPECT_EQ(failed.message, "Could not encode RER tape data. Please try again.");
    // A default result is neither successful nor cancelled, and is treated as a failure with the
    // same message.
    EXPECT_EQ(saveEncodedTape(TapeEncodeResult{}, target).message, failed.message);
}

TEST(TapeEncoder, CancelFromTheProgressDialogStopsTheWorker)
{
    auto image = std::make_shared<const RerBankImage>(tapetest::variedImage());
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    std::optional<TapeEncodeResult> finished;
    // The flag is kept once set. The first report above 0.8 is that of image byte 1664, at 19665 /
    // 24569, or about 0.8004.
    encodeTapeWav(
        image, cancel, [&](double v) { *cancel = *cancel || v > 0.8; },
        [&](TapeEncodeResult r) { finished = std::move(r); });
    ASSERT_TRUE(pumpUntil([&] { return finished.has_value(); }));
    EXPECT_TRUE(finished->cancelled);
    EXPECT_FALSE(finished->success);
    pumpUntilWorkerGone(image);
}

namespace
{
/** Stands in for the program list and its progress dialog: it asks for an
    export and may be gone before the answers come. */
struct Requester
{
    int progressCalls = 0;
    JUCE_DECLARE_WEAK_REFERENCEABLE(Requester)
};
} // namespace

TEST(TapeEncoder, TheRequesterMayGoAwayWhileTheWorkerRuns)
{
    for (const bool atOnce : {true, false})
    {
        SCOPED_TRACE(atOnce ? "destroyed at once" : "destroyed on its first progress call");
        auto image = std::make_shared<const RerBankImage>(tapetest::variedImage());
        auto requester = std::make_unique<Requester>();
        juce::WeakReference<Requester> weak(requester.get());
        int callsAfterDestruction = 0;

        encodeTapeWav(
            image, std::make_shared<std::atomic<bool>>(false),
            [weak, &requester, &callsAfterDestruction](double)
            {
                if (auto* r = weak.get())
                {
                    // The count comes before the reset, since the reset destroys the object that r
                    // points to.
                    ++r->progressCalls;
                    requester.reset();
                }
                else
                {
                    ++callsAfterDestruction;
                }
            },
            [weak, &callsAfterDestruction](TapeEncodeResult)
            {
                if (weak.get() == nullptr)
                    ++callsAfterDestruction;
            });
        // No message has been pumped yet, so the requester is gone before the first callback can
        // run.
        if (atOnce)
            requester.reset();

        // The callbacks hold references to locals of this loop turn, so the turn must not end
        // while calls are still queued.
        pumpUntilWorkerGone(image);
        EXPECT_EQ(requester, nullptr);
        // 266 progress calls and one result make 267. In the second case the first progress call
        // still finds the requester alive, which leaves 266.
        EXPECT_EQ(callsAfterDestruction, atOnce ? 267 : 266);
    }
}

TEST(TapeEncoder, QuittingWhileTheWorkerRunsIsSafe)
{
    const juce::File probe(VLM_TAPE_QUIT_PROBE);
    ASSERT_TRUE(probe.existsAsFile());
    for (const char* mode : {"shutdown", "exit"})
    {
        SCOPED_TRACE(mode);
        const auto output = vlm::test::runProbe(probe, mode);
        // The probe prints this before its two modes part, so the line shows that the worker still
        // held the image after the message manager had gone.
        EXPECT_TRUE(output.contains("worker was running when the application quit")) << output;
    }
}
