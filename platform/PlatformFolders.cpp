#include "platform/PlatformFolders.h"

#include "platform/KeptForWorkers.h"

namespace vlm
{
namespace
{
/** Kept for a storage copy left running at the end of the process: it still
    asks for the folder after the exit. */
juce::File& applicationSupportOverride()
{
    static const KeptForWorkers<juce::File> folder;
    return folder.get();
}
} // namespace

juce::File PlatformFolders::applicationGroupContainer()
{
    return userDataFolder();
}

juce::File PlatformFolders::applicationSupportFolder()
{
    const auto& overridden = applicationSupportOverride();
    return overridden != juce::File() ? overridden : userDataFolder();
}

void PlatformFolders::setApplicationSupportFolderForTests(const juce::File& folder)
{
    applicationSupportOverride() = folder;
}

juce::File PlatformFolders::userDataFolder()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {});

    // The XDG rules ignore relative paths in this variable.
    if (juce::File::isAbsolutePath(fromEnvironment))
        return juce::File(fromEnvironment);

    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".local/share");
}
} // namespace vlm
