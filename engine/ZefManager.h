#pragma once

#include "engine/ZefGlobals.h"
#include "engine/dsp/ZefInterpolator.h"
#include "engine/ZefManagerListener.h"
#include "engine/output/ZefNoiseLoop.h"
#include "engine/output/ZefOutputShelf.h"
#include "engine/ProgramRecord.h"
#include "engine/realtime/ZefRealtimeEdits.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZefFX;
class ZefCore;
class ZefMasterEQ;

/** The sound engine's façade: the six blocks of the chain (voice, exciter,
    doubling, delay, reverb, master equaliser) run as one chain, the ramp list,
    the noise loop, the analog warm-up, the output shelf, the program bank and
    edit buffer, the 31 global parameters, the selection, the change flags and
    the listeners.

    Threads: renderBlock runs on the audio thread. Program, parameter and
    global setters run on the message thread, and setParameter,
    setGlobalParameter and setCurrentProgram also on the audio thread (MIDI and
    device messages). The blocks belong to the audio thread: a setter called
    elsewhere updates the edit buffer and the globals at once and hands the
    block changes to the audio thread through a lock-free queue, which the
    next render applies first. A change made on the message thread is announced
    to the listeners at once; one made elsewhere only sets change flags, which
    the editing views' change pump (deliverPendingChanges) turns into listener
    calls on the message thread. */
class ZefManager
{
public:
    static constexpr int numModules = 6;
    static constexpr int numParameters = ProgramRecord::numParameters;
    static constexpr int numPrograms = 128;
    static constexpr int numGlobals = ZefGlobals::count;
    static constexpr int numFactoryPrograms = 31;

    /** {min, max, default, scale} of every global parameter. */
    static constexpr const GlobalParameterInfo* globalParameterInfo = ZefGlobals::info;

    ZefManager();
    ~ZefManager();

    ZefManager(const ZefManager&) = delete;
    ZefManager& operator=(const ZefManager&) = delete;

    // --- rendering ---------------------------------------------------------------
    /** Output rate, limited to 22050..384000 (not a number: 22050). Never
        called while renderBlock runs. */
    void setSampleRate(double rate);

    /** Renders numSamples stereo samples in place; the buffers hold the audio
        input on entry. With right null the chain still runs in stereo and left
        receives the average of both channels. */
    void renderBlock(float* left, float* right, int numSamples) noexcept;

    /** Mutes the output for one second, then warms the analog drift up again. */
    void requestAutoTune() noexcept;

    // --- programs and parameters -------------------------------------------------------
    /** Writes one program parameter (flat index 0..123) into the edit buffer
        and its block. Announced through the change flags only. */
    void setParameter(int index, int value);
    /** The value as the user sees it: its value name, or the decimal number. */
    std::string getParameterValueText(int index);
    /** The value of a flat parameter as its block holds it: the edit buffer's
        value limited to the block's range. */
    int getParameter(int index);
    const char* getParameterName(int index);

    void setCurrentProgram(int program);
    int getCurrentProgram() const noexcept { return currentProgram; }
    void setProgramName(int program, const char* utf8);
    std::string getProgramName(int program) const;
    void storeProgram(int program);
    void swapPrograms(int a, int b);

    void selectParameter(int index);
    void selectGlobalParameter(int index);

    void addListener(ZefManagerListener* listener);
    void removeListener(ZefManagerListener* listener);
    /** Calls an operation on every listener, in list order. */
    template <typename Call> void callListeners(Call&& call)
    {
        const auto snapshot = listeners; // a listener may remove itself
        for (auto* listener : snapshot)
            call(*listener);
    }

    /** One pass of the change pump: takes and clears every change flag and
        delivers them as listener calls. Message thread only. */
    void deliverPendingChanges();

    // --- globals -------------------------------------------------------------------------
    /** Validates (out of range or NaN: the default), stores, applies and
        announces a global. */
    void setGlobalParameter(int index, float value);
    float getGlobalParameter(int index) const noexcept { return globals[static_cast<size_t>(index)]; }

