/*
 * Loads the preset assigned to the current program and follows it until the SoundFont is published
 * to the oscillator or the load ends as missing. A typical test installs files, makes the library,
 * assigns a preset and asks for the load. It checks the state right after the call, before pumping
 * the message loop, and then waits for the outcome. Other tests start several loads so that newer
 * ones overtake older ones, put iCloud placeholders in the way, or destroy the library while jobs
 * run.
 */
#include "tests/soundfont/library/LibraryTestSupport.h"

#include "soundfont/JuceSoundFontSource.h"

#include <filesystem>

using namespace vlm::test;
using LoadState = ZefSoundFontLibrary::LoadState;

namespace
{
// Works out the expected status text from the file itself, past the library's loading. at() throws
// for an index beyond the presets, so a wrong index fails the test instead of reading past the
// end.
juce::String displayNameOf(const juce::File& file, int presetIndex)
{
    std::string message;
    const auto presets = vlm::SoundFont::listPresets(vlm::JuceSoundFontSource(file), message);
    return ZefSoundFontLibrary::presetDisplayName(presets.at((size_t)presetIndex), presetIndex);
}

// Valid indexes run from 0 to one less than this count, so the count itself serves as the first
// index that must be refused.
int presetCountOf(const juce::File& file)
{
    std::string message;
    return (int)vlm::SoundFont::listPresets(vlm::JuceSoundFontSource(file), message).size();
}

class LoadingTest : public LibraryTest
{
protected:
    // A state that already holds ends the wait at once. Waiting for Loaded a second time therefore
    // proves something only if the state has left Loaded in between.
    bool waitForState(LoadState state, int timeoutMs = 30000)
    {
        return pumpUntil([this, state] { return library->getLoadState() == state; }, timeoutMs);
    }

    /** Waits until the scan has seen the given number of files. */
    bool waitForInstalled(int count)
    {
        return pumpUntil([this, count] { return library->getInstalledFiles().size() == count; });
    }

    // Null while nothing is published. The shared pointer also lets a test compare object identity
    // across two loads.
    std::shared_ptr<vlm::SoundFont> published() { return library->getSoundFontOsc().getSoundFont(); }

    /** A library on iCloud storage whose only file, assigned to the current
        program, is still a placeholder that takes the given time to download. */
    void makeLibraryOverAPlaceholder(int downloadDelayMs, int preset)
    {
        // The delay, the placeholder and the storage location are all set before the library is
        // made, so its first scan already finds them.
        CloudStandInFolders::setDownloadDelay(downloadDelayMs);
        folders.addCloudOnlyFile("SoundFonts/Tim.sf2", timGm6mb);
        host.presetSaveLocation = vlm::PresetSaveLocation::iCloud;
        makeLibrary();
        // A failed ASSERT in a helper leaves only the helper, so the calling test would still run
        // on.
        ASSERT_TRUE(waitForInstalled(1));
        ASSERT_EQ(library->getCloudOnlyFiles(), juce::StringArray("Tim.sf2"));
        assignCurrent("Tim.sf2", preset);
    }
};
} // namespace

TEST_F(LoadingTest, PresetDisplayNames)
{
    // Names are trimmed, and a blank one becomes "Preset" with its index. The program is padded to
    // at least three digits: 5 gives 005, while 1234 stays whole.
    const struct
    {
        const char* name;
        int program, index;
        const char* expected;
    } cases[] = {
        {"  Strings ", 5, 0, "005 Strings"},
        {"", 0, 12, "000 Preset 12"},
        {"   ", 10, 3, "010 Preset 3"},
        {"Drums", 1234, 1, "1234 Drums"},
    };

    for (const auto& c : cases)
    {
        vlm::SoundFont::Preset preset;
        preset.name = c.name;
        preset.program = c.program;
        EXPECT_EQ(ZefSoundFontLibrary::presetDisplayName(preset, c.index), c.expected);
    }
}

