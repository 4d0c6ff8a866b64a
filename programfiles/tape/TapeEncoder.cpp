/*
 * Builds the whole tape signal in memory as 16-bit samples, in the order leader tone, image bytes,
 * trailer bytes, tail tone, and then wraps it as a WAV. One phase variable passes through every
 * append call, so each tone picks up at the point of the wave where the one before it stopped.
 * encodeTapeWav hands this blocking run to a tape job and keeps the image and the cancel flag
 * alive for it. saveEncodedTape turns the result into a written file, an error to show, or
 * nothing.
 */
#include "programfiles/tape/TapeEncoder.h"

#include "programfiles/SafeFileReplacement.h"
#include "programfiles/tape/TapeSignal.h"
#include "programfiles/tape/TapeWavFile.h"
#include "programfiles/tape/TapeWorker.h"

#include <algorithm>
#include <vector>

namespace vlm::tape
{
namespace
{
/** Room for 109 s of audio, a little more than a whole dump, so the buffer
    never grows while it is filled. */
constexpr size_t reservedSamples = static_cast<size_t>(TapeSignal::sampleRate) * 109;

constexpr int leaderChunkCycles = 200;
constexpr int bytesPerProgressStep = 32;

/** Progress counts leader and tail cycles and byte frames alike. */
constexpr int progressUnits =
    TapeSignal::leaderCycles + RerBankImage::size + TapeSignal::trailerBytes + TapeSignal::tailCycles;

} // namespace

TapeEncodeResult encodeTapeWavBlocking(const RerBankImage& image, const std::atomic<bool>& cancel,
                                       const std::function<void(double)>& progress)
{
    TapeEncodeResult result;
    int count = 0;
    const auto report = [&]
    {
        if (progress)
            progress(std::min(static_cast<double>(count) / progressUnits, 1.0));
    };
    // Stores the flag in the result as it reads it, so an early return already carries cancelled,
    // with success still false and wav null.
    const auto cancelled = [&]
    {
        result.cancelled = cancel.load();
        return result.cancelled;
    };

    std::vector<std::int16_t> samples;
    samples.reserve(reservedSamples);
    double phase = 0.0;

    for (int done = 0; done < TapeSignal::leaderCycles; done += leaderChunkCycles)
    {
        if (cancelled())
            return result;
        const int cycles = std::min(leaderChunkCycles, TapeSignal::leaderCycles - done);
        appendToneCycles(samples, phase, TapeSignal::highToneCycle, cycles, TapeSignal::toneAmplitude);
        count += cycles;
        report();
    }

    for (int i = 0; i < RerBankImage::size; ++i)
    {
        if (cancelled())
            return result;
        appendTapeByte(samples, phase, image.bytes[static_cast<size_t>(i)]);
        ++count;
        // i starts at 0, so this reports after bytes 1, 33, 65 and so on; the call below the loop
        // covers the last byte.
        if (i % bytesPerProgressStep == 0)
            report();
    }
    report();

    for (int i = 0; i < TapeSignal::trailerBytes; ++i)
    {
        if (cancelled())
            return result;
        appendTapeByte(samples, phase, TapeSignal::trailerValue);
        ++count;
    }
    report();

    if (cancelled())
        return result;
    appendToneCycles(samples, phase, TapeSignal::highToneCycle, TapeSignal::tailCycles,
                     TapeSignal::toneAmplitude);
    count += TapeSignal::tailCycles;
    report();

    // The last look at the flag: a cancel that comes while the WAV is being built goes unnoticed
    // here, and the run ends as a success.
    if (cancelled())
        return result;
    result.wav = std::make_shared<const juce::MemoryBlock>(makeTapeWav(samples));
    result.success = true;
    return result;
}

void encodeTapeWav(std::shared_ptr<const RerBankImage> image, std::shared_ptr<std::atomic<bool>> cancel,
                   std::function<void(double)> onProgress, std::function<void(TapeEncodeResult)> onFinished)
{
    // The empty result is neither cancelled nor successful, so saveEncodedTape treats it as a
    // failure. It is posted, not called here, so the callback runs on the message thread as after
    // a real run.
    if (image == nullptr)
    {
        postToMessageThread([finished = std::move(onFinished)]
                            {
                                if (finished)
                                    finished({});
                            });
        return;
    }
    // The worker dereferences the flag, so a caller that passes none gets one that stays false.
    if (cancel == nullptr)
        cancel = std::make_shared<std::atomic<bool>>(false);
    runTapeJob<TapeEncodeResult>(
        [image = std::move(image), cancel = std::move(cancel)](const std::function<void(double)>& progress)
        { return encodeTapeWavBlocking(*image, *cancel, progress); },
        std::move(onProgress), std::move(onFinished));
}

TapeExportOutcome saveEncodedTape(const TapeEncodeResult& result, const juce::File& target)
{
    // Must come before the success test: a cancelled run also has success false and would
    // otherwise show the error.
    if (result.cancelled)
        return {};

    const TapeExportOutcome failure{TapeExportOutcome::Kind::failed, "Error",
                                    "Could not encode RER tape data. Please try again."};
    if (!result.success || result.wav == nullptr || result.wav->getSize() == 0)
        return failure;
    if (!programfiles::writeFileThroughTemporary(target, *result.wav))
        return failure;
    return {TapeExportOutcome::Kind::written, {}, {}};
}
} // namespace vlm::tape
