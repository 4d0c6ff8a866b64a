#include "programfiles/tape/TapeImport.h"

#include "engine/ZefManager.h"
#include "programfiles/tape/RerBankApplication.h"
#include "programfiles/tape/TapeAudioReader.h"
#include "programfiles/tape/TapeDecoder.h"
#include "programfiles/tape/TapeWorker.h"

#include <algorithm>
#include <limits>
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

/** A stream over a temporary file of its own, which goes with the stream. */
class TemporaryFileStream final : public juce::InputStream
{
public:
    /** Where the content is to be written before open. */
    juce::File getFile() const { return temporary.getFile(); }
    /** Opens the written file for reading; false when it cannot be. */
    bool open()
    {
        in = temporary.getFile().createInputStream();
        return in != nullptr;
    }

    juce::int64 getTotalLength() override { return in->getTotalLength(); }
    bool isExhausted() override { return in->isExhausted(); }
    int read(void* destination, int count) override { return in->read(destination, count); }
    juce::int64 getPosition() override { return in->getPosition(); }
    bool setPosition(juce::int64 position) override { return in->setPosition(position); }

private:
    juce::TemporaryFile temporary{".tape"};
    std::unique_ptr<juce::FileInputStream> in; // closed before the file goes
};
} // namespace

TapeDumpDecode decodeTapeDump(juce::InputStream& in, const TapeJobControl& control)
{
    if (in.getTotalLength() <= 0)
        return unreadable();

    juce::String error;
    TapeDumpDecode result;
    try
    {
        // The samples go to the decoder block by block as they are read:
        // the decode holds a few blocks whatever the recording's length.
        TapeDecoder decoder;
        if (readTapeAudio(in, decoder, error, control) && decoder.finish(result.image, error))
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

TapeDumpDecode decodeTapeDump(const void* data, size_t size, const TapeJobControl& control)
{
    juce::MemoryInputStream in(data, data != nullptr ? size : 0, false);
    return decodeTapeDump(in, control);
}

std::unique_ptr<juce::InputStream> openTapeItem(const juce::URL& item, juce::int64 largestBytes)
{
    if (item.isLocalFile())
    {
        const auto file = item.getLocalFile();
        if (!file.existsAsFile() || file.getSize() > largestBytes)
            return nullptr;
        return file.createInputStream();
    }

    auto source = item.createInputStream(juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress));
    if (source == nullptr || source->getTotalLength() > largestBytes)
        return nullptr;
    auto copy = std::make_unique<TemporaryFileStream>();
    {
        juce::FileOutputStream out(copy->getFile());
        // One byte more than may be taken shows an item that is too large.
        const auto mostToCopy = std::min(largestBytes, std::numeric_limits<juce::int64>::max() - 1) + 1;
        if (out.failedToOpen() || out.writeFromInputStream(*source, mostToCopy) > largestBytes)
            return nullptr;
        out.flush();
        if (out.getStatus().failed())
            return nullptr;
    }
    return copy->open() ? std::move(copy) : nullptr;
}

void decodeTapeDumpInBackground(std::function<std::unique_ptr<juce::InputStream>()> open,
                                std::shared_ptr<std::atomic<bool>> cancel, std::function<void(double)> onProgress,
                                std::function<void(TapeDumpDecode)> onFinished)
{
    if (cancel == nullptr)
        cancel = std::make_shared<std::atomic<bool>>(false);
    runTapeJob<TapeDumpDecode>(
        [open = std::move(open), cancel = std::move(cancel)](const std::function<void(double)>& progress)
        {
            try
            {
                const auto in = open ? open() : nullptr;
                if (in == nullptr)
                    return unreadable();
                return decodeTapeDump(*in, TapeJobControl(cancel.get(), progress));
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
