#pragma once

#include "engine/dsp/ZefInterpolator.h"
#include "engine/output/ZefNoiseLoop.h"
#include "engine/output/ZefOutputShelf.h"
#include "engine/ProgramRecord.h"
#include "engine/realtime/ZefRealtimeEdits.h"
#include "engine/realtime/ZefRelaxed.h"
#include "engine/voice/ZefLiveValues.h"
#include "engine/ZefGlobals.h"
#include "engine/ZefListenerList.h"
#include "engine/ZefManagerListener.h"
#include "engine/ZefParameterDescription.h"
#include "engine/ZefProgramStore.h"

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

class ZefFX;
class ZefCore;
class ZefCaptureBuffer;
class ZefMasterEQ;

/** The sound engine's façade: the six blocks of the chain (voice, exciter,
    doubling, delay, reverb, master equaliser) run as one chain, the ramp list,
    the noise loop, the analog warm-up, the output shelf, the program bank and
    edit buffer, the 31 global parameters, the selection, the change flags and
    the listeners.

    Threading rule. Many threads meet here: the audio thread (renderBlock, and
    between its blocks the MIDI program changes, NRPN and SysEx parameter
    writes and MIDI events), a host's automation thread, MIDI-input threads,
    the message thread, and views that read values from timers or threads of
    their own. The rule that keeps them apart:

    1. The blocks belong to the audio thread, which is the thread that last
       called renderBlock. Every edit of a block (a parameter, a global, a MIDI
       event) made on the audio thread applies at once; made on any other
       thread it travels through a lock-free queue that the next renderBlock
       applies first. Before any audio has run, and for a moment when the
       queue is full, the writing thread takes the blocks over and applies the
       edits itself; the audio thread's own edits then wait for its next
       block. Nothing else touches a block, the ramp list, the noise loop or
       the output shelf.
    2. Everything else that several threads share is read and written through
       atomics: the edit-buffer and bank bytes (relaxed atomic bytes, same
       layout; ZefProgramStore), the globals, the current program, the
       selection, memoryProtect, receiveProgramChange, the change flags, the
       voice's published live values and the capture buffers' indices and
       samples. A reader sees each value old or new, never torn.
    3. Whole records are written one writer at a time under the program
       store's lock, and every copy of a record (edit buffer or slot) is one
       whole record, old or new. A program load writes the edit buffer and
       hands its parameters to the blocks while it holds the lock, so the edit
       buffer and the blocks see loads in the same order. The audio thread only
       tries the lock: when a writer is at work (or another thread holds the
       blocks), a MIDI program change waits for the next block start
       (hasPendingProgramChange), parameters the audio thread writes meanwhile
       keep their newer value when it arrives, and a program load asked for
       on another thread after it replaces it.
    4. Listeners are called on the message thread only, and never by the audio
       thread even where it is also the message thread. An announcing call
       made on any other thread raises a change flag instead, which
       deliverPendingChanges (the editing views' change pump) turns into
       listener calls. A listener may add or remove listeners from inside a
       callback; one removed is not called again in that walk.
    5. The audio thread never waits, locks a mutex or allocates: its setters
       write atomics, apply edits directly and try the program lock once.

    Setters validate their arguments and ignore what is out of range. Every
    parameter value is limited to its parameter's range on its way into the
    blocks, whichever call brings it (setParameter, a record, a program or
    bank load); a record keeps its bytes as they are, and getParameter
    answers the limited value, which is the one that plays. Read
    accessors (getParameter, getParameterName, getParameterValueText, the
    descriptions, names and record copies) may be called from any thread;
    names and record copies may wait a moment for a writer inside the record,
    so the audio thread leaves them alone. When two threads write the same
    parameter at the same moment, either value may win; each one is whole. */
class ZefManager
{
public:
    static constexpr int numModules = 6;
    static constexpr int numParameters = ProgramRecord::numParameters;
    static constexpr int numPrograms = ZefProgramStore::numPrograms;
    static constexpr int numGlobals = ZefGlobals::count;
    static constexpr int numFactoryPrograms = 31;

    /** {min, max, default, scale} of every global parameter. */
    static constexpr const GlobalParameterInfo* globalParameterInfo = ZefGlobals::info;

    using ParameterDescriptions = std::array<ZefParameterDescription, numParameters>;
    using GlobalDescriptions = GlobalParameterInfo[numGlobals];
    using Bank = std::array<ProgramRecord, numPrograms>;

    ZefManager();
    ~ZefManager();

    ZefManager(const ZefManager&) = delete;
    ZefManager& operator=(const ZefManager&) = delete;

