/*
 * Looks up Audio Unit components in small XML files spread over a list of folders. findInstalled
 * walks the folders from componentFolders in order, reads the entry files through readEntry and
 * takes the first whose codes match and whose application exists. Nothing is cached, so a call
 * sees the disk as it is at that moment. writeEntry produces the attributes readEntry looks for,
 * so the two must change together.
 */
#include "platform/AudioComponentRegistry.h"

#include "parsing/UntrustedXml.h"
#include "platform/PlatformFolders.h"

namespace vlm
{
namespace
{
constexpr const char* entryTag = "AudioComponent";

juce::StringArray splitPath(const juce::String& path)
{
    juce::StringArray parts;
    parts.addTokens(path, ":", {});
    parts.removeEmptyStrings();
    return parts;
}
} // namespace

// The order is the order of search, so an earlier folder wins. A folder listed twice is searched
// once.
juce::Array<juce::File> AudioComponentRegistry::componentFolders()
{
    juce::Array<juce::File> folders;
    const auto addAbsolute = [&folders](const juce::String& path, const juce::String& child)
    {
        // Relative paths in these variables are ignored, as the XDG rules do.
        if (juce::File::isAbsolutePath(path))
            folders.addIfNotAlreadyThere(child.isEmpty() ? juce::File(path) : juce::File(path).getChildFile(child));
    };

    const auto listed = juce::SystemStats::getEnvironmentVariable(foldersVariable, {});
    // A variable that is set replaces the default folders altogether, even when none of its paths
    // is absolute and the list stays empty.
    if (listed.isNotEmpty())
    {
        for (const auto& path : splitPath(listed))
            addAbsolute(path, {});
        return folders;
    }

    folders.add(PlatformFolders::userDataFolder().getChildFile(folderName));
    // Unset and empty are treated alike. The defaults give /usr/local/share/audio-components, then
    // /usr/share/audio-components.
    auto dataDirs = juce::SystemStats::getEnvironmentVariable("XDG_DATA_DIRS", {});
    if (dataDirs.isEmpty())
        dataDirs = "/usr/local/share:/usr/share";
    for (const auto& path : splitPath(dataDirs))
        addAbsolute(path, folderName);
    return folders;
}

std::optional<AudioComponentEntry> AudioComponentRegistry::readEntry(const juce::File& file)
{
    // Entries are a few hundred bytes; anything much larger is not one.
    const auto xml = vlm::parseUntrustedXmlFile(file, 65536);
    if (xml == nullptr || xml->getTagName() != entryTag)
        return std::nullopt;

    AudioComponentEntry entry;
    entry.type = xml->getStringAttribute("type");
    entry.subtype = xml->getStringAttribute("subtype");
    entry.manufacturer = xml->getStringAttribute("manufacturer");
    entry.name = xml->getStringAttribute("name");
    const auto application = xml->getStringAttribute("application");
    // A missing attribute reads as empty text. The name may be missing, the codes may not. Whether
    // the application exists is left to findInstalled.
    if (entry.type.isEmpty() || entry.subtype.isEmpty() || entry.manufacturer.isEmpty() ||
        !juce::File::isAbsolutePath(application))
        return std::nullopt;
    entry.application = juce::File(application);
    return entry;
}

bool AudioComponentRegistry::writeEntry(const juce::File& file, const AudioComponentEntry& entry)
{
    juce::XmlElement xml(entryTag);
    xml.setAttribute("type", entry.type);
    xml.setAttribute("subtype", entry.subtype);
    xml.setAttribute("manufacturer", entry.manufacturer);
    xml.setAttribute("name", entry.name);
    xml.setAttribute("application", entry.application.getFullPathName());

    // The temporary file is made beside the target, so the folder has to exist first.
    if (!file.getParentDirectory().createDirectory())
        return false;
    const juce::TemporaryFile temporary(file);
    // The target is replaced only after the write has succeeded; when the write fails, an entry
    // already there stays.
    return xml.writeTo(temporary.getFile()) && temporary.overwriteTargetFileWithTemporary();
}

std::optional<AudioComponentEntry> AudioComponentRegistry::findInstalled(const juce::String& type,
                                                                          const juce::String& subtype,
                                                                          const juce::String& manufacturer,
                                                                          juce::String& error)
{
    const auto codes = type + " " + subtype + " " + manufacturer;
    bool applicationMissing = false;

    for (const auto& folder : componentFolders())
    {
        auto files = folder.findChildFiles(juce::File::findFiles, false, juce::String("*") + entryExtension);
        // Directory order is not fixed; sorting makes the same file win each time.
        files.sort();
        for (const auto& file : files)
        {
            const auto entry = readEntry(file);
            if (!entry || entry->type != type || entry->subtype != subtype || entry->manufacturer != manufacturer)
                continue;
            if (!entry->application.exists())
            {
                // Remembered, not returned: a later entry with the same codes may name an
                // application that exists. If none does, the flag picks the error text.
                applicationMissing = true;
                continue;
            }
            error = {};
            return entry;
        }
    }

    error = applicationMissing ? "The application of Audio Unit " + codes + " has been removed"
                               : "Audio Unit " + codes + " is not installed";
    return std::nullopt;
}
} // namespace vlm
