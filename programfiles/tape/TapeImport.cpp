#include "programfiles/tape/TapeImport.h"

#include "engine/ZefManager.h"
#include "programfiles/tape/RerBankApplication.h"
#include "programfiles/tape/TapeAudioReader.h"
#include "programfiles/tape/TapeDecoder.h"
#include "programfiles/tape/TapeWorker.h"

#include <new>

namespace vlm::tape
{
namespace
{
const char* const failureTitle = "Failed to import RER tape";

TapeDumpDecode undecodable(const juce::String& reason)
{
    TapeDumpDecode result;
    result.title = failureTitle;
    result.message = "The file could not be decoded as an RER2000 tape dump.";
    if (reason.isNotEmpty())
        result.message << "\n(" << reason << ")";
    return result;
}

TapeDumpDecode unreadable()
{
    TapeDumpDecode result;
    result.title = failureTitle;
    result.message = "Could not read the selected file.";
    return result;
}
} // namespace

TapeDumpDecode decodeTapeDump(const void* data, size_t size, const TapeJobControl& control)
{
    if (data == nullptr || size == 0)
        return unreadable();

    juce::String error;
    TapeDumpDecode result;
    try
    {
        // The samples go to the decoder block by block as they are read:
        // the decode holds a few blocks whatever the recording's length.
        TapeDecoder decoder;
        if (readTapeAudio(data, size, decoder, error, control) && decoder.finish(result.image, error))
        {
            result.decoded = true;
            return result;
        }
    }
    catch (const std::bad_alloc&)
    {
        // Even a block may find no room: a clear failure, never the end of
        // the application.
        return undecodable("not enough memory for the audio");
    }
    if (control.isCancelled())
    {
        result.cancelled = true;
        return result;
    }
    return undecodable(error);
}

void decodeTapeDumpInBackground(std::function<bool(juce::MemoryBlock&)> read,
                                std::shared_ptr<std::atomic<bool>> cancel, std::function<void(double)> onProgress,
                                std::function<void(TapeDumpDecode)> onFinished)
{
    if (cancel == nullptr)
        cancel = std::make_shared<std::atomic<bool>>(false);
    runTapeJob<TapeDumpDecode>(
        [read = std::move(read), cancel = std::move(cancel)](const std::function<void(double)>& progress)
        {
            try
            {
                juce::MemoryBlock data;
                if (!read || !read(data))
                    return unreadable();
                return decodeTapeDump(data.getData(), data.getSize(), TapeJobControl(cancel.get(), progress));
            }
            catch (const std::bad_alloc&)
            {
                return undecodable("not enough memory for the audio");
            }
        },
        std::move(onProgress), std::move(onFinished));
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
