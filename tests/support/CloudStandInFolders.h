#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace vlm::test
{
/** A temporary folder holding a cloud container stand-in ("container", with
    its "Documents" folder), its remote store ("remote") and a user data
    folder ("data"), set through the environment for as long as it lives. Make
    it before anything that reads the settings on another thread. */
class CloudStandInFolders
{
public:
    explicit CloudStandInFolders(int downloadDelayMs = 0)
        // A unique name: test processes run side by side.
        : root(juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("vlm-cloud-test-" + juce::Uuid().toDashedString()))
    {
        documents().createDirectory();
        remoteDocuments().createDirectory();
        data().createDirectory();
        setenv("VLM_ICLOUD_CONTAINER", container().getFullPathName().toRawUTF8(), 1);
        setenv("VLM_ICLOUD_REMOTE", remote().getFullPathName().toRawUTF8(), 1);
        setenv("XDG_DATA_HOME", data().getFullPathName().toRawUTF8(), 1);
        setDownloadDelay(downloadDelayMs);
    }

    ~CloudStandInFolders()
    {
        unsetenv("VLM_ICLOUD_CONTAINER");
        unsetenv("VLM_ICLOUD_REMOTE");
        unsetenv("VLM_ICLOUD_DOWNLOAD_DELAY_MS");
        unsetenv("XDG_DATA_HOME");
        root.deleteRecursively();
    }

    static void setDownloadDelay(int ms)
    {
        setenv("VLM_ICLOUD_DOWNLOAD_DELAY_MS", juce::String(ms).toRawUTF8(), 1);
    }

    static void makeUnavailable() { setenv("VLM_ICLOUD_CONTAINER", "unavailable", 1); }

    juce::File container() const { return root.getChildFile("container"); }
    juce::File documents() const { return container().getChildFile("Documents"); }
    juce::File remote() const { return root.getChildFile("remote"); }
    juce::File remoteDocuments() const { return remote().getChildFile("Documents"); }
    juce::File data() const { return root.getChildFile("data"); }
    juce::File scratch() const { return root.getChildFile("scratch"); }

    /** Puts the file into the remote store at the given path inside
        "Documents" and leaves only its placeholder in the container. */
    juce::File addCloudOnlyFile(const juce::String& pathInDocuments, const juce::File& content) const
    {
        const auto remoteFile = remoteDocuments().getChildFile(pathInDocuments);
        remoteFile.getParentDirectory().createDirectory();
        content.copyFileTo(remoteFile);

        const auto item = documents().getChildFile(pathInDocuments);
        item.getParentDirectory().createDirectory();
        item.getSiblingFile("." + item.getFileName() + ".icloud").replaceWithText("placeholder");
        return item;
    }

private:
    juce::File root;
};
} // namespace vlm::test
