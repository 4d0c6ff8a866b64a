/*
 * Tracks the SoundFonts in the storage folder, the file and preset assigned to a program, and the
 * favourites, and loads the current program's preset into the oscillator. A one-second timer
 * repeats the folder scan and notices a changed favourites file. Slow work runs on worker pools;
 * jobs use copies and shared state objects, and their results return as posted messages that first
 * test whether the library still lives. Generation counters drop the results of scans and loads
 * that a later one has overtaken. One lock guards the lists, assignments and texts, and counters
 * tell watchers when to read them again.
 */
#include "soundfont/library/ZefSoundFontLibrary.h"

#include "soundfont/JuceSoundFontSource.h"
#include "soundfont/library/ZefSoundFontFavoritesFile.h"
#include "soundfont/library/ZefSoundFontImporter.h"
#include "soundfont/library/ZefSoundFontStorageCopy.h"
#include "platform/ICloudFiles.h"
#include "platform/PlatformFolders.h"
#include "platform/WorkerMessages.h"

#include "engine/ZefExtSource.h"
#include "parsing/SaturatingInt.h"

#include <cstring>

namespace
{
// The host reports its source as a plain number, so the enum value is converted once for the
// comparisons below.
constexpr int soundFontSource = static_cast<int>(ZefExtSource::soundFont);

const juce::String loadingText("LOADING");
const juce::String downloadingText("DOWNLOADING");
const juce::String missingText("MISSING");

// Gives back an invalid file when the folder can neither be found nor made; callers take that as
// having no storage there.
juce::File existingOrCreatedFolder(const juce::File& folder)
{
    if (folder.isDirectory())
        return folder;

    return folder.createDirectory().wasOk() ? folder : juce::File();
}
} // namespace

ZefSoundFontLibrary::ZefSoundFontLibrary(ZefSoundFontLibraryHost& ownerHost) : host(ownerHost)
{
    // The favourites come first because loading them records the file's modification time, which
    // the timer compares on its ticks.
    loadFavorites();
    rescanSoundFontFolder();
    startTimer(1000);
}

ZefSoundFontLibrary::~ZefSoundFontLibrary()
{
    // The flags are set before the waiting starts: cancel ends a running import or cloud wait,
    // alive makes messages already posted do nothing, and stopping the download frees an import
    // that is blocked in it.
    life->cancel = true;
    life->alive = false;
    life->download.stop();
    *loadWaitCancel = true;

    // A storage copy holds its own state object and its own cancel flag, which the caller may
    // share, so it has to be told separately.
    storageSyncState->libraryAlive = false;
    {
        const juce::ScopedLock sl(storageSyncState->lock);

        if (storageSyncState->cancel != nullptr)
            *storageSyncState->cancel = true;
    }

    stopTimer();

    // All are told at once and share one wait; none is ever killed.
    const auto pools = {&downloadPool, &loadPool, &listPool, &importPool, &scanPool};

    // Signalling first lets the pools wind down side by side, instead of the second one starting
    // to stop when the first has finished.
    for (auto* pool : pools)
        pool->signalStop();

    const auto start = juce::Time::getMillisecondCounter();

    // The time already spent is taken off the budget: with a wait of 1000 ms and 300 ms used by
    // the first pool, the second would be given 700 ms.
    for (auto* pool : pools)
        pool->stop(workerStopWaitMs -
                   (int)vlm::millisecondsBetween(start, juce::Time::getMillisecondCounter()));
}

//==============================================================================
bool ZefSoundFontLibrary::usesICloudStorage() const
{
    const auto wrapperType = host.getWrapperType();

    // Choosing iCloud as the save location is not enough: plug-in wrappers, a disabled sync or an
    // unavailable iCloud lead to local storage.
    return host.getPresetSaveLocation() == vlm::PresetSaveLocation::iCloud && vlm::isApplicationOrExtension(wrapperType) &&
           host.isICloudSyncEnabled() && vlm::isICloudAvailable(wrapperType);
}

juce::File ZefSoundFontLibrary::getStorageRoot() const
{
    if (usesICloudStorage())
    {
        const auto root = iCloudStorageRoot();

        // While iCloud is chosen but its folder cannot be reached, the local root is used, so the
        // lists and files then come from there.
        if (root != juce::File() && root.isDirectory())
            return root;
    }

    return localStorageRoot(host.getWrapperType());
}

// Takes the wrapper kind as an argument and touches no member, because the storage copy calls it
// from a worker thread.
juce::File ZefSoundFontLibrary::localStorageRoot(vlm::WrapperKind wrapperType)
{
    const auto base = vlm::isApplicationOrExtension(wrapperType)
                          ? vlm::PlatformFolders::applicationGroupContainer()
                          : vlm::PlatformFolders::applicationSupportFolder();

    if (base == juce::File())
        return {};

    return existingOrCreatedFolder(base.getChildFile("VELMORA"));
}

juce::File ZefSoundFontLibrary::iCloudStorageRoot()
{
    const auto documents = vlm::iCloudDocumentsFolder();

    // A URL with another scheme, or with none, has no local path to work with.
    if (documents.getScheme() != "file")
        return {};

    return existingOrCreatedFolder(documents.getLocalFile());
}

