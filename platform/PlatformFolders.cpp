#include "platform/PlatformFolders.h"

namespace vlm
{
juce::File PlatformFolders::applicationGroupContainer()
{
    return userDataFolder();
}

juce::File PlatformFolders::applicationSupportFolder()
{
    return userDataFolder();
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
