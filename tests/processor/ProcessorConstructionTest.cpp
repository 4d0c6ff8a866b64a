/*
 * Tests what a processor is like right after construction, and the text table chosen from the
 * locale. The language tests set environment variables, read the preferred language and look texts
 * up through TRANS, so they share process-wide state: the variables and the installed table. The
 * processor tests check buses, parts and the program change count, then follow a SoundFont
 * assignment from program to edit buffer to stored slot, and finally destroy processors while a
 * load is under way.
 */
#include "platform/PreferredLanguage.h"
#include "soundfont/library/ZefSoundFontLibrary.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <cstdlib>

using vlm::test::ProcessorTest;

namespace
{
/** Sets the locale variables the preferred language is read from, and puts
    them back afterwards. */
class LanguageEnvironment
{
public:
    explicit LanguageEnvironment(const char* language)
    {
        // All four are cleared first, so the locale of the machine running the tests cannot decide
        // a case; a null language leaves none of them set.
        for (const char* name : names)
            unsetenv(name);
        if (language != nullptr)
            setenv("LANGUAGE", language, 1);
    }
    ~LanguageEnvironment()
    {
        for (const char* name : names)
            unsetenv(name);
    }

private:
    static constexpr const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
};
} // namespace

TEST(ProcessorLanguage, TheFirstPreferredLanguageChoosesTheTextTable)
{
    // Only the first entry of the list counts, and only its language part, in either letter case:
    // en_JP:ja stays English although it names both the region JP and ja as second choice. With no
    // variable set the texts are English.
    const struct
    {
        const char* language;
        const char* next;
    } cases[] = {
        {"ja_JP.UTF-8:en_US", "次へ"}, {"JA", "次へ"}, {"en_JP:ja", "Next"}, {nullptr, "Next"},
    };
    for (const auto& c : cases)
    {
        const LanguageEnvironment environment(c.language);
        ZEFAudioProcessor::installTextTable(vlm::preferredLanguage());
        EXPECT_EQ(TRANS("Next"), juce::String::fromUTF8(c.next)) << (c.language ? c.language : "none");
    }
}

TEST(ProcessorLanguage, LocaleVariablesAreReadInTheirOrder)
{
    // Starts with no variable set; the destructor also clears what the setenv calls below add.
    // Codeset and modifier are cut off, so ja_JP.eucJP@euro reads as ja_JP.
    const LanguageEnvironment environment(nullptr);
    setenv("LANG", "en_GB.UTF-8", 1);
    EXPECT_EQ(vlm::preferredLanguage(), "en_GB");
    setenv("LC_ALL", "ja_JP.eucJP@euro", 1);
    EXPECT_EQ(vlm::preferredLanguage(), "ja_JP");
    setenv("LC_ALL", "C", 1); // names no language: the next variable decides
    EXPECT_EQ(vlm::preferredLanguage(), "en_GB");
}

TEST(ProcessorLanguage, EmbeddedTablesHoldTheirFourTexts)
{
    const char* keys[] = {"End Tutorial", "Next", "Done", "Do you really want to end the tutorial?"};
    const char* japanese[] = {"チュートリアルを終了", "次へ", "完了", "本当にチュートリアルを終了しますか？"};
    ZEFAudioProcessor::installTextTable("ja");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(TRANS(keys[i]), juce::String::fromUTF8(japanese[i]));
    // The English texts are the keys themselves. Installing this table last also takes the
    // Japanese one out of the process-wide slot.
    ZEFAudioProcessor::installTextTable("en");
    for (const char* key : keys)
        EXPECT_EQ(TRANS(key), juce::String(key));
}

