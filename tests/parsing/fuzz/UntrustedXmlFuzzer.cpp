// libFuzzer target: arbitrary bytes as XML from outside. Whatever the guard
// lets through, the tree the application then uses nests no deeper than the
// limit; for a property file the guard keeps, the framework's own parser
// (which recurses once per level) reads the same tree, and so do the values
// it parses again. Built with -DVLM_FUZZ=ON and clang; tools/fuzz.sh runs it.

#include "parsing/UntrustedXml.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace
{
/** How deep elements nest, counted without recursion: a tree built wrongly
    must not overflow the stack here before it is reported. */
int depthOf(const juce::XmlElement& root)
{
    int deepest = 0;
    std::vector<std::pair<const juce::XmlElement*, int>> pending{{&root, 1}};
    while (!pending.empty())
    {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        if (depth > vlm::maxUntrustedXmlDepth)
            break;
        for (const auto* child : element->getChildIterator())
            if (!child->isTextElement())
                pending.emplace_back(child, depth + 1);
    }
    return deepest;
}

void requireShallow(const juce::XmlElement* root)
{
    if (root != nullptr && depthOf(*root) > vlm::maxUntrustedXmlDepth)
        std::abort();
}

/** As juce::PropertiesFile does with every value when it saves. */
void parseValuesAgain(const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        requireShallow(juce::parseXML(element.getAttributeValue(i)).get());
    for (const auto* child : element.getChildIterator())
        parseValuesAgain(*child);
}

juce::File propertyFile()
{
    static const auto file = []
    {
        const auto folder = juce::File::createTempFile("vlm-xml-fuzz");
        folder.createDirectory();
        return folder.getChildFile("fuzz.settings");
    }();
    return file;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto ours = vlm::parseUntrustedXml(data, size);
    requireShallow(ours.get());
    if (vlm::isAcceptableUntrustedXml(data, size, vlm::maxUntrustedXmlBytes) != (ours != nullptr))
        std::abort();

    // A property file: what the guard keeps, the framework parses itself.
    const auto file = propertyFile();
    file.replaceWithData(data, size);
    vlm::setAsideRefusedXmlFile(file);
    if (file.existsAsFile() && size > 0)
    {
        const auto frameworks = juce::parseXML(file);
        requireShallow(frameworks.get());
        if (ours == nullptr || frameworks == nullptr || !ours->isEquivalentTo(frameworks.get(), false))
            std::abort();
        parseValuesAgain(*frameworks);
    }
    file.getSiblingFile(file.getFileName() + ".unreadable").deleteFile();
    return 0;
}
