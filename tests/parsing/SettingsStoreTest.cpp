#include "parsing/SettingsStore.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SortedProperties.h"
#include "tests/support/XmlSamples.h"

#include <gtest/gtest.h>

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Options = vlm::SettingsStore::Options;

class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    void write(const std::string& text) { ASSERT_TRUE(file.replaceWithData(text.data(), text.size())); }

    std::unique_ptr<vlm::SettingsStore> open(const Options& options = {})
    {
        return std::make_unique<vlm::SettingsStore>(file, options);
    }

    static void expectSameValues(juce::PropertySet& actual, juce::PropertySet& expected)
    {
        EXPECT_TRUE(vlm::test::sortedProperties(actual) == vlm::test::sortedProperties(expected));
    }

    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                  .getNonexistentChildFile("vlm-settings-store", "");
    const juce::File file = folder.getChildFile("VELMORA.settings");
    const juce::File aside = folder.getChildFile("VELMORA.settings.unreadable");
};

/** The values the standalone holder keeps: its device setup as XML, the
    instrument's state in Base64 and two plain ones. */
void setHolderValues(juce::PropertySet& settings)
{
    juce::XmlElement device("DEVICESETUP");
    device.setAttribute("deviceType", "ALSA & <more>");
    device.setAttribute("audioOutputDeviceName", juce::CharPointer_UTF8("hw:0 \xE2\x82\xAC"));
    device.createNewChildElement("MIDIINPUT")->setAttribute("name", "Wind \"controller\"");
    settings.setValue("audioSetup", &device);
    settings.setValue("shouldMuteInput", true);
    juce::MemoryBlock state;
    for (int i = 0; i < 5000; ++i)
    {
        const auto byte = static_cast<char>(i * 37);
        state.append(&byte, 1);
    }
    settings.setValue("filterState", state.toBase64Encoding());
    settings.setValue("lastStateFile", "/home/a < b/state");
    settings.setValue("text", juce::String(juce::CharPointer_UTF8("line\nbreak\ttab & \"quotes\" \xC3\xA9")));
}
} // namespace

TEST_F(SettingsStoreTest, FilesTheFrameworkWroteLoadWithEveryValueAndItReadsWhatTheStoreWrites)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    {
        juce::PropertiesFile framework(file, options);
        setHolderValues(framework);
        framework.setValue("Case", 1);
        framework.setValue("case", 2);
        ASSERT_TRUE(framework.save());
    }
    juce::PropertiesFile framework(file, options);
    ASSERT_EQ(framework.getAllProperties().size(), 7);

    auto store = open();
    EXPECT_FALSE(store->wasSetAside());
    expectSameValues(*store, framework);
    EXPECT_TRUE(
        store->getXmlValue("audioSetup")->isEquivalentTo(framework.getXmlValue("audioSetup").get(), false));

    // In the same form: the framework (an older release of the application)
    // reads what the store writes.
    ASSERT_TRUE(store->save());
    juce::PropertiesFile reread(file, options);
    expectSameValues(reread, framework);
    expectSameValues(*open(), framework);
}

TEST_F(SettingsStoreTest, ValuesComeBackAfterASaveAndALoadAndChangesAreSavedAsAsked)
{
    // As the standalone holder keeps its values: saved some time after a
    // change, and when the store goes.
    juce::XmlElement mixed("v");
    mixed.addTextElement("x");
    mixed.createNewChildElement("b")->createNewChildElement("c");
    {
        auto store = open();
        setHolderValues(*store);
        // Set as text: the framework's own single-line writer cannot write it.
        store->setValue("mixed", "<v>x<b><c/></b></v>");
        EXPECT_TRUE(store->needsToBeSaved());
        EXPECT_FALSE(file.exists()) << "not before its delay";
    }
    juce::PropertySet expected;
    setHolderValues(expected);
    auto reopened = open();
    EXPECT_EQ(reopened->getAllProperties().size(), 6);
    for (const auto& key : expected.getAllProperties().getAllKeys())
    {
        if (key != "audioSetup")
        {
            EXPECT_EQ(reopened->getValue(key), expected.getValue(key)) << key;
        }
    }
    EXPECT_TRUE(
        reopened->getXmlValue("audioSetup")->isEquivalentTo(expected.getXmlValue("audioSetup").get(), false));
    EXPECT_TRUE(reopened->getXmlValue("mixed")->isEquivalentTo(&mixed, false));
    reopened.reset();

    // After the delay, on the message thread.
    Options soon;
    soon.millisecondsBeforeSaving = 50;
    auto store = open(soon);
    store->setValue("later", "yes");
    EXPECT_TRUE(vlm::test::pumpUntil([&] { return !store->needsToBeSaved(); }));
    EXPECT_EQ(open()->getValue("later"), "yes");

    // As the update check keeps its values: keys without letter case, each
    // change saved at once.
    file.deleteFile();
    Options atOnce;
    atOnce.ignoreCaseOfKeyNames = true;
    atOnce.millisecondsBeforeSaving = 0;
    open(atOnce)->setValue("updateCheckDisabled", true);
    EXPECT_TRUE(file.existsAsFile());
    EXPECT_TRUE(open(atOnce)->getBoolValue("UPDATECHECKDISABLED"));
    write("<PROPERTIES><VALUE name=\"Key\" val=\"1\"/><VALUE name=\"KEY\" val=\"2\"/></PROPERTIES>");
    const auto caseless = open(atOnce);
    EXPECT_EQ(caseless->getAllProperties().size(), 1);
    EXPECT_EQ(caseless->getValue("key"), "2");
    EXPECT_EQ(caseless->getAllProperties().getAllKeys()[0], "Key") << "the first spelling, the last value";
}

