/*
 * Checks how vlm::SettingsStore loads, keeps and saves settings, with the framework's
 * juce::PropertiesFile as the measure, since each has to read the other's XML. A test puts a file
 * in a temporary folder, by hand, through the framework or through a store, and then opens a new
 * store on it and compares. Two kinds of trouble are kept apart: a value that cannot be kept is
 * dropped or mended alone, while a file refused as a whole is moved aside and the store starts
 * empty. A store may save late or only when it is destroyed, so the scopes and the message pump
 * decide when the file is there.
 */
#include "parsing/SettingsStore.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SortedProperties.h"
#include "tests/support/XmlSamples.h"

#include <gtest/gtest.h>

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using Options = vlm::SettingsStore::Options;

class SettingsStoreTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without its
    // folder.
    void SetUp() override { ASSERT_TRUE(folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // Writes exactly text.size() bytes, so zeros inside the text reach the file. A failing ASSERT
    // leaves only this helper, not the test that called it.
    void write(const std::string& text) { ASSERT_TRUE(file.replaceWithData(text.data(), text.size())); }

    // Each call builds a new store on the same file, so what it holds was read from disk and not
    // taken over from an earlier store.
    std::unique_ptr<vlm::SettingsStore> open(const Options& options = {})
    {
        return std::make_unique<vlm::SettingsStore>(file, options);
    }

    // Both sides are sorted first, so the order in which the keys were loaded does not count.
    static void expectSameValues(juce::PropertySet& actual, juce::PropertySet& expected)
    {
        EXPECT_TRUE(vlm::test::sortedProperties(actual) == vlm::test::sortedProperties(expected));
    }

    // A name of its own: a free name found by looking is found by the other
    // test programs that ctest runs at the same time as well.
    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                  .getChildFile("vlm-settings-store-" + juce::Uuid().toDashedString());
    // Built from folder, which therefore has to be declared before it; members are initialised in
    // the order of their declaration.
    const juce::File file = folder.getChildFile("VELMORA.settings");
    // Where a refused file is expected to turn up: the same folder and name with ".unreadable"
    // added.
    const juce::File aside = folder.getChildFile("VELMORA.settings.unreadable");
};

/** The instrument's state as the standalone holder keeps it, in Base64. */
juce::String filterState()
{
    juce::MemoryBlock state;
    // 37 is odd, so any 256 bytes in a row hold every byte value once, zero included. The 5000
    // bytes make the text long enough to show a cut or a changed character.
    for (int i = 0; i < 5000; ++i)
    {
        const auto byte = static_cast<char>(i * 37);
        state.append(&byte, 1);
    }
    return state.toBase64Encoding();
}

/** The values the standalone holder keeps: its device setup as XML, the
    instrument's state in Base64 and two plain ones. */
void setHolderValues(juce::PropertySet& settings)
{
    // The values below carry what an XML attribute has to escape or could lose: &, <, both quotes'
    // neighbours in markup, a line break, a tab and characters beyond ASCII. There are five keys
    // in all, a number the size checks in the tests rely on.
    juce::XmlElement device("DEVICESETUP");
    device.setAttribute("deviceType", "ALSA & <more>");
    device.setAttribute("audioOutputDeviceName", juce::CharPointer_UTF8("hw:0 \xE2\x82\xAC"));
    device.createNewChildElement("MIDIINPUT")->setAttribute("name", "Wind \"controller\"");
    settings.setValue("audioSetup", &device);
    settings.setValue("shouldMuteInput", true);
    settings.setValue("filterState", filterState());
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
    // Opened again from disk, so the measure is what the framework itself reads from its file, not
    // what was set above.
    juce::PropertiesFile framework(file, options);
    // The five holder values plus "Case" and "case", which stay two keys because letter case
    // counts by default.
    ASSERT_EQ(framework.getAllProperties().size(), 7);

    auto store = open();
    EXPECT_FALSE(store->wasSetAside());
    expectSameValues(*store, framework);
    EXPECT_TRUE(
        store->getXmlValue("audioSetup")->isEquivalentTo(framework.getXmlValue("audioSetup").get(), false));

    // In the same form: the framework (an older release of the application)
    // reads what the store writes.
    ASSERT_TRUE(store->save());
    // Reads the file the store has just written, while framework still holds what it loaded from
    // its own version. Comparing them covers the whole way through the store.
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
        // The change is pending but not on disk yet. The file appears when the store is destroyed
        // at the end of this scope, which is what the reopened store below depends on.
        EXPECT_TRUE(store->needsToBeSaved());
        EXPECT_FALSE(file.exists()) << "not before its delay";
    }
    juce::PropertySet expected;
    setHolderValues(expected);
    auto reopened = open();
    // The five holder values and "mixed".
    EXPECT_EQ(reopened->getAllProperties().size(), 6);
    for (const auto& key : expected.getAllProperties().getAllKeys())
    {
        // XML may come back with another layout, so this key is not compared as text but by its
        // elements below. The false there means that the order of attributes counts.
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
    // The delayed save needs a running message loop, so the pump turns it until the store has
    // nothing left to save.
    EXPECT_TRUE(vlm::test::pumpUntil([&] { return !store->needsToBeSaved(); }));
    // The first store is still alive here, so the value can only have come from the delayed save
    // and not from one made on destruction.
    EXPECT_EQ(open()->getValue("later"), "yes");

    // As the update check keeps its values: keys without letter case, each
    // change saved at once.
    file.deleteFile();
    Options atOnce;
    atOnce.ignoreCaseOfKeyNames = true;
    atOnce.millisecondsBeforeSaving = 0;
    open(atOnce)->setValue("updateCheckDisabled", true);
    EXPECT_TRUE(file.existsAsFile());
    // Written as "updateCheckDisabled" and found under another spelling after a reload, so
    // ignoring letter case also works for keys that come from the file.
    EXPECT_TRUE(open(atOnce)->getBoolValue("UPDATECHECKDISABLED"));
    write("<PROPERTIES><VALUE name=\"Key\" val=\"1\"/><VALUE name=\"KEY\" val=\"2\"/></PROPERTIES>");
    const auto caseless = open(atOnce);
    // With the default options these would be two keys, as "Case" and "case" are in the first
    // test.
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
        // Keys the store should hold after loading. Zero stands both for a refused file and for
        // one that is accepted but whose only value is dropped.
        int values = 0;
        // Null when no single value is looked at; the case then ends after the counts.
        const char* key = nullptr;
        juce::String value = {};   ///< the key's text
        const char* xml = nullptr; ///< or the key's XML
    };
    const auto inProperties = [](const std::string& values)
    { return "<PROPERTIES>" + values + "</PROPERTIES>"; };
    // A value whose characters straddle the end of the framework's first read.
    std::string straddling = "<PROPERTIES><VALUE name=\"long\" val=\"";
    juce::String euros;
    // The opening markup takes 36 bytes, so 8190 - 36 = 8154 letters follow it. The first euro
    // sign then covers bytes 8190 to 8192 and would be split by a cut at 8192.
    while (straddling.size() < 8190)
        straddling += "a";
    for (int i = 0; i < 10; ++i)
    {
        straddling += "\xE2\x82\xAC";
        euros += juce::String(juce::CharPointer_UTF8("\xE2\x82\xAC"));
    }
    straddling += "\"/></PROPERTIES>";
    const auto longValue = juce::String::repeatedString("a", 8190 - 36) + euros;
    // Holds zeros in the middle, so the std::string made from it below needs an explicit length.
    // sizeof less one leaves out only the zero that ends the literal.
    const char binaryForm[] = "PROP\x01\0\0\0\0\0\0\x01k\0\0\0\0\x01v";
    // Escaped, this is one flat attribute to whoever parses the file. The 100000 levels appear
    // only when the value's own text is read as XML.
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
        {"one key more: it alone is left out",
         vlm::test::propertyFileWithKeys(vlm::SettingsStore::maxKeys + 1), false,
         vlm::SettingsStore::maxKeys},
        {"XML in a value's text", inProperties("<VALUE name=\"v\" val=\"&lt;a&gt;&lt;/a&gt;\"/>"), false, 1,
         "v", "<a/>", "<a/>"},
        {"'<' in plain text", inProperties("<VALUE name=\"v\" val=\"a &lt; b\"/>"), false, 1, "v", "a < b"},
        {"a key twice, and two without a name",
         inProperties("<VALUE name=\"k\" val=\"1\"/><VALUE name=\"k\" val=\"2\"/><VALUE name=\"\" val=\"3\"/>"
                      "<VALUE val=\"4\"/>"),
         false, 1, "k", "2"},
        {"a value the strict reader refuses as XML: it alone is dropped",
         inProperties("<VALUE name=\"v\" val=\" &lt;a'&gt;\"/>"), false},
        {"deep markup in a value: it alone is dropped",
         inProperties("<VALUE name=\"audioSetup\" val=\"" + escapedDeep + "\"/>"), false},
        {"another root", "<ZefSettings><VALUE name=\"k\" val=\"1\"/></ZefSettings>", true},
        {"not XML", "not XML", true},
        {"the framework's binary form", std::string(binaryForm, sizeof binaryForm - 1), true},
        {"UTF-8 cut short", inProperties("<VALUE name=\"k\" val=\"\xE2\x82\"/>"), true},
    };
    // Here the file itself is what gets refused, so each form is set aside whole, unlike the
    // escaped markup above, which costs a single value.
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
            // The refused file is moved, not copied: its old name is free and all its bytes lie
            // under the new one.
            EXPECT_FALSE(file.exists());
            EXPECT_EQ(aside.getSize(), static_cast<juce::int64>(c.text.size())) << "kept beside";
            // The store starts empty and writes a file of its own.
            store->setValue("k", "1");
            EXPECT_TRUE(store->save());
            EXPECT_EQ(open()->getValue("k"), "1");
            // Saving under the old name must leave the file that was set aside as it was.
            EXPECT_EQ(aside.getSize(), static_cast<juce::int64>(c.text.size()));
            // Removed so that the next refused case cannot pass on a file left by this one.
            aside.deleteFile();
            continue;
        }
        EXPECT_EQ(file.getSize(), static_cast<juce::int64>(c.text.size())) << "reading writes nothing";
        // Cases without a key stop here, so the save and second read further down run only for
        // those that name one.
        if (c.key == nullptr)
            continue;
        // An empty value means the case is judged by its XML instead, as with the element after
        // text, whose exact wording is left open.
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

