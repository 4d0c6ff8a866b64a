#include "parsing/SettingsStore.h"

#include "parsing/UntrustedText.h"
#include "parsing/UntrustedXml.h"

#include <memory>
#include <optional>
#include <unordered_map>

namespace vlm
{
namespace
{
// The names juce::PropertiesFile gives the parts of its XML form.
const char* const fileTag = "PROPERTIES";
const char* const valueTag = "VALUE";
const char* const nameAttribute = "name";
const char* const valueAttribute = "val";

// The framework's writer writes what a juce::String makes of invalid UTF-8
// as references to no character: they cost that character alone.
constexpr auto invalidCharacterReferences =
    StrictXmlReader::InvalidCharacterReferences::readAsReplacementCharacter;

/** Whether the framework's parser could find an element in the value when
    someone asks for it as XML: it skips white space before a '<' and stops
    at anything else. Its notion of white space is the C library's, which
    may take in any control or non-ASCII character, but a visible ASCII
    character is white space to nobody. */
bool couldBeReadAsXml(const juce::String& value)
{
    for (auto c = value.getCharPointer(); !c.isEmpty();)
    {
        const auto character = c.getAndAdvance();
        if (character > ' ' && character < 0x7f)
            return character == '<';
    }
    return false;
}

/** How the store keeps a value: as its text, or, where the framework's
    parser could read it as XML, as the tree the strict reader makes of it;
    not at all when the strict reader refuses such a value. */
struct KeptForm
{
    bool kept = true;
    std::unique_ptr<juce::XmlElement> tree;
};

KeptForm keptForm(const juce::String& value)
{
    if (!couldBeReadAsXml(value))
        return {};
    auto tree = parseUntrustedXml(value.toRawUTF8(), value.getNumBytesAsUTF8(), maxUntrustedXmlBytes, nullptr,
                                  invalidCharacterReferences);
    return {tree != nullptr, std::move(tree)};
}

/** The framework's writer puts an element that follows text on a line of its
    own even when asked for a single line, and then writes a null line break.
    (Recursive: the strict reader's trees nest only a few dozen levels.) */
bool hasElementAfterText(const juce::XmlElement& element)
{
    bool afterText = false;
    for (const auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
        {
            afterText = true;
            continue;
        }
        if (afterText || hasElementAfterText(*child))
            return true;
    }
    return false;
}

/** An XML value as the framework's writer writes the tree: on one line as
    PropertySet::setValue does, or, where that line would step on a null line
    break, with line breaks, which its parser drops again as white space
    between elements. */
juce::String writtenByTheFramework(const juce::XmlElement& tree)
{
    auto format = juce::XmlElement::TextFormat().withoutHeader();
    if (hasElementAfterText(tree))
        format.newLineChars = "\n";
    else
        format = format.singleLine();
    return tree.toString(format);
}

using Values = std::unordered_map<juce::String, juce::String>;

/** The keys and values of a property file's text; nothing when the file is
    refused as a whole. A later value of a key replaces an earlier one, as
    the framework reads them; entries past maxKeys and values the store does
    not keep are left out. */
std::optional<Values> readValues(const juce::MemoryBlock& bytes, bool ignoreCaseOfKeyNames)
{
    const auto root = parseUntrustedXml(bytes.getData(), bytes.getSize(), maxUntrustedXmlBytes, nullptr,
                                        invalidCharacterReferences);
    if (root == nullptr || !root->hasTagName(fileTag))
        return std::nullopt;

    // Each key once, however spelt when letter case is ignored: its first
    // spelling and its last value. (Compared in upper case, as the
    // framework's set compares them.)
    Values values;
    std::unordered_map<juce::String, juce::String> spellings;
    int count = 0;
    for (const auto* entry : root->getChildWithTagNameIterator(valueTag))
    {
        if (++count > SettingsStore::maxKeys)
            break;
        // A set holds no key without a name (the framework's reader leaves
        // them out too).
        const auto name = entry->getStringAttribute(nameAttribute);
        if (name.isEmpty())
            continue;

        juce::String value;
        const juce::XmlElement* tree = nullptr;
        for (const auto* child : entry->getChildIterator())
            if (!child->isTextElement())
            {
                tree = child;
                break;
            }
        if (tree != nullptr)
            value = writtenByTheFramework(*tree);
        else
        {
            value = entry->getStringAttribute(valueAttribute);
            const auto kept = keptForm(value);
            if (!kept.kept)
                continue;
            if (kept.tree != nullptr)
                value = writtenByTheFramework(*kept.tree);
        }

        const auto& spelling =
            ignoreCaseOfKeyNames ? spellings.try_emplace(name.toUpperCase(), name).first->second : name;
        values[spelling] = value;
    }
    return values;
}
} // namespace

SettingsStore::SettingsStore(const juce::File& fileToUse, const Options& optionsToUse)
    : juce::PropertySet(optionsToUse.ignoreCaseOfKeyNames), file(fileToUse), options(optionsToUse)
{
    load();
}

SettingsStore::~SettingsStore()
{
    saveIfNeeded();
}

void SettingsStore::load()
{
    // An absent or empty file holds nothing; a folder there is never read
    // nor replaced.
    if (!file.existsAsFile() || file.getSize() == 0)
        return;

    juce::MemoryBlock bytes;
    std::optional<Values> values;
    if (static_cast<juce::uint64>(file.getSize()) <= maxUntrustedXmlBytes && file.loadFileAsData(bytes))
        values = readValues(bytes, options.ignoreCaseOfKeyNames);
    if (values.has_value())
    {
        // At once: setting them one by one looks each key up among all
        // before it.
        getAllProperties().addUnorderedMap(*values);
        return;
    }

    setAside =
        file.moveFileTo(file.getSiblingFile(file.getFileName() + ".unreadable").getNonexistentSibling(false));
    mustNotWrite = !setAside;
}

bool SettingsStore::saveIfNeeded()
{
    const juce::ScopedLock lock(getLock());
    return !needsWriting || save();
}

bool SettingsStore::needsToBeSaved() const
{
    const juce::ScopedLock lock(getLock());
    return needsWriting;
}

bool SettingsStore::save()
{
    const juce::ScopedLock lock(getLock());
    stopTimer();
    if (mustNotWrite || file == juce::File() || file.isDirectory() ||
        !file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement document(fileTag);
    const auto& keys = getAllProperties().getAllKeys();
    const auto& values = getAllProperties().getAllValues();
    // Front first: adding at the back walks every element added before.
    for (int i = keys.size(); --i >= 0;)
    {
        // Written only as the store reads it back: a value it would drop
        // when reading is left out here too.
        const auto value = withInvalidCharactersReplaced(values[i]);
        auto kept = keptForm(value);
        if (!kept.kept)
            continue;
        auto entry = std::make_unique<juce::XmlElement>(valueTag);
        entry->setAttribute(nameAttribute, withInvalidCharactersReplaced(keys[i]));
        if (kept.tree != nullptr)
            entry->addChildElement(kept.tree.release());
        else
            entry->setAttribute(valueAttribute, value);
        document.prependChildElement(entry.release());
    }

    // Through a temporary file beside it and a rename: the file is always
    // either the old one or the whole new one.
    if (!document.writeTo(file))
        return false;
    needsWriting = false;
    return true;
}

void SettingsStore::propertyChanged()
{
    needsWriting = true;
    if (options.millisecondsBeforeSaving > 0)
        startTimer(options.millisecondsBeforeSaving);
    else if (options.millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void SettingsStore::timerCallback()
{
    saveIfNeeded();
}
} // namespace vlm
