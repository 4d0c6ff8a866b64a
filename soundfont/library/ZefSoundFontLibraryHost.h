#pragma once

/** What the SoundFont library needs to know of the instrument that owns it.
    Every call comes from the message thread. */
class ZefSoundFontLibraryHost
{
public:
    virtual ~ZefSoundFontLibraryHost() = default;

    /** The engine's current program, 0 to 127. */
    virtual int getCurrentProgram() const = 0;

    /** The value of program parameter 8, EXT SRC (2: SOUNDFONT). */
    virtual int getExtSourceValue() const = 0;

    /** The juce::AudioProcessor::WrapperType of the processor. */
    virtual int getWrapperType() const = 0;

    /** Where the user keeps presets: 0 local, 1 iCloud, 2 Google Drive, 3 OneDrive. */
    virtual int getPresetSaveLocation() const = 0;

    /** The "IcloudSyncEnabled" setting. */
    virtual bool isICloudSyncEnabled() const = 0;
};
