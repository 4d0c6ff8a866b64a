/*
 * Forwards what program file code asks for to the processor that owns this object. The library is
 * fetched anew on each call because it can be null; reading an assignment then gives a default
 * reference, and setting one does nothing.
 */
#include "processor/ProcessorProgramFileHost.h"

#include "processor/ZEFAudioProcessor.h"
#include "soundfont/library/ZefSoundFontLibrary.h"

ZefManager& ProcessorProgramFileHost::getEngine()
{
    return processor.getEngine();
}

ZefSoundFontPresetRef ProcessorProgramFileHost::getProgramAssignment(int program)
{
    auto* library = processor.getSoundFontLibrary();
    return library != nullptr ? library->getProgramAssignment(program) : ZefSoundFontPresetRef{};
}

void ProcessorProgramFileHost::setProgramAssignment(int program, const ZefSoundFontPresetRef& assignment)
{
    if (auto* library = processor.getSoundFontLibrary())
        library->setProgramAssignment(program, assignment);
}

bool ProcessorProgramFileHost::writeSoundFontChunk(juce::OutputStream& out)
{
    // The leading :: selects the free function; unqualified, the name would find this one-argument
    // member instead.
    return ::writeSoundFontChunk(processor.getSoundFontLibrary(), out);
}

bool ProcessorProgramFileHost::saveUserPresets()
{
    return processor.saveUserPresets();
}

void ProcessorProgramFileHost::saveStandaloneState()
{
    processor.saveStandaloneState();
}
