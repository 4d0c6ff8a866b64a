#pragma once

namespace vlm
{
/** Where the user keeps the bank and the SoundFont library; the value is
    what "SystemSettings.xml" stores. */
enum class PresetSaveLocation
{
    local = 0,
    iCloud = 1,
    googleDrive = 2,
    oneDrive = 3,
};

inline constexpr int numPresetSaveLocations = 4;
} // namespace vlm
