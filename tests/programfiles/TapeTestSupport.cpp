/*
 * Builds a repeatable bank of programs, turns it into a tape image and WAV bytes, and gives tests
 * the scratch files, shell commands and decoding to check those bytes. makeVariedBank feeds
 * variedImage, encodeToWav renders the image, and a test can store the result in a
 * TemporaryFolder, convert it with sox and pass the file to decodeFile. Those last two report
 * trouble to GoogleTest themselves; encodeToWav, runShell and pumpUntil return an empty block, -1
 * or false for the caller to check.
 */
#include "tests/programfiles/TapeTestSupport.h"

#include "engine/ProgramRecordLimits.h"
#include "programfiles/tape/TapeEncoder.h"
#include "programfiles/tape/TapeImport.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <limits>

namespace tapetest
{
vlm::tape::ProgramBank makeVariedBank()
{
    // The yen sign's bytes sit in a literal of their own because a hex escape takes in every hex
    // digit after it, and would swallow the "100".
    static const char* const names[] = {"Flute",
                                        "Tenor Sax",
                                        "Trumpet",
                                        "Soft Horn",
                                        "Sub Bass",
                                        "a~b{c|d}e`",
                                        "caf\xC3\xA9",
                                        "\xC2\xA5" "100",
                                        "ABCDEFGHIJ",
                                        "Pad 7",
                                        "x",
                                        "",
                                        "Brass 2",
                                        "Strings",
                                        "Lead #5"};
    // The fixed seed repeats the same sequence, one draw per parameter, so an extra draw or
    // another loop order changes all later values.
    juce::Random random(0x7A9E);
    vlm::tape::ProgramBank bank;
    for (size_t p = 0; p < bank.size(); ++p)
    {
        auto& program = bank[p];
        for (int i = 0; i < ProgramRecord::numParameters; ++i)
        {
            const auto& info = ProgramRecordLimits::parameterInfo(i);
            // nextInt excludes its bound, so the value runs from minimum - 2 to maximum + 2:
            // limits 0 and 99 give nextInt(104), hence -2 to 101.
            const int value = info.minimum - 2 + random.nextInt(info.maximum - info.minimum + 5);
            program.parameters[static_cast<size_t>(i)] = static_cast<std::int8_t>(value);
        }
        program.setName(names[p % std::size(names)]);
    }
    return bank;
}

vlm::tape::RerBankImage variedImage()
{
    const auto bank = makeVariedBank();
    return vlm::tape::buildRerBankImage(bank, bank[70], 70, 0);
}

juce::MemoryBlock encodeToWav(const vlm::tape::RerBankImage& image)
{
    const std::atomic<bool> cancel{false};
    const auto result = vlm::tape::encodeTapeWavBlocking(image, cancel, {});
    return result.wav != nullptr ? juce::MemoryBlock(*result.wav) : juce::MemoryBlock();
}

TemporaryFolder::TemporaryFolder()
    : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                 .getChildFile("vlm-tape-test-" + juce::Uuid().toDashedString()))
{
    folder.createDirectory();
}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}

juce::File TemporaryFolder::write(const juce::String& name, const juce::MemoryBlock& bytes) const
{
    const auto target = file(name);
    if (bytes.isEmpty())
        target.create(); // replaceWithData would delete the file instead
    else
        target.replaceWithData(bytes.getData(), bytes.getSize());
    return target;
}

int runShell(const juce::String& commandLine, juce::MemoryBlock* standardOutput)
{
    juce::ChildProcess process;
    // Passing the command line as one argument to sh -c leaves pipes, quotes and redirections to
    // the shell.
    if (!process.start(juce::StringArray{"/bin/sh", "-c", commandLine}, juce::ChildProcess::wantStdOut))
        return -1;

    char buffer[65536];
    for (;;)
    {
        // Output is drained even when nobody wants it, since a child facing a full pipe would
        // block and never exit.
        const int read = process.readProcessOutput(buffer, sizeof(buffer));
        if (read <= 0)
            break;
        if (standardOutput != nullptr)
            standardOutput->append(buffer, static_cast<size_t>(read));
    }
    if (!process.waitForProcessToFinish(120000))
        return -1;
    return static_cast<int>(process.getExitCode());
}

void sox(const juce::String& arguments)
{
    juce::MemoryBlock output;
    // ASSERT_EQ leaves only this function, so the calling test carries on after a failure.
    ASSERT_EQ(runShell("sox " + arguments + " 2>&1", &output), 0) << "sox " << arguments << "\n"
                                                                  << output.toString();
}

juce::MemoryBlock readFile(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block;
}

DecodedFile decodeFile(const juce::File& file)
{
    const auto in = vlm::tape::openTapeItem(juce::URL(file), std::numeric_limits<juce::int64>::max());
    if (in == nullptr)
    {
        ADD_FAILURE() << "cannot open " << file.getFullPathName();
        return {};
    }
    const auto decoded = vlm::tape::decodeTapeDump(*in);
    return {decoded.decoded, decoded.image, decoded.message};
}

bool pumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    // The condition is tested before the clock, so one that already holds succeeds without
    // dispatching any message.
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}
} // namespace tapetest