juce::File ZefSoundFontLibrary::getSoundFontFolder() const
{
    const auto root = getStorageRoot();

    if (root == juce::File())
        return {};

    const auto folder = root.getChildFile("SoundFonts");

    if (!folder.isDirectory())
        folder.createDirectory(); // a failure shows as an empty scan

    // The folder is returned even if it could not be created, so an invalid file here means that
    // there is no storage root at all.
    return folder;
}

void ZefSoundFontLibrary::rescanSoundFontFolder()
{
    // The folder is remembered so that the timer can scan it again without working out the storage
    // root each second. A change of storage location takes effect with the next call of this
    // function.
    scannedFolder = getSoundFontFolder();
    startScan(scannedFolder);
}

void ZefSoundFontLibrary::startScan(const juce::File& folder)
{
    // A scan still waiting is outdated; one under way goes on, and its
    // result is dropped.
    scanPool.removeWaitingJobs();
    // If scan 4 is still running when this makes the number 5, the message of scan 4 finds 4 != 5
    // and its names are dropped.
    const int generation = ++scanGeneration;

    // Stays true from here until the message of the current scan arrives, which keeps the timer
    // from starting another one meanwhile.
    scanRunning = scanPool.addJob(
        [this, state = life, folder, generation]
        {
            const auto names = listSoundFontNames(folder);

            if (!names.has_value())
                return;

            vlm::WorkerMessages::post(
                [this, state, folder, generation, names = *names]
                {
                    // The alive test has to come first, since reading scanGeneration already
                    // reaches into the library.
                    if (!state->alive || generation != scanGeneration)
                        return;

                    scanRunning = false;
                    applyScan(folder, names);
                });
        });
}

// Runs on a worker thread. A folder that does not exist gives an empty list, which empties the
// library; a listing that was interrupted gives no value, so a partial list is not applied.
std::optional<juce::StringArray> ZefSoundFontLibrary::listSoundFontNames(const juce::File& folder)
{
    juce::StringArray names;

    if (!folder.isDirectory())
        return names;

    const ZefSoundFontFileFilter filter;

    // Hidden files too: placeholders are hidden files.
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
    {
        if (vlm::WorkerPool::currentJobShouldStop())
            return std::nullopt;

        const auto file = entry.getFile();

        if (filter.isFileSuitable(file))
            names.add(file.getFileName());
    }

    return names;
}

juce::Array<juce::File> ZefSoundFontLibrary::getInstalledFiles() const
{
    const juce::ScopedLock sl(lock);
    return installedFiles;
}

juce::StringArray ZefSoundFontLibrary::getCloudOnlyFiles() const
{
    const juce::ScopedLock sl(lock);
    return cloudOnlyFiles;
}

bool ZefSoundFontLibrary::isDownloading(const juce::String& fileName) const
{
    const juce::ScopedLock sl(lock);
    return downloadingFiles.contains(fileName);
}

void ZefSoundFontLibrary::timerCallback()
{
    // Waiting for the previous scan matters with slow folders: if a new one began on each tick, a
    // scan lasting longer than a second would be outdated before its result arrived, and no list
    // would ever be applied.
    if (!scanRunning)
        startScan(scannedFolder);

    const auto favoritesFile = getFavoritesFile();
    const auto modTime = favoritesFile == juce::File()
                             ? (juce::int64)0
                             : favoritesFile.getLastModificationTime().toMilliseconds();

    // Any difference counts, not just a later time, because a synced or restored file can be older
    // than the one loaded before. A deleted file differs too.
    if (modTime != favoritesModTime)
    {
        // This also stores the new modification time, without which the file would be loaded again
        // on the next tick.
        loadFavorites();
        ++libraryChangeCounter;
    }

    soundFontOsc.collectRetired();
}

