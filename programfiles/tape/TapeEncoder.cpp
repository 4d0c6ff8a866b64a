#include "programfiles/tape/TapeEncoder.h"

#include "programfiles/SafeFileReplacement.h"
#include "programfiles/tape/TapeSignal.h"
#include "programfiles/tape/TapeWavFile.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <new>
#include <system_error>
#include <thread>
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

/** Runs a call on the message thread, unless there is none any more. */
void postToMessageThread(std::function<void()> call)
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        juce::MessageManager::callAsync(std::move(call));
}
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

    if (cancelled())
        return result;
    result.wav = std::make_shared<const juce::MemoryBlock>(makeTapeWav(samples));
    result.success = true;
    return result;
}

void encodeTapeWav(std::shared_ptr<const RerBankImage> image, std::shared_ptr<std::atomic<bool>> cancel,
                   std::function<void(double)> onProgress, std::function<void(TapeEncodeResult)> onFinished)
{
    // The callbacks are shared with the posted calls, so that they are
    // released on the message thread after the last of them, not here.
    struct Callbacks
    {
        std::function<void(double)> progress;
        std::function<void(TapeEncodeResult)> finished;
    };
    auto callbacks = std::make_shared<Callbacks>(Callbacks{std::move(onProgress), std::move(onFinished)});

    if (cancel == nullptr)
        cancel = std::make_shared<std::atomic<bool>>(false);
    const auto postFailure = [callbacks]
    {
        postToMessageThread(
            [callbacks]
            {
                if (callbacks->finished)
                    callbacks->finished({});
            });
    };
    if (image == nullptr)
    {
        postFailure();
        return;
    }

    auto work = [image = std::move(image), cancel = std::move(cancel), callbacks]() mutable
    {
        const auto postProgress = [&callbacks](double value)
        {
            postToMessageThread(
                [callbacks, value]
                {
                    if (callbacks->progress)
                        callbacks->progress(value);
                });
        };
        TapeEncodeResult result;
        try
        {
            result = encodeTapeWavBlocking(*image, *cancel, postProgress);
        }
        catch (const std::bad_alloc&)
        {
            // No room for the audio: the run fails, the application goes on.
        }

        postToMessageThread(
            [callbacks = std::move(callbacks), result = std::move(result)]
            {
                if (callbacks->finished)
                    callbacks->finished(result);
            });
    };

    try
    {
        std::thread(std::move(work)).detach();
    }
    catch (const std::system_error&)
    {
        postFailure(); // no thread to be had
    }
}

TapeExportOutcome saveEncodedTape(const TapeEncodeResult& result, const juce::File& target)
{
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
