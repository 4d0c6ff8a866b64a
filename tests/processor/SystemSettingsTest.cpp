/*
 * Checks how the processor reads SystemSettings.xml and writes it back, then the version text and
 * the name shown for the external source. The settings are already in place when a processor has
 * been built, so each reading test writes the file first and constructs afterwards. Input that
 * cannot be read gives the defaults: sync on, the local save location and no tutorials seen.
 */
#include "engine/ZefExtSource.h"
#include "platform/PlatformFolders.h"
#include "soundfont/library/ZefSoundFontLibrary.h"
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/XmlSamples.h"

using vlm::test::ProcessorTest;

namespace
{
// Asks for the data folder on each call, so the path lies in the fixture's temporary folder.
juce::File settingsFile()
{
    return ZEFAudioProcessor::getAppDataFolder().getChildFile("SystemSettings.xml");
}
} // namespace

TEST_F(ProcessorTest, SettingsAreReadLeniently)
{
    // Root name and tag case do not matter, and an empty or absent sync value counts as on. In the
    // first row the seen list is trimmed, loses its blank entry and the second ftue, and becomes
    // ftue,first-run,x. An old TutorialCompleted of 1 turns into first-run, while 0 adds nothing.
    const struct
    {
        const char* xml;
        bool sync;
        vlm::PresetSaveLocation location;
        const char* seen;
    } cases[] = {
        {"<Other><icloudsyncenabled>0</icloudsyncenabled><PRESETSAVELOCATION>Google Drive</PRESETSAVELOCATION>"
         "<SeenTutorials> ftue , ,first-run,ftue,x </SeenTutorials></Other>",
         false, vlm::PresetSaveLocation::googleDrive, "ftue,first-run,x"},
        {"<ZefSettings><PresetSaveLocation>icloud</PresetSaveLocation><IcloudSyncEnabled></IcloudSyncEnabled>"
         "</ZefSettings>",
         true, vlm::PresetSaveLocation::local, ""},
        {"<ZefSettings><TutorialCompleted>1</TutorialCompleted></ZefSettings>", true, vlm::PresetSaveLocation::local,
         "first-run"},
        {"<ZefSettings><SeenTutorials>a</SeenTutorials><TutorialCompleted>0</TutorialCompleted></ZefSettings>", true,
         vlm::PresetSaveLocation::local, "a"},
        {"not xml at all", true, vlm::PresetSaveLocation::local, ""},
    };
    for (const auto& c : cases)
    {
        // Each row overwrites the same file before its processor is built.
        settingsFile().replaceWithText(c.xml);
        auto processor = makeProcessor();
        EXPECT_EQ(processor->isICloudSyncEnabled(), c.sync) << c.xml;
        EXPECT_EQ(processor->getPresetSaveLocation(), c.location) << c.xml;
        EXPECT_EQ(processor->getSeenTutorials().joinIntoString(","), c.seen) << c.xml;
    }
}

TEST_F(ProcessorTest, SettingsTheGuardedReaderRefusesCountAsAbsent)
{
    // Every case turns sync off near its start, while the default is on. Finding it on therefore
    // shows that the file was dropped whole, not read up to the point where it goes wrong.
    std::string deep = "<ZefSettings><IcloudSyncEnabled>0</IcloudSyncEnabled>";
    for (int i = 0; i < 10000; ++i)
        deep += "<a>";
    // The deep forms appended below lose their first 13 characters, the length of the opening
    // ZefSettings tag, so that the sync element can follow a fresh root tag.
    std::vector<std::string> cases = {
        // Ends inside a UTF-8 sequence: the framework's parser read past its buffer.
        "<ZefSettings><IcloudSyncEnabled>0</IcloudSyncEnabled><SeenTutorials>a\xE3\x82",
        "<?xml version=\"1.0\"?><!DOCTYPE z [<!ENTITY a \"&a;&a;\">]>"
        "<ZefSettings><IcloudSyncEnabled>0</IcloudSyncEnabled><SeenTutorials>&a;</SeenTutorials></ZefSettings>",
        deep,
    };
    // Small files the framework's parser would nest deep enough to overflow
    // the stack at every start.
    for (auto& form : vlm::test::deepXmlForms("ZefSettings", 1 << 20))
        cases.push_back("<ZefSettings><IcloudSyncEnabled>0</IcloudSyncEnabled>" + form.text.substr(13));
    for (const auto& text : cases)
    {
        // Written as raw bytes, since the broken UTF-8 sequence has to reach the file unchanged.
        ASSERT_TRUE(settingsFile().replaceWithData(text.data(), text.size()));
        auto processor = makeProcessor();
        // Only the first 80 characters go into a failure message; the nested case alone is over
        // 30000 long.
        EXPECT_TRUE(processor->isICloudSyncEnabled()) << text.substr(0, 80);
        EXPECT_EQ(processor->getPresetSaveLocation(), vlm::PresetSaveLocation::local);
        EXPECT_TRUE(processor->getSeenTutorials().isEmpty());
    }
}

