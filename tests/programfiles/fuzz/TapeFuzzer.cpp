// libFuzzer target: arbitrary bytes through the tape audio readers and the
// decoder. Built with -DVLM_FUZZ=ON and clang; tools/fuzz.sh runs it.

#include "programfiles/tape/TapeAudioReader.h"
#include "programfiles/tape/TapeDecoder.h"
#include "tests/programfiles/fuzz/TapeFuzzInput.h"

#include <cstdint>
#include <cstdlib>

namespace
{
/** Every failure says why; a decoded image always starts with the marker. */
void decode(const std::int16_t* samples, size_t count, int rate,
            const vlm::tape::TapeDecoderSettings& settings)
{
    vlm::tape::RerBankImage image;
    juce::String error;
    const bool decoded = vlm::tape::decodeTapeBank(samples, count, rate, image, settings, error);
    // Which check applies depends on the outcome: the marker after a success, the error text after
    // a failure. Aborting is what makes libFuzzer record the input as a crash.
    if (decoded ? image.bytes[0] != vlm::tape::RerBankImage::marker : error.isEmpty())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The remainder maps every byte to an entry point, so 7 selects audioReader. The byte is then
    // consumed, and a one-byte input reaches the entry point with size 0.
    const auto entry = data[0] % tapefuzz::entryCount;
    ++data;
    --size;

    vlm::tape::TapeAudio audio;
    juce::String error;
    switch (entry)
    {
        case tapefuzz::wavParser:
            if (vlm::tape::parseWavPcm16(data, size, audio, error))
            {
                // Accepted audio must hold at least half a second's worth of samples: at 8000 Hz,
                // 4000 pass and 3999 abort. Doubling the count avoids rounding down half of an odd
                // rate.
                if (audio.sampleRate < 8000 ||
                    audio.samples.size() * 2 < static_cast<size_t>(audio.sampleRate))
                    std::abort();
            }
            else if (error.isEmpty())
            {
                std::abort();
            }
            break;

        case tapefuzz::audioReader:
            if (vlm::tape::readTapeAudio(data, size, audio, error))
                decode(audio.samples.data(), audio.samples.size(), audio.sampleRate, {});
            else if (error.isEmpty())
                std::abort();
            break;

        // After the remainder, squareWave is the only value left for this branch.
        default:
        {
            const auto wave = tapefuzz::squareWaveFrom(data, size);
            decode(wave.samples.data(), wave.samples.size(), wave.sampleRate, wave.settings);
            break;
        }
    }
    return 0;
}
