#pragma once

#include "engine/voice/ZefSoundFontOsc.h"
#include "platform/WorkerPool.h"
#include "soundfont/library/ZefCancellableDownload.h"
#include "soundfont/library/ZefSoundFontAssignmentJson.h"
#include "soundfont/library/ZefSoundFontFileFilter.h"
#include "soundfont/library/ZefSoundFontLibraryHost.h"
#include "soundfont/library/ZefSoundFontPresetRef.h"
#include "soundfont/SoundFont.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

/** The SoundFont library: the user's SoundFont 2 and DLS files in the
    "SoundFonts" folder of local or iCloud storage, which it watches; the
    SoundFont preset of every program and of the edit buffer; the favourite
    presets; and the loading of the current program's preset into the voice's
    SoundFont oscillator on worker threads.

    Everything but the worker jobs runs on the message thread. Views poll two
    counters instead of listening: getStatusCounter for the load status and
    getLibraryChangeCounter for the installed files, the favourites and the
    library's message. When the library is destroyed, every worker stops
    within a short time: waits for iCloud and downloads are cancelled, and
    copies, listings and folder scans stop between files or blocks. A worker
    held up in a read that nothing cancels is left to end by itself (see
    vlm::WorkerPool): the jobs hold what they use, never the library. */
class ZefSoundFontLibrary : private juce::Timer
{
public:
    using PresetRef = ZefSoundFontPresetRef;

    /** The assignment of the edit buffer, which the user may change without
        writing the program. */
    struct EditAssignment
    {
        int program = -1;
        juce::String file;
        int preset = 0;
        bool valid = false;    // the record applies to program
        bool modified = false; // chosen for the edit buffer, not yet stored with the program
    };

    /** One preset of one file, as listings show it. */
    struct PresetInfo
    {
        int index = 0;     // position in the file's preset list: what an assignment stores
        juce::String name; // presetDisplayName
        int bank = 0;
        int program = 0;
        juce::String file; // name, no folder
    };

    /** The storage a copy starts from. */
    enum class StorageKind : int
    {
        Local = 0, // copied into iCloud
        ICloud = 1 // copied into local storage
    };

    /** Shared by the library, the running storage copy and the messages it
        posts, so that these outlive the library safely. */
    struct StorageSyncState
    {
        std::atomic<bool> running{false};
        std::atomic<bool> libraryAlive{true};      // progress and results are delivered only while set
        std::shared_ptr<std::atomic<bool>> cancel; // the running copy's; guarded by lock
        juce::CriticalSection lock;
    };

    enum class LoadState : int
    {
        None = 0,
        Loading = 1,
        Loaded = 2,
        Missing = 3
    };

    static constexpr const char* programsFileName = "UserPresets.soundfonts.json";
    static constexpr const char* favoritesFileName = "SoundFontFavorites.json";
    static constexpr int cloudDownloadTimeoutMs = 600000;

    explicit ZefSoundFontLibrary(ZefSoundFontLibraryHost& host);
    ~ZefSoundFontLibrary() override;

    /** The voice's SoundFont oscillator, which the library publishes into. */
    ZefSoundFontOsc& getSoundFontOsc() noexcept { return soundFontOsc; }

    /** Guards the lists, the status text, the assignments and the favourites. */
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    //==============================================================================
    // Folders and the installed list

    /** Whether the files live in iCloud: the user chose iCloud, the host is
        the application or its extension, sync is on and the container exists. */
    bool usesICloudStorage() const;

    juce::File getStorageRoot() const;
    static juce::File localStorageRoot(vlm::WrapperKind wrapperType);
    static juce::File iCloudStorageRoot();

    /** The "SoundFonts" folder of the storage root, created when missing;
        empty without a storage root. */
    juce::File getSoundFontFolder() const;

    /** Points the folder watch at the current SoundFont folder and scans it. */
    void rescanSoundFontFolder();

    /** The installed SoundFont files, sorted by path ignoring case; a file that
        exists only in iCloud is listed at the path it will have, and a file
        whose name is not valid UTF-8 under the readable form of its name
        (ZefSoundFontFileFilter::readableName; the library reads it at its
        real path). */
    juce::Array<juce::File> getInstalledFiles() const;

    /** The names of the installed files that exist only in iCloud. */
    juce::StringArray getCloudOnlyFiles() const;

    bool isDownloading(const juce::String& fileName) const;
    int getLibraryChangeCounter() const noexcept { return libraryChangeCounter.load(); }