TEST_F(SettingsStoreTest, FormsTheFrameworksReaderStumbledOnLoadAndRefusedFilesAreSetAside)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool setAside;
        int values = 0;
        const char* key = nullptr;
        juce::String value = {};   ///< the key's text
        const char* xml = nullptr; ///< or the key's XML
    };
    const auto inProperties = [](const std::string& values)
    { return "<PROPERTIES>" + values + "</PROPERTIES>"; };
    // A value whose characters straddle the end of the framework's first read.
    std::string straddling = "<PROPERTIES><VALUE name=\"long\" val=\"";
    juce::String euros;
    while (straddling.size() < 8190)
        straddling += "a";
    for (int i = 0; i < 10; ++i)
    {
        straddling += "\xE2\x82\xAC";
        euros += juce::String(juce::CharPointer_UTF8("\xE2\x82\xAC"));
    }
    straddling += "\"/></PROPERTIES>";
    const auto longValue = juce::String::repeatedString("a", 8190 - 36) + euros;
    const char binaryForm[] = "PROP\x01\0\0\0\0\0\0\x01k\0\0\0\0\x01v";
    std::string escapedDeep;
    for (int i = 0; i < 100000; ++i)
        escapedDeep += "&lt;a&gt;";

    std::vector<Case> cases = {
        {"empty", "", false},
        {"no values", "<PROPERTIES/>", false},
        {"the framework's first read ends inside a character", vlm::test::propertyFileCutAtTheFirstRead(),
         false},
        {"... inside a value's character", straddling, false, 1, "long", longValue},
        {"an element after text in a value", vlm::test::propertyFileWithMixedContent(), false, 1, "k", "",
         "<v>x<b><c/></b></v>"},
        {"20,000 keys", vlm::test::propertyFileWithKeys(20000), false, 20000, "key19999", "value19999"},
        {"as many keys as allowed", vlm::test::propertyFileWithKeys(vlm::SettingsStore::maxKeys), false,
         vlm::SettingsStore::maxKeys},
        {"one key more", vlm::test::propertyFileWithKeys(vlm::SettingsStore::maxKeys + 1), true},
        {"XML in a value's text", inProperties("<VALUE name=\"v\" val=\"&lt;a&gt;&lt;/a&gt;\"/>"), false, 1,
         "v", "<a/>", "<a/>"},
        {"'<' in plain text", inProperties("<VALUE name=\"v\" val=\"a &lt; b\"/>"), false, 1, "v", "a < b"},
        {"a key twice, and one without a name",
         inProperties(
             "<VALUE name=\"k\" val=\"1\"/><VALUE name=\"k\" val=\"2\"/><VALUE name=\"\" val=\"3\"/>"),
         false, 1, "k", "2"},
        {"a value the strict reader refuses as XML", inProperties("<VALUE name=\"v\" val=\" &lt;a'&gt;\"/>"),
         true},
        {"deep markup in a value", inProperties("<VALUE name=\"audioSetup\" val=\"" + escapedDeep + "\"/>"),
         true},
        {"another root", "<ZefSettings><VALUE name=\"k\" val=\"1\"/></ZefSettings>", true},
        {"not XML", "not XML", true},
        {"the framework's binary form", std::string(binaryForm, sizeof binaryForm - 1), true},
        {"UTF-8 cut short", inProperties("<VALUE name=\"k\" val=\"\xE2\x82\"/>"), true},
    };
    for (auto& form : vlm::test::deepXmlForms("PROPERTIES", 1 << 20))
        cases.push_back({form.what, std::move(form.text), true});

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        write(c.text);
        auto store = open();
        EXPECT_EQ(store->wasSetAside(), c.setAside);
        EXPECT_EQ(store->getAllProperties().size(), c.values);
        if (c.setAside)
        {
            EXPECT_FALSE(file.exists());
            EXPECT_EQ(aside.getSize(), static_cast<juce::int64>(c.text.size())) << "kept beside";
            // The store starts empty and writes a file of its own.
            store->setValue("k", "1");
            EXPECT_TRUE(store->save());
            EXPECT_EQ(open()->getValue("k"), "1");
            EXPECT_EQ(aside.getSize(), static_cast<juce::int64>(c.text.size()));
            aside.deleteFile();
            continue;
        }
        EXPECT_EQ(file.getSize(), static_cast<juce::int64>(c.text.size())) << "reading writes nothing";
        if (c.key == nullptr)
            continue;
        if (c.value.isNotEmpty())
        {
            EXPECT_EQ(store->getValue(c.key), c.value);
        }
        if (c.xml != nullptr)
        {
            EXPECT_TRUE(store->getXmlValue(c.key)->isEquivalentTo(juce::parseXML(c.xml).get(), false));
        }

        // Saved and read again, every value stays.
        ASSERT_TRUE(store->save());
        const auto reread = open();
        EXPECT_FALSE(reread->wasSetAside());
        expectSameValues(*reread, *store);
    }
}
