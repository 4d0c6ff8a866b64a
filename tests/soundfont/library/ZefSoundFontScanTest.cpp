/*
 * Checks how the library lists the SoundFont folder of the storage in use and which file names
 * count as SoundFonts. The scan tests put files on disk, make the library, then pump the message
 * loop until its change counter or file list shows that a scan has landed. What is on disk and in
 * the host settings before makeLibrary() is what the first scan meets; later changes must be
 * picked up by a rescan or by the periodic scan. The last test calls the name filter directly,
 * without a library.
 */
#include "tests/soundfont/library/LibraryTestSupport.h"

#include "soundfont/library/ZefSoundFontFileFilter.h"

using namespace vlm::test;

namespace
{
juce::StringArray namesOf(const juce::Array<juce::File>& files)
{
    juce::StringArray names;

    for (const auto& file : files)
        names.add(file.getFileName());

    return names;
}

// Appends count zero bytes, so a second call for the same path would lengthen the file rather than
// replace it. A count of 0 still leaves an empty file behind.
void writeBytes(const juce::File& file, int count)
{
    file.getParentDirectory().createDirectory();
    file.create(); // replaceWithData deletes the file when given no bytes
    juce::MemoryBlock block((size_t)count, true);
    file.appendData(block.getData(), block.getSize());
}

class ScanTest : public LibraryTest
{
protected:
    // Tells the first scan by the counter leaving zero, so it says something only about a library
    // just made; after later changes it would return at once.
    bool waitForFirstScan()
    {
        return pumpUntil([this] { return library->getLibraryChangeCounter() > 0; });
    }
};
} // namespace

TEST_F(ScanTest, ListsSoundFontsAndWhatPlaceholdersStandFor)
{
    const auto folder = localSoundFonts();
    writeBytes(folder.getChildFile("a.sf2"), 100);
    // A placeholder beside its real file adds nothing: a.sf2 is listed once and is not cloud-only.
    writeBytes(folder.getChildFile(".a.sf2.icloud"), 10);
    // With no b.dls on disk, the placeholder alone puts b.dls in the list, under the name without
    // the leading dot and ".icloud".
    writeBytes(folder.getChildFile(".b.dls.icloud"), 10);
    // Without the leading dot this is no placeholder, so no x.sf2 may appear.
    writeBytes(folder.getChildFile("x.sf2.icloud"), 10);
    writeBytes(folder.getChildFile("sub/c.sf2"), 100);
    writeBytes(folder.getChildFile("Upper.SF2"), 100);
    writeBytes(folder.getChildFile("notes.txt"), 100);
    // Hidden files, the temporary files of a copy under way and pipes are
    // not SoundFonts of the library.
    writeBytes(folder.getChildFile(".hidden.sf2"), 100);
    writeBytes(folder.getChildFile(".Huge_temp5e6f7a8b.sf2"), 100);
    writeBytes(folder.getChildFile("Huge_temp1a2b3c4d.sf2"), 100);
    const NamedPipe pipe(folder.getChildFile("Pipe.sf2"));

    makeLibrary();
    ASSERT_TRUE(waitForFirstScan());

    EXPECT_EQ(namesOf(library->getInstalledFiles()), juce::StringArray("a.sf2", "b.dls", "Upper.SF2"));
    EXPECT_EQ(library->getInstalledFiles()[1], folder.getChildFile("b.dls"));
    EXPECT_EQ(library->getCloudOnlyFiles(), juce::StringArray("b.dls"));

    // Rescans that find the same folder change nothing.
    const auto counter = library->getLibraryChangeCounter();
    // The wait leaves time for the rescan to finish; comparing the counter straight away would
    // pass even if the rescan raised it later.
    library->rescanSoundFontFolder();
    pumpFor(2500);
    EXPECT_EQ(library->getLibraryChangeCounter(), counter);

    // A change on disk is noticed by the periodic scan.
    writeBytes(folder.getChildFile("d.sf2"), 100);
    // Four is the three files listed before plus d.sf2. No rescan is requested here, hence the
    // long limit.
    EXPECT_TRUE(pumpUntil([this] { return library->getInstalledFiles().size() == 4; }, 30000));
    EXPECT_GT(library->getLibraryChangeCounter(), counter);
}

