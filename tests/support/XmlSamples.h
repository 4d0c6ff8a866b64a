#pragma once

// XML texts for the tests of the untrusted XML guard and as fuzz seeds, made
// at run time: what the framework writes, and small texts its parser nests
// too deep for the stack.

#include <juce_data_structures/juce_data_structures.h>

#include <string>
#include <vector>

namespace vlm::test
{
/** A property file as the framework writes it: a value in XML (as the
    standalone application keeps its audio setup), one holding '<' that is
    no XML, and a number. */
inline bool writeFrameworkPropertiesFile(const juce::File& file)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile properties(file, options);
    juce::XmlElement device("DEVICESETUP");
    device.setAttribute("deviceType", "ALSA & <more>");
    properties.setValue("audioSetup", &device);
    properties.setValue("plain", "a < b");
    properties.setValue("lastUpdatePromptMs", "1800000000000");
    return properties.save();
}

// Property files that the framework's own reader (juce::PropertiesFile)
// stumbles on although they are well-formed XML.

/** The framework first reads 8192 bytes to look at the root tag: a UTF-8
    character starting at byte 8190 or 8191 makes its parser step over the
    zero it ends them with (12,019 bytes). */
inline std::string propertyFileCutAtTheFirstRead()
{
    std::string text = "<PROPERTIES ab=\"";
    for (int i = 0; i < 4000; ++i)
        text += "\xE2\x82\xAC"; // the euro sign
    return text + "\"/>";
}

/** An element after text in a value's XML, which the framework writes back
    on one line with a null line break (68 bytes). */
inline std::string propertyFileWithMixedContent()
{
    return "<PROPERTIES><VALUE name=\"k\"><v>x<b><c/></b></v></VALUE></PROPERTIES>";
}

/** A file of many keys ("key0" = "value0" and so on), which the framework
    looks up one by one among all before while it loads. */
inline std::string propertyFileWithKeys(int count)
{
    std::string text = "<PROPERTIES>";
    for (int i = 0; i < count; ++i)
    {
        const auto n = std::to_string(i);
        text += "<VALUE name=\"key" + n + "\" val=\"value" + n + "\"/>";
    }
    return text + "</PROPERTIES>";
}

/** The framework's binary form of a plug-in state ("VC2!", the length, the
    text and a zero byte) around any bytes. */
inline juce::MemoryBlock binaryStateForm(const std::string& text)
{
    juce::MemoryOutputStream out;
    out.write("VC2!", 4);
    out.writeInt(static_cast<int>(text.size()));
    out.write(text.data(), text.size());
    out.writeByte(0);
    return out.getMemoryBlock();
}

/** Texts the framework's parser (juce::XmlDocument) nests very deep,
    although a reader that reads start tags differently from it sees them
    shallow: a quote or '<' where it ends a tag, a comment or a processing
    instruction it skips inside a start tag. */
struct DeepXmlForm
{
    const char* what;
    std::string text;
};

/** Each form inside an element named root, its nesting repeated until the
    text is about `bytes` long. */
inline std::vector<DeepXmlForm> deepXmlForms(const std::string& root, size_t bytes)
{
    struct Form
    {
        const char* what;
        const char* opening; // once, after the root's start tag
        const char* level;   // repeated: one level deeper each
        const char* closing; // once, before the root's end tag
    };
    static const Form forms[] = {
        // The framework ends the tag at the quote and reads the rest as content.
        {"quote in a tag name", "<a'>", "<b>", "'>"},
        {"double quote in a tag name", "<a\">", "<b>", "\">"},
        {"quote after an attribute", "<a x=\"1\" '>", "<b>", "'>"},
        {"'<' inside a tag", "<a<b'>", "<c>", "'>"},
        // The framework skips comments and instructions between attributes.
        {"comment inside a start tag", "", "<a <!-- /> --> >", ""},
        {"comment between attributes", "", "<a x=\"1\" <!-- /> --> >", ""},
        {"processing instruction inside a start tag", "", "<a <?p /> ?> >", ""},
    };
    std::vector<DeepXmlForm> result;
    for (const auto& form : forms)
    {
        std::string text = "<" + root + ">" + form.opening;
        const std::string level = form.level;
        while (text.size() + level.size() < bytes)
            text += level;
        text += std::string(form.closing) + "</" + root + ">";
        result.push_back({form.what, std::move(text)});
    }
    return result;
}
} // namespace vlm::test