TEST_F(ProcessorTest, ALongSeenTutorialsListIsSplitAndDeduplicatedWhole)
{
    juce::String list;
    // Every name occurs twice, 30000 entries apart: t0 comes at 0 and again at 30000. The list
    // also ends in a comma, whose empty last entry must not be counted.
    for (int i = 0; i < 60000; ++i)
        list << "t" << (i % 30000) << ",";
    settingsFile().replaceWithText("<ZefSettings><SeenTutorials>" + list + "</SeenTutorials></ZefSettings>");
    auto processor = makeProcessor();
    const auto& seen = processor->getSeenTutorials();
    ASSERT_EQ(seen.size(), 30000);
    EXPECT_EQ(seen[0], "t0");
    // The first occurrences keep their order, so the last name stands at index 29999.
    EXPECT_EQ(seen[29999], "t29999");
}

TEST_F(ProcessorTest, SettingsAreWrittenInTheFrameworksFormatWithoutTheLegacyFlag)
{
    settingsFile().replaceWithText("<ZefSettings><TutorialCompleted>1</TutorialCompleted></ZefSettings>");
    auto processor = makeProcessor();
    // The repeated name and the empty one must both leave the list as it is, so only ftue_pt joins
    // the first-run entry that came from the old flag.
    processor->addSeenTutorial("ftue_pt");
    processor->addSeenTutorial("ftue_pt");
    processor->addSeenTutorial("");
    processor->setPresetSaveLocation(3);
    ASSERT_TRUE(processor->saveSystemSettings());

    const auto text = settingsFile().loadFileAsString();
    // Compares the whole text, down to the CRLF line ends, the blank line after the declaration
    // and the indentation. TutorialCompleted is absent because first-run in the list now stands
    // for it, and location 3 is written as OneDrive.
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<ZefSettings>\r\n"
                    "  <IcloudSyncEnabled>1</IcloudSyncEnabled>\r\n"
                    "  <PresetSaveLocation>OneDrive</PresetSaveLocation>\r\n"
                    "  <SeenTutorials>first-run,ftue_pt</SeenTutorials>\r\n</ZefSettings>\r\n");
    // No temporary file may stay beside the settings after a save.
    EXPECT_FALSE(settingsFile().getSiblingFile("SystemSettings.xml.tmp").exists());
}

TEST_F(ProcessorTest, LegacySettingsAreCopiedIntoTheDataFolder)
{
    const auto support = folders.scratch().getChildFile("support");
    // The override is static, so it must be set before the processor looks for old settings and
    // cleared again for the tests that follow.
    vlm::PlatformFolders::setApplicationSupportFolderForTests(support);
    support.getChildFile("VELMORA").createDirectory();
    support.getChildFile("VELMORA/SystemSettings.xml")
        .replaceWithText("<ZefSettings><SeenTutorials>old</SeenTutorials></ZefSettings>");
    auto processor = makeProcessor();
    vlm::PlatformFolders::setApplicationSupportFolderForTests({});
    EXPECT_EQ(processor->getSeenTutorials().joinIntoString(","), "old");
    EXPECT_TRUE(settingsFile().existsAsFile());
}

TEST_F(ProcessorTest, VersionTextNamesTheWrapper)
{
    // The wrapper type given to makeProcessor decides the last word; the version before it is the
    // same for both.
    EXPECT_EQ(makeProcessor()->getVersionText(), "VER. 1.0.39 Standalone");
    EXPECT_EQ(makeProcessor(juce::AudioProcessor::wrapperType_VST3)->getVersionText(), "VER. 1.0.39 VST3");
}

TEST_F(ProcessorTest, ExtSourceNameAndSoundFontSelection)
{
    auto processor = makeProcessor();
    auto& engine = processor->getEngine();
    // Parameter 8 has its three sources spread over the host's 0 to 1 range: 0 is the input, 0.5
    // noise and 1 the SoundFont.
    auto& extSource = processor->getHostParameter(8);
    extSource.setValueNotifyingHost(0.0f);
    EXPECT_EQ(processor->getExtSourceName(), "INPUT");
    extSource.setValueNotifyingHost(0.5f);
    EXPECT_EQ(processor->getExtSourceName(), "NOISE");
    extSource.setValueNotifyingHost(1.0f);
    // The library's status
    EXPECT_TRUE(vlm::test::pumpUntil([&] { return processor->getExtSourceName() == "MISSING"; }))
        << processor->getExtSourceName();
    processor->getSoundFontLibrary()->clearAssignments();

    const auto file = installSoundFont(*processor, vlm::test::timGm6mb);
    // Back to the input first, so that finding the SoundFont source below proves that
    // selectSoundFont switches the parameter itself.
    extSource.setValueNotifyingHost(0.0f);
    processor->selectSoundFont(file.getFileName(), 3);
    EXPECT_EQ(engine.getParameter(8), static_cast<int>(ZefExtSource::soundFont));
    const auto assignment = processor->getSoundFontLibrary()->getEditAssignment();
    EXPECT_EQ(assignment.program, engine.getCurrentProgram());
    EXPECT_EQ(assignment.file, file.getFileName());
    EXPECT_EQ(assignment.preset, 3);
    // The choice belongs to the edit buffer and is not stored with the program yet, hence
    // modified.
    EXPECT_TRUE(assignment.valid && assignment.modified);
    ASSERT_TRUE(vlm::test::pumpUntil([&]
        { return processor->getSoundFontLibrary()->getLoadState() == ZefSoundFontLibrary::LoadState::Loaded; }));
    EXPECT_EQ(processor->getExtSourceName(), processor->getSoundFontLibrary()->getStatusText());
}