TEST_F(LoadingTest, PublishesTheAssignedPresetWithItsSamples)
{
    const auto file = install(localSoundFonts(), "Tim.sf2");
    makeLibrary();
    assignCurrent("Tim.sf2", 2);

    library->loadForCurrentProgram();

    // No pumping has happened since the call, so these lines see the state before the job's
    // outcome can be applied.
    EXPECT_EQ(library->getStatusText(), "LOADING");
    EXPECT_EQ(library->getLoadState(), LoadState::Loading);
    EXPECT_TRUE(library->getSoundFontOsc().pending.load());
    EXPECT_EQ(published(), nullptr);

    ASSERT_TRUE(waitForState(LoadState::Loaded));
    const auto soundFont = published();
    ASSERT_NE(soundFont, nullptr);
    EXPECT_EQ(library->getStatusText(), displayNameOf(file, 2));
    EXPECT_EQ(library->getSoundFontOsc().presetIndex.load(), 2);
    EXPECT_FALSE(library->getSoundFontOsc().pending.load());
    // Only the assigned preset has its samples loaded; preset 3 is known but still without them.
    EXPECT_EQ(soundFont->presetLoaded.at(2), 1);
    EXPECT_EQ(soundFont->presetLoaded.at(3), 0);

    // Another preset of the same file reuses the parsed object.
    assignCurrent("Tim.sf2", 3);
    library->loadForCurrentProgram();
    EXPECT_EQ(published(), nullptr); // unpublished at once
    ASSERT_TRUE(waitForState(LoadState::Loaded));
    // The same pointer as before shows that the file was not parsed again; the samples of preset 3
    // were added to the object already held.
    EXPECT_EQ(published(), soundFont);
    EXPECT_EQ(soundFont->presetLoaded.at(3), 1);
}

TEST_F(LoadingTest, OnlyTheNewestRequestIsApplied)
{
    const auto tim = install(localSoundFonts(), "Tim.sf2");
    const auto fluid = install(localSoundFonts(), "Fluid.sf2", fluidR3Gs);
    makeLibrary();
    library->restoreProgramsVar(juce::JSON::parse(R"({"programs": {"0": {"file": "Fluid.sf2", "preset": 0},
                                                                    "1": {"file": "Tim.sf2", "preset": 5},
                                                                    "2": {"file": "Fluid.sf2", "preset": 7}}})"));

    // The loop is not pumped between the changes, so each load is overtaken before its outcome can
    // be applied.
    for (int program : {0, 1, 2})
    {
        host.currentProgram = program;
        library->currentProgramChanged();
    }

    ASSERT_TRUE(waitForState(LoadState::Loaded));
    pumpFor(1500); // older outcomes arriving now must be dropped

    ASSERT_NE(published(), nullptr);
    EXPECT_EQ(published()->source->getDisplayName(), fluid.getFullPathName().toStdString());
    // Programs 0 and 2 use the same file, so the path alone could not tell the first load from the
    // last. Only the index, 7 and not 0, does.
    EXPECT_EQ(library->getSoundFontOsc().presetIndex.load(), 7);
    EXPECT_EQ(library->getStatusText(), displayNameOf(fluid, 7));
    EXPECT_EQ(library->getLoadState(), LoadState::Loaded);
}

TEST_F(LoadingTest, SwitchingAwayFromSoundFontStillLetsTheRunningLoadFinish)
{
    install(localSoundFonts(), "Tim.sf2");
    makeLibrary();
    assignCurrent("Tim.sf2", 0);

    library->loadForCurrentProgram();
    // With this source the second call clears the status and the pending flag but does not cancel
    // the job that is already running.
    host.extSource = 0;
    library->loadForCurrentProgram();

    EXPECT_EQ(library->getStatusText(), "");
    EXPECT_EQ(library->getLoadState(), LoadState::None);
    EXPECT_FALSE(library->getSoundFontOsc().pending.load());

    // Reached although the source is still 0: the running load publishes its result all the same.
    ASSERT_TRUE(waitForState(LoadState::Loaded));
    EXPECT_NE(published(), nullptr);

    // Back on the SoundFont source, a new request goes through Loading again even though a
    // SoundFont is already published.
    host.extSource = 2;
    library->loadForCurrentProgram();
    EXPECT_EQ(library->getLoadState(), LoadState::Loading);
    EXPECT_TRUE(waitForState(LoadState::Loaded));
}

