#pragma once

#include <juce_core/juce_core.h>

namespace vlm
{
/** The per-user data folders the instrument keeps its files in. On macOS
    these are the application-group container and Application Support; on
    this platform both are the XDG data folder ($XDG_DATA_HOME, else
    ~/.local/share). Nothing here creates a folder. */
class PlatformFolders
{
public:
    /** The folder shared by the standalone application and its extensions. */
    static juce::File applicationGroupContainer();

    /** The folder plug-ins in other hosts keep their data in. */
    static juce::File applicationSupportFolder();

    /** $XDG_DATA_HOME when it names an absolute path, else ~/.local/share. */
    static juce::File userDataFolder();

    /** Tests only: lets the Application Support folder differ from the
        group container, as it does where both exist, so that the choice
        between them can be seen. An empty file restores the default. */
    static void setApplicationSupportFolderForTests(const juce::File& folder);
};
} // namespace vlm