    //==============================================================================
    // Loading the current program's preset

    /** Publishes nothing at once and loads the current program's preset in the
        background when EXT SRC is SOUNDFONT; sets the status text. */
    void loadForCurrentProgram();

    /** Drops the loads still waiting and queues one for the file and preset. */
    void startLoad(const juce::File& file, int presetIndex, const juce::String& pendingText);

    /** Asks iCloud once for a file that exists there only. */
    void startDownload(const juce::File& file);

    /** "LOADING", "DOWNLOADING", the preset's display name, "MISSING" or empty. */
    juce::String getStatusText() const;
    int getStatusCounter() const noexcept { return statusCounter.load(); }
    LoadState getLoadState() const noexcept { return loadState; }

    /** The program number in three digits, a blank and the trimmed name
        ("Preset " and the index when the name is blank). */
    static juce::String presetDisplayName(const vlm::SoundFont::Preset& preset, int presetIndex);

    //==============================================================================
    // Assignments

    /** The edit assignment when it is valid for the program, else the stored one. */
    PresetRef getProgramAssignment(int program) const;

    /** Stores the assignment of program `from` (its edit assignment when valid)
        as that of `to`; the edit buffer was written into slot `to`. */
    void copyProgramAssignment(int from, int to);

    /** Stores the pair as the program's assignment (an empty file name as it
        comes; one that may not be stored, ZefSoundFontPresetRef::storable, as
        no assignment). When the edit assignment belongs to the program and was not
        chosen for the edit buffer, it follows. Loads nothing: the load comes
        when the current program is announced as changed. */
    void setProgramAssignment(int program, const PresetRef& assignment);

    /** Exchanges the stored assignments of two programs. */
    void swapProgramAssignments(int a, int b);

    /** Rebuilds the edit assignment from the current program's stored one and loads it. */
    void currentProgramChanged();

    EditAssignment getEditAssignment() const;

    /** Sets the edit assignment; for the processor's choice of a SoundFont
        (valid and modified) before it calls loadForCurrentProgram. A file
        that may not be stored is taken as none. */
    void setEditAssignment(const EditAssignment& assignment);

    /** Removes every stored assignment and resets the edit assignment. */
    void clearAssignments();

    /** The programs form (version 1) of the stored assignments. */
    juce::var createProgramsVar() const;

    /** The state form: the programs form with version 2 and, while the edit
        assignment is valid, its "edit" object. */
    juce::var createStateVar() const;

    /** Replaces all stored assignments and resets the edit assignment. */
    void restoreProgramsVar(const juce::var& value);

    /** Restores the state form; text that does not parse changes nothing. */
    void restoreStateVar(const juce::String& json);

    /** Reads the assignments from "UserPresets.soundfonts.json" in the storage root. */
    void loadProgramsFile();

    //==============================================================================
    // Favourites

    bool isFavorite(const juce::String& file, int preset) const;
    void toggleFavorite(const juce::String& file, int preset);
    void removeFavoritesForFile(const juce::String& fileName);
    juce::Array<PresetRef> getFavorites() const;

    juce::File getFavoritesFile() const;
    /** Reads the favourites file. One that exists but cannot be read keeps
        the list in memory, and is never overwritten until it reads again. */
    void loadFavorites();
    /** Writes the list, unless the file exists but cannot be read; a write
        that fails, or is refused for that, sets the library's message. */
    void saveFavorites();

    /** The last problem with the library's own files (the favourites file
        unreadable, or not saved), for the views to show; empty when the last
        read and write went well. A change raises getLibraryChangeCounter. */
    juce::String getLibraryMessage() const;

    //==============================================================================
    // Import

    /** Imports the URL's file (a file URL's local file is copied, anything
        else downloaded first) into the SoundFont folder in the background and
        calls done with the outcome on the message thread. Drops the imports
        still waiting; theirs is never called. */
    void importUrlAsync(juce::URL url, std::function<void(juce::Result)> done);

    /** Imports one local file into the SoundFont folder, copying or moving it. */
    juce::Result importFile(const juce::File& source, bool moveSource);

    //==============================================================================
    // Preset listing

    /** Lists the presets of the files in the background, file by file, and
        calls done with them on the message thread. Files only in iCloud give
        nothing. Drops the listings still waiting; theirs is never called. */
    void listPresetNamesAsync(juce::Array<juce::File> files,
                              std::function<void(juce::Array<PresetInfo>)> done);

