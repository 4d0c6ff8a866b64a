#pragma once

#include "programfiles/ProgramFileHost.h"

class ZEFAudioProcessor;

/** The instrument as the program files, bank files and the tape import see
    it: the engine, the SoundFont library's assignments, the user bank and the
    standalone application's state. A member of the processor, which it
    outlives never. */
class ProcessorProgramFileHost final : public vlm::programfiles::ProgramFileHost
{
public:
    explicit ProcessorProgramFileHost(ZEFAudioProcessor& owner) : processor(owner) {}

    ZefManager& getEngine() override;
    ZefSoundFontPresetRef getProgramAssignment(int program) override;
    void setProgramAssignment(int program, const ZefSoundFontPresetRef& assignment) override;
    bool writeSoundFontChunk(juce::OutputStream& out) override;
    bool saveUserPresets() override;
    void saveStandaloneState() override;

private:
    ZEFAudioProcessor& processor;
};