TEST_F(ProcessorTest, BuildsWithItsBusesOverridesAndParts)
{
    auto processor = makeProcessor();
    EXPECT_EQ(processor->getName(), "VELMORA");
    EXPECT_TRUE(processor->acceptsMidi());
    EXPECT_FALSE(processor->producesMidi());
    EXPECT_FALSE(processor->isMidiEffect());
    EXPECT_EQ(processor->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE(processor->hasEditor());

    ASSERT_EQ(processor->getBusCount(true), 1);
    ASSERT_EQ(processor->getBusCount(false), 1);
    for (const bool input : {true, false})
    {
        const auto* bus = processor->getBus(input, 0);
        EXPECT_EQ(bus->getName(), input ? "Input" : "Output");
        EXPECT_EQ(bus->getDefaultLayout(), juce::AudioChannelSet::stereo());
        EXPECT_FALSE(bus->isEnabledByDefault());
    }

    EXPECT_EQ(&juce::Desktop::getInstance().getDefaultLookAndFeel(), &processor->getLookAndFeel());
    ASSERT_NE(processor->getSoundFontLibrary(), nullptr);
    ASSERT_NE(processor->getCloudManager(), nullptr);
    EXPECT_EQ(processor->getEngine().getCurrentProgram(), 0);
    // The factory bank loads program 0, and the constructor selects it again.
    EXPECT_EQ(processor->getProgramChangeCount(), 2u);
    EXPECT_EQ(processor->getNumPrograms(), 128);
}

TEST_F(ProcessorTest, TheVST3BuildsOutputAloneIsActiveByDefault)
{
    // Built directly, since the bus choice is a constructor argument. The two channels are the
    // stereo output's; the input stays off.
    const ZEFAudioProcessor processor(ZEFAudioProcessor::OutputBus::activeByDefault);
    EXPECT_FALSE(processor.getBus(true, 0)->isEnabledByDefault());
    EXPECT_TRUE(processor.getBus(false, 0)->isEnabledByDefault());
    EXPECT_EQ(processor.getTotalNumOutputChannels(), 2);
}

TEST_F(ProcessorTest, ProgramChangesCountAndStoredSlotsTakeTheSoundFontAssignment)
{
    auto processor = makeProcessor();
    auto* library = processor->getSoundFontLibrary();
    const auto file = installSoundFont(*processor, vlm::test::timGm6mb);

    // Builds {"version": 1, "programs": {"3": {"file": ..., "preset": 5}}}. Slots are string keys,
    // and each var holds a reference to its object, so the tree outlives the local pointers.
    juce::DynamicObject::Ptr programs = new juce::DynamicObject();
    juce::DynamicObject::Ptr three = new juce::DynamicObject();
    three->setProperty("file", file.getFileName());
    three->setProperty("preset", 5);
    programs->setProperty("3", juce::var(three.get()));
    juce::DynamicObject::Ptr root = new juce::DynamicObject();
    root->setProperty("version", 1);
    root->setProperty("programs", juce::var(programs.get()));
    library->restoreProgramsVar(juce::var(root.get()));

    // Construction has already counted changes, so only the difference is compared.
    const auto before = processor->getProgramChangeCount();
    processor->setCurrentProgram(3);
    EXPECT_EQ(processor->getProgramChangeCount(), before + 1);

    // Storing copies the sound being edited, here program 3 with its assignment, into slot 17.
    processor->getEngine().storeProgram(17);
    EXPECT_EQ(library->getProgramAssignment(17).file, file.getFileName());
    EXPECT_EQ(library->getProgramAssignment(17).preset, 5);

    // A sound without assignment takes the slot's away.
    processor->setCurrentProgram(4);
    processor->getEngine().storeProgram(17);
    EXPECT_TRUE(library->getProgramAssignment(17).file.isEmpty());
}

TEST_F(ProcessorTest, DestroyingWhileTheLibraryLoadsIsClean)
{
    // Meaningful under AddressSanitizer: the load's completion must not reach
    // the destroyed processor or library.
    for (int round = 0; round < 3; ++round)
    {
        auto processor = makeProcessor();
        const auto file = installSoundFont(*processor, vlm::test::timGm6mb);
        processor->selectSoundFont(file.getFileName(), 0);
        // Destroyed before messages are pumped again, so a completion that is already posted, or
        // posted during the pumping, finds the processor gone.
        processor.reset();
        vlm::test::pumpFor(50);
    }
}
