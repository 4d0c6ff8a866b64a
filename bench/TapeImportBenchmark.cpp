// The tape import of a long file through a program list, as the player
// runs it: the chooser's answer, the read and the decode on the worker, and
// the result shown. Four files, made in a temporary folder at run time:
// 255 MiB of 44.1 kHz mono WAV (50 minutes, refused for its length),
// 19.9 minutes of repeated dumps (102 MiB, read, scanned and decoded), a
// 1.3 MB FLAC that holds 20 minutes of a quiet 72 kHz square wave at
// 288 kHz, and a FLAC of some 140 MB that holds 20 minutes of quiet noise
// at 288 kHz (both written by sox; read and scanned to the end, no tape).
// Goals: the message thread never stalls more than 100 ms (stall_ms, the
// longest gap between the ticks of a 5 ms timer on it), and the process's
// peak memory grows by a few tens of MiB at most whatever the file's size
// and the audio's length and rate (peak_growth_MiB: the peak resident
// size, reset before the import, over the size before it;
// peak_growth_per_file is the same over the file's size). idle_stall_ms is
// the same meter over an idle loop just before. Needs a display (run under
// xvfb-run) and sox.

#include "bench/BenchDataFolder.h"
#include "engine/ZefManager.h"
#include "processor/ZEFAudioProcessor.h"
#include "programfiles/tape/RerBankImage.h"
#include "programfiles/tape/TapeEncoder.h"
#include "tests/support/gui/ToolkitTestSupport.h"
#include "ui/programs/ZefProgramListBase.h"
#include "ui/toolkit/Q7AlertComponent.h"
#include "ui/toolkit/ZefFileChooser.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace
{
constexpr juce::int64 mebibyte = 1024 * 1024;

/** The benchmark's argument: which file the import is given. */
enum class TapeFile
{
    tooLongWav,
    longTape,
    denseFlac,
    largeFlac,
};

/** A 16-bit mono 44.1 kHz WAV of the given data size: the encoder's dump of
    the engine's lower bank half, over and over. */
juce::File writeLongTape(const juce::File& file, juce::int64 dataBytes, const ZefManager& engine)
{
    const std::atomic<bool> cancel{false};
    const auto dump = vlm::tape::encodeTapeWavBlocking(
        vlm::tape::buildRerBankImage(engine.getBank(), engine.getEditBuffer(), engine.getCurrentProgram(), 0), cancel,
        {});
    const auto* samples = static_cast<const char*>(dump.wav->getData()) + 44;
    const auto sampleBytes = static_cast<juce::int64>(dump.wav->getSize()) - 44;

    file.deleteFile();
    juce::FileOutputStream out(file);
    out.write(dump.wav->getData(), 4); // "RIFF"
    out.writeInt(static_cast<int>(std::min<juce::int64>(dataBytes + 36, 0xffffffffLL)));
    out.write(static_cast<const char*>(dump.wav->getData()) + 8, 32); // "WAVE" and the fmt chunk
    out.write("data", 4);
    out.writeInt(static_cast<int>(dataBytes));
    for (juce::int64 written = 0; written < dataBytes;)
    {
        const auto count = std::min(sampleBytes, dataBytes - written);
        out.write(samples, static_cast<size_t>(count));
        written += count;
    }
    out.flush();
    return file;
}

/** 20 minutes at 288 kHz of what sox's synth makes of the arguments, as
    FLAC: the longest and densest audio the import reads. Empty when sox
    could not write it. */
juce::File writeLongFlac(const juce::File& file, const juce::StringArray& synth)
{
    juce::ChildProcess sox;
    juce::StringArray command{"sox", "-D", "-n", "-r", "288000", "-b", "16", "-c", "1", file.getFullPathName(),
                              "synth", "1199"};
    command.addArray(synth);
    if (!sox.start(command, 0) || !sox.waitForProcessToFinish(600000) || sox.getExitCode() != 0)
        return {};
    return file;
}

/** The file of the benchmark's argument. */
juce::File writeTapeFile(TapeFile kind, const juce::File& folder, const ZefManager& engine)
{
    switch (kind)
    {
        case TapeFile::tooLongWav:
            return writeLongTape(folder.getChildFile("long tape.wav"), 255 * mebibyte - 44, engine);
        case TapeFile::longTape:
            return writeLongTape(folder.getChildFile("long tape.wav"), juce::int64(44100) * 2 * 1194, engine);
        case TapeFile::denseFlac:
            // 345 million frames of a square wave that crosses zero every
            // four of them, compressed to almost nothing.
            return writeLongFlac(folder.getChildFile("dense square.flac"), {"square", "72000", "vol", "0.01"});
        case TapeFile::largeFlac:
            // As many frames that the encoder can shrink only to a fifth.
            return writeLongFlac(folder.getChildFile("quiet noise.flac"), {"whitenoise", "vol", "0.03"});
    }
    return {};
}

/** Starts the process's peak resident size afresh (Linux: "5" into
    clear_refs resets it to the current size). */
bool resetPeakResidentSize()
{
    const int file = ::open("/proc/self/clear_refs", O_WRONLY);
    if (file < 0)
        return false;
    const bool written = ::write(file, "5", 1) == 1;
    ::close(file);
    return written;
}

/** One of the process's memory figures in KiB, read from its status. */
juce::int64 statusKiB(const char* field)
{
    const auto status = juce::File("/proc/self/status").loadFileAsString();
    return status.fromFirstOccurrenceOf(field, false, false)
        .upToFirstOccurrenceOf("\n", false, false)
        .trim()
        .getLargeIntValue();
}

/** The process's peak resident size in KiB since the last reset. */
juce::int64 peakResidentKiB()
{
    return statusKiB("VmHWM:");
}

/** The process's resident size in KiB now. */
juce::int64 residentKiB()
{
    return statusKiB("VmRSS:");
}

/** The longest gap between the ticks of a timer on the message thread. */
struct StallMeter : juce::Timer
{
    StallMeter() { startTimer(5); }
    ~StallMeter() override { stopTimer(); }
    void timerCallback() override
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        if (last > 0.0)
            longest = std::max(longest, now - last);
        last = now;
    }
    double last = 0.0, longest = 0.0;
};

