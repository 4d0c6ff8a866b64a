#pragma once

#include "soundfont/library/ZefSoundFontPresetRef.h"

#include <juce_core/juce_core.h>

class ZefManager;

namespace vlm::programfiles
{
/** What the program and bank files and the tape import need of the
    instrument, and nothing more: the program files see neither the processor
    nor the SoundFont library, which the instrument implements this for.
    Every call comes from the message thread. */
class ProgramFileHost
{
public:
    virtual ~ProgramFileHost() = default;

    /** The engine: edit buffer, stored programs, current program, memory
        protection. */
    virtual ZefManager& getEngine() = 0;

    /** The SoundFont preset the program plays: the edit buffer's choice when
        it belongs to the program, else the stored one, else none. */
    virtual ZefSoundFontPresetRef getProgramAssignment(int program) = 0;

    /** Stores the program's SoundFont assignment as it comes (an empty file
        name included). Loads nothing: the load follows when the program is
        made current again. */
    virtual void setProgramAssignment(int program, const ZefSoundFontPresetRef& assignment) = 0;

    /** Writes the bank file's SoundFont chunk: every program's stored
        assignment. */
    virtual bool writeSoundFontChunk(juce::OutputStream& out) = 0;

    /** Saves the user bank; false when it could not be written. */
    virtual bool saveUserPresets() = 0;

    /** In the standalone application: stores the instrument's state in the
        application's settings and writes them to disk at once, so a crash
        after an import does not bring the old programs back at the next
        start. Under a plug-in host it does nothing: the host saves the
        state. */
    virtual void saveStandaloneState() = 0;
};
} // namespace vlm::programfiles
