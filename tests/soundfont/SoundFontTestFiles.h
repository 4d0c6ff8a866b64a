#pragma once

#include "soundfont/SoundFont.h"
#include "tests/soundfont/MemorySoundFontSource.h"
#include "tests/soundfont/RiffBuilder.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

/** Files and look-ups shared by the SoundFont tests. */
namespace soundfonttest
{
/** A folder of its own under the system's temporary folder, deleted with it. */
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();

    juce::File write(const juce::String& name, const riffbuild::Bytes& bytes) const;
    const juce::File& getFolder() const noexcept { return folder; }

private:
    juce::File folder;
};

riffbuild::Bytes readFile(const juce::File& file);

/** One of the real SoundFonts the dependency script installs. */
juce::File realSoundFont(const juce::String& name);

/** What both entry points of the reader make of the same bytes. */
struct ReadOutcome
{
    std::shared_ptr<vlm::SoundFont> soundFont;
    std::string loadMessage;
    std::vector<vlm::SoundFont::Preset> listed;
    std::string listMessage;
};

/** Loads and lists bytes through a MemorySoundFontSource, which breakIt may
    first set up to fail. */
ReadOutcome loadAndList(const riffbuild::Bytes& bytes, const std::string& displayName,
                        const std::function<void(MemorySoundFontSource::Shared&)>& breakIt = {});

/** "bank-program name" lines, the way the reference synthesizer lists presets. */
std::vector<std::string> presetLines(const std::vector<vlm::SoundFont::Preset>& presets);
} // namespace soundfonttest
