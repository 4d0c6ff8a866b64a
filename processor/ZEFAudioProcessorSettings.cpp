/*
 * Keeps system settings in an XML file and handles the preset location, tutorial ids, display
 * texts and the choice of a sound font. loadSystemSettings and saveSystemSettings both work in the
 * folder from getAppDataFolder and give up when there is none. Loading passes a stored location
 * through setPresetSaveLocation, so the cloud manager and the library follow it at once if they
 * exist. selectSoundFont assigns the font to the current program before it switches the source
 * parameter.
 */
#include "processor/ZEFAudioProcessor.h"

#include "VlmVersion.h"
#include "engine/ZefExtSource.h"
#include "engine/voice/ZefCoreParameters.h"
#include "parsing/UntrustedXml.h"
#include "platform/PlatformFolders.h"
#include "soundfont/library/ZefSoundFontLibrary.h"
#include "ui/toolkit/Q7CloudManager.h"

#include <unordered_set>

namespace
{
constexpr const char* settingsFileName = "SystemSettings.xml";
constexpr const char* firstRunTutorial = "first-run";

/** The first child whose tag matches in any letter case. */
const juce::XmlElement* childNamed(const juce::XmlElement& root, const juce::String& name)
{
    for (const auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(name))
            return child;
    return nullptr;
}

/** Adds the ids of a comma-separated list that are not there yet, in one
    pass however long the list. */
void addSeenTutorials(juce::StringArray& seen, const juce::String& list)
{
    // The set starts with the ids already seen and grows with each new one, so repeats inside the
    // list are dropped too: with "b" seen, "a, b,a" adds only "a".
    std::unordered_set<juce::String> known(seen.begin(), seen.end());
    for (const auto& piece : juce::StringArray::fromTokens(list, ",", {}))
    {
        auto id = piece.trim();
        if (id.isNotEmpty() && known.insert(id).second)
            seen.add(std::move(id));
    }
}

/** A folder for the instrument's files, made when missing; a plain file in
    its place is removed first. */
juce::File preparedFolder(const juce::File& folder)
{
    // An empty File stands for no folder and is passed through, so nothing is deleted or created
    // for it.
    if (folder == juce::File())
        return {};
    if (folder.existsAsFile())
        folder.deleteFile();
    if (!folder.isDirectory())
        folder.createDirectory();
    return folder;
}
} // namespace

juce::File ZEFAudioProcessor::getAppDataFolder()
{
    const auto base = vlm::PlatformFolders::applicationGroupContainer();
    return base == juce::File() ? juce::File() : preparedFolder(base.getChildFile("VELMORA"));
}

juce::File ZEFAudioProcessor::getBankFolder() const
{
    // An application or extension uses the same folder as the settings; other wrappers use the
    // application support folder.
    if (vlm::isApplicationOrExtension(getWrapperKind()))
        return getAppDataFolder();
    const auto base = vlm::PlatformFolders::applicationSupportFolder();
    return base == juce::File() ? juce::File() : preparedFolder(base.getChildFile("VELMORA"));
}

//==============================================================================
void ZEFAudioProcessor::loadSystemSettings()
{
    const auto folder = getAppDataFolder();
    if (folder == juce::File())
        return;
    const auto file = folder.getChildFile(settingsFileName);
    if (!file.existsAsFile())
    {
        // Settings from before the data moved to the shared container.
        const auto legacy =
            vlm::PlatformFolders::applicationSupportFolder().getChildFile("VELMORA").getChildFile(settingsFileName);
        // Copied only while the new place has no file, so settings already there are not
        // overwritten; the comparison covers both paths being the same.
        if (legacy.existsAsFile() && legacy != file)
            legacy.copyFileTo(file);
    }

    // A file refused by the guarded reader counts as absent, as one that
    // does not parse.
    const auto root = vlm::parseUntrustedXmlFile(file);
    if (root == nullptr)
        return;

    if (const auto* sync = childNamed(*root, "IcloudSyncEnabled"))
    {
        // Empty text leaves the current value; otherwise a number other than 0, such as "1", turns
        // syncing on.
        const auto text = sync->getAllSubText();
        if (text.isNotEmpty())
            iCloudSyncEnabled = text.getIntValue() != 0;
    }
    if (const auto* location = childNamed(*root, "PresetSaveLocation"))
    {
        const auto text = location->getAllSubText();
        // The location is stored by name, not by number. A name that matches none leaves the
        // current location alone.
        for (int i = 0; i < vlm::numPresetSaveLocations; ++i)
            if (text == q7juce::storageLocationNames[static_cast<size_t>(i)])
                setPresetSaveLocation(i);
    }
    if (const auto* seen = childNamed(*root, "SeenTutorials"))
        addSeenTutorials(seenTutorials, seen->getAllSubText());
    // A non-zero flag counts as having seen "first-run". Saving writes no such flag, only the id
    // within SeenTutorials.
    if (const auto* completed = childNamed(*root, "TutorialCompleted"))
        if (completed->getAllSubText().getIntValue() != 0)
            addSeenTutorial(firstRunTutorial);
}

