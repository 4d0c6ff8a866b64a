#pragma once

#include "engine/ProgramRecord.h"
#include "engine/ZefManager.h"
#include "engine/ZefManagerListener.h"
#include "platform/PresetSaveLocation.h"
#include "platform/WrapperKind.h"
#include "processor/device/DeviceSysExMessage.h"
#include "processor/device/MidiDeviceListWatcher.h"
#include "processor/device/MidiPorts.h"
#include "processor/ProcessingLoad.h"
#include "processor/ProcessorProgramFileHost.h"
#include "ui/panel/PanelModel.h"
#include "ui/toolkit/ZefLookAndFeel.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ZefSoundFontLibrary;
namespace q7juce
{
class Q7CloudManager;
}

/** The instrument: one per running application or plug-in instance. It owns
    the engine, the front-panel model, the SoundFont library, the cloud-storage
    manager, the look-and-feel of every view, the injected-MIDI queue, the
    link to the hardware device and the installation settings; every view
    takes it by reference.

    Threads: host parameters may change on any thread (host automation, on
    the audio thread too), and reach the engine under the engine's threading
    rule; anything that touches the SoundFont library or a listener is left
    to the message thread. A host may construct and destroy the processor on
    its own thread; the parts that belong to the message thread are built and
    torn down there. processBlock runs on the audio thread and holds no lock
    but the injected-MIDI queue's, briefly. The device link's inputs call
    handleIncomingMidiMessage on threads of their own; it records an identity
    reply under a lock and posts everything else. Everything else runs on the
    message thread. */
