#include "processor/ZEFAudioProcessor.h"

#include "engine/ProgramRecordLimits.h"
#include "engine/ZefFactoryPrograms.h"
#include "engine/ZefLegacyProgram.h"
#include "platform/ICloudFiles.h"
#include "programfiles/BankFile.h"
#include "programfiles/ProgramFileExport.h"
#include "programfiles/SafeFileReplacement.h"
#include "soundfont/library/ZefSoundFontLibrary.h"

#include <utility>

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

/** Returns the file it was moved to, or none when it could not be moved. */
juce::File moveAside(const juce::File& file)
{
    const auto aside = asideName(file);
    return file.moveFileTo(aside) ? aside : juce::File();
}

/** A bank whose programs read but whose SoundFont chunk did not stays in
    use; a copy is kept aside as for a bank that cannot be read, since the
    next save replaces the chunk. Returns the copy, or none. */
juce::File copyAside(const juce::File& file)
{
    const auto aside = asideName(file);
    return file.copyFileTo(aside) ? aside : juce::File();
}

juce::String factoryProgramsLoaded()
{
    return juce::translate("The factory programs are loaded.");
}

juce::String programsLoadedBeforeStay()
{
    return juce::translate("The programs loaded before stay.");
}

juce::String programsOfLoaded(const juce::File& bank)
{
    return juce::translate("The programs of BANK are loaded.").replace("BANK", bank.getFullPathName());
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

    // A bank file that could not be read and was kept aside: the player is
    // told where it went once it is known what plays instead.
    juce::File unreadableKeptAs;
    const auto tellOfUnreadableBank = [&](const juce::String& nowPlaying)
    {
        if (unreadableKeptAs != juce::File())
            noteUnreadableBank(source, unreadableKeptAs, nowPlaying);
    };
    if (source.existsAsFile())
    {
        const auto modified = source.getLastModificationTime();
        if (!force && lastBankLoadTime >= modified)
            return;
        if (const auto read = readBankFile(source); read != BankRead::unreadable)
        {
            if (read == BankRead::readWithDamagedSoundFonts)
            {
                const auto copy = copyAside(source);
                noteUnreadableBank(source, copy == juce::File() ? source : copy,
                                   juce::translate("Its programs are loaded without their SoundFont assignments."));
            }
            return;
        }
        const auto aside = moveAside(source);
        if (aside == juce::File())
        {
            // It cannot be kept aside: play the factory bank, overwrite nothing.
            loadFactoryPresets();
            noteUnreadableBank(source, source, factoryProgramsLoaded());
            return;
        }
        // A damaged cloud copy: the local bank is the user's next best.
        if (source != localBank && localBank.existsAsFile() && readBankFile(localBank) != BankRead::unreadable)
        {
            noteUnreadableBank(source, aside, programsOfLoaded(localBank));
            return;
        }
        unreadableKeptAs = aside;
    }
    if (cloudCopyPending)
    {
        tellOfUnreadableBank(programsLoadedBeforeStay());
        return;
    }

    const auto dataFolder = getAppDataFolder();
    const auto legacy = dataFolder.getChildFile(legacyBankFileName);
    if (dataFolder == juce::File() || !legacy.existsAsFile())
    {
        loadFactoryPresets();
        saveUserPresets();
        tellOfUnreadableBank(factoryProgramsLoaded());
        return;
    }

    juce::FileInputStream in(legacy);
    vlm::bankfile::Version version;
    auto bank = in.openedOk() ? vlm::bankfile::readLegacyBank(in, version) : std::nullopt;
    if (!bank.has_value())
    {
        tellOfUnreadableBank(programsLoadedBeforeStay());
        return;
    }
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
    tellOfUnreadableBank(programsOfLoaded(legacy));
}

void ZEFAudioProcessor::noteUnreadableBank(const juce::File& unreadable, const juce::File& keptAs,
                                           const juce::String& nowPlaying)
{
    const auto where =
        keptAs == unreadable
            ? juce::translate("It could not be moved aside and is left as it is.")
            : juce::translate("It was kept beside it as FILE.").replace("FILE", keptAs.getFileName());
    userBankNotice = juce::translate("The program bank FILE could not be read.")
                         .replace("FILE", unreadable.getFullPathName()) +
                     "\n" + where + "\n" + nowPlaying;
}

juce::String ZEFAudioProcessor::takeUserBankNotice()
{
    return std::exchange(userBankNotice, {});
}

ZEFAudioProcessor::BankRead ZEFAudioProcessor::readBankFile(const juce::File& file)
{
    const auto modified = file.getLastModificationTime();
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

    // The file counts as read as it was; an older one converted counts as
    // read once written back (saving notes the new file's time), and is
    // read and converted again on the next load when that failed.
    if (version.number() >= firstCurrentProgramVersion)
        lastBankLoadTime = modified;
    else if (!saveUserPresets())
        lastBankLoadTime = beforeAnyFile();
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
