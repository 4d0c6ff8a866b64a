/*
 * Pins down which XML from outside becomes a tree and which is turned away, whether it comes as
 * bytes in memory, in the framework's binary form or from a file. A null result alone does not
 * tell why: the refused flag separates XML that was rejected from input that is not XML at all.
 * What is accepted must also give the same tree as the framework's own parser, which serves as the
 * reference. The last test covers the one leniency a caller can ask for, references to characters
 * that Unicode does not have.
 */
#include "parsing/UntrustedXml.h"
#include "tests/support/XmlSamples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Applies the default size limit, so that the cases differ only in their text. The flag is
// optional for callers that need just the tree.
std::unique_ptr<juce::XmlElement> parse(const std::string& text, bool* refused = nullptr)
{
    return vlm::parseUntrustedXml(text.data(), text.size(), vlm::maxUntrustedXmlBytes, refused);
}

// Each level adds one element and seven bytes: nested(2) is "<a><a></a></a>", and nested(200) has
// the 1400 bytes that the binary test gives as its length.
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
    // The entity stands for two references to itself, so expanding it would never end.
    const std::string entityBomb = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"&a;&a;\">]><r>&a;</r>";
    struct Case
    {
        const char* what;
        // Built with an explicit length where the text holds a zero byte, since a plain literal
        // would end there: "<r>", the zero and "</r>" make 8.
        std::string text;
        bool parses;
        // Not simply the opposite of parses: the last two rows, without markup and empty, give no
        // tree and yet do not count as refused.
        bool refused;
    };
    std::vector<Case> cases = {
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
        // Only the XML our files and the framework's writer use.
        {"references", "<r a='&lt;&gt;&amp;&quot;&apos;&#65;&#x10FFFF;'>&#xE9;&amp;</r>", true, false},
        {"comments and white space around the root", "<!-- a -->\n<r/>\n<!-- b -->\n", true, false},
        {"unknown entity", "<r>&nbsp;</r>", false, true},
        {"reference to character zero", "<r>&#0;</r>", false, true},
        {"reference beyond Unicode", "<r>&#x110000;</r>", false, true},
        {"reference with too many digits", "<r>&#00000065;</r>", false, true},
        {"bare ampersand", "<r>a & b</r>", false, true},
        {"'<' in a value", "<r a=\"<b>\"/>", false, true},
        {"value without quotes", "<r a=1/>", false, true},
        {"attribute without value", "<r a/>", false, true},
        {"attributes not apart", "<r a=\"1\"b=\"2\"/>", false, true},
        {"attribute twice", "<r a=\"1\" a=\"2\"/>", false, true},
        {"end tag of another element", "<r><a></b></r>", false, true},
        {"white space before the name", "< r/>", false, true},
        {"name starting with a digit", "<1r/>", false, true},
        {"text after the root", "<r/>x", false, true},
        {"second root", "<r/><r/>", false, true},
        {"CDATA outside the root", "<![CDATA[x]]><r/>", false, true},
        {"not XML", "no markup at all", false, false},
        {"empty", "", false, false},
    };
    // Forms the framework's parser nests far deeper than the stack allows.
    for (auto& form : vlm::test::deepXmlForms("ZefSettings", 1 << 20))
        cases.push_back({form.what, std::move(form.text), false, true});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts as the opposite of what is expected, so a parser that leaves the flag untouched
        // fails the case.
        bool refused = !c.refused;
        EXPECT_EQ(parse(c.text, &refused) != nullptr, c.parses);
        EXPECT_EQ(refused, c.refused);
    }

    const std::string small = "<r/>";
    // The limit is inclusive: the text has four bytes, so 4 lets it through and 3 does not.
    EXPECT_NE(vlm::parseUntrustedXml(small.data(), small.size(), 4), nullptr);
    EXPECT_EQ(vlm::parseUntrustedXml(small.data(), small.size(), 3), nullptr);
}

TEST(UntrustedXml, ReadsTheFrameworksBinaryStateFormAndFiles)
{
    // Lays out the four magic bytes, a 32-bit length, the text and a closing zero byte. The length
    // is passed apart from the text so that a test can make it disagree with the data.
    const auto binary = [](const std::string& text, juce::uint32 lengthField)
    {
        juce::MemoryOutputStream out;
        out.write("VC2!", 4);
        // The cast keeps the 32 bits as they are: 0xFFFFFFFF is written as all ones.
        out.writeInt(static_cast<int>(lengthField));
        out.write(text.data(), text.size());
        out.writeByte(0);
        return out.getMemoryBlock();
    };
    const auto read = [](const juce::MemoryBlock& block, bool& refused)
    { return vlm::parseUntrustedXmlFromBinary(block.getData(), block.getSize(), &refused); };

    // Set beforehand so that the check below shows a successful read clears it.
    bool refused = true;
    auto xml = read(binary("<State a=\"1\"/>", 14), refused);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "State");
    EXPECT_FALSE(refused);
    // A length beyond the data reads what is there; the zero byte ends the text.
    EXPECT_NE(read(binary("<State/>", 0xFFFFFFFFu), refused), nullptr);
    // A length of zero leaves no text to read, which counts as nothing there and not as a refusal.
    EXPECT_EQ(read(binary("<State/>", 0), refused), nullptr);
    EXPECT_FALSE(refused);
    // Shows that the nesting limit holds for the binary form too. It relies on
    // maxUntrustedXmlDepth being below 200.
    EXPECT_EQ(read(binary(nested(200), 1400), refused), nullptr);
    EXPECT_TRUE(refused);
    // A block with one wrong magic byte is not in this form at all, so it gives null without being
    // reported as refused, though its text is good XML.
    auto otherMagic = binary("<State/>", 8);
    static_cast<char*>(otherMagic.getData())[3] = '?';
    EXPECT_EQ(read(otherMagic, refused), nullptr);
    EXPECT_FALSE(refused);

    // Deletes its file when it goes out of scope, so it has to outlive each use of the path.
    juce::TemporaryFile temporary(".xml");
    const auto file = temporary.getFile();
    ASSERT_TRUE(file.replaceWithText("<ZefSettings><SeenTutorials>x</SeenTutorials></ZefSettings>"));
    EXPECT_NE(vlm::parseUntrustedXmlFile(file), nullptr);
    // The same file that was just read is longer than 16 bytes, so only the limit can make this
    // null.
    EXPECT_EQ(vlm::parseUntrustedXmlFile(file, 16), nullptr);
    const char cut[] = "<ZefSettings><SeenTutorials>\xE3";
    // Leaving out the literal's closing zero makes the file end inside a character: 0xE3 opens a
    // sequence of three bytes.
    ASSERT_TRUE(file.replaceWithData(cut, sizeof cut - 1));
    EXPECT_EQ(vlm::parseUntrustedXmlFile(file), nullptr);
    EXPECT_EQ(vlm::parseUntrustedXmlFile(file.getSiblingFile("missing.xml")), nullptr);
}