TEST_F(ScanTest, StorageFollowsThePresetSaveLocation)
{
    writeBytes(localSoundFonts().getChildFile("Local.sf2"), 100);
    const auto cloudFolder = folders.documents().getChildFile("SoundFonts");
    writeBytes(cloudFolder.getChildFile("Here.sf2"), 100);
    writeBytes(cloudFolder.getChildFile("Evicted.sf2"), 0);

    host.presetSaveLocation = vlm::PresetSaveLocation::iCloud;
    makeLibrary();
    ASSERT_TRUE(waitForFirstScan());

    EXPECT_EQ(library->getStorageRoot(), folders.documents());
    EXPECT_EQ(namesOf(library->getInstalledFiles()), juce::StringArray("Evicted.sf2", "Here.sf2"));
    // iCloud reports it not downloaded, so it is cloud-only without a placeholder.
    EXPECT_EQ(library->getCloudOnlyFiles(), juce::StringArray("Evicted.sf2"));

    // Each row departs from the iCloud setup in a way that alone must select the local storage:
    // another save location, sync switched off, or the VST3 wrapper. The library is neither remade
    // nor rescanned between rows, so its answers have to follow the host's current settings.
    const struct
    {
        vlm::PresetSaveLocation location;
        bool sync;
        vlm::WrapperKind wrapperType;
    } localCases[] = {
        {vlm::PresetSaveLocation::local, true, vlm::WrapperKind::standalone},
        {vlm::PresetSaveLocation::iCloud, false, vlm::WrapperKind::standalone},
        {vlm::PresetSaveLocation::iCloud, true, vlm::WrapperKind::vst3},
        {vlm::PresetSaveLocation::googleDrive, true, vlm::WrapperKind::audioUnitV3},
    };

    for (const auto& c : localCases)
    {
        host.presetSaveLocation = c.location;
        host.iCloudSync = c.sync;
        host.wrapperType = c.wrapperType;
        EXPECT_FALSE(library->usesICloudStorage())
            << static_cast<int>(c.location) << c.sync << static_cast<int>(c.wrapperType);
        EXPECT_EQ(library->getStorageRoot(), localRoot());
    }

    // Default host settings lead back to the local storage, and the rescan must replace the iCloud
    // entries in the list, not add to them.
    host = FakeLibraryHost{};
    library->rescanSoundFontFolder();
    EXPECT_TRUE(pumpUntil(
        [this]
        {
            return library->getInstalledFiles() ==
                   juce::Array<juce::File>(localSoundFonts().getChildFile("Local.sf2"));
        }));
    EXPECT_TRUE(library->getCloudOnlyFiles().isEmpty());

    // iCloud chosen but unavailable: the local storage is used.
    host.presetSaveLocation = vlm::PresetSaveLocation::iCloud;
    vlm::test::CloudStandInFolders::makeUnavailable();
    EXPECT_EQ(library->getSoundFontFolder(), localSoundFonts());
}

TEST_F(ScanTest, AVanishedStorageEmptiesTheList)
{
    writeBytes(localSoundFonts().getChildFile("Gone.sf2"), 100);
    makeLibrary();
    ASSERT_TRUE(waitForFirstScan());

    localSoundFonts().deleteRecursively();

    EXPECT_TRUE(pumpUntil([this] { return library->getInstalledFiles().isEmpty(); }, 30000));
}

TEST(SoundFontFileFilter, TellsSoundFontsFromHiddenAndTemporaryFiles)
{
    // A name is temporary when "_temp" is followed by hex digits up to the extension, or by such
    // digits and "_2". "Huge_tempf.SF2" is refused because f is a hex digit, while
    // "Huge_tempo1.sf2" passes because o is not; "Huge_temp.sf2" passes as it has no digits at
    // all.
    const struct
    {
        const char* name;
        bool matches;
    } cases[] = {
        {"Flute.sf2", true},
        {"Drums.DLS", true},
        {".Flute.sf2.icloud", true},
        {"My_template.sf2", true},
        {"Brass_temporal.sf2", true},
        {"Huge_temp.sf2", true},
        {"Huge_tempo1.sf2", true},
        {"Flute.sf2.icloud", false},
        {".Flute.sf2", false},
        {"Huge_temp1a2b3c4d.sf2", false},
        {"Huge_tempf.SF2", false},
        {"Huge_temp1a2b3c4d_2.sf2", false},
        {"Huge_temp1a2b3c4e2.sf2", false},
        {".Huge_temp1a2b3c4d.sf2", false},
        {"notes.txt", false},
    };

    for (const auto& c : cases)
        EXPECT_EQ(ZefSoundFontFileFilter::matches(c.name), c.matches) << c.name;
}