// Turns the scanned names into the sorted file list and the list of files still in the cloud,
// publishes both if they changed, and then checks whether the current program's file has appeared
// or vanished.
void ZefSoundFontLibrary::applyScan(const juce::File& folder, const juce::StringArray& scannedNames)
{
    juce::Array<juce::File> files;
    juce::StringArray seenNames, placeholderNames;

    std::map<juce::String, juce::File> realNames;

    for (const auto& fileName : scannedNames)
    {
        // The framework keeps a name's bytes as the file system has them,
        // valid UTF-8 or not; the lists hold names that can be shown and
        // stored, and the real name is kept for reading the file.
        const auto name = ZefSoundFontFileFilter::readableName(fileName);
        // A placeholder called ".Piano.sf2.icloud" stands for "Piano.sf2"; for an ordinary name
        // the result is empty.
        const auto itemName = vlm::iCloudItemNameOfPlaceholder(name);

        if (itemName.isNotEmpty())
        {
            placeholderNames.add(itemName);
        }
        else if (!seenNames.contains(name))
        {
            seenNames.add(name);
            files.add(folder.getChildFile(name));

            // The bytes are compared, since they are what differs. A file whose name holds the
            // single byte E9 is listed with the readable "é", and the map leads from that listed
            // path to the path with the original byte.
            if (std::strcmp(name.toRawUTF8(), fileName.toRawUTF8()) != 0)
                realNames[files.getLast().getFullPathName()] = juce::File::createFileWithoutCheckingPath(
                    folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
        }
    }

    // A placeholder beside its real file is a leftover; alone, it stands for
    // the file at the path it will have.
    for (int i = placeholderNames.size(); --i >= 0;)
    {
        // Going backwards keeps the indices still to come valid when an entry is removed. Adding a
        // kept name to seenNames also drops a second placeholder for the same file.
        const auto name = placeholderNames[i];

        if (seenNames.contains(name))
        {
            placeholderNames.remove(i);
        }
        else
        {
            seenNames.add(name);
            files.add(folder.getChildFile(name));
        }
    }

    // With iCloud a file can stand in the folder under its real name while its contents are not
    // local yet; it is treated like one that has a placeholder.
    if (usesICloudStorage())
        for (const auto& file : files)
            if (!vlm::iCloudIsDownloaded(juce::URL(file)))
                placeholderNames.addIfNotAlreadyThere(file.getFileName());

    // A directory is listed in no fixed order. Without sorting, the comparison with the previous
    // lists could report a change where there is none.
    std::sort(files.begin(), files.end(),
              [](const juce::File& a, const juce::File& b)
              { return a.getFullPathName().compareIgnoreCase(b.getFullPathName()) < 0; });
    placeholderNames.sort(true);

    {
        const juce::ScopedLock sl(lock);
        // Replaced even if the lists turn out equal, because a file's real bytes can change while
        // its readable name stays the same.
        realFiles = std::move(realNames);

        // An unchanged folder ends here, so the regular scans neither raise the change counter nor
        // touch the current program's sound.
        if (files == installedFiles && placeholderNames == cloudOnlyFiles)
            return;

        installedFiles = files;
        cloudOnlyFiles = placeholderNames;

        // A name that is no longer cloud-only has arrived or vanished. Taking it out lets a later
        // download of the same file be requested again.
        for (int i = downloadingFiles.size(); --i >= 0;)
            if (!cloudOnlyFiles.contains(downloadingFiles[i]))
                downloadingFiles.remove(i);
    }

    ++libraryChangeCounter;

    if (host.getExtSourceValue() != soundFontSource)
        return;

    const auto assignment = getProgramAssignment(host.getCurrentProgram());

    if (assignment.file.isEmpty())
        return;

    const auto isInstalled =
        std::any_of(files.begin(), files.end(),
                    [&assignment](const juce::File& file) { return file.getFileName() == assignment.file; });

    if (isInstalled)
    {
        // A file that has turned up is loaded if the program was showing it as missing. A preset
        // that is loading or already loaded is left alone, so other changes in the folder do not
        // interrupt it.
        if (loadState == LoadState::Missing)
            loadForCurrentProgram();
    }
    else
    {
        outdateLoads(); // a load still running for the vanished file
        publishNothingAndShowMissing();
    }
}

// The lists show readable names; this leads back to the path that really opens the file. A listed
// file without an entry has the same name on disk and is returned as it is.
juce::File ZefSoundFontLibrary::fileToRead(const juce::File& listed) const
{
    const juce::ScopedLock sl(lock);
    const auto real = realFiles.find(listed.getFullPathName());
    return real != realFiles.end() ? real->second : listed;
}

//==============================================================================
void ZefSoundFontLibrary::loadForCurrentProgram()
{
    if (host.getExtSourceValue() != soundFontSource)
    {
        // The published SoundFont and the generation stay, so a running load
        // still delivers.
        soundFontOsc.pending = false;
        showStatus({}, LoadState::None);
        return;
    }

    // An edit assignment for this program takes precedence over the stored one, so an unsaved
    // choice is what gets loaded.
    const auto assignment = getProgramAssignment(host.getCurrentProgram());

    if (assignment.file.isEmpty())
    {
        outdateLoads(); // a load for the previous program must not land here
        publishNothingAndShowMissing();
        return;
    }

    const auto folder = getSoundFontFolder();

    // Only a file directly inside the SoundFont folder is ever read: an
    // assignment naming one elsewhere plays as one whose file is missing.
    if (folder == juce::File() || !PresetRef::isPlainFileName(assignment.file))
    {
        outdateLoads();
        publishNothingAndShowMissing();
        return;
    }

    const auto file = folder.getChildFile(assignment.file);

    // The number goes up before the load starts, so results of earlier loads are refused from here
    // on. Their wait for iCloud is ended in startLoad.
    ++loadGeneration;

    bool isCloudOnly;
    {
        const juce::ScopedLock sl(lock);
        isCloudOnly = cloudOnlyFiles.contains(file.getFileName());
    }

    if (isCloudOnly)
        startDownload(file);

    // Stays set until a result is applied, nothing is published, or the sound source changes.
    soundFontOsc.pending = true;
    soundFontOsc.setSoundFont({}); // the voice lets go of the previous preset at once
    soundFontOsc.presetIndex = assignment.preset;
    soundFontOsc.resetVoices();

    showStatus(isCloudOnly ? downloadingText : loadingText, LoadState::Loading);
    // The listed path served for the cloud lookup above; reading needs the path with the file's
    // real name.
    startLoad(fileToRead(file), assignment.preset, loadingText);
}

void ZefSoundFontLibrary::startLoad(const juce::File& file, int presetIndex, const juce::String& pendingText)
{
    // A job already running goes on; its outcome is dropped by the generation
    // test. Its wait for iCloud ends at once, though: a file that never
    // downloads would hold one of the pool's two threads for minutes, and
    // two such waits would keep this load from starting.
    loadPool.removeWaitingJobs();
    *loadWaitCancel = true;
    // Each load gets a flag of its own. Setting the old one back to false would let the previous
    // job go on waiting, as it still holds that flag.
    loadWaitCancel = std::make_shared<std::atomic<bool>>(false);

    const int generation = loadGeneration.load();
    // Asked here because the job must not reach into the library or its host.
    const bool waitForCloud = usesICloudStorage();

    loadPool.addJob(
        [this, state = life, cancelWait = loadWaitCancel, file, presetIndex, pendingText, generation,
         waitForCloud]
        {
            // Runs on a worker thread: touches only its own copies and the shared
            // state; the library itself is reached only from posted messages.
            auto post =
                [this, state, presetIndex, pendingText, generation](std::shared_ptr<vlm::SoundFont> soundFont)
            {
                vlm::WorkerMessages::post(
                    [this, state, soundFont, presetIndex, pendingText, generation]
                    {
                        if (state->alive)
                            applyLoadResult(soundFont, presetIndex, pendingText, generation);
                    });
            };

            // A wait that ran out of time shows the file as missing. One that was cancelled posts
            // the same empty result, which the generation test then drops.
            if (waitForCloud &&
                !vlm::iCloudWaitForDownload(juce::URL(file), cloudDownloadTimeoutMs, cancelWait.get()))
            {
                post({});
                return;
            }

            // The library is going: nothing more to read.
            if (vlm::WorkerPool::currentJobShouldStop())
                return;

            std::string message;
            auto soundFont = vlm::SoundFont::load(vlm::JuceSoundFontSource(file), message);

            if (soundFont == nullptr)
            {
                post({});
                return;
            }

            if (vlm::WorkerPool::currentJobShouldStop())
                return;

            if (presetIndex >= 0 && presetIndex < (int)soundFont->presets.size())
            {
                const auto name = presetDisplayName(soundFont->presets[(size_t)presetIndex], presetIndex);

                // The name is known before the samples are read, so it can replace the loading
                // text while the slower part is still running.
                vlm::WorkerMessages::post(
                    [this, state, generation, name]
                    {
                        if (state->alive)
                            applyNameNotice(generation, name);
                    });
            }

            // A preset whose samples cannot be loaded is delivered as an empty pointer, the same
            // as a file that cannot be parsed.
            if (!soundFont->loadPresetSamples(presetIndex, message))
                soundFont.reset();

            post(std::move(soundFont));
        });
}

void ZefSoundFontLibrary::startDownload(const juce::File& file)
{
    const auto name = file.getFileName();

    {
        const juce::ScopedLock sl(lock);

        // Testing and adding under one lock makes sure that a file is requested once, however
        // often its program is chosen while it is on its way.
        if (!cloudOnlyFiles.contains(name) || downloadingFiles.contains(name))
            return;

        downloadingFiles.add(name);
    }

    // Completion shows up in the folder scan.
    downloadPool.addJob([item = juce::URL(file)] { vlm::iCloudStartDownload(item); });
}

juce::String ZefSoundFontLibrary::getStatusText() const
{
    const juce::ScopedLock sl(lock);
    return statusText;
}

juce::String ZefSoundFontLibrary::presetDisplayName(const vlm::SoundFont::Preset& preset, int presetIndex)
{
    auto name = juce::String::fromUTF8(preset.name.data(), (int)preset.name.size()).trim();

    if (name.isEmpty())
        name = "Preset " + juce::String(presetIndex);

    // Program 5 with the name "Strings" becomes "005 Strings"; without a name, at index 12, it
    // becomes "005 Preset 12".
    return juce::String::formatted("%03d ", preset.program) + name;
}

void ZefSoundFontLibrary::showStatus(const juce::String& text, LoadState state)
{
    {
        const juce::ScopedLock sl(lock);
        statusText = text;
    }

    loadState = state;
    // Raised after the text is in place, so a watcher that sees the new count reads the new text.
    ++statusCounter;
}

void ZefSoundFontLibrary::publishNothingAndShowMissing()
{
    soundFontOsc.setSoundFont({});
    soundFontOsc.pending = false;
    showStatus(missingText, LoadState::Missing);
}

// Used where no new load follows: results under way lose their validity, and a wait for iCloud
// ends instead of occupying a thread.
void ZefSoundFontLibrary::outdateLoads()
{
    ++loadGeneration;
    *loadWaitCancel = true;
}

void ZefSoundFontLibrary::applyNameNotice(int generation, const juce::String& name)
{
    // A notice from an overtaken load must not put the old preset's name over the new status.
    if (loadGeneration.load() == generation)
        showStatus(name, LoadState::Loading);
}

void ZefSoundFontLibrary::applyLoadResult(std::shared_ptr<vlm::SoundFont> soundFont, int presetIndex,
                                          const juce::String& pendingText, int generation)
{
    // If the user moved on from load 7 to load 8, the result of 7 stops here and its SoundFont is
    // released.
    if (loadGeneration.load() != generation)
        return;

    if (soundFont == nullptr)
    {
        publishNothingAndShowMissing();
        return;
    }

    const auto name = presetIndex >= 0 && presetIndex < (int)soundFont->presets.size()
                          ? presetDisplayName(soundFont->presets[(size_t)presetIndex], presetIndex)
                          : pendingText;

    // The index is set and the voices are reset before the SoundFont they belong to is handed
    // over; pending is cleared last.
    soundFontOsc.presetIndex = presetIndex;
    soundFontOsc.resetVoices();
    soundFontOsc.setSoundFont(std::move(soundFont));
    soundFontOsc.pending = false;
    showStatus(name, LoadState::Loaded);
}

//==============================================================================
ZefSoundFontLibrary::PresetRef ZefSoundFontLibrary::storedAssignmentLocked(int program) const
{
    // The caller must hold the lock. A program without an entry gets a default reference, and
    // looking it up adds nothing to the map.
    const auto found = programAssignments.find(program);
    return found != programAssignments.end() ? found->second : PresetRef{};
}

void ZefSoundFontLibrary::resetEditAssignmentLocked()
{
    editAssignment = EditAssignment{};
}

ZefSoundFontLibrary::PresetRef ZefSoundFontLibrary::getProgramAssignment(int program) const
{
    const juce::ScopedLock sl(lock);

    // The edit assignment is the working copy of one program; the other programs are answered from
    // the stored map.
    if (editAssignment.valid && editAssignment.program == program)
        return {editAssignment.file, editAssignment.preset};

    return storedAssignmentLocked(program);
}

void ZefSoundFontLibrary::copyProgramAssignment(int from, int to)
{
    const juce::ScopedLock sl(lock);

    std::optional<PresetRef> source;

    // What is copied is the source as currently edited, not as last stored. Copying a program onto
    // itself therefore stores its edit.
    if (editAssignment.valid && editAssignment.program == from)
        source = PresetRef{editAssignment.file, editAssignment.preset};
    else if (const auto found = programAssignments.find(from); found != programAssignments.end())
        source = found->second;

    // A source without an assignment clears the target, which would otherwise keep its old one.
    if (source.has_value())
        programAssignments[to] = *source;
    else
        programAssignments.erase(to);

    // The working copy of the target is brought in line with what was just stored and counts as
    // unmodified.
    if (to == editAssignment.program)
    {
        const auto stored = storedAssignmentLocked(to);
        editAssignment.file = stored.file;
        editAssignment.preset = stored.preset;
        editAssignment.valid = true;
        editAssignment.modified = false;
    }
}

void ZefSoundFontLibrary::setProgramAssignment(int program, const PresetRef& given)
{
    const auto assignment = given.storable();
    const juce::ScopedLock sl(lock);

    programAssignments[program] = assignment;

    // An edit the user has changed is kept; an untouched one follows the stored value.
    if (editAssignment.program == program && !editAssignment.modified)
    {
        editAssignment.file = assignment.file;
        editAssignment.preset = assignment.preset;
        editAssignment.valid = true;
    }
}

void ZefSoundFontLibrary::swapProgramAssignments(int a, int b)
{
    {
        const juce::ScopedLock sl(lock);

        auto take = [this](int program) -> std::optional<PresetRef>
        {
            const auto found = programAssignments.find(program);
            return found != programAssignments.end() ? std::optional<PresetRef>(found->second) : std::nullopt;
        };

        // Both entries are read before either is written, or the first write would overwrite the
        // value that the second one needs.
        const auto entryA = take(a);
        const auto entryB = take(b);

        auto put = [this](int program, const std::optional<PresetRef>& entry)
        {
            // A missing entry is swapped as well: the other program ends up without one.
            if (entry.has_value())
                programAssignments[program] = *entry;
            else
                programAssignments.erase(program);
        };

        put(a, entryB);
        put(b, entryA);
    }

    const auto current = host.getCurrentProgram();

    // If the current program took part, its edit is replaced by the newly stored value and the
    // matching preset is loaded.
    if (a == current || b == current)
        currentProgramChanged();
}

void ZefSoundFontLibrary::currentProgramChanged()
{
    {
        const juce::ScopedLock sl(lock);
        const auto program = host.getCurrentProgram();
        const auto stored = storedAssignmentLocked(program);
        // The edit starts as a valid, unmodified copy of the stored assignment. It has to be in
        // place before the load below, which reads it first.
        editAssignment = {program, stored.file, stored.preset, true, false};
    }

    loadForCurrentProgram();
}

ZefSoundFontLibrary::EditAssignment ZefSoundFontLibrary::getEditAssignment() const
{
    const juce::ScopedLock sl(lock);
    return editAssignment;
}

void ZefSoundFontLibrary::setEditAssignment(const EditAssignment& given)
{
    auto assignment = given;
    // File and preset are brought into storable form, while the program and the flags are taken as
    // given. Nothing is loaded here.
    const auto chosen = PresetRef{given.file, given.preset}.storable();
    assignment.file = chosen.file;
    assignment.preset = chosen.preset;

    const juce::ScopedLock sl(lock);
    editAssignment = assignment;
}

// Changes the assignments alone; the SoundFont in use and the status stay until the next load.
void ZefSoundFontLibrary::clearAssignments()
{
    const juce::ScopedLock sl(lock);
    programAssignments.clear();
    resetEditAssignmentLocked();
}

juce::var ZefSoundFontLibrary::createProgramsVar() const
{
    const juce::ScopedLock sl(lock);
    return ZefSoundFontAssignmentJson::writePrograms(programAssignments);
}

juce::var ZefSoundFontLibrary::createStateVar() const
{
    const juce::ScopedLock sl(lock);
    std::optional<ZefSoundFontAssignmentJson::EditEntry> edit;

    // Without a valid edit the state holds the programs alone, and restoring it leaves the edit
    // reset.
    if (editAssignment.valid)
        edit = ZefSoundFontAssignmentJson::EditEntry{editAssignment.program,
                                                     {editAssignment.file, editAssignment.preset}};

    return ZefSoundFontAssignmentJson::writeState(programAssignments, edit);
}

void ZefSoundFontLibrary::restoreProgramsVar(const juce::var& value)
{
    const juce::ScopedLock sl(lock);
    programAssignments = ZefSoundFontAssignmentJson::readPrograms(value);
    // An edit refers to the assignments it was made on, so it does not outlive their replacement.
    resetEditAssignmentLocked();
}

void ZefSoundFontLibrary::restoreStateVar(const juce::String& json)
{
    const auto value = ZefSoundFontAssignmentJson::parse(json);

    // Text that cannot be parsed leaves both the programs and the edit as they were.
    if (value.isVoid())
        return;

    // Held over the call below, which takes the same lock again; a juce::CriticalSection allows
    // that on one thread. No other thread can see the new programs without their edit.
    const juce::ScopedLock sl(lock);
    restoreProgramsVar(value);

    auto* object = value.getDynamicObject();
    auto* edit = object != nullptr ? object->getProperty("edit").getDynamicObject() : nullptr;

    if (edit == nullptr)
        return;

    // An edit assignment out of range, or naming a file outside the
    // SoundFont folder, is refused like a missing one.
    const auto program = vlm::intInRange(edit->getProperty("program"), 0, ZefSoundFontAssignmentJson::numPrograms - 1);
    const auto chosen = PresetRef::fromVar(juce::var(edit));
    // An empty file in the result has two causes: the JSON named none, which is a valid empty
    // assignment, or it named one that was not accepted. The second is told apart by the text
    // still present in the JSON.
    const bool refused = chosen.file.isEmpty() && edit->getProperty("file").toString().isNotEmpty();

    if (!program.has_value() || refused)
        return;

    const auto stored = programAssignments.find(*program);
    const bool matchesStored = stored != programAssignments.end() && stored->second == chosen;

    // With Piano.sf2 preset 2 stored and preset 3 in the edit, the edit is restored as modified.
    // It also counts as modified when the program has no stored entry.
    editAssignment = {*program, chosen.file, chosen.preset, true, !matchesStored};
}

void ZefSoundFontLibrary::loadProgramsFile()
{
    const auto root = getStorageRoot();

    if (root == juce::File())
        return;

    const auto file = root.getChildFile(programsFileName);
    // Stays empty when there is no file and no placeholder, or when the file is blank; the
    // assignments are then cleared below.
    ZefSoundFontAssignmentJson::ProgramMap programs;

    if (file.existsAsFile())
    {
        // A file iCloud has not brought down yet, or one that cannot be read
        // or parsed, keeps the assignments in memory: clearing them here would
        // make the next bank save wipe them for good.
        if (usesICloudStorage() && !vlm::iCloudIsDownloaded(juce::URL(file)))
        {
            vlm::iCloudStartDownload(juce::URL(file));
            return;
        }

        juce::FileInputStream in(file);

        if (!in.openedOk())
            return;

        const auto text = in.readEntireStreamAsString();

        if (text.trim().isNotEmpty())
        {
            const auto value = ZefSoundFontAssignmentJson::parse(text);

            if (value.isVoid())
                return;

            programs = ZefSoundFontAssignmentJson::readPrograms(value);
        }
    }
    else if (vlm::iCloudPlaceholderFor(file).exists())
    {
        vlm::iCloudStartDownload(juce::URL(file));
        return;
    }

    // Taken after reading and parsing are finished, so the lock is not held during file access and
    // the old map stays in use until the new one is complete.
    const juce::ScopedLock sl(lock);
    programAssignments = std::move(programs);
    resetEditAssignmentLocked();
}

//==============================================================================
bool ZefSoundFontLibrary::isFavorite(const juce::String& file, int preset) const
{
    const juce::ScopedLock sl(lock);
    return favorites.contains(PresetRef{file, preset});
}

void ZefSoundFontLibrary::toggleFavorite(const juce::String& file, int preset)
{
    if (!PresetRef{file, preset}.isAcceptable())
        return;

    if (favoritesUnreadable)
        loadFavorites(); // a file that reads again comes first

    {
        const juce::ScopedLock sl(lock);
        const PresetRef ref{file, preset};
        const auto index = favorites.indexOf(ref);

        if (index >= 0)
            favorites.remove(index);
        else
            favorites.add(ref);
    }

    // Called after the lock is released, since writing the file may take a while.
    saveFavorites();
}

void ZefSoundFontLibrary::removeFavoritesForFile(const juce::String& fileName)
{
    if (favoritesUnreadable)
        loadFavorites(); // a file that reads again comes first

    bool removedAny = false;

    {
        const juce::ScopedLock sl(lock);

        // Backwards, because removing an entry moves the later ones down by one.
        for (int i = favorites.size(); --i >= 0;)
        {
            if (favorites.getReference(i).file == fileName)
            {
                favorites.remove(i);
                removedAny = true;
            }
        }
    }

    // Without a removal the file is left untouched, and so is its modification time.
    if (removedAny)
        saveFavorites();
}

juce::Array<ZefSoundFontLibrary::PresetRef> ZefSoundFontLibrary::getFavorites() const
{
    const juce::ScopedLock sl(lock);
    return favorites;
}

juce::File ZefSoundFontLibrary::getFavoritesFile() const
{
    const auto root = getStorageRoot();
    return root == juce::File() ? juce::File() : root.getChildFile(favoritesFileName);
}

void ZefSoundFontLibrary::loadFavorites()
{
    const auto file = getFavoritesFile();

    if (file == juce::File())
        return;

    // Recorded before reading and before the early returns below: a file that cannot be used is
    // not tried again on each tick, and a change made while reading shows up as a new time on the
    // next one.
    favoritesModTime = file.getLastModificationTime().toMilliseconds();

    // As with the assignments: a favourites file still in iCloud must not
    // empty the list, or the next toggle would write the loss back.
    const bool waitsForCloud = file.existsAsFile()
                                   ? usesICloudStorage() && !vlm::iCloudIsDownloaded(juce::URL(file))
                                   : vlm::iCloudPlaceholderFor(file).exists();

    if (waitsForCloud)
    {
        vlm::iCloudStartDownload(juce::URL(file));
        return;
    }

    // Like an absent file, one that cannot be read (its permissions) gives
    // nothing; unlike it, it must not be written over with what the list
    // holds, which would replace every entry it has.
    favoritesUnreadable = ZefSoundFontFavoritesFile::isUnreadable(file);

    if (favoritesUnreadable)
    {
        setLibraryMessage("The SoundFont favourites cannot be read");
        return;
    }

    // An empty or damaged file gives no value and the list in memory stays; an absent file gives
    // an empty list and clears it.
    if (const auto loaded = ZefSoundFontFavoritesFile::read(file))
    {
        const juce::ScopedLock sl(lock);
        favorites = *loaded;
    }

    setLibraryMessage({});
}

void ZefSoundFontLibrary::saveFavorites()
{
    const auto file = getFavoritesFile();

    if (file == juce::File())
        return;

    // Tested afresh, since the permissions may have changed after the file was last loaded.
    if (ZefSoundFontFavoritesFile::isUnreadable(file))
    {
        favoritesUnreadable = true;
        setLibraryMessage("The SoundFont favourites cannot be read: changes are not saved");
        return;
    }

    // getFavorites returns a copy, so the lock is free while the file is written.
    if (!ZefSoundFontFavoritesFile::write(file, getFavorites()))
    {
        setLibraryMessage("The SoundFont favourites could not be saved");
        return;
    }

    // Remembering the time of this write keeps the timer from taking it for a change from outside.
    favoritesModTime = file.getLastModificationTime().toMilliseconds();
    setLibraryMessage({});
}

juce::String ZefSoundFontLibrary::getLibraryMessage() const
{
    const juce::ScopedLock sl(lock);
    return libraryMessage;
}

void ZefSoundFontLibrary::setLibraryMessage(const juce::String& text)
{
    {
        const juce::ScopedLock sl(lock);

        // Loading and saving set the message each time they succeed; without this test watchers
        // would be told of a change when the text is the same.
        if (text == libraryMessage)
            return;

        libraryMessage = text;
    }

    ++libraryChangeCounter;
}

//==============================================================================
void ZefSoundFontLibrary::importUrlAsync(juce::URL url, std::function<void(juce::Result)> done)
{
    // An import still waiting gives way to the new one and its done is not called; one already
    // running goes on.
    importPool.removeWaitingJobs();

    // Chosen here, on the message thread, where the storage settings live.
    const auto folder = getSoundFontFolder();

    importPool.addJob(
        [state = life, url, done, folder]
        {
            if (!state->alive)
                return;

            // The download object lives in the shared state, not in the library, so the destructor
            // can stop it while this job keeps it in existence.
            const auto result = ZefSoundFontImporter::importUrl(folder, url, state->download,
                                                                [state] { return state->cancel.load(); });

            vlm::WorkerMessages::post(
                [state, done, result]
                {
                    if (state->alive && done)
                        done(result);
                });
        });
}

// Runs on the calling thread and cannot be cancelled. The new file appears in the lists with a
// later scan.
juce::Result ZefSoundFontLibrary::importFile(const juce::File& source, bool moveSource)
{
    return ZefSoundFontImporter::importFile(getSoundFontFolder(), source, moveSource);
}

//==============================================================================
void ZefSoundFontLibrary::listPresetNamesAsync(juce::Array<juce::File> files,
                                               std::function<void(juce::Array<PresetInfo>)> done)
{
    listPool.removeWaitingJobs();

    // Taken on the message thread: the job never reaches into the library.
    const auto cloudOnly = getCloudOnlyFiles();
    const bool waitForCloud = usesICloudStorage();
    juce::Array<juce::File> filesToList;

    // Keeps the order of files, so that index f below means the same file in both arrays: one
    // entry gives the name to show, the other the path to read.
    for (const auto& file : files)
        filesToList.add(fileToRead(file));

    listPool.addJob(
        [state = life, files, filesToList, done, cloudOnly, waitForCloud]
        {
            juce::Array<PresetInfo> presets;

            for (int f = 0; f < files.size(); ++f)
            {
                const auto& file = files.getReference(f);

                if (vlm::WorkerPool::currentJobShouldStop())
                    return;

                // Files that are still in the cloud are passed over instead of being waited for,
                // so one of them does not hold up the listing of the others.
                if (!state->alive || cloudOnly.contains(file.getFileName()))
                    continue;

                const auto& real = filesToList.getReference(f);

                // The flag is the one the destructor sets, so closing the library ends the wait. A
                // file that does not arrive in time is left out.
                if (waitForCloud &&
                    !vlm::iCloudWaitForDownload(juce::URL(real), cloudDownloadTimeoutMs, &state->cancel))
                    continue;

                std::string message;
                const auto listed = vlm::SoundFont::listPresets(vlm::JuceSoundFontSource(real), message);

                for (size_t i = 0; i < listed.size(); ++i)
                {
                    const auto& preset = listed[i];
                    // The position in the file's preset list is kept as the number by which the
                    // preset is later loaded. The bank and program are carried along for display
                    // or sorting and need not be unique.
                    presets.add({(int)i, presetDisplayName(preset, (int)i), preset.bank, preset.program,
                                 file.getFileName()});
                }
            }

            vlm::WorkerMessages::post(
                [state, done, presets]
                {
                    if (state->alive && done)
                        done(presets);
                });
        });
}

//==============================================================================
void ZefSoundFontLibrary::startStorageSync(StorageKind kind, juce::String assignmentsJson,
                                           std::shared_ptr<std::atomic<bool>> cancel,
                                           std::function<void(double)> progress,
                                           std::function<void(juce::Result)> done)
{
    // With a flag made here the destructor can still stop a copy whose caller did not supply one.
    if (cancel == nullptr)
        cancel = std::make_shared<std::atomic<bool>>(false);

    auto state = storageSyncState;

    auto deliver = [state, done](juce::Result result)
    {
        vlm::WorkerMessages::post(
            [state, done, result]
            {
                if (state->libraryAlive && done)
                    done(result);
            });
    };

    // Setting the flag and reading its old value is one step, so of two calls at the same time
    // just one starts a copy; the other gets the failure.
    if (state->running.exchange(true))
    {
        deliver(juce::Result::fail("A SoundFont storage copy is already in progress"));
        return;
    }

    {
        const juce::ScopedLock sl(state->lock);
        // Published so that the destructor can find and set it while the copy runs.
        state->cancel = cancel;
    }

    const auto wrapperType = host.getWrapperType();

    downloadPool.addJob(
        [state, kind, assignmentsJson, cancel, progress, deliver, wrapperType]
        {
            const auto forwardProgress = [state, progress](double fraction)
            {
                vlm::WorkerMessages::post(
                    [state, progress, fraction]
                    {
                        if (state->libraryAlive && progress)
                            progress(fraction);
                    });
            };

            juce::File sourceRoot, destinationRoot;

            // If the copy was cancelled while waiting in the pool, the folders are not looked up
            // or created, and both roots stay invalid.
            if (!*cancel)
            {
                const auto local = localStorageRoot(wrapperType);
                const auto cloud = iCloudStorageRoot();
                // The kind names the side that is copied from: Local copies to iCloud, ICloud
                // copies to the local folder.
                sourceRoot = kind == StorageKind::Local ? local : cloud;
                destinationRoot = kind == StorageKind::Local ? cloud : local;
            }

            const auto result = copyStorageContents(sourceRoot, destinationRoot, kind, assignmentsJson,
                                                    cancel, forwardProgress);

            // Cleared before the result is delivered, so that done can start the next copy
            // straight away.
            state->running = false;
            {
                const juce::ScopedLock sl(state->lock);

                // As running is already false, another copy may have stored its own flag by now;
                // that one must stay where the destructor can find it.
                if (state->cancel == cancel)
                    state->cancel.reset();
            }

            deliver(result);
        });
}

juce::Result ZefSoundFontLibrary::copyStorageContents(const juce::File& sourceRoot,
                                                      const juce::File& destinationRoot, StorageKind kind,
                                                      const juce::String& assignmentsJson,
                                                      const std::shared_ptr<std::atomic<bool>>& cancel,
                                                      const std::function<void(double)>& progress)
{
    // Stands in for a missing flag; the copy takes a reference, and this one lives until the call
    // returns.
    const std::atomic<bool> notCancelled{false};

    return ZefSoundFontStorageCopy::copy(sourceRoot, destinationRoot, kind == StorageKind::ICloud,
                                         assignmentsJson, cancel != nullptr ? *cancel : notCancelled,
                                         progress);
}