    // --- records -------------------------------------------------------------------------
    static constexpr int programChunkSize = 10 + ProgramRecord::size;
    static constexpr int globalChunkSize = 10 + 2 * numGlobals;

    /** Applies a "VLMP" chunk (tag, version, length 135, record) of `size`
        available bytes to the edit buffer and the blocks; a wrong tag or
        length, or a chunk cut short, changes nothing. */
    void applyProgramRecord(const std::uint8_t* chunk, size_t size);
    /** Applies a "VLMG" chunk of 30 (before 1.0.35) or 31 big-endian globals;
        a chunk cut short changes nothing. */
    void applyGlobalRecord(const std::uint8_t* chunk, size_t size);

    /** The edit buffer as a "VLMP" chunk of the current version. */
    std::array<std::uint8_t, programChunkSize> createProgramChunk() const;
    /** The globals as a "VLMG" chunk of the current version. */
    std::array<std::uint8_t, globalChunkSize> createGlobalChunk() const;

    ProgramRecord& getEditBuffer() noexcept { return programs.editBuffer; }
    ProgramRecord& getProgram(int program) noexcept { return programs.bank[static_cast<size_t>(program)]; }

    ZefFX& getModule(int index) noexcept { return *modules[static_cast<size_t>(index)]; }
    ZefCore& getCore() noexcept { return *core; }
    ZefInterpolator& getInterpolator() noexcept { return interpolator; }

    // --- state ---------------------------------------------------------------------------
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

    struct ParameterLocation
    {
        std::uint8_t module;
        std::uint8_t localIndex;
    };
    std::array<ParameterLocation, numParameters> parameterMap{};
    int parameterCount = 0;
    int selectedParameter = -1;
    std::array<int, numModules> moduleStart{};
    int currentProgram = 0;
    std::atomic<bool> receiveProgramChange{true};
    bool memoryProtect = false;

    ZefInterpolator interpolator;

    /** The edit buffer directly followed by programs 0 to 127. */
    struct Programs
    {
        ProgramRecord editBuffer;
        std::array<ProgramRecord, numPrograms> bank;
    } programs;

    int selectedGlobal = -1;
    std::array<float, numGlobals> globals{};
    /** Parameter number MSB and LSB (0xFF = none), data MSB and LSB; used only
        by the processor's NRPN decoding. */
    std::array<std::uint8_t, 4> nrpnState{0xFF, 0xFF, 0x00, 0x00};

    std::vector<ZefManagerListener*> listeners;

    /** Spin flags of the change pump: held while the flags are copied and
        cleared, and while one parameter's notifications are delivered. */
    std::atomic<std::uint8_t> flagsLock{0};
    std::atomic<std::uint8_t> notifyLock{0};

    std::array<std::atomic<std::uint8_t>, numParameters> parameterChanged{};
    std::array<std::atomic<std::uint8_t>, numGlobals> globalChanged{};
    std::array<std::atomic<std::uint8_t>, numPrograms> programSlotChanged{};
    std::atomic<int> programChangedCount{0};

private:
    /** A change of block state made off the audio thread, applied there. */
    struct ModuleEdit
    {
        enum class Kind : std::uint8_t
        {
            parameter,
            global
        };
        Kind kind;
        int index;
        float value;
    };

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

    /** Edits of the blocks from threads other than the audio thread. */
    ZefRealtimeEdits<ModuleEdit, 4096> moduleEdits;

    /** Whether announcements can be made at once (message thread) or must go
        through the change flags. */
    static bool onMessageThread();

    void loadRecordParameters(const ProgramRecord& record) noexcept;
    ProgramRecord& nameFieldOwner(int program) noexcept;
    const ProgramRecord& nameFieldOwner(int program) const noexcept;
    void setProgramNameFromField(int program, const ProgramRecord& source, bool announce);
    void applyGlobal(int index, float value);
    void setBypass(int module, float value);
    void prepareNoiseLoop(double rate);

    static void spinLock(std::atomic<std::uint8_t>& flag) noexcept;
    static void spinUnlock(std::atomic<std::uint8_t>& flag) noexcept
    {
        flag.store(0, std::memory_order_release);
    }
};
