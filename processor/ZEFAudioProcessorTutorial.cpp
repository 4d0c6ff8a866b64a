#include "processor/ZEFAudioProcessor.h"

#include "engine/ProgramRecordLimits.h"
#include "engine/ZefFactoryPrograms.h"
#include "engine/ZefLegacyProgram.h"

#include <cstring>

void ZEFAudioProcessor::loadTutorialProgram(int factoryIndex, const juce::MemoryBlock& programDump)
{
    const std::lock_guard<std::recursive_mutex> lock(tutorialLock);
    if (tutorialProgramLoaded)
        return; // the first snapshot stays
    tutorialSavedEditBuffer = engine.getEditBuffer();
    tutorialSavedProgram = engine.getCurrentProgram();
    tutorialSavedProgramChunk = engine.createProgramChunk();
    tutorialProgramLoaded = true;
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
    const std::lock_guard<std::recursive_mutex> lock(tutorialLock);
    return tutorialProgramLoaded;
}

void ZEFAudioProcessor::restoreProgramAfterTutorial()
{
    {
        // One hold from reading the kept copy to ending the preview: a state
        // set meanwhile waits and then applies to the engine, after the copy.
        const std::lock_guard<std::recursive_mutex> lock(tutorialLock);
        if (!tutorialProgramLoaded)
            return;
        engine.memoryProtect.store(false);
        engine.loadEditBuffer(tutorialSavedProgram, tutorialSavedEditBuffer);
        tutorialProgramLoaded = false;
    }
    engine.callListeners([](ZefManagerListener& listener) { listener.programChanged(); });
}