bool ZEFAudioProcessor::saveSystemSettings()
{
    const auto folder = getAppDataFolder();
    if (folder == juce::File())
        return false;
    juce::XmlElement root("ZefSettings");
    root.createNewChildElement("IcloudSyncEnabled")->addTextElement(iCloudSyncEnabled ? "1" : "0");
    root.createNewChildElement("PresetSaveLocation")
        ->addTextElement(q7juce::storageLocationNames[static_cast<size_t>(presetSaveLocation)]);
    // Loading splits this text at commas, so an id must not contain one.
    root.createNewChildElement("SeenTutorials")->addTextElement(seenTutorials.joinIntoString(","));
    // The framework writes through a temporary file and renames it.
    return root.writeTo(folder.getChildFile(settingsFileName));
}

void ZEFAudioProcessor::setPresetSaveLocation(int location)
{
    // An unknown number falls back to 0 before the cast, which keeps the index used by
    // saveSystemSettings in range.
    if (location < 0 || location >= vlm::numPresetSaveLocations)
        location = 0;
    presetSaveLocation = static_cast<PresetSaveLocation>(location);
    // Only 1 to 3 reach the cloud manager as they are; another location selects 0 there.
    if (cloudManager != nullptr)
        cloudManager->selectProvider(location >= 1 && location <= 3 ? location : 0);
    if (library != nullptr)
    {
        library->loadProgramsFile();
        library->loadFavorites();
        library->rescanSoundFontFolder();
        library->currentProgramChanged();
    }
}

void ZEFAudioProcessor::addSeenTutorial(const juce::String& id)
{
    if (id.isNotEmpty() && !seenTutorials.contains(id))
        seenTutorials.add(id);
}

//==============================================================================
juce::String ZEFAudioProcessor::getVersionText() const
{
    static constexpr const char* wrapperNames[] = {"Undefined", "VST",  "VST3",  "AU", "AUv3",
                                                   "AAX",       "Standalone", "Unity", "LV2"};
    // The names follow the order of the framework's wrapper types, so 2 gives "VST3". A value
    // outside 0 to 8 leaves the name empty.
    const int type = static_cast<int>(wrapperType);
    const juce::String name = type >= 0 && type < 9 ? wrapperNames[type] : "";
    return juce::String("VER. ") + vlm::version::text + " " + name;
}

juce::String ZEFAudioProcessor::getExtSourceName() const
{
    const int source = engine.getParameter(ZefCoreParameters::extSource);
    if (source == static_cast<int>(ZefExtSource::input))
        return "INPUT";
    if (source == static_cast<int>(ZefExtSource::noise))
        return "NOISE";
    // Reached for a source other than input and noise; without a library or a status text the
    // plain word is used.
    const auto text = library != nullptr ? library->getStatusText() : juce::String();
    return text.isNotEmpty() ? text : juce::String("SOUNDFONT");
}

void ZEFAudioProcessor::selectSoundFont(const juce::String& file, int preset)
{
    if (library != nullptr)
    {
        ZefSoundFontLibrary::EditAssignment assignment;
        assignment.program = engine.getCurrentProgram();
        assignment.file = file;
        assignment.preset = preset;
        assignment.valid = true;
        assignment.modified = true;
        library->setEditAssignment(assignment);
        library->loadForCurrentProgram();
    }
    // Setting the value also runs parameterValueChanged, which updates the engine and requests a
    // source reload, so the assignment has to be in place by now.
    auto& extSource = getHostParameter(ZefCoreParameters::extSource);
    extSource.setValueNotifyingHost(extSource.convertTo0to1(static_cast<float>(ZefExtSource::soundFont)));
    sendParameterToDevice(ZefCoreParameters::extSource);
}