    //==============================================================================
    // Storage copy

    /** Copies the library from the given storage into the other one in the
        background; one copy at a time. progress and done are called on the
        message thread; storing true into cancel (made when empty) stops it. */
    void startStorageSync(StorageKind kind, juce::String assignmentsJson,
                          std::shared_ptr<std::atomic<bool>> cancel, std::function<void(double)> progress,
                          std::function<void(juce::Result)> done);

    static juce::Result copyStorageContents(const juce::File& sourceRoot, const juce::File& destinationRoot,
                                            StorageKind kind, const juce::String& assignmentsJson,
                                            const std::shared_ptr<std::atomic<bool>>& cancel,
                                            const std::function<void(double)>& progress);

private:
    /** What background jobs and posted messages hold instead of the library:
        they run only while alive is set, and test it only on the message
        thread, where the library is destroyed. */
    struct LifeState
    {
        std::atomic<bool> alive{true};
        std::atomic<bool> cancel{false}; // set when destruction begins; ends cloud waits and copies
        ZefCancellableDownload download; // the imports' downloads, stopped when destruction begins
    };

    void timerCallback() override;

    /** Lists the SoundFont folder's files on the scan worker; the result
        replaces that of every scan started before. */
    void startScan(const juce::File& folder);
    /** Worker: the names of the folder's SoundFont files, unsorted; nothing
        when the scan was told to stop. */
    static std::optional<juce::StringArray> listSoundFontNames(const juce::File& folder);
    /** Turns a finished scan of the folder into the installed lists. */
    void applyScan(const juce::File& folder, const juce::StringArray& names);

    void showStatus(const juce::String& text, LoadState state);
    void publishNothingAndShowMissing();
    void applyNameNotice(int generation, const juce::String& name);
    /** Makes the running and waiting loads outdated: their outcomes are
        dropped, and a wait for iCloud ends at once. */
    void outdateLoads();
    /** The file the library reads for one it lists (the real name of one
        listed under a readable form). */
    juce::File fileToRead(const juce::File& listed) const;
    /** Sets the library's message, announcing a change. */
    void setLibraryMessage(const juce::String& text);
    void applyLoadResult(std::shared_ptr<vlm::SoundFont> soundFont, int presetIndex,
                         const juce::String& pendingText, int generation);

    void resetEditAssignmentLocked();
    PresetRef storedAssignmentLocked(int program) const;

    ZefSoundFontLibraryHost& host;
    ZefSoundFontOsc soundFontOsc;
    ZefSoundFontAssignmentJson::ProgramMap programAssignments;
    juce::Array<PresetRef> favorites;
    EditAssignment editAssignment;

    static constexpr int workerStopWaitMs = 4000;

    vlm::WorkerPool downloadPool{"VLM SF download", 2, workerStopWaitMs};
    vlm::WorkerPool loadPool{"VLM SF load", 2, workerStopWaitMs};
    vlm::WorkerPool listPool{"VLM SF list", 1, workerStopWaitMs};
    vlm::WorkerPool importPool{"VLM SF import", 1, workerStopWaitMs};
    vlm::WorkerPool scanPool{"VLM SF scan", 1, workerStopWaitMs};

    juce::File scannedFolder; // the folder the timer's scans list
    int scanGeneration = 0;   // of the latest scan started
    bool scanRunning = false;

    juce::Array<juce::File> installedFiles;
    juce::StringArray cloudOnlyFiles;
    juce::StringArray downloadingFiles;
    /** Readable name to real file, for the installed files whose names are
        not valid UTF-8. */
    std::map<juce::String, juce::File> realFiles;
    juce::int64 favoritesModTime = 0;
    bool favoritesUnreadable = false;
    juce::String libraryMessage;

    std::shared_ptr<LifeState> life = std::make_shared<LifeState>();
    std::atomic<int> libraryChangeCounter{0};
    LoadState loadState = LoadState::None;
    std::atomic<int> statusCounter{0};
    std::atomic<int> loadGeneration{0};
    /** Set to end the wait for iCloud of the loads started so far. */
    std::shared_ptr<std::atomic<bool>> loadWaitCancel = std::make_shared<std::atomic<bool>>(false);
    juce::String statusText;
    std::shared_ptr<StorageSyncState> storageSyncState = std::make_shared<StorageSyncState>();

    juce::CriticalSection lock; // recursive

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefSoundFontLibrary)
};
