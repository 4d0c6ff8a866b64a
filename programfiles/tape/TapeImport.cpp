#include "programfiles/tape/TapeImport.h"

#include "engine/ZefManager.h"
#include "programfiles/tape/RerBankApplication.h"
#include "programfiles/tape/TapeAudioReader.h"
#include "programfiles/tape/TapeDecoder.h"
#include "programfiles/tape/TapeWorker.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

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

TapeDumpDecode cancelledDecode()
{
    TapeDumpDecode result;
    result.cancelled = true;
    return result;
}

/** A copy of an item in the temporary folder that has no name there: the
    file is opened for writing and for reading and its name removed at once,
    so that the system frees it when the stream goes, or when the process
    ends however it ends. (A named copy stayed behind whenever the process
    ended before the detached worker that held it.) */
class UnnamedCopy final : public juce::InputStream
{
public:
    /** Null when the file cannot be made, opened or unnamed. */
    static std::unique_ptr<UnnamedCopy> create()
    {
        const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                              .getNonexistentChildFile("vlm-tape-copy", ".tape", false);
        std::unique_ptr<UnnamedCopy> copy(new UnnamedCopy);
        copy->out = std::make_unique<juce::FileOutputStream>(file);
        if (copy->out->failedToOpen())
            return nullptr;
        copy->in = std::make_unique<juce::FileInputStream>(file);
        const bool unnamed = file.deleteFile();
        if (copy->in->failedToOpen() || !unnamed)
            return nullptr;
        return copy;
    }

    /** Where the content is written before it is read. */
    juce::OutputStream& writer() { return *out; }

    /** Closes the writer; false when a write failed. The reader's length is
        what was written, since the file has no name to ask it by. */
    bool finishWriting()
    {
        out->flush();
        const bool written = out->getStatus().wasOk();
        length = out->getPosition();
        out.reset();
        return written;
    }

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return in->getPosition() >= length; }
    int read(void* destination, int count) override { return in->read(destination, count); }
    juce::int64 getPosition() override { return in->getPosition(); }
    bool setPosition(juce::int64 position) override { return in->setPosition(position); }

private:
    UnnamedCopy() = default;

    std::unique_ptr<juce::FileOutputStream> out;
    std::unique_ptr<juce::FileInputStream> in;
    juce::int64 length = 0;
};

/** Copies the source to its end, a block at a time with the cancel flag read
    before each. A network stream's read waits until its whole block has
    come, so the block is halved while reads take over a tenth of a second
    and doubled while they take under a fortieth: a slow link sees the flag
    about ten times a second, and a fast one is not read in slivers. Stops
    after mostBytes. False when cancelled or a write fails. */
bool copyInBlocks(juce::InputStream& source, juce::OutputStream& to, juce::int64 mostBytes,
                  const TapeJobControl& control)
{
    constexpr int smallestBlock = 1 << 10, largestBlock = 1 << 18;
    std::vector<char> buffer(largestBlock);
    int block = 1 << 12;
    for (juce::int64 copied = 0; copied < mostBytes;)
    {
        if (control.isCancelled())
            return false;
        const auto started = juce::Time::getMillisecondCounterHiRes();
        const int got =
            source.read(buffer.data(), static_cast<int>(std::min<juce::int64>(block, mostBytes - copied)));
        if (got <= 0)
            break;
        if (!to.write(buffer.data(), static_cast<size_t>(got)))
            return false;
        copied += got;
        const auto tookMs = juce::Time::getMillisecondCounterHiRes() - started;
        if (tookMs > 100.0)
            block = std::max(smallestBlock, block / 2);
        else if (tookMs < 25.0)
            block = std::min(largestBlock, block * 2);
    }
    return !control.isCancelled();
}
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
        return cancelledDecode();
    return undecodable(error);
}

TapeDumpDecode decodeTapeDump(const void* data, size_t size, const TapeJobControl& control)
{
    juce::MemoryInputStream in(data, data != nullptr ? size : 0, false);
    return decodeTapeDump(in, control);
}

std::unique_ptr<juce::InputStream> openTapeItem(const juce::URL& item, juce::int64 largestBytes,
                                                const TapeJobControl& control)
{
    if (item.isLocalFile())
    {
        const auto file = item.getLocalFile();
        if (!file.existsAsFile() || file.getSize() > largestBytes)
            return nullptr;
        return file.createInputStream();
    }

    auto source = item.createInputStream(juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress));
    if (source == nullptr || source->getTotalLength() > largestBytes || control.isCancelled())
        return nullptr;
    auto copy = UnnamedCopy::create();
    if (copy == nullptr)
        return nullptr;
    // One byte more than may be taken shows an item that is too large.
    const auto mostToCopy = std::min(largestBytes, std::numeric_limits<juce::int64>::max() - 1) + 1;
    if (!copyInBlocks(*source, copy->writer(), mostToCopy, control) || !copy->finishWriting() ||
        copy->getTotalLength() > largestBytes)
        return nullptr;
    return copy;
}

void decodeTapeDumpInBackground(std::function<std::unique_ptr<juce::InputStream>(const TapeJobControl&)> open,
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
                const TapeJobControl control(cancel.get(), progress);
                const auto in = open ? open(control) : nullptr;
                if (in == nullptr)
                    return control.isCancelled() ? cancelledDecode() : unreadable();
                return decodeTapeDump(*in, control);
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
