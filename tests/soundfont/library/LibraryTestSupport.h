#pragma once

#include "soundfont/library/ZefSoundFontFavoritesFile.h"
#include "soundfont/library/ZefSoundFontLibrary.h"
#include "platform/CloudContainerStandIn.h"
#include "tests/support/CloudStandInFolders.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

namespace juce
{
// Readable values in failure messages.
inline void PrintTo(const String& text, std::ostream* os)
{
    *os << '"' << text << '"';
}

inline void PrintTo(const StringArray& texts, std::ostream* os)
{
    *os << '[' << texts.joinIntoString(", ") << ']';
}

inline void PrintTo(const File& file, std::ostream* os)
{
    *os << file.getFullPathName();
}
} // namespace juce

namespace vlm::test
{
inline const juce::File timGm6mb("/usr/share/sounds/sf2/TimGM6mb.sf2");
inline const juce::File fluidR3Gs("/usr/share/sounds/sf2/FluidR3_GS.sf2");

/** The instrument as the library sees it, with every answer settable. */
struct FakeLibraryHost : ZefSoundFontLibraryHost
{
    int currentProgram = 0;
    int extSource = 2;
    vlm::WrapperKind wrapperType = vlm::WrapperKind::standalone;
    vlm::PresetSaveLocation presetSaveLocation = vlm::PresetSaveLocation::local;
    bool iCloudSync = true;

    int getCurrentProgram() const override { return currentProgram; }
    int getExtSourceValue() const override { return extSource; }
    vlm::WrapperKind getWrapperType() const override { return wrapperType; }
    vlm::PresetSaveLocation getPresetSaveLocation() const override { return presetSaveLocation; }
    bool isICloudSyncEnabled() const override { return iCloudSync; }
};

/** A named pipe. Whatever opens it for reading would wait for a writer:
    one comes by after two seconds and then every few milliseconds, so that a
    test of code that must never open it fails instead of hanging. */
class NamedPipe
{
public:
    explicit NamedPipe(const juce::File& location) : file(location)
    {
        file.getParentDirectory().createDirectory();
        EXPECT_EQ(mkfifo(file.getFullPathName().toRawUTF8(), 0600), 0);
        writer = std::thread(
            [this]
            {
                for (int waited = 0; !done && waited < 2000; waited += 5)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));

                while (!done)
                {
                    // Succeeds only while a reader waits in its open.
                    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0)
                        ::close(fd);
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
    }

    ~NamedPipe()
    {
        done = true;
        writer.join();
        file.deleteFile();
    }

    const juce::File file;

private:
    std::atomic<bool> done{false};
    std::thread writer;
};

/** A fresh library over a temporary local storage (the XDG data folder) and
    a temporary cloud container, with the host made before it. */
class LibraryTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        library.reset();
        pumpFor(20); // lets go of messages posted for the destroyed library
        CloudContainerStandIn::cancelPendingDownloads();
    }

    ZefSoundFontLibrary& makeLibrary()
    {
        library = std::make_unique<ZefSoundFontLibrary>(host);
        return *library;
    }

    juce::File localRoot() const { return folders.data().getChildFile("VELMORA"); }
    juce::File localSoundFonts() const { return localRoot().getChildFile("SoundFonts"); }

    static juce::File install(const juce::File& folder, const juce::String& name,
                              const juce::File& source = timGm6mb)
    {
        folder.createDirectory();
        const auto target = folder.getChildFile(name);
        EXPECT_TRUE(source.copyFileTo(target)) << target.getFullPathName();
        return target;
    }

    /** Assigns file and preset to the current program and makes it the edit buffer's. */
    void assignCurrent(const juce::String& file, int preset)
    {
        juce::String json;
        json << "{\"programs\": {\"" << host.currentProgram << "\": {\"file\": \"" << file
             << "\", \"preset\": " << preset << "}}}";
        library->restoreProgramsVar(juce::JSON::parse(json));
    }

    CloudStandInFolders folders;
    FakeLibraryHost host;
    std::unique_ptr<ZefSoundFontLibrary> library;
};
} // namespace vlm::test
