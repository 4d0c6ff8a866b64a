#include "parsing/UntrustedXml.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::unique_ptr<juce::XmlElement> parse(const std::string& text, bool* refused = nullptr)
{
    return vlm::parseUntrustedXml(text.data(), text.size(), vlm::maxUntrustedXmlBytes, refused);
}

std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}
} // namespace

TEST(UntrustedXml, ParsesOurOwnFormsAndRefusesWhatTheFrameworkCannotReadSafely)
{
    const std::string entityBomb = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"&a;&a;\">]><r>&a;</r>";
    struct Case
    {
        const char* what;
        std::string text;
        bool parses;
        bool refused;
    };
    const Case cases[] = {
        {"settings as written",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZefSettings><SeenTutorials>a,b</SeenTutorials></ZefSettings>",
         true, false},
        {"byte-order mark", "\xEF\xBB\xBF<r/>", true, false},
        {"comment, CDATA and quoted '>' and '/'", "<r a=\"x>/y\"><!-- <b> --><![CDATA[<c>]]></r>", true, false},
        {"non-ASCII text", "<r>\xE3\x82\xA5\xC2\xA5</r>", true, false},
        {"deepest allowed nesting", nested(vlm::maxUntrustedXmlDepth), true, false},
        {"one level deeper", nested(vlm::maxUntrustedXmlDepth + 1), false, true},
        {"ten thousand levels", nested(10000), false, true},
        {"entity definitions", entityBomb, false, true},
        {"doctype in another case", "<!doctype r><r/>", false, true},
        {"UTF-8 cut short at the end", "<r><a>\xE3\x82", false, true},
        {"UTF-8 cut short before markup", "<r a=\"\xE3\">text</r>", false, true},
        {"overlong form", "<r>\xC0\xAF</r>", false, true},
        {"surrogate", "<r>\xED\xA0\x80</r>", false, true},
        {"Latin-1 byte", "<r>caf\xE9</r>", false, true},
        {"zero byte", std::string("<r>\0</r>", 8), false, true},
        {"start tag left open", "<r a=\"1", false, true},
        {"comment left open", "<r><!-- </r>", false, true},
        // The framework's parser loops for ever on these.
        {"processing instruction before text", "<r><?p?>x</r>", false, true},
        {"processing instruction after the root", "<r/><?p?>", false, true},
        {"processing instruction where this scan sees a quoted value",
         "<:>t1'''<:-tZ?>W<-\x18" "'Z:?t->\x18" "<?<-W<:><t2>t''?<:><t2>t'''<-\x18" "?>'''<-</\x18"
         "?<2>t<J''<JW<-\x18" "?<:><t2>t'''<-\x18" "?<-\x18" "?>",
         false, true},
        {"not XML", "no markup at all", false, false},
        {"empty", "", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        bool refused = !c.refused;
        EXPECT_EQ(parse(c.text, &refused) != nullptr, c.parses);
        EXPECT_EQ(refused, c.refused);
    }

    const std::string small = "<r/>";
    EXPECT_NE(vlm::parseUntrustedXml(small.data(), small.size(), 4), nullptr);
    EXPECT_EQ(vlm::parseUntrustedXml(small.data(), small.size(), 3), nullptr);
}

TEST(UntrustedXml, ReadsTheFrameworksBinaryStateFormAndFiles)
{
    const auto binary = [](const std::string& text, juce::uint32 lengthField)
    {
        juce::MemoryOutputStream out;
        out.write("VC2!", 4);
        out.writeInt(static_cast<int>(lengthField));
        out.write(text.data(), text.size());
        out.writeByte(0);
        return out.getMemoryBlock();
    };
    const auto read = [](const juce::MemoryBlock& block, bool& refused)
    { return vlm::parseUntrustedXmlFromBinary(block.getData(), block.getSize(), &refused); };

    bool refused = true;
    auto xml = read(binary("<State a=\"1\"/>", 14), refused);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "State");
    EXPECT_FALSE(refused);
    // A length beyond the data reads what is there; the zero byte ends the text.
    EXPECT_NE(read(binary("<State/>", 0xFFFFFFFFu), refused), nullptr);
    EXPECT_EQ(read(binary("<State/>", 0), refused), nullptr);
    EXPECT_FALSE(refused);
    EXPECT_EQ(read(binary(nested(200), 1400), refused), nullptr);
    EXPECT_TRUE(refused);
    auto otherMagic = binary("<State/>", 8);
    static_cast<char*>(otherMagic.getData())[3] = '?';
    EXPECT_EQ(read(otherMagic, refused), nullptr);
    EXPECT_FALSE(refused);

    juce::TemporaryFile temporary(".xml");
    const auto file = temporary.getFile();
    ASSERT_TRUE(file.replaceWithText("<ZefSettings><SeenTutorials>x</SeenTutorials></ZefSettings>"));
    EXPECT_NE(vlm::parseUntrustedXmlFile(file), nullptr);
    EXPECT_EQ(vlm::parseUntrustedXmlFile(file, 16), nullptr);
    const char cut[] = "<ZefSettings><SeenTutorials>\xE3";
    ASSERT_TRUE(file.replaceWithData(cut, sizeof cut - 1));
    EXPECT_EQ(vlm::parseUntrustedXmlFile(file), nullptr);
    EXPECT_EQ(vlm::parseUntrustedXmlFile(file.getSiblingFile("missing.xml")), nullptr);

    // A file the framework would parse itself is set aside when refused.
    const auto settings = file.getSiblingFile("refused.settings");
    ASSERT_TRUE(settings.replaceWithData(cut, sizeof cut - 1));
    EXPECT_TRUE(vlm::setAsideRefusedXmlFile(settings));
    EXPECT_FALSE(settings.exists());
    const auto aside = settings.getSiblingFile("refused.settings.unreadable");
    EXPECT_EQ(aside.getSize(), static_cast<juce::int64>(sizeof cut - 1));
    aside.deleteFile();
    ASSERT_TRUE(settings.replaceWithText("<PROPERTIES/>"));
    EXPECT_TRUE(vlm::setAsideRefusedXmlFile(settings));
    EXPECT_TRUE(settings.existsAsFile());
    settings.deleteFile();
}
