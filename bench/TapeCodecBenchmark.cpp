#include "programfiles/tape/RerBankImage.h"
#include "programfiles/tape/TapeEncoder.h"
#include "programfiles/tape/TapeImport.h"

#include <benchmark/benchmark.h>

#include <atomic>

// The tape export's worker and the tape import, which runs on the message
// thread (goal: under 0.5 s per dump on one core).
namespace
{
/** A bank half with names and values spread over the patch bytes. */
vlm::tape::RerBankImage benchmarkImage()
{
    vlm::tape::ProgramBank bank;
    juce::Random random(42);
    for (auto& program : bank)
    {
        for (auto& value : program.parameters)
            value = static_cast<std::int8_t>(random.nextInt(101));
        program.setName("Flute 12");
    }
    return vlm::tape::buildRerBankImage(bank, bank[0], 0, 0);
}
} // namespace

/** The worker's whole run for one bank half: 104 s of audio and its WAV bytes,
    with progress reported at every point it is. */
static void encodeTapeHalf(benchmark::State& state)
{
    const auto image = benchmarkImage();
    const std::atomic<bool> cancel{false};
    for (auto _ : state)
    {
        const auto result =
            vlm::tape::encodeTapeWavBlocking(image, cancel, [](double v) { benchmark::DoNotOptimize(v); });
        benchmark::DoNotOptimize(result.wav->getData());
    }
}

/** Reading the encoder's WAV, both polarity attempts, scoring and validation. */
static void decodeTapeWav(benchmark::State& state)
{
    const auto image = benchmarkImage();
    const std::atomic<bool> cancel{false};
    const auto wav = vlm::tape::encodeTapeWavBlocking(image, cancel, {}).wav;
    for (auto _ : state)
    {
        const auto decoded = vlm::tape::decodeTapeDump(wav->getData(), wav->getSize());
        if (!decoded.decoded)
            state.SkipWithError(decoded.message.toRawUTF8());
        benchmark::DoNotOptimize(decoded.image.bytes.data());
    }
}

BENCHMARK(encodeTapeHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeTapeWav)->Unit(benchmark::kMillisecond);