/** The alert the import ends with, or null: its question over the list or
    its message over the window. */
q7juce::Q7AlertComponent* importOutcome(juce::Component& list)
{
    for (auto* covered : {&list, list.getTopLevelComponent()})
        for (auto* child : covered->getChildren())
            if (auto* alert = dynamic_cast<q7juce::Q7AlertComponent*>(child))
                if (!alert->isClosed() && alert->getMessageLabel().getText() != "Decoding tape audio...")
                    return alert;
    return nullptr;
}

void tapeImportOfALongFile(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const BenchDataFolder folder("vlm-tape-import-bench");
    const auto file = static_cast<TapeFile>(state.range(0));
    const bool decodable = file == TapeFile::longTape;
    auto processor = std::make_unique<ZEFAudioProcessor>();
    toolkittest::TestWindow window(568, 320);
    const auto tape = writeTapeFile(file, folder.folder, processor->getEngine());
    if (!tape.existsAsFile())
    {
        state.SkipWithError("the tape file could not be written");
        return;
    }

    ZefFileChooser::setResponder([&tape](const ZefFileChooser::Request&, ZefFileChooser::Answer answer)
                                 { juce::MessageManager::callAsync([answer, &tape] { answer(juce::URL(tape)); }); });
    bool outcomeAsExpected = true;
    for (auto _ : state)
    {
        auto list = std::make_unique<ZefProgramListBase>(*processor, false, false);
        window.content().addAndMakeVisible(*list);
        list->setBounds(0, 0, 568, 320);
        // The same meter over an idle message loop first: on a loaded
        // machine the scheduler's own gaps show in both.
        double idleStall = 0.0;
        {
            StallMeter idle;
            juce::MessageManager::getInstance()->runDispatchLoopUntil(decodable ? 2000 : 500);
            idleStall = idle.longest;
        }
        if (!resetPeakResidentSize())
            state.SkipWithError("the peak resident size cannot be reset here");
        const auto residentBefore = residentKiB();
        StallMeter meter;
        list->importRerPrograms();
        const auto end = juce::Time::getMillisecondCounter() + 600000;
        while (importOutcome(*list) == nullptr && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        auto* outcome = importOutcome(*list);
        const bool asked = outcome != nullptr && outcome->getTitleLabel().getText() == "Import RER2000 tape";
        outcomeAsExpected &= outcome != nullptr && asked == decodable;
        if (outcome != nullptr)
            state.SetLabel(outcome->getMessageLabel().getText().replace("\n", " ").toStdString());

        state.counters["stall_ms"] = meter.longest;
        state.counters["idle_stall_ms"] = idleStall;
        state.counters["file_MiB"] = static_cast<double>(tape.getSize()) / static_cast<double>(mebibyte);
        const auto growthKiB = static_cast<double>(peakResidentKiB() - residentBefore);
        state.counters["peak_growth_per_file"] = growthKiB * 1024.0 / static_cast<double>(tape.getSize());
        state.counters["peak_growth_MiB"] = growthKiB / 1024.0;
        if (outcome != nullptr)
            outcome->close();
        list.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    ZefFileChooser::setResponder({});
    if (!outcomeAsExpected)
        state.SkipWithError(decodable ? "the long tape did not decode" : "the file was not refused");
}
} // namespace

BENCHMARK(tapeImportOfALongFile)
    ->Arg(static_cast<int>(TapeFile::tooLongWav))
    ->Arg(static_cast<int>(TapeFile::longTape))
    ->Arg(static_cast<int>(TapeFile::denseFlac))
    ->Arg(static_cast<int>(TapeFile::largeFlac))
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
