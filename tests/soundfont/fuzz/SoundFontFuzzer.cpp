// libFuzzer target: arbitrary bytes through both readers and the sample loader.
// Built with -DVLM_FUZZ=ON and clang; tools/fuzz.sh runs it.

#include "soundfont/SoundFont.h"
#include "tests/soundfont/MemorySoundFontSource.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemorySoundFontSource source(std::vector<uint8_t>(data, data + size), "/fuzz/input");

    std::string listMessage, loadMessage;
    const auto listed = vlm::SoundFont::listPresets(source, listMessage);
    const auto soundFont = vlm::SoundFont::load(source, loadMessage);

    // Bytes in memory never refuse a position, so every failure says why.
    if (soundFont == nullptr)
    {
        if (loadMessage.empty())
            std::abort();
        return 0;
    }

    for (const auto& preset : soundFont->presets)
        for (const auto& zone : preset.zones)
            if (zone.sampleIndex < 0 || static_cast<size_t>(zone.sampleIndex) >= soundFont->samples.size())
                std::abort();

    std::string message;
    for (int preset = 0; preset < static_cast<int>(soundFont->presets.size()) && preset < 64; ++preset)
        if (soundFont->loadPresetSamples(preset, message))
            for (const auto& zone : soundFont->presets[(size_t)preset].zones)
            {
                const auto& sample = soundFont->samples[(size_t)zone.sampleIndex];
                if (sample.length > 0 && sample.pcmCount != sample.length)
                    std::abort();
            }
    return 0;
}
