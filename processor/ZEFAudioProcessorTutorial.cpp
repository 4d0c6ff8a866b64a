#include "processor/ZEFAudioProcessor.h"

#include "engine/ProgramRecordLimits.h"
#include "engine/ZefFactoryPrograms.h"
#include "engine/ZefLegacyProgram.h"

#include <cstring>

void ZEFAudioProcessor::loadTutorialProgram(int factoryIndex, const juce::MemoryBlock& programDump)
{
    {
        const std::lock_guard<std::mutex> lock(tutorialLock);
        if (tutorialProgramLoaded)
            return; // the first snapshot stays
        tutorialSavedEditBuffer = engine.getEditBuffer();
        tutorialSavedProgram = engine.getCurrentProgram();
        tutorialSavedProgramChunk = engine.createProgramChunk();
        tutorialProgramLoaded = true;
    }
    engine.memoryProtect.store(true);

    ProgramRecord record;
    if (programDump.getSize() >= static_cast<size_t>(ProgramRecord::size))
    {
        std::memcpy(record.bytes(), programDump.getData(), ProgramRecord::size);
    }
    else if (factoryIndex >= 0 && factoryIndex < ZefManager::numFactoryPrograms)
    {
        record = factoryProgram(factoryIndex);
        convertLegacyProgram(record.bytes());
    }
    else
    {
        return; // the user's sound stays, and the restore brings back the same
    }
    limitProgramRecord(record);
    engine.loadEditBuffer(engine.getCurrentProgram(), record);
}

bool ZEFAudioProcessor::isTutorialProgramLoaded() const
{
    const std::lock_guard<std::mutex> lock(tutorialLock);
    return tutorialProgramLoaded;
}

void ZEFAudioProcessor::restoreProgramAfterTutorial()
{
    ProgramRecord saved;
    int program = 0;
    {
        const std::lock_guard<std::mutex> lock(tutorialLock);
        if (!tutorialProgramLoaded)
            return;
        saved = tutorialSavedEditBuffer;
        program = tutorialSavedProgram;
    }
    engine.memoryProtect.store(false);
    engine.loadEditBuffer(program, saved);
    engine.callListeners([](ZefManagerListener& listener) { listener.programChanged(); });

    const std::lock_guard<std::mutex> lock(tutorialLock);
    tutorialProgramLoaded = false;
}
