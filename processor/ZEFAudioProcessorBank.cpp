#include "processor/ZEFAudioProcessor.h"

#include "engine/ProgramRecordLimits.h"
#include "engine/ZefFactoryPrograms.h"
#include "engine/ZefLegacyProgram.h"
#include "platform/ICloudFiles.h"
#include "programfiles/BankFile.h"
#include "programfiles/ProgramFileExport.h"
#include "programfiles/SafeFileReplacement.h"
#include "soundfont/library/ZefSoundFontLibrary.h"

namespace
{
constexpr const char* bankFileName = "UserPresets.vlmrabank";
constexpr const char* legacyBankFileName = "UserPresets.dat";
/** Legacy banks up to this version kept the glide parameters elsewhere. */
const int lastVersionWithOldGlide = programVersion(0, 0, 32);

/** A time before any file's modification time: the first load always reads. */
juce::Time beforeAnyFile()
{
    return juce::Time(0, 0, 0, 0, 0, 0, 0, true);
}

/** Converts records older than the current scales and limits every value. */
void prepareRecords(vlm::bankfile::Bank& bank, int version)
{
    for (auto& record : bank)
        vlm::bankfile::prepareRecord(record, version);
}

/** A bank file that cannot be read is kept beside the new one, so the
    user's programs are never replaced for good by one bad read. */
juce::File asideName(const juce::File& file)
{
    const auto stamp = juce::Time::getCurrentTime().formatted("%Y-%m-%d-%H%M%S");
    return file.getSiblingFile(file.getFileName() + ".unreadable-" + stamp).getNonexistentSibling(false);
}

bool moveAside(const juce::File& file)
{
    return file.moveFileTo(asideName(file));
}

/** A bank whose programs read but whose SoundFont chunk did not stays in
    use; a copy is kept aside as for a bank that cannot be read, since the
    next save replaces the chunk. */
bool copyAside(const juce::File& file)
{
    return file.copyFileTo(asideName(file));
}
} // namespace

bool writeSoundFontChunk(ZefSoundFontLibrary* library, juce::OutputStream& out)
{
    if (library == nullptr)
        return true;
    return vlm::bankfile::writeSoundFontChunk(out, juce::JSON::toString(library->createProgramsVar()));
}

juce::File ZEFAudioProcessor::getBankFile() const
{
    const auto folder = getBankFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile(bankFileName);
}

bool ZEFAudioProcessor::usesICloudBank() const
{
    return presetSaveLocation == PresetSaveLocation::iCloud && vlm::isApplicationOrExtension(getWrapperKind()) &&
           iCloudSyncEnabled && vlm::isICloudAvailable(getWrapperKind());
}

void ZEFAudioProcessor::loadUserPresets(bool force)
{
    const auto localBank = getBankFile();
    auto source = localBank;
    bool cloudCopyPending = false;
    if (usesICloudBank())
    {
        const auto documents = vlm::iCloudDocumentsFolder();
        if (documents.isLocalFile())
        {
            const auto cloudCopy = documents.getLocalFile().getChildFile(bankFileName);
            vlm::iCloudStartDownload(juce::URL(cloudCopy));
            if (cloudCopy.existsAsFile())
                source = cloudCopy;
            else
                cloudCopyPending = true; // read the local bank for now, never replace either copy
        }
    }

    if (source.existsAsFile())
    {
        const auto modified = source.getLastModificationTime();
        if (!force && lastBankLoadTime >= modified)
            return;
        if (const auto read = readBankFile(source); read != BankRead::unreadable)
        {
            if (read == BankRead::readWithDamagedSoundFonts)
                copyAside(source);
            lastBankLoadTime = modified;
            return;
        }
        if (!moveAside(source))
        {
            // It cannot be kept aside: play the factory bank, overwrite nothing.
            loadFactoryPresets();
            return;
        }
        // A damaged cloud copy: the local bank is the user's next best.
        if (source != localBank && localBank.existsAsFile() && readBankFile(localBank) != BankRead::unreadable)
        {
            lastBankLoadTime = localBank.getLastModificationTime();
            return;
        }
    }
    if (cloudCopyPending)
        return;

    const auto dataFolder = getAppDataFolder();
    const auto legacy = dataFolder.getChildFile(legacyBankFileName);
    if (dataFolder == juce::File() || !legacy.existsAsFile())
    {
        loadFactoryPresets();
        saveUserPresets();
        return;
    }

    juce::FileInputStream in(legacy);
    vlm::bankfile::Version version;
    auto bank = in.openedOk() ? vlm::bankfile::readLegacyBank(in, version) : std::nullopt;
    if (!bank.has_value())
        return;
    for (auto& record : *bank)
    {
        if (version.number() < firstCurrentProgramVersion)
            convertLegacyProgram(record.bytes());
        if (version.number() <= lastVersionWithOldGlide)
        {
            record.parameters[78] = 1;  // GLIDE MODE: VARI
            record.parameters[79] = 100; // GLIDE TIME
            record.parameters[80] = 2;   // GLIDE MIN
        }
        limitProgramRecord(record);
    }
    engine.setBank(*bank);
    saveUserPresets();
}

ZEFAudioProcessor::BankRead ZEFAudioProcessor::readBankFile(const juce::File& file)
{
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return BankRead::unreadable;
    vlm::bankfile::Version version;
    auto bank = vlm::bankfile::readBank(in, version);
    if (!bank.has_value())
        return BankRead::unreadable;

    prepareRecords(*bank, version.number());
    engine.setBank(*bank);

    auto read = BankRead::read;
    if (library != nullptr)
    {
        const bool hasChunk = !in.isExhausted();
        const auto json = vlm::bankfile::readSoundFontChunk(in);
        const auto parsed = json.has_value() ? ZefSoundFontAssignmentJson::parse(*json) : juce::var();
        if (json.has_value() && json->trim().isEmpty())
        {
            library->clearAssignments();
        }
        else if (parsed.getDynamicObject() != nullptr)
        {
            library->restoreProgramsVar(parsed);
        }
        else
        {
            // No chunk, or one that does not parse: the side file's
            // assignments are the next best.
            if (hasChunk)
                read = BankRead::readWithDamagedSoundFonts;
            library->loadProgramsFile();
        }
    }

    if (version.number() < firstCurrentProgramVersion && !saveUserPresets())
        lastBankLoadTime = juce::Time();
    return read;
}

bool ZEFAudioProcessor::saveUserPresets()
{
    const auto target = getBankFile();
    if (target == juce::File())
        return false;

    if (!vlm::programfiles::writeFileThroughTemporary(
            target, [this](juce::OutputStream& out)
            { return vlm::programfiles::writeBankFile(programFileHost, out); }))
        return false;
    lastBankLoadTime = target.getLastModificationTime();

    if (!usesICloudBank())
        return true;
    const auto documents = vlm::iCloudDocumentsFolder();
    if (!documents.isLocalFile())
        return false;
    const auto cloudCopy = documents.getLocalFile().getChildFile(bankFileName);
    vlm::iCloudStartDownload(juce::URL(cloudCopy));
    if (!cloudCopy.getParentDirectory().createDirectory())
        return false;
    juce::TemporaryFile temporary(cloudCopy);
    return target.copyFileTo(temporary.getFile()) && temporary.overwriteTargetFileWithTemporary();
}

bool ZEFAudioProcessor::loadFactoryPresets()
{
    engine.setBank(factoryBank());
    engine.setCurrentProgram(0);
    return true;
}

juce::Time ZEFAudioProcessor::initialBankLoadTime()
{
    return beforeAnyFile();
}