TEST_F(LoadingTest, FailuresEndAsMissing)
{
    const auto file = install(localSoundFonts(), "Tim.sf2");
    localSoundFonts().getChildFile("Broken.sf2").replaceWithText("RIFF, but not a SoundFont");
    makeLibrary();
    ASSERT_TRUE(waitForInstalled(2)); // no later scan changes the lists

    // No assignment: at once, without a job.
    library->loadForCurrentProgram();
    EXPECT_EQ(library->getStatusText(), "MISSING");
    EXPECT_EQ(library->getLoadState(), LoadState::Missing);

    const struct
    {
        const char* file;
        int preset;
        int statusChanges;
    } cases[] = {
        {"Tim.sf2", presetCountOf(file), 2}, // one past the last preset
        {"Tim.sf2", -1, 1},                  // refused as the assignment is read
        {"NotThere.sf2", 0, 2},
        {"Broken.sf2", 0, 2},
    };

    for (const auto& c : cases)
    {
        assignCurrent(c.file, c.preset);
        // Read after the assignment, so that only the status changes made by the load itself are
        // counted.
        const auto counter = library->getStatusCounter();
        // The state is already Missing from the step before. Where two changes are expected, this
        // call first sets Loading, so the wait below cannot end on the old state.
        library->loadForCurrentProgram();

        ASSERT_TRUE(waitForState(LoadState::Missing)) << c.file << " " << c.preset;
        EXPECT_EQ(library->getStatusText(), "MISSING");
        EXPECT_EQ(published(), nullptr);
        EXPECT_FALSE(library->getSoundFontOsc().pending.load());
        // "LOADING", then "MISSING" (or "MISSING" at once): no preset name
        // was ever shown.
        EXPECT_EQ(library->getStatusCounter(), counter + c.statusChanges) << c.file << " " << c.preset;
    }
}

TEST_F(LoadingTest, AProgramWithoutAssignmentDropsTheLoadBeforeIt)
{
    install(localSoundFonts(), "Fluid.sf2", fluidR3Gs);
    makeLibrary();
    library->restoreProgramsVar(
        juce::JSON::parse(R"({"programs": {"0": {"file": "Fluid.sf2", "preset": 0}}})"));

    // Starts the load for program 0. Its outcome arrives after the switch to program 1 and must
    // not turn Missing into Loaded.
    library->currentProgramChanged();
    host.currentProgram = 1;
    library->currentProgramChanged();

    // A fixed time, since the state should not change and there is nothing to wait for.
    pumpFor(1500);
    EXPECT_EQ(library->getLoadState(), LoadState::Missing);
    EXPECT_EQ(published(), nullptr);
}

TEST_F(LoadingTest, TheAssignedFileVanishingAndComingBack)
{
    const auto file = install(localSoundFonts(), "Tim.sf2");
    const auto keep = folders.scratch().getChildFile("Tim.sf2");
    makeLibrary();
    ASSERT_TRUE(waitForInstalled(1));
    assignCurrent("Tim.sf2", 0);
    library->loadForCurrentProgram();
    ASSERT_TRUE(waitForState(LoadState::Loaded));

    // The move needs its target folder to exist.
    keep.getParentDirectory().createDirectory();
    ASSERT_TRUE(file.moveFileTo(keep));
    // Nothing calls the library after the move: it has to notice by itself that the file is gone
    // and take back what it published.
    ASSERT_TRUE(waitForState(LoadState::Missing, 30000));
    EXPECT_EQ(library->getStatusText(), "MISSING");
    EXPECT_EQ(published(), nullptr);

    ASSERT_TRUE(keep.moveFileTo(file));
    // The file's return starts the load again, without a new request from the test.
    EXPECT_TRUE(waitForState(LoadState::Loaded));
    EXPECT_NE(published(), nullptr);
}

TEST_F(LoadingTest, APlaceholderIsDownloadedBeforeItLoads)
{
    // 800 ms leaves time to see the download state before the file arrives.
    makeLibraryOverAPlaceholder(800, 1);

    library->loadForCurrentProgram();
    library->startDownload(library->getInstalledFiles()[0]); // a second request adds nothing

    EXPECT_EQ(library->getStatusText(), "DOWNLOADING");
    EXPECT_TRUE(library->isDownloading("Tim.sf2"));

    ASSERT_TRUE(waitForState(LoadState::Loaded));
    // The expected name is read from the file, so it can be worked out only once the download has
    // replaced the placeholder.
    EXPECT_EQ(library->getStatusText(),
              displayNameOf(folders.documents().getChildFile("SoundFonts/Tim.sf2"), 1));

    // The scan sees the download complete.
    EXPECT_TRUE(pumpUntil([this] { return library->getCloudOnlyFiles().isEmpty(); }));
    EXPECT_FALSE(library->isDownloading("Tim.sf2"));
}

