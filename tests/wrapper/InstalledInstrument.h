#pragma once

#include "platform/AudioComponentRegistry.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace vlm::test
{
/** A component folder of its own, set through the environment for as long as
    it lives, and an application file the instrument's entry can name: the
    instrument is installed, not installed, or its application removed, as
    each test needs. */
class InstalledInstrument
{
public:
    enum class Start
    {
        installed,
        notInstalled
    };

    explicit InstalledInstrument(Start start = Start::installed)
        : root(juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("vlm-components-" + juce::Uuid().toDashedString()))
    {
        folder().createDirectory();
        application().create();
        setenv(AudioComponentRegistry::foldersVariable, folder().getFullPathName().toRawUTF8(), 1);
        if (start == Start::installed)
            install();
    }

    ~InstalledInstrument()
    {
        unsetenv(AudioComponentRegistry::foldersVariable);
        root.deleteRecursively();
    }

    static AudioComponentEntry instrumentEntry(const juce::File& application)
    {
        return {"aumu", "Vlm2", "Qsn7", "ORIVANTE: VELMORA", application};
    }

    void install() const { writeEntry("VELMORA", instrumentEntry(application())); }
    void writeEntry(const juce::String& name, const AudioComponentEntry& entry) const
    {
        AudioComponentRegistry::writeEntry(folder().getChildFile(name + AudioComponentRegistry::entryExtension),
                                           entry);
    }
    void removeApplication() const { application().deleteFile(); }
    void uninstall() const { folder().deleteRecursively(), folder().createDirectory(); }

    juce::File folder() const { return root.getChildFile("components"); }
    juce::File application() const { return root.getChildFile("bin/VELMORA"); }

private:
    juce::File root;
};
} // namespace vlm::test
