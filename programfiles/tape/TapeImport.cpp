#include "programfiles/tape/TapeImport.h"

#include "programfiles/tape/TapeAudioReader.h"
#include "programfiles/tape/TapeDecoder.h"

namespace vlm::tape
{
TapeDumpDecode decodeTapeDump(const void* data, size_t size)
{
    TapeDumpDecode result;
    result.title = "Failed to import RER tape";
    if (data == nullptr || size == 0)
    {
        result.message = "Could not read the selected file.";
        return result;
    }

    juce::String error;
    TapeAudio audio;
    if (readTapeAudio(data, size, audio, error) &&
        decodeTapeBank(audio.samples.data(), audio.samples.size(), audio.sampleRate, result.image,
                       TapeDecoderSettings{}, error))
    {
        result.decoded = true;
        result.title.clear();
        return result;
    }

    result.message = "The file could not be decoded as an RER2000 tape dump.";
    if (error.isNotEmpty())
        result.message << "\n(" << error << ")";
    return result;
}
} // namespace vlm::tape