    // --- rendering, audio thread ---------------------------------------------------
    /** The host's output rate. The blocks and the output shelf run at it
        limited to 22050..384000 (not a number: 22050); the noise loop is
        resampled to the host's rate itself. Never called while renderBlock
        runs. */
    void setSampleRate(double hostRate);

    /** Renders numSamples stereo samples in place; the buffers hold the audio
        input on entry. With right null the chain still runs in stereo and left
        receives the average of both channels. */
    void renderBlock(float* left, float* right, int numSamples) noexcept;

    /** Called by the audio callback at the start of every block, before the
        block's MIDI: the calling thread is the audio thread from now on. A
        host may move its callback between threads, and MIDI applied before
        the block's first render must count as the audio thread's. */
    void enterAudioThread() noexcept { moduleEdits.markRealtimeThread(); }

    /** Mutes the output for one second, then warms the analog drift up again. */
    void requestAutoTune() noexcept;

    /** A channel message (note, controller, pressure, bend) for all six
        blocks, as every non-SysEx MIDI event reaches the engine. */
    void midiIn(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

    // --- descriptions, any thread ------------------------------------------------------
    /** Name, range, default and value names of every flat parameter, fixed at
        construction. */
    const ParameterDescriptions& getParameterDescriptions() const noexcept { return parameterDescriptions; }
    /** Range, default and transport scale of every global. */
    static const GlobalDescriptions& getGlobalDescriptions() noexcept { return ZefGlobals::info; }

    // --- program parameters ----------------------------------------------------------------
    /** Writes one program parameter (flat index 0..123; the value limited
        to the parameter's range) into the edit buffer and its block.
        Announced through the change flags only. */
    void setParameter(int index, int value);
    /** The edit buffer's value limited to the parameter's range (0 for an
        index out of range). */
    int getParameter(int index) const noexcept;
    /** The value as the user sees it: its value name, or the decimal number. */
    std::string getParameterValueText(int index) const;
    const char* getParameterName(int index) const noexcept;

    // --- programs --------------------------------------------------------------------------
    /** Loads stored program 0..127 into the edit buffer and the blocks and
        makes it current. On the audio thread, while another thread writes
        programs, the load waits for the next block start. */
    void setCurrentProgram(int program);
    /** Audio thread: whether a program change waits for the next block. */
    bool hasPendingProgramChange() const noexcept { return pendingProgram >= 0; }
    int getCurrentProgram() const noexcept { return currentProgram.load(std::memory_order_acquire); }
    void setProgramName(int program, const char* utf8);
    std::string getProgramName(int program) const;
    /** Copies the edit buffer into a slot, unless memoryProtect is set. */
    void storeProgram(int program);
    /** Exchanges two slots and makes b current; unstored edits are lost. */
    void swapPrograms(int a, int b);

    /** Writes a whole record into the edit buffer and the blocks and makes
        program the current one without loading its slot (the tutorial
        preview plays a sound of its own and later puts the user's back).
        Announces the name; the caller announces the program. Not on the
        audio thread. */
    void loadEditBuffer(int program, const ProgramRecord& record);

    /** Copies of whole records: the edit buffer, one slot (an empty record for
        a number out of range), the whole bank. */
    ProgramRecord getEditBuffer() const noexcept;
    ProgramRecord getProgram(int program) const noexcept;
    Bank getBank() const noexcept;
    /** Writes a whole slot, or all 128 (a bank loaded from a file), and
        announces each slot with programSlotChanged. Neither touches the edit
        buffer or the current program, nor looks at memoryProtect: callers that
        must respect it ask first. Not on the audio thread. */
    void setProgram(int program, const ProgramRecord& record);
    void setBank(const Bank& records);

    /** While set, storeProgram leaves the slots unchanged. */
    std::atomic<bool> memoryProtect{false};

    // --- selection of the data-entry control --------------------------------------------------
    /** Selects program parameter index (a global selection ends), or with -1
        clears the parameter selection; every listener hears the parameter's
        and then the global's selection. */
    void selectParameter(int index);
    /** Selects global index (a parameter selection ends), or with -1 clears
        the global selection; every listener hears the global's and then the
        parameter's selection. */
    void selectGlobalParameter(int index);
    int getSelectedParameter() const noexcept { return selectedParameter.load(std::memory_order_relaxed); }
    int getSelectedGlobalParameter() const noexcept { return selectedGlobal.load(std::memory_order_relaxed); }

    // --- listeners -------------------------------------------------------------------------
    void addListener(ZefManagerListener* listener) { listeners.add(listener); }
    void removeListener(ZefManagerListener* listener) { listeners.remove(listener); }
    /** Calls an operation on every listener, in list order. Message thread. */
    template <typename Call> void callListeners(Call&& call) { listeners.call(std::forward<Call>(call)); }

    /** One pass of the change pump: takes and clears every change flag and
        delivers them as listener calls. Message thread only. */
    void deliverPendingChanges();

    /** Whether the calling thread is the audio thread of the threading rule
        (the one whose block started last). Lock-free, so the audio thread may
        ask before anything that locks. */
    bool isAudioThread() const noexcept { return moduleEdits.isRealtimeThread(); }

    // --- globals -------------------------------------------------------------------------
    /** Validates (out of range or NaN: the default), stores, applies and
        announces a global. */
    void setGlobalParameter(int index, float value);
    /** The stored value of a global (0 for an index out of range). */
    float getGlobalParameter(int index) const noexcept;

    // --- records -------------------------------------------------------------------------
    static constexpr int programChunkSize = 10 + ProgramRecord::size;
    static constexpr int globalChunkSize = 10 + 2 * numGlobals;

    /** Applies a "VLMP" chunk (tag, version, length 135, record) of `size`
        available bytes to the edit buffer and the blocks; a wrong tag or
        length, or a chunk cut short, changes nothing. Not on the audio
        thread. */
    void applyProgramRecord(const std::uint8_t* chunk, size_t size);
    /** Applies a "VLMG" chunk of 30 (before 1.0.35) or 31 big-endian globals;
        a chunk cut short changes nothing. */
    void applyGlobalRecord(const std::uint8_t* chunk, size_t size);

    /** The edit buffer as a "VLMP" chunk of the current version. */
    std::array<std::uint8_t, programChunkSize> createProgramChunk() const;
    /** The globals as a "VLMG" chunk of the current version. */
    std::array<std::uint8_t, globalChunkSize> createGlobalChunk() const;

    // --- for views, any thread ---------------------------------------------------------------
    /** The voice's breath, glide controller, pitch bend and smoothed vibrato
        as the audio thread published them at the end of its last block. */
    ZefLiveValues getLiveValues() const noexcept;
    /** One of the voice's six oscilloscope taps (0..5; see ZefCore). */
    const ZefCaptureBuffer& getScopeBuffer(int index) const noexcept;

    // --- the blocks: the audio thread's, or any thread's while no audio runs ------------------
    ZefFX& getModule(int index) noexcept { return *modules[static_cast<size_t>(index)]; }
    ZefCore& getCore() noexcept { return *core; }
    ZefInterpolator& getInterpolator() noexcept { return interpolator; }

    // --- render state, the audio thread's -------------------------------------------------------
    ZefNoiseLoop noiseLoop;
    ZefOutputShelf shelfLeft, shelfRight;
    std::array<std::unique_ptr<ZefFX>, numModules> modules;

    float analogTarget = 10.0f;
    std::atomic<bool> autoTuneRequest{false};
    std::atomic<bool> analogChanged{true};
    float analogValue = 10.0f;
    double muteRemaining = 0.0;
    double warmupElapsed = 0.0;
    bool warming = false;

    ZefCore* core = nullptr;
    ZefMasterEQ* masterEQ = nullptr;

    // --- fixed at construction ----------------------------------------------------------------
    struct ParameterLocation
    {
        std::uint8_t module;
        std::uint8_t localIndex;
    };
    std::array<ParameterLocation, numParameters> parameterMap{};
    int parameterCount = 0;
    std::array<int, numModules> moduleStart{};

    ZefInterpolator interpolator;

    /** Global 5: whether the processor applies MIDI program changes. */
    std::atomic<bool> receiveProgramChange{true};
    /** Parameter number MSB and LSB (0xFF = none), data MSB and LSB; read and
        written only by the processor's NRPN decoding on the audio thread. */
    std::array<std::uint8_t, 4> nrpnState{0xFF, 0xFF, 0x00, 0x00};

private:
    /** A change of block state made off the audio thread, applied there. */
    struct ModuleEdit
    {
        enum class Kind : std::uint8_t
        {
            parameter,
            global,
            midi
        };
        Kind kind;
        /** The MIDI message of a midi edit. */
        std::uint8_t status, data1, data2;
        /** The flat parameter or global index and its value otherwise. */
        int index;
        float value;
    };

    /** The value limited to parameter index's minimum and maximum. */
    int limitToRange(int index, int value) const noexcept;

    void submit(const ModuleEdit& edit);
    void applyModuleEdit(const ModuleEdit& edit) noexcept;

    // --- rendering, on the audio thread ---
    /** The analog warm-up and the auto-tune mute, one sample on: sets the
        voice's drift; answers whether the sample is muted. */
    bool advanceAnalog(double dt) noexcept;
    /** Whether a ramp moves a value of one of the five effects. */
    bool effectsRamping() const noexcept;
    /** The noise loop, the output shelf and the mute, then sample i of the
        output. */
    void finishSample(float l, float r, bool muted, float* left, float* right, int i) noexcept;
    /** finishSample for a run in place, of which the first mutedCount
        samples are muted; mono: left receives the average of both. */
    void finishRun(float* left, float* right, int count, int mutedCount, bool mono) noexcept;
    /** The whole chain one sample at a time, the ramps ticking in between. */
    void renderSampleBySample(float* left, float* right, int numSamples, bool voiceRuns,
                              bool ticksHeld) noexcept;
    /** Up to runLength samples with every effect processing the run as a
        block; no ramp may move an effect's values. Returns how many samples
        it rendered. */
    int renderRun(float* left, float* right, int numSamples, bool voiceRuns) noexcept;

    static constexpr int runLength = 256;
    /** The chain's right channel when the output is mono. */
    std::array<float, runLength> monoRight{};

    /** Edits of the blocks from threads other than the audio thread. The
        deferred list holds a whole program load and then some. */
    ZefRealtimeEdits<ModuleEdit, 4096, 256> moduleEdits;

    // --- threads ---
    /** Whether announcements are made at once (message thread, not audio
        thread) or through the change flags. */
    bool announcesAtOnce() const;

    // --- programs ---
    /** Loads stored program n into the edit buffer and the blocks and makes
        it current; parameters marked in keep stay as the edit buffer has
        them. Holding the program lock. */
    void loadProgramLocked(int program, const std::bitset<numParameters>* keep = nullptr);
    /** Writes a whole edit buffer and hands its parameters (except those in
        keep) to the blocks, raising their change flags. Holding the lock. */
    void writeEditBufferLocked(const ProgramRecord& edit, const std::bitset<numParameters>* keep);
    /** Audio thread: a program change, now or at the next block start. */
    void changeProgramOnAudioThread(int program) noexcept;
    /** Audio thread, at a block start: the program change that waited. */
    void applyPendingProgram() noexcept;
    /** Announces a stored slot's change, at once or through its flag. */
    void announceSlots(std::initializer_list<int> slots, bool atOnce);

    void applyGlobal(int index, float value);
    void setBypass(int module, float value);
    void prepareNoiseLoop(double rate);

    ZefProgramStore programs;
    std::atomic<int> currentProgram{0};
    /** Counts the program loads (program changes, swaps, applied records)
        that have started: a waiting program change that sees a later load
        gives way to it. */
    std::atomic<std::uint32_t> programLoadsStarted{0};
    /** The audio thread's waiting program change (-1: none), the load count
        when it was asked for, and the parameters it wrote since. */
    int pendingProgram = -1;
    std::uint32_t pendingProgramLoads = 0;
    std::bitset<numParameters> writtenAfterPendingProgram;

    std::array<ZefRelaxed<float>, numGlobals> globals{};
    std::atomic<int> selectedParameter{-1};
    std::atomic<int> selectedGlobal{-1};
    ParameterDescriptions parameterDescriptions{};

    ZefListenerList<ZefManagerListener> listeners;

    // --- change flags, raised by any thread and taken by the pump ---
    /** Spin flags of the change pump: held while the flags are copied and
        cleared, and while one parameter's notifications are delivered. */
    std::atomic<std::uint8_t> flagsLock{0};
    std::atomic<std::uint8_t> notifyLock{0};

    std::array<std::atomic<std::uint8_t>, numParameters> parameterChanged{};
    std::array<std::atomic<std::uint8_t>, numGlobals> globalChanged{};
    std::array<std::atomic<std::uint8_t>, numPrograms> programSlotChanged{};
    std::array<std::atomic<std::uint8_t>, numPrograms> programStoredFlags{};
    std::atomic<int> programChangedCount{0};
    std::atomic<std::uint8_t> programNameFlag{0};
    std::atomic<std::uint8_t> selectionFlag{0};

    static void spinLock(std::atomic<std::uint8_t>& flag) noexcept;
    static void spinUnlock(std::atomic<std::uint8_t>& flag) noexcept
    {
        flag.store(0, std::memory_order_release);
    }
};