TEST_F(SettingsStoreTest, AValueTheStoreCannotKeepCostsItselfAloneAndWhatTheStoreWritesItReads)
{
    // The bytes F4 90 81 AC decode to 0x11006C, which is 1114220 in decimal, the number in the
    // character reference below. In the same way ED A0 80 gives 0xD800, or 55296.
    const auto character = [](juce::juce_wchar c) { return juce::String::charToString(c); };
    // What a juce::String makes of the bytes ED A0 80 and F4 90 81 AC.
    const auto surrogate = character(0xD800), beyondUnicode = character(0x11006C),
               replaced = character(0xFFFD);
    struct Case
    {
        const char* what;
        std::string attribute;                 ///< the value as the framework's writer writes it in "val"
        juce::String value;                    ///< the value as the store holds it
        // No value means the key must be gone altogether, which differs from a key that comes back
        // with empty text.
        std::optional<juce::String> comesBack; ///< nothing: dropped
    };
    // The rows show where the line runs. Text that has something other than white space before its
    // first '<' stays as it is, as " 1 < 2" does. Text that starts with '<', even after white
    // space, has to be one whole element: <a/><b/> is dropped, and the spaced-out <a> comes back
    // in the writer's own form, <a x="1"/>.
    const std::vector<Case> cases = {
        {"a lone '<'", "&lt;", "<", std::nullopt},
        {"'<' after white space and text", " 1 &lt; 2", " 1 < 2", " 1 < 2"},
        {"a version with markup", " 9.0 &lt;beta&gt;", " 9.0 <beta>", " 9.0 <beta>"},
        {"an element and text", "&lt;b&gt;bold&lt;/b&gt; and more", "<b>bold</b> and more", std::nullopt},
        {"two elements", "&lt;a/&gt;&lt;b/&gt;", "<a/><b/>", std::nullopt},
        {"XML in white space", " &lt;a  x='1'&gt;&#13;&#10;&lt;/a&gt;&#13;", " <a  x='1'>\r\n</a>\r",
         "<a x=\"1\"/>"},
        {"a surrogate half", "a&#55296;b", "a" + surrogate + "b", "a" + replaced + "b"},
        {"beyond U+10FFFF", "&#1114220;", beyondUnicode, replaced},
        {"a surrogate half in XML", "&lt;d n=&quot;&amp;#55296;&quot;/&gt;", "<d n=\"" + surrogate + "\"/>",
         "<d n=\"&#65533;\"/>"},
        {"CR LF at the end of text", "x&#13;&#10;", "x\r\n", "x\r\n"},
    };

    // Runs twice for each case, once on a file written by hand and once on one the store saved,
    // because the result has to be the same on both ways.
    const auto expectKept = [&](const Case& c)
    {
        auto store = open();
        EXPECT_FALSE(store->wasSetAside());
        // Compared inside EXPECT_TRUE, so a failure prints the message and not two long Base64
        // texts.
        EXPECT_TRUE(store->getValue("filterState") == filterState()) << "the instrument's state";
        EXPECT_EQ(store->containsKey("a"), c.comesBack.has_value());
        if (c.comesBack.has_value())
        {
            EXPECT_EQ(store->getValue("a"), *c.comesBack);
        }
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // In a file as the framework's writer (and an older release) wrote it.
        write("<PROPERTIES><VALUE name=\"windowX\" val=\"120\"/><VALUE name=\"a\" val=\"" + c.attribute +
              "\"/><VALUE name=\"filterState\" val=\"" + filterState().toStdString() + "\"/></PROPERTIES>");
        // The state stands after "a" in this file and windowX before it, so the two checks show
        // that a value which cannot be kept harms neither side.
        expectKept(c);
        // Checked here and not in expectKept, since the second half of the loop never sets this
        // key.
        EXPECT_EQ(open()->getValue("windowX"), "120");

        // Set and saved by the store.
        ASSERT_TRUE(file.deleteFile());
        {
            auto store = open();
            store->setValue("filterState", filterState());
            store->setValue("a", c.value);
            // The save has to succeed even when "a" is a value that will not come back.
            ASSERT_TRUE(store->save());
        }
        expectKept(c);
        EXPECT_FALSE(aside.exists());
        aside.deleteFile();
    }
}