TEST(UntrustedXml, ReadsTheFrameworksWriterOutputToTheTreeTheFrameworkReads)
{
    juce::XmlElement root("Root");
    root.setAttribute("plain", "value");
    // Mixes characters with a meaning in markup, white space that a reader could normalise,
    // characters of two and four bytes and a control character.
    root.setAttribute("escaped", juce::CharPointer_UTF8("<&>\"' tab\there\r\nline \xC3\xA9 \xF0\x9F\x8E\xB7 \x01"));
    root.setAttribute("empty", "");
    auto* mixed = root.createNewChildElement("Mixed");
    mixed->addTextElement(juce::CharPointer_UTF8("before <&> \"quoted\" \xE3\x82\xA5\ttab"));
    mixed->createNewChildElement("Inner")->setAttribute("n", 3);
    mixed->addTextElement(" after\nline ");
    root.createNewChildElement("Empty");
    root.createNewChildElement("ns:with-dots.and_more")->addTextElement("x");
    auto* deepest = &root;
    // The root is level 1, so starting there adds one element fewer than the limit and the last
    // sits exactly on it: a limit of 4 would add three.
    for (int level = 1; level < vlm::maxUntrustedXmlDepth; ++level)
        deepest = deepest->createNewChildElement("Level");
    deepest->setAttribute("depth", vlm::maxUntrustedXmlDepth);

    juce::TemporaryFile temporary(".xml");
    ASSERT_TRUE(root.writeTo(temporary.getFile()));
    const juce::String texts[] = {
        root.toString(),
        root.toString(juce::XmlElement::TextFormat().singleLine()),
        root.toString(juce::XmlElement::TextFormat().withoutHeader()),
        temporary.getFile().loadFileAsString(),
        // Read as the framework reads it: CR LF in text is LF, a comment
        // inside text joins it, CDATA is text of its own.
        "<?xml version='1.0'?><!-- c --><r>\r\n a\r\nb\rc<!-- x -->d <![CDATA[ <e> ]]>  <f/>  </r>",
    };
    for (const auto& text : texts)
    {
        SCOPED_TRACE(text.substring(0, 120).toStdString());
        const std::string utf8 = text.toStdString();
        const auto ours = parse(utf8);
        ASSERT_NE(ours, nullptr);
        // Gets the same text as a juce::String, while our reader gets its UTF-8 bytes. The false
        // below means that the order of attributes has to match as well.
        const auto frameworks = juce::XmlDocument::parse(text);
        ASSERT_NE(frameworks, nullptr);
        EXPECT_TRUE(ours->isEquivalentTo(frameworks.get(), false));
        // The handwritten text describes another tree than root, so it is compared with the
        // framework's reading alone.
        if (!text.startsWith("<?xml version='1.0'?><!--"))
        {
            EXPECT_TRUE(ours->isEquivalentTo(&root, false));
        }
    }
}

TEST(UntrustedXml, ReferencesToNoCharacterReadAsTheReplacementCharacterWhereAsked)
{
    using References = vlm::StrictXmlReader::InvalidCharacterReferences;
    const auto read = [](const std::string& text, References references) {
        return vlm::parseUntrustedXml(text.data(), text.size(), vlm::maxUntrustedXmlBytes, nullptr,
                                      references);
    };
    const auto replaced = juce::String::charToString(0xFFFD);

    // As the framework's writer writes what a juce::String makes of the bytes
    // ED A0 80 and F4 90 81 AC.
    const std::string written = "<r a=\"x&#55296;y\">&#1114220;&#xDFFF;</r>";
    // 55296 is 0xD800 and 0xDFFF is a surrogate too, while 1114220 is 0x11006C, beyond U+10FFFF.
    EXPECT_EQ(read(written, References::refuse), nullptr) << "where not asked";
    const auto root = read(written, References::readAsReplacementCharacter);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getStringAttribute("a"), "x" + replaced + "y");
    // Two references in a row give two replacement characters; they are not merged into one.
    EXPECT_EQ(root->getAllSubText(), replaced + replaced);

    // References the framework's writer never writes stay refused.
    for (const std::string text : {"<r>&#0;</r>", "<r>&#12345678;</r>", "<r>&#x1000000;</r>"})
    {
        // The option does not extend to character zero or to numbers with too many digits, here
        // eight decimal and seven hexadecimal ones.
        EXPECT_EQ(read(text, References::readAsReplacementCharacter), nullptr) << text;
    }
}