class ZEFAudioProcessor : public juce::AudioProcessor,
                          public juce::AudioProcessorParameter::Listener,
                          public vlm::MidiPortInputCallback,
                          public ZefManagerListener
{
public:
    using PresetSaveLocation = vlm::PresetSaveLocation;

    /** Whether the "Output" bus is active before a host enables it. */
    enum class OutputBus
    {
        inactiveByDefault,
        activeByDefault
    };

    /** "Input" and "Output" both inactive until a host enables them; the
        system's MIDI devices serve the device link. */
    ZEFAudioProcessor();
    /** The VST3 build's: a VST3 host may leave a bus that is not active by
        default inactive, and an instrument without its output is silent. */
    explicit ZEFAudioProcessor(OutputBus output);
    /** The device link uses these ports (the tests' in-process ones). */
    explicit ZEFAudioProcessor(std::shared_ptr<vlm::MidiPorts> ports,
                               OutputBus output = OutputBus::inactiveByDefault);
    ~ZEFAudioProcessor() override;

    //==============================================================================
    // Framework overrides
    const juce::String getName() const override { return "VELMORA"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    int getNumPrograms() override { return ZefManager::numPrograms; }
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    //==============================================================================
    // Host parameters
    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int, bool) override {}

    /** The host parameter of flat index i, 0 to 123. */
    juce::RangedAudioParameter& getHostParameter(int index) const;

    //==============================================================================
    // Engine listener
    void programChanged() override;
    void programStored(int program) override;

    //==============================================================================
    // MIDI
    /** Puts one short MIDI message at the start of the next audio block; any
        thread. */
    void injectMidiMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    /** A copy of the messages that wait for the next block (what the views
        and the device link have put there); message thread. */
    juce::MidiBuffer getPendingInjectedMidi();

    /** A view's edit of a program parameter: echoes its current value as
        NRPN into the next block and, while the device's output is open,
        sends it to the device. Message thread. */
    void sendParameterToDevice(int index);
    /** The same for a global. Message thread. */
    void sendGlobalParameterToDevice(int index);

    //==============================================================================
    // The link to the hardware device (message thread unless noted)
    /** Chooses the device by its MIDI output's identifier, or "None": opens
        the output, asks every input who answers, and announces the outcome
        to the engine's listeners (remoteDeviceDisconnected, then
        remoteDeviceConnected or remoteDeviceConnectionFailed). Choosing the
        selected identifier again does nothing. */
    void setRemoteMidiOut(const juce::String& outputIdentifier);
    /** The device list changed (the standalone application's watcher): drops
        the link when the device's input has gone. */
    void handleMidiDevicesChanged();

    /** "None" when no device is chosen; any thread. */
    juce::String getRemoteOutputIdentifier() const;
    /** The input that answered the identity request, or "None"; any thread. */
    juce::String getRemoteInputIdentifier() const;
    /** The device's output while it is open, else null; the on-screen
        keyboards play to it. */
    vlm::MidiPortOutput* getRemoteMidiOutput() const noexcept { return remoteMidiOutput.get(); }
    vlm::MidiPorts& getMidiPorts() noexcept { return *midiPorts; }

    /** Every message of the device link's inputs, on their threads: logs
        each SysEx, records an identity reply, passes acknowledgements on and
        posts program dumps to the message thread. */
    void handleIncomingMidiMessage(vlm::MidiPortInput* source, const juce::MidiMessage& message) override;

    //==============================================================================
    // Program transfers with the device (message thread)
    enum class ProgramSendMode
    {
        CurrentProgram = 0,
        AllPrograms = 1
    };
    enum class ProgramReceiveMode
    {
        CurrentProgram = 0,
        AllPrograms = 1
    };
    /** (progress 0 to 1, done, text); the call with done set is a transfer's
        last. A send reports on the MIDI-input thread (its time-out and a
        lost device on the message thread), a receive on the message thread:
        a caller posts its user-interface work. */
    using ProgressCallback = std::function<void(double progress, bool done, const juce::String& text)>;
    class ProgramSender;
    class ProgramReceiver;
    /** The last report of a transfer whose device stopped answering. */
    static constexpr const char* transferTimedOutText = "Error: Timed out waiting for device response.";

    /** Sends the current program, or all 128, as the bank is now: one
        message per acknowledgement of the device. Replaces a running send
        without a word to its callback. Without an open device output it does
        nothing and never calls the callback. */
    void sendProgramsToDevice(ProgramSendMode mode, ProgressCallback callback);
    /** Cancels the running send, if any; its callback hears nothing more and
        nothing more is sent to the device. */
    void stopSendingPrograms();
    /** Asks the device for its current program (stored into the current
        one) or all 128, and stores each dump it sends. Replaces a running
        receive without a word to its callback. Without an open device output
        it does nothing and never calls the callback. */
    void receiveProgramsFromDevice(ProgramReceiveMode mode, ProgressCallback callback);

    //==============================================================================
    // Parts
    ZefManager& getEngine() noexcept { return engine; }
    const ZefManager& getEngine() const noexcept { return engine; }
    vlm::rer::PanelModel& getPanelModel() noexcept { return panelModel; }
    /** May be null while the processor is built or torn down. */
    ZefSoundFontLibrary* getSoundFontLibrary() noexcept { return library.get(); }
    q7juce::Q7CloudManager* getCloudManager() noexcept { return cloudManager.get(); }
    ZefLookAndFeel& getLookAndFeel() noexcept { return lookAndFeel; }
    vlm::WrapperKind getWrapperKind() const noexcept { return static_cast<vlm::WrapperKind>(wrapperType); }

    /** Grows by one with every announced program change; the front panel
        compares it to notice a switch. */
    std::uint64_t getProgramChangeCount() const noexcept { return programChangeCount.load(); }

    /** The smoothed share of the block's real time that rendering took
        (0 in the standalone application, which measures its device instead). */
    double getProcessingLoad() const noexcept { return processingLoad.getLoad(); }
    int getProcessingOverruns() const noexcept { return processingLoad.getOverruns(); }
    /** The load the views show: the audio device's in the standalone
        application, else the processor's own measurement. Message thread. */
    double getDisplayedProcessingLoad() const;

    /** An editing view's change pump starts or ends. While none runs, the
        processor delivers the engine's changes itself. Message thread. */
    void changePumpStarted() noexcept { ++runningChangePumps; }
    void changePumpStopped() noexcept { --runningChangePumps; }
    /** A view whose own periodic tick calls runPendingWork() says so while
        it ticks; meanwhile the processor's timer rests, so that an idle
        window is woken by its refreshes alone. Message thread. */
    void pendingWorkRunByView();
    void pendingWorkNoLongerRunByView();
    /** Picks up what other threads left for the message thread, and ends a
        send whose device stopped answering: the pending-work timer's call,
        or a view's. */
    void runPendingWork();
    /** The standalone application sets this once it holds the processor: its
        audio device's load, 0 to 1. Empty under a plug-in host. Message
        thread. */
    void setStandaloneDeviceLoad(std::function<double()> load);
    /** The standalone application sets this once it holds the processor, and
        clears it before the holder goes: the holder's audio device manager,
        which the audio settings show. Null under a plug-in host. Message
        thread. */
    void setStandaloneDeviceManager(juce::AudioDeviceManager* manager) noexcept { standaloneDeviceManager = manager; }
    juce::AudioDeviceManager* getStandaloneDeviceManager() const noexcept { return standaloneDeviceManager; }

    //==============================================================================
    // Values the views read on their own timers
    std::atomic<bool> updateCheckStarted{false};
    /** 1: the desktop layout shows the full editor; 0: the play view. */
    std::atomic<std::uint8_t> uiModeFlag{1};
    /** 0 to 100. */
    std::atomic<int> lcdContrast{50};

    /** Installs the Japanese text table when the language code names
        Japanese, else the English one. */
    static void installTextTable(const juce::String& languageCode);

    //==============================================================================
    // Installation settings ("SystemSettings.xml" in the data folder)
    /** The data folder: the shared container's "VELMORA", made when missing. */
    static juce::File getAppDataFolder();
    bool saveSystemSettings();
    /** 0 local, 1 iCloud, 2 Google Drive, 3 OneDrive. Does not save. */
    void setPresetSaveLocation(int location);
    PresetSaveLocation getPresetSaveLocation() const noexcept { return presetSaveLocation; }
    void setICloudSyncEnabled(bool enabled) noexcept { iCloudSyncEnabled = enabled; }
    bool isICloudSyncEnabled() const noexcept { return iCloudSyncEnabled; }
    /** Remembers a tutorial as seen. Does not save. */
    void addSeenTutorial(const juce::String& id);
    const juce::StringArray& getSeenTutorials() const noexcept { return seenTutorials; }

    /** "VER. 1.0.39 Standalone" */
    juce::String getVersionText() const;
    /** What EXT SRC plays: "INPUT", "NOISE", or the SoundFont's preset or status. */
    juce::String getExtSourceName() const;
    /** Chooses a SoundFont preset for the edit buffer and switches EXT SRC to it. */
    void selectSoundFont(const juce::String& file, int preset);

    //==============================================================================
    // The user bank
    /** Reads the bank file (else the legacy file, else the factory bank);
        without force only when the file changed since it was last read. */
    void loadUserPresets(bool force);
    /** Writes the bank file and, with iCloud sync, its cloud copy. */
    bool saveUserPresets();
    /** The built-in bank, program 0 current. */
    bool loadFactoryPresets();
    juce::File getBankFile() const;
    /** What the player must be told once about the last bank load: a bank
        file that could not be read, where it was kept and which programs
        play instead. Empty when there is nothing to tell; taking it clears
        it. Message thread. */
    juce::String takeUserBankNotice();

    //==============================================================================
    // Program files, bank files and the tape import
    /** What they use of the instrument. */
    vlm::programfiles::ProgramFileHost& getProgramFileHost() noexcept { return programFileHost; }

    /** The standalone application sets this once it holds the processor: it
        stores the state under "filterState" in the application's settings and
        writes the settings file at once. Empty under a plug-in host, where
        the host saves the state. Message thread. */
    void setStandaloneStateSave(std::function<void()> save);
    /** Runs the standalone state save, when there is one. Message thread. */
    void saveStandaloneState();

    //==============================================================================
    // Tutorial program preview
    /** Keeps the user's sound and plays the tutorial's in the edit buffer:
        the dump when it holds a whole record, else built-in program
        factoryIndex. Stores are refused until the restore. */
    void loadTutorialProgram(int factoryIndex, const juce::MemoryBlock& programDump);
    void restoreProgramAfterTutorial();
    bool isTutorialProgramLoaded() const;

    //==============================================================================
    // What the editor records for the saved state
    std::atomic<int> savedEditorWidth{-1}, savedEditorHeight{-1}, savedUiType{-1};

protected:
    /** Renders one span of the block; tests record the spans here. */
    virtual void renderEngine(float* left, float* right, int numSamples) noexcept;

    /** Multiplies the transfers' waits for the device; tests shorten them. */
    double transferTimeScale = 1.0;

private:
    class LibraryHost;
    class PendingWorkTimer;
    static constexpr int pendingWorkIntervalMs = 30;

    /** The constructor's and destructor's work on the parts that belong to
        the message thread; both run there whatever thread the host uses. */
    void buildParts();
    void tearDownParts();

    /** "Input" and "Output", stereo; the input is inactive until a host
        enables it. */
    static BusesProperties stereoBuses(OutputBus output);
    void addParameters();
    void loadSystemSettings();
    /** After a state load: the open editor shows the restored view and size
        (on the message thread, and only while it still exists). */
    void refreshEditorAfterStateLoad();
    juce::File getBankFolder() const;
    bool usesICloudBank() const;
    /** What reading the user bank found. */
    enum class BankRead
    {
        unreadable,
        read,
        /** The programs were read, the SoundFont chunk could not be. */
        readWithDamagedSoundFonts
    };
    /** Reads a bank file into the engine and notes when it was last read. */
    BankRead readBankFile(const juce::File& file);
    /** Records the notice of an unreadable bank file; keptAs is where it went
        (the file itself when it could not be moved), nowPlaying a sentence
        on what the player hears instead. */
    void noteUnreadableBank(const juce::File& unreadable, const juce::File& keptAs,
                            const juce::String& nowPlaying);
    static juce::Time initialBankLoadTime();
    /** Runs the work on the message thread, at once when already there. */
    void withLibraryOnMessageThread(std::function<void(ZefSoundFontLibrary&)> work);
    /** Re-applies the current program's source: at once on the message
        thread, else by the pending-work timer. Any thread, the audio thread
        included. */
    void requestExtSourceReload();

    // --- audio thread ---
    void applyMidiEvent(const juce::MidiMessageMetadata& event) noexcept;
    void applyParameterSysEx(const std::uint8_t* data, int size) noexcept;
    void applyController(int controller, int value) noexcept;
    void renderSpan(juce::AudioBuffer<float>& buffer, int start, int end) noexcept;
    void queueNrpn(int parameterMsb, int parameterLsb, int value);

    // --- the device link ---
    /** Construction's last step: the MIDI system, and the standalone
        application's device-list watcher. */
    void buildDeviceLink();
    void closeDeviceLink();
    /** The one-shot of the identity request made as the given handshake. */
    void finishIdentityHandshake(std::uint32_t handshake);
    /** Ends a handshake that still waits: its request's counter is used up
        and its probe inputs close. */
    void endHandshake();
    void closeProbeInputs();
    /** The open probe of that input, taken out of the probes; null when none. */
    std::unique_ptr<vlm::MidiPortInput> takeProbeInput(const juce::String& identifier);
    /** Whether the system lists that input now. */
    bool isInputListed(const juce::String& identifier) const;
    /** Closes the device's input and output, forgets the answering input,
        selects the output identifier given and announces the disconnection. */
    void dropRemoteLink(const juce::String& nextOutputIdentifier);
    void setRemoteInputIdentifier(const juce::String& identifier);
    void setRemoteOutputIdentifier(const juce::String& identifier);
    void sendToDevice(const juce::MidiMessage& message);
    std::uint8_t nextDeviceMessageCounter();
    /** Message thread: a dump the device sent on its own goes into the
        current program, each value limited to its parameter's range. */
    void applyDeviceProgramDump(const DeviceSysExMessage::ProgramDump& dump);
    /** An accepted acknowledgement (0x0F or 0x11, status 0): the running
        send's next step. MIDI-input thread. */
    void handleAcknowledgement();
    /** A dump for the running receive. Message thread. Returns whether a
        receive took it; otherwise the device sent it on its own. */
    bool handleReceivedProgramDump(const DeviceSysExMessage::ProgramDump& dump);
    /** Ends both transfers before the device's output closes, so that none
        ever sends to a closed port. With a text, their callbacks hear it as
        the last report (done); without, they hear nothing more. */
    void cancelProgramTransfers(const juce::String& report);
    /** Closes the device's output; running transfers end first, each with
        an error as its last report. */
    void closeRemoteMidiOutput();
    /** A transfer's posted end: drops it when it is still the running one. */
    void finishProgramSend(const std::weak_ptr<ProgramSender>& sender);
    /** The running send, held: any thread. */
    std::shared_ptr<ProgramSender> runningProgramSender();
    /** Part of the pending work: a send whose device stopped answering ends. */
    void endUnacknowledgedProgramSend();
    void finishProgramReceive(const std::weak_ptr<ProgramReceiver>& receiver);
    /** Wraps a transfer's callback: the last report also posts the end. */
    template <typename Transfer>
    ProgressCallback withPostedEnd(ProgressCallback callback, std::weak_ptr<Transfer> transfer,
                                   void (ZEFAudioProcessor::*finish)(const std::weak_ptr<Transfer>&));
    template <typename Call> void announceToListeners(Call&& call)
    {
        engine.callListeners(std::forward<Call>(call));
    }

    // --- members, in the order they are built ---
    ZefManager engine;
    vlm::rer::PanelModel panelModel;
    std::atomic<std::uint64_t> programChangeCount{0};
    std::unique_ptr<LibraryHost> libraryHost;
    std::unique_ptr<ZefSoundFontLibrary> library;
    ProcessorProgramFileHost programFileHost{*this};
    std::function<void()> standaloneStateSave;
    std::function<double()> standaloneDeviceLoad;
    juce::AudioDeviceManager* standaloneDeviceManager = nullptr;
    int runningChangePumps = 0;
    int viewsRunningPendingWork = 0;

    juce::MidiBuffer injectedMidi;
    juce::CriticalSection injectedMidiLock;
    /** The block's events and the injected ones, merged without allocating. */
    juce::MidiBuffer blockMidi;

    ZefLookAndFeel lookAndFeel;

    bool iCloudSyncEnabled = true;
    juce::StringArray seenTutorials;

    /** The tutorial preview; the state functions may run on a host's thread.
        Held while a preview starts or ends and while a state is applied, so
        that the kept copy and the engine change in one order. Recursive: the
        engine's listeners run inside on the message thread and may ask for
        the state. */
    mutable std::recursive_mutex tutorialLock;
    bool tutorialProgramLoaded = false;
    int tutorialSavedProgram = 0;
    ProgramRecord tutorialSavedEditBuffer;
    std::array<std::uint8_t, ZefManager::programChunkSize> tutorialSavedProgramChunk{};

    PresetSaveLocation presetSaveLocation = PresetSaveLocation::local;
    /** The bank file's modification time when it was last read or written. */
    juce::Time lastBankLoadTime;
    juce::String userBankNotice;

    ProcessingLoad processingLoad;
    std::unique_ptr<q7juce::Q7CloudManager> cloudManager;

    // --- the device link: the message thread's, but for what the lock guards ---
    std::shared_ptr<vlm::MidiPorts> midiPorts;
    /** Guards both identifiers, the identity counter and whether a request
        waits: a reply is taken whole before its wait ends, or not at all. */
    mutable std::mutex remoteIdentifierLock;
    juce::String remoteInputIdentifier{"None"};
    juce::String remoteOutputIdentifier{"None"};
    std::unique_ptr<vlm::MidiPortInput> remoteMidiInput;
    /** Shared so that a program transfer may keep the output it started with. */
    std::shared_ptr<vlm::MidiPortOutput> remoteMidiOutput;
    std::vector<std::unique_ptr<vlm::MidiPortInput>> probeMidiInputs;
    /** The counter of the identity request waiting or coming next. */
    std::uint8_t identityCounter = 0;
    /** Running counter of the parameter and global messages. */
    std::uint8_t deviceMessageCounter = 0;
    /** Names the latest identity request; an older request's one-shot sees a
        newer number and does nothing. */
    std::uint32_t handshakeNumber = 0;
    bool handshakeWaiting = false;
    /** The standalone application's device-list watcher; none in a plug-in host. */
    std::unique_ptr<vlm::MidiDeviceListWatcher> midiDeviceListConnection;

    /** What the inputs call. Not the processor itself: while a destructor of
        the processor's classes runs, an input may still deliver (the inputs
        close in this class's destructor), and a virtual call into the
        object would meet its type changing. */
    struct InputCallback : vlm::MidiPortInputCallback
    {
        explicit InputCallback(ZEFAudioProcessor& owner) : processor(owner) {}
        void handleIncomingMidiMessage(vlm::MidiPortInput* source, const juce::MidiMessage& message) override
        {
            processor.ZEFAudioProcessor::handleIncomingMidiMessage(source, message);
        }
        ZEFAudioProcessor& processor;
    };
    InputCallback inputCallback{*this};

    /** Guards programSender: an acknowledgement's handler takes its own
        reference under it, so a sender is freed only when no handler can
        still be inside it. */
    std::mutex programSenderLock;
    std::shared_ptr<ProgramSender> programSender;
    /** Message thread only. */
    std::shared_ptr<ProgramReceiver> programReceiver;

    /** EXT SRC changed on another thread: the pending-work timer reloads. */
    std::atomic<bool> extSourceReloadPending{false};
    std::unique_ptr<PendingWorkTimer> pendingWork;
    /** Posted calls check it on the message thread before touching anything. */
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZEFAudioProcessor)
};
class ZefSoundFontLibrary;
/** Writes the SoundFont chunk of a bank file: the library's program
    assignments. Without a library it writes nothing and succeeds. */
bool writeSoundFontChunk(ZefSoundFontLibrary* library, juce::OutputStream& out);