TEST_F(SettingsStoreTest, FilesTheFrameworkWroteWithValuesTheStoreCannotKeepLoadWithEveryOtherValue)
{
    const auto replaced = juce::String::charToString(0xFFFD);
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    {
        juce::PropertiesFile framework(file, options);
        setHolderValues(framework);
        // A state file in a folder whose name is not UTF-8, and a device name
        // of four bytes beyond Unicode.
        framework.setValue("lastStateFile",
                           juce::String(juce::CharPointer_UTF8("/home/u/\xED\xA0\x80/state")));
        juce::XmlElement device("DEVICESETUP");
        // Replaces the device setup from setHolderValues, as lastStateFile was replaced above, so
        // neither adds a key.
        device.setAttribute("audioOutputDeviceName",
                            juce::String(juce::CharPointer_UTF8("hw \xF4\x90\x81\xAC")));
        framework.setValue("audioSetup", &device);
        framework.setValue("lone", "<");
        framework.setValue("version", " 9.0 <beta>");
        framework.setValue("mixed", "<b>bold</b> and more");
        ASSERT_TRUE(framework.save());
    }
    juce::PropertiesFile framework(file, options);
    // The five holder keys plus "lone", "version" and "mixed". The framework itself still reads
    // the lone '<', so its loss below is the store's doing.
    ASSERT_EQ(framework.getAllProperties().size(), 8);

    auto store = open();
    EXPECT_FALSE(store->wasSetAside());
    EXPECT_EQ(store->getAllProperties().size(), 7) << "all but the lone '<'";
    EXPECT_FALSE(store->containsKey("lone"));
    for (const auto* key : {"shouldMuteInput", "filterState", "text", "version", "mixed"})
    {
        // Measured against what the framework read back from its file, which for "mixed" need not
        // be the text that was set.
        EXPECT_EQ(store->getValue(key), framework.getValue(key)) << key;
    }
    // The three bytes of the surrogate half become one replacement character, and the rest of the
    // path stays. The same holds for the four bytes in the device name below, inside the XML.
    EXPECT_EQ(store->getValue("lastStateFile"), "/home/u/" + replaced + "/state");
    EXPECT_EQ(store->getXmlValue("audioSetup")->getStringAttribute("audioOutputDeviceName"),
              "hw " + replaced);
}
