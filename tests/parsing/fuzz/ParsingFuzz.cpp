// The parsing fuzz targets (tools/fuzz.sh; built with -DVLM_FUZZ=ON and
// clang, one entry point per input in ParsingFuzzTarget.cpp):
// - untrusted XML: arbitrary bytes as XML from outside. Whatever the guard
//   lets through, the tree the application then uses nests no deeper than
//   the limit. The bytes are also a property file as the standalone
//   application and the update check open it: the settings store reads it
//   or sets it aside, the framework's parser reads every value that is
//   asked for as XML (as the standalone holder asks for its device setup),
//   and what the store saves reads back with the same values.
// - settings values: arbitrary keys and values in the settings store, saved
//   and loaded again, come back as the store's comment promises.

#include "tests/parsing/fuzz/ParsingFuzz.h"

#include "parsing/SettingsStore.h"
#include "parsing/UntrustedText.h"
#include "parsing/UntrustedXml.h"
#include "tests/support/SortedProperties.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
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

/** Keys and values decoded from the input (ParsingInput::encodeSettingsValues),
    at most a few hundred: the values' text matters here, not their number. */
std::vector<std::pair<juce::String, juce::String>> decodeSettingsValues(const uint8_t* data, size_t size)
{
    constexpr size_t maxValues = 256;
    std::vector<juce::String> texts;
    const auto* end = data + size;
    for (const auto* start = data; start < end && texts.size() < 2 * maxValues;)
    {
        const auto* stop = std::find(start, end, 0);
        // Decoded as the framework decodes UTF-8 (a zero it makes of a stray
        // byte is left out: no juce::String holds one).
        const std::string bytes(start, stop);
        std::vector<juce::juce_wchar> characters;
        for (juce::CharPointer_UTF8 c(bytes.c_str()); !c.isEmpty();)
            if (const auto character = c.getAndAdvance(); character != 0)
                characters.push_back(character);
        characters.push_back(0);
        texts.emplace_back(juce::CharPointer_UTF32(characters.data()));
        start = stop + 1;
    }
    if (texts.size() % 2 != 0)
        texts.emplace_back();
    std::vector<std::pair<juce::String, juce::String>> values;
    for (size_t i = 0; i < texts.size(); i += 2)
        values.emplace_back(texts[i], texts[i + 1]);
    return values;
}

/** Whether the framework's parser could read the value as XML, as the
    store's comment says: its first visible ASCII character is '<'. */
bool startsWithMarkup(const juce::String& value)
{
    for (auto c = value.getCharPointer(); !c.isEmpty();)
        if (const auto character = c.getAndAdvance(); character > ' ' && character < 0x7f)
            return character == '<';
    return false;
}

std::unique_ptr<juce::XmlElement> readAsXml(const juce::String& text)
{
    return vlm::parseUntrustedXml(
        text.toRawUTF8(), text.getNumBytesAsUTF8(), vlm::maxUntrustedXmlBytes, nullptr,
        vlm::StrictXmlReader::InvalidCharacterReferences::readAsReplacementCharacter);
}

/** A tree as text, with what a save and a load may change of it made alike:
    text between two tags as one piece, with CR LF and CR as LF, and left
    out when it is white space alone. */
void appendCanonical(const juce::XmlElement& element, juce::String& out)
{
    out << "<" << element.getTagName();
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const auto value = element.getAttributeValue(i);
        out << " " << element.getAttributeName(i) << "=" << value.length() << ":" << value;
    }
    out << ">";
    juce::String text;
    const auto flushText = [&]
    {
        text = text.replace("\r\n", "\n").replace("\r", "\n");
        if (text.containsNonWhitespaceChars())
            out << "T" << text.length() << ":" << text;
        text.clear();
    };
    for (const auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
            text << child->getText();
        else
        {
            flushText();
            appendCanonical(*child, out);
        }
    }
    flushText();
    out << "</>";
}

juce::String canonical(const juce::XmlElement& tree)
{
    juce::String out;
    appendCanonical(tree, out);
    return out;
}

void fuzzSettingsValues(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    vlm::SettingsStore::Options options;
    options.ignoreCaseOfKeyNames = (data[0] & 1) != 0;
    options.millisecondsBeforeSaving = -1;
    const auto file = propertyFile();
    file.deleteFile();

    vlm::SettingsStore store(file, options);
    for (const auto& [key, value] : decodeSettingsValues(data + 1, size - 1))
        if (key.isNotEmpty()) // the framework's set refuses an empty key
            store.setValue(key, value);
    if (!store.save())
        std::abort();
    vlm::SettingsStore loaded(file, options);
    if (loaded.wasSetAside())
        std::abort();

    // What comes back, by the store's comment: every key and value with
    // U+FFFD for what Unicode has not, a later value of a key in place of an
    // earlier one, and values that could be read as XML but that the
    // strict reader refuses left out.
    juce::StringPairArray expected(options.ignoreCaseOfKeyNames);
    const auto& held = store.getAllProperties();
    for (int i = 0; i < held.size(); ++i)
    {
        const auto value = vlm::withInvalidCharactersReplaced(held.getAllValues()[i]);
        if (!startsWithMarkup(value) || readAsXml(value) != nullptr)
            expected.set(vlm::withInvalidCharactersReplaced(held.getAllKeys()[i]), value);
    }
    const auto& back = loaded.getAllProperties();
    if (back.size() != expected.size())
        std::abort();
    for (int i = 0; i < expected.size(); ++i)
    {
        const auto& key = expected.getAllKeys()[i];
        const auto& value = expected.getAllValues()[i];
        const auto index = back.getAllKeys().indexOf(key);
        if (index < 0)
            std::abort(); // lost, or under another spelling
        const auto& cameBack = back.getAllValues()[index];
        if (cameBack == value)
            continue;
        // Else only as XML the framework's writer wrote from the same tree.
        const auto tree = readAsXml(value), treeBack = readAsXml(cameBack);
        if (!startsWithMarkup(value) || tree == nullptr || treeBack == nullptr ||
            canonical(*tree) != canonical(*treeBack))
            std::abort();
    }

    // And what was loaded comes back exactly.
    if (!loaded.save())
        std::abort();
    vlm::SettingsStore again(file, options);
    if (again.wasSetAside() || !sameValues(again, loaded))
        std::abort();
}
void fuzzUntrustedXml(const uint8_t* data, size_t size)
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
}
} // namespace

int fuzzParsingInput(int kind, const uint8_t* data, size_t size)
{
    switch (kind)
    {
        case ParsingInput::untrustedXml:
            fuzzUntrustedXml(data, size);
            break;
        case ParsingInput::settingsValues:
            fuzzSettingsValues(data, size);
            break;
        default:
            std::abort();
    }
    return 0;
}
