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

/** A named pipe that holds up whichever worker thread opens it for reading,
    until release() lets every opening through to an empty read. Lets a test
    keep a single-thread pool busy for as long as it likes. */
class BlockingFifo
{
public:
    explicit BlockingFifo(const juce::File& location) : file(location)
    {
        file.getParentDirectory().createDirectory();
        EXPECT_EQ(mkfifo(file.getFullPathName().toRawUTF8(), 0600), 0);
    }

    ~BlockingFifo()
    {
        release();
        releasing = false;
        releaser.join();
        file.deleteFile();
    }

    void release()
    {
        if (releaser.joinable())
            return;

        releasing = true;
        releaser = std::thread(
            [this]
            {
                while (releasing)
                {
                    // Succeeds only while a reader waits in its open.
                    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0)
                        ::close(fd);
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
    }

    const juce::File file;

private:
    std::atomic<bool> releasing{false};
    std::thread releaser;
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
