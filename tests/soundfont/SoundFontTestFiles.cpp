/*
 * Gives the SoundFont tests a scratch folder, file reading, and a common way to run and compare
 * the reader's results. A folder lives as long as its TemporaryFolder object, so files written
 * into it must be used before that object goes. Bytes read back or built in memory go into
 * loadAndList, and the presets it returns can be turned into text lines for comparison.
 */
#include "tests/soundfont/SoundFontTestFiles.h"

#include <cstdio>

namespace soundfonttest
{
TemporaryFolder::TemporaryFolder()
    : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                 .getChildFile("vlm-soundfont-test-" + juce::Uuid().toDashedString()))
{
    folder.createDirectory();
}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}

juce::File TemporaryFolder::write(const juce::String& name, const riffbuild::Bytes& bytes) const
{
    const auto file = folder.getChildFile(name);
    file.replaceWithData(bytes.data(), bytes.size());
    return file;
}

riffbuild::Bytes readFile(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    const auto* data = static_cast<const uint8_t*>(block.getData());
    return riffbuild::Bytes(data, data + block.getSize());
}

juce::File realSoundFont(const juce::String& name)
{
    // The first folder that holds the file wins; with no match the result is an empty juce::File,
    // for which existsAsFile() is false.
    for (const auto* folder : {"/usr/share/sounds/sf2", "/usr/share/calf/sf2"})
        if (const auto file = juce::File(folder).getChildFile(name); file.existsAsFile())
            return file;
    return {};
}

ReadOutcome loadAndList(const riffbuild::Bytes& bytes, const std::string& displayName,
                        const std::function<void(MemorySoundFontSource::Shared&)>& breakIt)
{
    // Both calls below share this one source, so a failure set up by breakIt is in place before
    // loading starts, and listing runs on the state that loading left.
    MemorySoundFontSource source(bytes, displayName);
    if (breakIt)
        breakIt(source.state());
    ReadOutcome outcome;
    outcome.soundFont = vlm::SoundFont::load(source, outcome.loadMessage);
    outcome.listed = vlm::SoundFont::listPresets(source, outcome.listMessage);
    return outcome;
}

std::vector<std::string> presetLines(const std::vector<vlm::SoundFont::Preset>& presets)
{
    std::vector<std::string> lines;
    for (const auto& preset : presets)
    {
        // Bank 0 with program 5 gives "000-005 ". Two ints of 11 characters at most, the dash, the
        // space and the terminator take 25 bytes, so 32 suffice.
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%03d-%03d ", preset.bank, preset.program);
        lines.push_back(prefix + preset.name);
    }
    return lines;
}
} // namespace soundfonttest
