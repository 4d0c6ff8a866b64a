#include "platform/WebBrowser.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
/** An xdg-open of our own first on PATH, which writes its arguments to a
    file, one per line. */
class FakeOpener
{
public:
    FakeOpener()
    {
        folder.createDirectory();
        auto script = folder.getChildFile("xdg-open");
        script.replaceWithText("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                               log().getFullPathName() + ".part\" && mv \"" + log().getFullPathName() +
                               ".part\" \"" + log().getFullPathName() + "\"\n",
                               false, false, "\n");
        script.setExecutePermission(true);
        oldPath = juce::SystemStats::getEnvironmentVariable("PATH", {});
        setenv("PATH", (folder.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    ~FakeOpener()
    {
        setenv("PATH", oldPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::File log() const { return folder.getChildFile("arguments"); }
    juce::File folder = juce::File::createTempFile("vlm-browser");

    juce::StringArray waitForArguments() const
    {
        // The opener is a process of its own, which a busy machine may start late.
        const auto end = juce::Time::getMillisecondCounter() + 30000;
        while (!log().existsAsFile() && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep(10);
        juce::StringArray lines;
        lines.addLines(log().loadFileAsString().trimEnd());
        return lines;
    }

private:
    juce::String oldPath;
};
} // namespace

TEST(WebBrowser, OnlyWebPagesAreOpenedAndTheyReachTheOpenerAsOneArgument)
{
    FakeOpener opener;
    const auto marker = opener.folder.getChildFile("shell-ran");
    // Quoted into a shell command, this address would run a command.
    const auto address = "https://velmora.example/p?a=\"$(touch%20" + marker.getFullPathName() + ")\"&b=`x`";
    ASSERT_TRUE(vlm::openInWebBrowser(address));
    EXPECT_EQ(opener.waitForArguments(), juce::StringArray(address));
    EXPECT_FALSE(marker.exists());

    for (const auto* refused : {"file:///etc/passwd", "javascript:alert(1)", "velmora://open", "https://a b",
                                "https://a\nb", "https://", "http:relative", "", "-e https://x"})
    {
        EXPECT_FALSE(vlm::isWebPageAddress(refused)) << refused;
        EXPECT_FALSE(vlm::openInWebBrowser(refused)) << refused;
    }
    EXPECT_TRUE(vlm::isWebPageAddress("HTTP://velmora.example"));
}
