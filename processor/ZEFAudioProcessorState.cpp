/*
 * Writes the plugin's state as one byte block and restores it. Fixed chunks for program, globals
 * and editor come first, then an optional sound font chunk of variable length, then three tails
 * that setStateInformation finds by counting back from the end. Restoring converts and limits the
 * program in a copy before the engine changes, and leaves the library's part to the message
 * thread. Both directions take tutorialLock, since during a preview the saved program stands in
 * for the engine's.
 */
#include "processor/ZEFAudioProcessor.h"

#include "engine/ProgramRecordLimits.h"
#include "engine/ZefLegacyProgram.h"
#include "parsing/UntrustedText.h"
#include "programfiles/BankFile.h"
#include "soundfont/library/ZefSoundFontLibrary.h"

#include <cstring>

namespace
{
constexpr size_t programChunkSize = ZefManager::programChunkSize; // 145
constexpr size_t globalChunkSize = ZefManager::globalChunkSize;   // 72
constexpr size_t programByte = programChunkSize + globalChunkSize; // 217
constexpr size_t editorBytes = programByte + 1;                    // 218
constexpr size_t soundFontChunkStart = editorBytes + 5;            // 223
constexpr size_t contrastTailSize = 5, panelTailSize = 80, uiTailSize = 5;
// Each minimum is the 223 fixed bytes plus what must follow: 223 + 5 = 228, 228 + 80 = 308, 308 +
// 5 = 313. The sound font needs 223 + 8 = 231, for its marker and length.
constexpr size_t minimumWithUiTail = 228;
constexpr size_t minimumWithPanelTail = 308;
constexpr size_t minimumWithContrastTail = 313;
constexpr size_t minimumWithSoundFont = 231;

void appendBigEndian16(juce::MemoryOutputStream& out, int value)
{
    out.writeByte(static_cast<char>((value >> 8) & 0xFF));
    out.writeByte(static_cast<char>(value & 0xFF));
}

int versionOf(const std::uint8_t* chunk)
{
    return programVersion(chunk[4], chunk[5], chunk[6]);
}
} // namespace

//==============================================================================
void ZEFAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream out(destData, false);

    int program = engine.getCurrentProgram();
    {
        // Chunk and number are taken under one lock, so a preview cannot start or end between them
        // and the pair stays matched.
        const std::lock_guard<std::recursive_mutex> lock(tutorialLock);
        if (tutorialProgramLoaded)
        {
            out.write(tutorialSavedProgramChunk.data(), tutorialSavedProgramChunk.size());
            program = tutorialSavedProgram;
        }
        else
        {
            const auto chunk = engine.createProgramChunk();
            out.write(chunk.data(), chunk.size());
        }
    }
    const auto globals = engine.createGlobalChunk();
    out.write(globals.data(), globals.size());
    out.writeByte(static_cast<char>(program));

    // The editor records its size and layout whenever it is resized; the
    // component itself may be gone or on another thread.
    appendBigEndian16(out, savedEditorWidth.load() & 0xFFFF);
    appendBigEndian16(out, savedEditorHeight.load() & 0xFFFF);
    out.writeByte(static_cast<char>(savedUiType.load()));

    // Without a library the chunk is left out and the tails start at byte 223, where the reader
    // then finds no "VLSF".
    if (library != nullptr)
    {
        const auto json = juce::JSON::toString(library->createStateVar());
        vlm::bankfile::writeSoundFontChunk(out, json);
    }

    // The three tails must stay last, in this order and at 5, 80 and 5 bytes; anything written
    // after them would shift the positions the reader counts from the end.
    out.write("VLLC", 4);
    out.writeByte(static_cast<char>(lcdContrast.load()));

    vlm::rer::PanelRecord panel{};
    panelModel.saveRecord(panel);
    out.write("RERPH\0\0\0", 8);
    out.write(panel.data(), panel.size());

    out.write("VLUI", 4);
    out.writeByte(static_cast<char>(uiModeFlag.load()));
}

void ZEFAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // Both chunks together need 217 bytes; the signed comparison also turns away a negative size.
    if (data == nullptr || sizeInBytes < static_cast<int>(programByte))
        return;
    const auto size = static_cast<size_t>(sizeInBytes);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Bytes 8 and 9 hold the record length: 0x87 is 135, the 145-byte chunk less its ten-byte
    // header, and 0x3E is 62, from 72.
    if (std::memcmp(bytes, "VLMP", 4) != 0 || bytes[8] != 0x00 || bytes[9] != 0x87 ||
        std::memcmp(bytes + programChunkSize, "VLMG", 4) != 0 || bytes[programChunkSize + 8] != 0x00 ||
        bytes[programChunkSize + 9] != 0x3E)
        return;

    const bool oldGlobals = versionOf(bytes + programChunkSize) < firstThirtyOneGlobalsVersion;

    // The program chunk is converted and limited in a copy: a record from a
    // damaged or old state must not run a block outside its range.
    std::array<std::uint8_t, programChunkSize> programChunk{};
    std::memcpy(programChunk.data(), bytes, programChunkSize);
    // The record points into the copy, past the ten header bytes, so conversion and limiting
    // change programChunk itself.
    auto* record = reinterpret_cast<ProgramRecord*>(programChunk.data() + 10);
    if (versionOf(programChunk.data()) < firstCurrentProgramVersion)
    {
        convertLegacyProgram(record->bytes());
        programChunk[4] = 1;
        programChunk[5] = 0;
        programChunk[6] = 27;
        programChunk[7] = 0;
    }
    limitProgramRecord(*record);

    // A state of exactly 217 bytes has no program number and gets 0. A number out of range drops
    // the state before anything has changed.
    const int program = size > programByte ? bytes[programByte] : 0;
    if (program >= ZefManager::numPrograms)
        return;

    // Held until the program is in the engine: a preview that starts or
    // ends meanwhile keeps or restores this state, never an older one.
    std::unique_lock<std::recursive_mutex> previewLock(tutorialLock);
    if (tutorialProgramLoaded)
    {
        // During a preview the state's program only replaces the saved one; the engine, panel and
        // parameters stay as they are.
        tutorialSavedProgramChunk = programChunk;
        tutorialSavedEditBuffer = *record;
        tutorialSavedProgram = program;
        return;
    }

    int width = -1, height = -1, uiType = -1, contrast = 50;
    std::uint8_t uiMode = 1;
    if (size >= soundFontChunkStart)
    {
        width = (bytes[editorBytes] << 8) | bytes[editorBytes + 1];
        height = (bytes[editorBytes + 2] << 8) | bytes[editorBytes + 3];
        uiType = bytes[editorBytes + 4];
        if (!oldGlobals && size >= minimumWithUiTail && std::memcmp(bytes + size - uiTailSize, "VLUI", 4) == 0)
            uiMode = bytes[size - 1] != 0 ? 1 : 0;
        if (!oldGlobals && size >= minimumWithContrastTail &&
            std::memcmp(bytes + size - uiTailSize - panelTailSize - contrastTailSize, "VLLC", 4) == 0)
        {
            // With 313 bytes the marker is at 223 and the value at 313 - 5 - 80 - 1 = 227. A value
            // over 100 becomes 50.
            const int stored = bytes[size - uiTailSize - panelTailSize - 1];
            contrast = stored <= 100 ? stored : 50;
        }
    }
    lcdContrast.store(contrast);

    auto panel = vlm::rer::PanelSettings{}.toRecord();
    const size_t panelStart = size - uiTailSize - panelTailSize;
    if (!oldGlobals && size >= minimumWithPanelTail && std::memcmp(bytes + panelStart, "RERPH\0\0\0", 8) == 0)
        std::memcpy(panel.data(), bytes + panelStart + 8, panel.size());
    if (!panelModel.loadRecord(panel))
        panelModel.loadRecord(vlm::rer::PanelSettings{}.toRecord());

    uiModeFlag.store(uiMode);
    savedUiType.store(uiType);
    savedEditorWidth.store(width);
    savedEditorHeight.store(height);

    engine.applyGlobalRecord(bytes + programChunkSize, size - programChunkSize);
    // The number is set before the record is applied, so the state's own record reaches the engine
    // last.
    engine.setCurrentProgram(program);
    engine.applyProgramRecord(programChunk.data(), programChunk.size());
    previewLock.unlock();

    // Each call comes back through parameterValueChanged, which sets the engine to the value just
    // read from it.
    for (int i = 0; i < ZefManager::numParameters; ++i)
    {
        auto& parameter = getHostParameter(i);
        parameter.setValueNotifyingHost(parameter.convertTo0to1(static_cast<float>(engine.getParameter(i))));
    }

    juce::String soundFontJson;
    bool hasSoundFontChunk = false;
    if (size >= minimumWithSoundFont && std::memcmp(bytes + soundFontChunkStart, "VLSF", 4) == 0)
    {
        const auto* lengthBytes = bytes + soundFontChunkStart + 4;
        const std::uint64_t length = static_cast<std::uint64_t>(lengthBytes[0]) |
                                     (static_cast<std::uint64_t>(lengthBytes[1]) << 8) |
                                     (static_cast<std::uint64_t>(lengthBytes[2]) << 16) |
                                     (static_cast<std::uint64_t>(lengthBytes[3]) << 24);
        // The size is at least 231 here, so the subtraction cannot wrap; a state of 400 bytes
        // accepts a length up to 169.
        if (length <= size - minimumWithSoundFont)
        {
            soundFontJson = vlm::textFromUntrustedBytes(bytes + minimumWithSoundFont, static_cast<size_t>(length));
            hasSoundFontChunk = true;
        }
    }
    // Text and flag are captured by value because the work may run after this function has
    // returned.
    withLibraryOnMessageThread(
        [hasSoundFontChunk, soundFontJson](ZefSoundFontLibrary& soundFonts)
        {
            if (hasSoundFontChunk)
                soundFonts.restoreStateVar(soundFontJson);
            soundFonts.loadForCurrentProgram();
        });

    refreshEditorAfterStateLoad();
}

void ZEFAudioProcessor::withLibraryOnMessageThread(std::function<void(ZefSoundFontLibrary&)> work)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (library != nullptr)
            work(*library);
        return;
    }
    // A host restoring a state on its own thread: the library lives on the
    // message thread.
    juce::MessageManager::callAsync(
        [this, token = alive, work = std::move(work)]
        {
            // The token is the message's own copy and is read before any member, because the
            // processor may be gone by then.
            if (token->load() && library != nullptr)
                work(*library);
        });
}

//==============================================================================
void ZEFAudioProcessor::setStandaloneStateSave(std::function<void()> save)
{
    standaloneStateSave = std::move(save);
}

void ZEFAudioProcessor::saveStandaloneState()
{
    // Does nothing while no function is set.
    if (standaloneStateSave)
        standaloneStateSave();
}
