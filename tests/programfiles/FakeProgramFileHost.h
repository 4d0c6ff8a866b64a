#pragma once

#include "engine/ZefManager.h"
#include "programfiles/BankFile.h"
#include "programfiles/ProgramFileHost.h"

#include <map>

namespace programfiletest
{
/** The instrument as the program files see it: a real engine, assignments in
    a map, and counters instead of the bank and state saves. */
class FakeProgramFileHost : public vlm::programfiles::ProgramFileHost
{
public:
    ZefManager& getEngine() override { return engine; }

    ZefSoundFontPresetRef getProgramAssignment(int program) override
    {
        const auto found = assignments.find(program);
        return found != assignments.end() ? found->second : ZefSoundFontPresetRef{};
    }

    void setProgramAssignment(int program, const ZefSoundFontPresetRef& assignment) override
    {
        assignments[program] = assignment;
    }

    bool writeSoundFontChunk(juce::OutputStream& out) override
    {
        return vlm::bankfile::writeSoundFontChunk(out, soundFontChunkText);
    }

    bool saveUserPresets() override
    {
        ++bankSaves;
        return bankSaveSucceeds;
    }

    void saveStandaloneState() override { ++standaloneSaves; }

    ZefManager engine;
    std::map<int, ZefSoundFontPresetRef> assignments;
    juce::String soundFontChunkText = R"({"version": 1, "programs": {}})";
    bool bankSaveSucceeds = true;
    int bankSaves = 0;
    int standaloneSaves = 0;
};
} // namespace programfiletest
