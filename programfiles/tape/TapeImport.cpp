#include "programfiles/tape/TapeImport.h"

#include "engine/ZefManager.h"
#include "programfiles/tape/RerBankApplication.h"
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

programfiles::ImportOutcome applyTapeImport(programfiles::ProgramFileHost& host, const RerBankImage& image,
                                            int first)
{
    auto& engine = host.getEngine();
    auto bank = engine.getBank();
    if (applyRerBank(image, first).storeInto(bank, engine.memoryProtect.load()))
        engine.setBank(bank);
    return programfiles::completeImport(host);
}
} // namespace vlm::tape
