/*
 * Lists the presets of several files in the background and checks what arrives, in which order,
 * and which requests get no answer. Each request goes through listPresetNamesAsync(), and its
 * array comes to a callback while the test pumps the message loop. Two tests keep a listing busy
 * on an iCloud placeholder, then end the wait by putting the file in place or by destroying the
 * library.
 */
#include "tests/soundfont/library/LibraryTestSupport.h"

#include "platform/ICloudFiles.h"
#include "soundfont/JuceSoundFontSource.h"

using namespace vlm::test;
using PresetInfo = ZefSoundFontLibrary::PresetInfo;

namespace
{
class ListingTest : public LibraryTest
{
protected:
    // Makes no library: each test calls makeLibrary() itself, once its files and storage location
    // are set up.
    void SetUp() override { host.extSource = 0; }

    /** Lists and waits for the delivery. */
    juce::Array<PresetInfo> listNow(const juce::Array<juce::File>& files)
    {
        // The optional tells "not delivered yet" from "delivered, but empty", which an array alone
        // could not do.
        std::optional<juce::Array<PresetInfo>> delivered;
        library->listPresetNamesAsync(files,
                                      [&delivered](juce::Array<PresetInfo> list) { delivered = list; });
        EXPECT_TRUE(pumpUntil([&delivered] { return delivered.has_value(); }, 30000));
        return delivered.value_or(juce::Array<PresetInfo>{});
    }
};
} // namespace

TEST_F(ListingTest, ListsEveryReadableFileInOrder)
{
    const auto tim = install(localSoundFonts(), "Tim.sf2");
    const auto damaged = localSoundFonts().getChildFile("Damaged.dls");
    // Begins like a real file but cannot be read as one. It must add nothing and must not end the
    // listing of the files after it.
    damaged.replaceWithText("RIFF....DLS not really");
    const auto fluid = install(localSoundFonts(), "Fluid.sf2", fluidR3Gs);
    makeLibrary();

    std::string message;
    // The expected values come from reading the files directly, so the test does not depend on
    // which presets the installed SoundFonts hold.
    const auto timPresets = vlm::SoundFont::listPresets(vlm::JuceSoundFontSource(tim), message);
    const auto fluidPresets = vlm::SoundFont::listPresets(vlm::JuceSoundFontSource(fluid), message);
    ASSERT_FALSE(timPresets.empty());

    const auto list = listNow({fluid, damaged, tim, localSoundFonts().getChildFile("Absent.sf2")});

    ASSERT_EQ(list.size(), (int)(fluidPresets.size() + timPresets.size()));
    // The damaged file adds no entries, so Tim.sf2 starts right after the presets of Fluid.sf2:
    // were there 100 of those, at position 100. Its own index starts again at 0.
    const auto& firstTim = list.getReference((int)fluidPresets.size());
    EXPECT_EQ(firstTim.file, "Tim.sf2");
    EXPECT_EQ(firstTim.index, 0);
    EXPECT_EQ(firstTim.name, ZefSoundFontLibrary::presetDisplayName(timPresets[0], 0));
    EXPECT_EQ(firstTim.bank, timPresets[0].bank);
    EXPECT_EQ(firstTim.program, timPresets[0].program);
    EXPECT_EQ(list.getLast().index, (int)timPresets.size() - 1);
    EXPECT_EQ(list.getFirst().file, "Fluid.sf2");

    // A request without files still gets its callback; otherwise listNow() would run into its
    // timeout.
    EXPECT_TRUE(listNow({}).isEmpty());
}

TEST_F(ListingTest, FilesOnlyInICloudAreLeftOut)
{
    host.presetSaveLocation = vlm::PresetSaveLocation::iCloud;
    folders.addCloudOnlyFile("SoundFonts/Cloud.sf2", timGm6mb);
    const auto local = install(folders.documents().getChildFile("SoundFonts"), "Here.sf2", fluidR3Gs);
    makeLibrary();
    // The library must know the file as cloud-only before the listing is asked for.
    ASSERT_TRUE(pumpUntil([this] { return library->getCloudOnlyFiles().size() == 1; }));

    const auto list = listNow(library->getInstalledFiles());

    // Needed because the loop below would pass on an empty list.
    ASSERT_FALSE(list.isEmpty());
    for (const auto& info : list)
        EXPECT_EQ(info.file, "Here.sf2");
}

TEST_F(ListingTest, TheNewestWaitingListingWins)
{
    // Outside the watched folder, so not known as cloud-only: the listing
    // waits for a download that only the test completes.
    CloudStandInFolders::setDownloadDelay(600000);
    host.presetSaveLocation = vlm::PresetSaveLocation::iCloud;
    const auto slow = folders.addCloudOnlyFile("Elsewhere/Slow.sf2", fluidR3Gs);
    const auto tim = install(folders.documents().getChildFile("SoundFonts"), "Tim.sf2");
    makeLibrary();
    juce::StringArray delivered;

    library->listPresetNamesAsync({slow}, [&delivered](auto list)
                                  { delivered.add("busy " + juce::String(list.size())); });
    // Gives the first listing time to start. Were it still waiting in the queue, the next request
    // would replace it and "busy" would never come.
    pumpFor(300);
    library->listPresetNamesAsync({tim}, [&delivered](auto) { delivered.add("dropped"); });
    library->listPresetNamesAsync({tim}, [&delivered](auto list)
                                  { delivered.add(juce::String(list.isEmpty() ? "empty" : "tim")); });

    // The real file is put in place before the placeholder goes, so there is no moment at which
    // neither exists and the file looks deleted.
    ASSERT_TRUE(fluidR3Gs.copyFileTo(slow));
    vlm::iCloudPlaceholderFor(slow).deleteFile();
    ASSERT_TRUE(pumpUntil([&delivered] { return delivered.size() == 2; }));
    pumpFor(300);

    std::string message;
    const auto fluidCount = vlm::SoundFont::listPresets(vlm::JuceSoundFontSource(fluidR3Gs), message).size();
    EXPECT_EQ(delivered, juce::StringArray("busy " + juce::String((int)fluidCount), "tim"));
}

TEST_F(ListingTest, DestroyingTheLibraryEndsAWaitingListing)
{
    CloudStandInFolders::setDownloadDelay(600000);
    host.presetSaveLocation = vlm::PresetSaveLocation::iCloud;
    // Outside the watched folder, so not known as cloud-only: the listing
    // waits for the download.
    const auto item = folders.addCloudOnlyFile("Elsewhere/Slow.sf2", timGm6mb);
    makeLibrary();
    bool called = false;

    library->listPresetNamesAsync({item}, [&called](auto) { called = true; });
    // Lets the job reach its wait, so that the destructor meets a listing that is really blocked.
    pumpFor(300);

    const auto start = juce::Time::getMillisecondCounter();
    library.reset();
    EXPECT_LT(juce::Time::getMillisecondCounter() - start, 2000u);

    pumpFor(300);
    EXPECT_FALSE(called);
}