TEST_F(LoadingTest, ANewerLoadEndsTheWaitsOfOutdatedOnesAtOnce)
{
    // Two programs on files whose download never completes would each hold
    // one of the pool's two threads; the current program's file is here.
    CloudStandInFolders::setDownloadDelay(600000);
    folders.addCloudOnlyFile("SoundFonts/Never1.sf2", timGm6mb);
    folders.addCloudOnlyFile("SoundFonts/Never2.sf2", timGm6mb);
    install(folders.documents().getChildFile("SoundFonts"), "Here.sf2", fluidR3Gs);
    host.presetSaveLocation = vlm::PresetSaveLocation::iCloud;
    makeLibrary();
    ASSERT_TRUE(waitForInstalled(3));

    for (const auto* file : {"Never1.sf2", "Never2.sf2", "Here.sf2"})
    {
        // Moves on before assigning, so each file belongs to a program of its own and the earlier
        // assignments stay in place.
        ++host.currentProgram;
        assignCurrent(file, 0);
        library->currentProgramChanged();
        pumpFor(300); // the load's job starts, and waits where it must
    }

    EXPECT_TRUE(waitForState(LoadState::Loaded)) << library->getStatusText();
    EXPECT_NE(published(), nullptr);
}

TEST_F(LoadingTest, AFileWhoseNameIsNotUtf8IsListedReadablyAndLoadsFromItsRealPath)
{
    localSoundFonts().createDirectory();
    // Built as a std::string to keep the raw byte: 0xE9 followed by a dot is not valid UTF-8.
    const auto realPath = localSoundFonts().getFullPathName().toStdString() + "/Caf\xe9.sf2"; // Latin-1
    std::error_code error;
    // std::filesystem hands the bytes of the path to the system unchanged. With the error
    // argument, a failure gives false instead of an exception.
    ASSERT_TRUE(std::filesystem::copy_file(timGm6mb.getFullPathName().toStdString(), realPath, error));
    makeLibrary();
    ASSERT_TRUE(waitForInstalled(1));

    const auto listed = library->getInstalledFiles()[0];
    // Latin-1 0xE9 is the letter U+00E9, whose UTF-8 form is the two bytes C3 A9.
    EXPECT_EQ(listed.getFileName(), juce::String(juce::CharPointer_UTF8("Caf\xc3\xa9.sf2")));

    // The assignment holds the readable name, which does not exist on disk, so the library has to
    // lead it back to the real path.
    assignCurrent(listed.getFileName(), 1);
    library->loadForCurrentProgram();
    ASSERT_TRUE(waitForState(LoadState::Loaded));
    EXPECT_EQ(library->getStatusText(), displayNameOf(timGm6mb, 1));

    std::optional<juce::Array<ZefSoundFontLibrary::PresetInfo>> presets;
    // Listing gets the same readable path and must find the real file too, yet report the readable
    // name.
    library->listPresetNamesAsync({listed}, [&presets](auto list) { presets = list; });
    ASSERT_TRUE(pumpUntil([&presets] { return presets.has_value(); }));
    ASSERT_EQ(presets->size(), presetCountOf(timGm6mb));
    EXPECT_EQ(presets->getFirst().file, listed.getFileName());
}

TEST_F(LoadingTest, DestroyingTheLibraryEndsAWaitingLoad)
{
    makeLibraryOverAPlaceholder(600000, 0);
    library->loadForCurrentProgram();
    pumpFor(500); // the job now waits for the download

    const auto start = juce::Time::getMillisecondCounter();
    library.reset();
    // The download would take ten minutes, so a short destructor shows that the wait was broken
    // off.
    EXPECT_LT(juce::Time::getMillisecondCounter() - start, 2000u);

    pumpFor(300); // outcomes posted by the ending job find no library (AddressSanitizer sees one that does)
}

TEST_F(LoadingTest, DestroyingTheLibraryWhileLoadsRun)
{
    // Only AddressSanitizer or ThreadSanitizer sees a load job touch the destroyed library.
    install(localSoundFonts(), "Fluid.sf2", fluidR3Gs);
    install(localSoundFonts(), "Tim.sf2");
    makeLibrary();

    // The second request comes while the first load may still be running, so the library can be
    // destroyed with work for both files open.
    for (const auto* name : {"Fluid.sf2", "Tim.sf2"})
    {
        assignCurrent(name, 0);
        library->loadForCurrentProgram();
    }

    library.reset();
    // Gives late outcomes time to run. There is no expectation here: in a plain build the test
    // shows only that nothing crashed or hung.
    pumpFor(1000);
}
