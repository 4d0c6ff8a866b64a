// Quits while a SoundFont load on a worker pool and a tape import are both
// held up in a read (a slow network file: here a named pipe with nothing in
// it yet), then lets the reads go on only once the process is ending: after
// main has returned and every static object of the process has been
// destroyed. The jobs then finish their work and must find nothing they use
// gone. Run by the library's tests, under the sanitizers too.
//   vlm_workers_at_exit_probe <empty folder for the pipes>

#include "platform/WorkerMessages.h"
#include "platform/WorkerPool.h"
#include "programfiles/tape/TapeEncoder.h"
#include "programfiles/tape/TapeImport.h"
#include "soundfont/SoundFont.h"
#include "tests/soundfont/MemorySoundFontSource.h"
#include "tests/soundfont/Sf2Fixture.h"

#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

void say(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}

/** One pipe a job reads from: this process keeps a write end open from the
    start, so the job's read waits until the exit gives it the bytes. Only
    what outlives every static object: plain values and a buffer that is
    never freed. */
struct HeldPipe
{
    int writeEnd = -1;
    const Bytes* content = nullptr;
    std::atomic<bool> readerWaiting{false};
};

HeldPipe soundFontPipe, tapePipe;
std::atomic<bool> tapeJobEnded{false};

Bytes readWholePipe(const std::string& path, HeldPipe& pipe)
{
    Bytes bytes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return bytes;
    pipe.readerWaiting = true;
    uint8_t buffer[65536];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof(buffer))) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + got);
    ::close(fd);
    return bytes;
}

void writeAndClose(HeldPipe& pipe)
{
    size_t written = 0;
    while (written < pipe.content->size())
    {
        const auto sent = ::write(pipe.writeEnd, pipe.content->data() + written, pipe.content->size() - written);
        if (sent <= 0)
            break;
        written += (size_t)sent;
    }
    ::close(pipe.writeEnd);
}

/** A SoundFont file on a slow network: its first stream waits for the whole
    file to arrive through the pipe; the later ones read what came. */
class PipeSoundFontSource : public vlm::SoundFontSource
{
public:
    explicit PipeSoundFontSource(std::string pipePath) : shared(std::make_shared<Shared>())
    {
        shared->path = std::move(pipePath);
    }

    std::unique_ptr<vlm::SoundFontStream> createStream() const override
    {
        std::call_once(shared->arrived, [this] { shared->bytes = readWholePipe(shared->path, soundFontPipe); });
        return MemorySoundFontSource(shared->bytes).createStream();
    }
    std::string getCacheKey() const override { return shared->path; }
    std::string getDisplayName() const override { return shared->path; }
    std::unique_ptr<vlm::SoundFontSource> clone() const override
    {
        return std::make_unique<PipeSoundFontSource>(*this);
    }

private:
    struct Shared
    {
        std::string path;
        std::once_flag arrived;
        Bytes bytes;
    };
    std::shared_ptr<Shared> shared;
};

/** Registered before any static object of the process is made, so that it
    runs after all of their destructors: the reads get their bytes, and the
    process ends once the jobs have finished with them. */
void releaseTheReadsAtTheVeryEnd()
{
    say("the reads are released after every static object is gone");
    writeAndClose(soundFontPipe);
    writeAndClose(tapePipe);

    for (int waited = 0; waited < 60000; waited += 2)
    {
        if (vlm::WorkerPool::getNumLiveThreads() == 0 && tapeJobEnded)
        {
            say("both jobs ended");
            return;
        }
        ::usleep(2000);
    }
    say("the jobs did not end");
}

__attribute__((constructor(101))) void releaseAtExit()
{
    std::atexit(releaseTheReadsAtTheVeryEnd);
}

/** Goes with the tape job's closure, once its decode is done. */
struct TapeJobEnd
{
    ~TapeJobEnd() { tapeJobEnded = true; }
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <empty folder>\n", argv[0]);
        return 2;
    }
    const std::string soundFontPath = std::string(argv[1]) + "/Slow.sf2";
    const std::string tapePath = std::string(argv[1]) + "/Slow.wav";

    const auto soundFontBytes = Sf2Fixture::single().build();
    soundFontPipe.content = new Bytes(soundFontBytes);
    const std::atomic<bool> notCancelled{false};
    const auto tape = vlm::tape::encodeTapeWavBlocking(vlm::tape::RerBankImage(), notCancelled, {});
    const auto* wav = static_cast<const uint8_t*>(tape.wav->getData());
    tapePipe.content = new Bytes(wav, wav + tape.wav->getSize());

    for (auto [path, pipe] : {std::pair{&soundFontPath, &soundFontPipe}, std::pair{&tapePath, &tapePipe}})
    {
        if (::mkfifo(path->c_str(), 0600) != 0 || (pipe->writeEnd = ::open(path->c_str(), O_RDWR)) < 0)
        {
            std::perror(path->c_str());
            return 2;
        }
    }

    {
        const juce::ScopedJuceInitialiser_GUI application;

        // The process has read a SoundFont before: the cache holds an entry.
        std::string message;
        if (vlm::SoundFont::load(MemorySoundFontSource(soundFontBytes), message) == nullptr)
            say(message.c_str());

        vlm::WorkerPool pool("exit probe", 1, 200);
        pool.addJob(
            [soundFontPath]
            {
                std::string loadMessage;
                const auto soundFont = vlm::SoundFont::load(PipeSoundFontSource(soundFontPath), loadMessage);
                say(soundFont != nullptr ? "the SoundFont loaded" : loadMessage.c_str());
                vlm::WorkerMessages::post([] { say("a post ran after the quit"); });
            });

        vlm::tape::decodeTapeDumpInBackground(
            [tapePath, end = std::make_shared<TapeJobEnd>()](const vlm::tape::TapeJobControl&)
                -> std::unique_ptr<juce::InputStream>
            {
                auto bytes = readWholePipe(tapePath, tapePipe);
                say("the tape arrived");
                return std::make_unique<juce::MemoryInputStream>(juce::MemoryBlock(bytes.data(), bytes.size()),
                                                                 true);
            },
            nullptr, {}, [](vlm::tape::TapeDumpDecode) { say("the tape's result ran after the quit"); });

        for (int waited = 0; !(soundFontPipe.readerWaiting && tapePipe.readerWaiting) && waited < 30000;
             waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        say(soundFontPipe.readerWaiting && tapePipe.readerWaiting ? "both jobs wait in their reads"
                                                                  : "a job never reached its read");

        if (!pool.stop(200))
            say("the load was left running at the quit");
    }
    return 0;
}
