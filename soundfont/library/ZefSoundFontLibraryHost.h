#pragma once

#include "platform/PresetSaveLocation.h"
#include "platform/WrapperKind.h"

/** What the SoundFont library needs to know of the instrument that owns it.
    Every call comes from the message thread. */
class ZefSoundFontLibraryHost
{
public:
    virtual ~ZefSoundFontLibraryHost() = default;

    /** The engine's current program, 0 to 127. */
    virtual int getCurrentProgram() const = 0;

    /** The value of program parameter 8, EXT SRC (see ZefExtSource). */
    virtual int getExtSourceValue() const = 0;

    /** The kind of host the processor runs in. */
    virtual vlm::WrapperKind getWrapperType() const = 0;

    /** Where the user keeps presets. */
    virtual vlm::PresetSaveLocation getPresetSaveLocation() const = 0;

    /** The "IcloudSyncEnabled" setting. */
    virtual bool isICloudSyncEnabled() const = 0;
};
