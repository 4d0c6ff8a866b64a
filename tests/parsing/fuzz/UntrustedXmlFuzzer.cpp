// libFuzzer target: arbitrary bytes as XML from outside. Whatever the guard
// lets through, the tree the application then uses nests no deeper than the
// limit. The bytes are also a property file as the standalone application
// and the update check open it: the settings store reads it or sets it
// aside, the framework's parser reads every value that is asked for as XML
// (as the standalone holder asks for its device setup), and what the store
// saves reads back with the same values. Built with -DVLM_FUZZ=ON and clang;
// tools/fuzz.sh runs it.

#include "parsing/SettingsStore.h"
#include "parsing/UntrustedXml.h"
#include "tests/support/SortedProperties.h"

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

bool sameValues(juce::PropertySet& a, juce::PropertySet& b)
{
    return vlm::test::sortedProperties(a) == vlm::test::sortedProperties(b);
}

bool sameKeys(juce::PropertySet& a, juce::PropertySet& b)
{
    const auto first = vlm::test::sortedProperties(a), second = vlm::test::sortedProperties(b);
    return std::equal(first.begin(), first.end(), second.begin(), second.end(),
                      [](const auto& x, const auto& y) { return x.first == y.first; });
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

    // A property file, opened as the application opens its own (the update
    // check's compares keys without letter case).
    const auto file = propertyFile();
    const auto aside = file.getSiblingFile(file.getFileName() + ".unreadable");
    file.replaceWithData(data, size);
    vlm::SettingsStore::Options options;
    options.ignoreCaseOfKeyNames = size % 2 != 0;
    options.millisecondsBeforeSaving = -1;
    {
        vlm::SettingsStore store(file, options);
        if (store.wasSetAside() != (!file.exists() && aside.existsAsFile()))
            std::abort();
        const auto& keys = store.getAllProperties().getAllKeys();
        for (int i = 0; i < keys.size() && i < 64; ++i)
            requireShallow(store.getXmlValue(keys[i]).get());

        // What it saves reads back with the same keys, and with the same
        // values once the framework's writer has written them (it writes a
        // CR in text as it stands, which reads back as LF).
        if (!store.save())
            std::abort();
        vlm::SettingsStore saved(file, options);
        if (saved.wasSetAside() || !sameKeys(saved, store) || !saved.save())
            std::abort();
        vlm::SettingsStore again(file, options);
        if (again.wasSetAside() || !sameValues(again, saved))
            std::abort();
    }
    aside.deleteFile();
    return 0;
}
