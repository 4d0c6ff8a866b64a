#pragma once

#include "engine/dsp/ZefInline.h"
#include "engine/dsp/ZefLanes.h"
#include "engine/realtime/ZefRelaxed.h"
#include "engine/voice/VlmRerEg.h"
#include "engine/voice/ZefBiquadFilter.h"
#include "engine/voice/ZefCaptureBuffer.h"
#include "engine/voice/ZefFilter.h"
#include "engine/voice/ZefFilterTables.h"
#include "engine/voice/ZefLiveValues.h"
#include "engine/voice/ZefPcm.h"
#include "engine/voice/ZefPcmOsc.h"
#include "engine/voice/ZefPreLpfPeak.h"
#include "engine/voice/ZefVco.h"
#include "engine/ZefFX.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>

class ZefSoundFontOsc;

/** The voice: a monophonic two-source voice for a wind controller and the
    first block of the engine chain (parameters 0 to 108).

    Source 1 is OSC-1 plus the external source (audio input, noise, or a
    SoundFont preset with the pan-flute wave standing in), source 2 is OSC-2;
    each has its own filter, amplifier and envelopes. Arrays of two are indexed
    by source (0 = S1, 1 = S2).

    setSampleRate, setParameter, applyGlobal and midiIn turn the rate, the
    parameter values, the globals and MIDI into the tables, coefficients and
    targets the per-sample loop reads; values that matter for the sound reach
    the loop through ramps or at its next control recompute, which changedFlag
    requests. Inside the engine they all run on the thread that owns the
    blocks (the audio thread once audio runs). Other threads read only the
    published live values (getLiveValues) and the capture buffers. */
class ZefCore : public ZefFX
{
public:
    static constexpr int numSources = 2;
    static constexpr int numPcmWaves = 4;
    static constexpr int numScopeBuffers = 6;

    ZefCore();
    ~ZefCore() override;

    void setSampleRate(double rate) override;
    int getNumberOfParameters() override;
    void setParameter(int index, int value, int) override;
    int getParameter(int index) override;
    int getParameterMin(int index) override;
    int getParameterMax(int index) override;
    int getParameterDefault(int index) override;
    const char* getParameterName(int index) override;
    const char* const* getParameterValueStringArray(int index, int& count) override;
    void midiIn(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, int) override;
    void processOneSample(float* left, float* right) override;
    void setInterpolator(ZefInterpolator* newInterpolator) override;

    /** Wakes the voice after the manager skipped it: brings the block clock
        and the control and glide tick counters forward by the skipped
        samples, and clears the idle bookkeeping. */
    void leaveIdle() noexcept;

    /** Vibrato high-pass and smoothing coefficients from vibratoReturnSpeed and
        vibratoSmoothingTime; also called when those globals change. */
    void calcVibHpf(double rate);

    /** Global breath smoothing time (global 8, 0 to 100): 2 ms per step,
        limited to 0.1 ms .. 0.2 s. */
    void setGlobalBreathSmoothing(float value);

    /** Attaches the SoundFont oscillator (not owned; null detaches) and hands
        it the voice's tuning and its START, LEGATO START and LEGATO XFADE. */
    void attachSoundFontOsc(ZefSoundFontOsc* osc);

    /** Applies a global parameter (already validated) that concerns the
        voice: tuning, controller numbers, breath smoothing and curve, the
        voice filter's test settings, transpose, vibrato, glide and accuracy.
        Every global, its own or not, wakes a resting voice. */
    void applyGlobal(int index, float value);

    /** Audio thread, at the end of every block: makes the live values
        visible to other threads. */
    void publishLiveValues() noexcept;
    /** Any thread: the live values as last published. */
    ZefLiveValues getLiveValues() const noexcept;

    // --- base ---------------------------------------------------------------
    std::array<int, 109> parameterValues{};
    /** Set whenever a parameter value changes, a channel message arrives or the
        rate is set; cleared by the per-sample loop. */
    std::atomic<std::uint8_t> changedFlag{0};
    /** Samples without change after which the engine stops calling the voice. */
    int idleThreshold = 882;
    int oversampling = 4;
    static constexpr int maxOversampling = 64;
    /** 4, 16 or 64, written by the accuracy global; applied by the loop. */
    std::atomic<int> requestedOversampling{4};

    // --- MIDI state (breath, glideController, pitchBend and vibratoSmoothed
    // reach other threads through getLiveValues) -------------------------------
    std::array<int, 128> noteCounts{};
    int heldNotes = 0;
    float glideNote = 60.0f;
    float targetNote = 60.0f;
    float noteStep = 0.0f;
    float noteDirection = 0.0f;
    std::array<std::uint8_t, 128> controllerValues{};
    /** Controller numbers; 96 stands for channel pressure. */
    std::uint8_t breathControllerNumber = 2;
    std::uint8_t glideControllerNumber = 5;
    std::uint8_t vibratoControllerNumber = 1;
    std::uint8_t breathIs14Bit = 0;
    float breath = 0.0f;
    float breathRamped = 0.0f;
    /** 0 LPF, 1 LINEAR, 2 RER. */
    int appliedSmoothingMode = 0;
    float glideController = 0.0f;
    float vibratoRaw = 0.0f;
    float pitchBend = 0.0f;
    float breathCurve = 0.0f;
    float vibratoDepth = 0.75f;
    float glideAmount = 0.5f;
    float vibratoWeight = 0.0f;

    // --- breath smoothing -------------------------------------------------------
    float programSmoothingTime = 0.018f;
    float globalSmoothingTime = 0.11f;
    float programSmoothingCoef = 0.0f;
    float globalSmoothingCoef = 0.0f;
    /** Point at the program's or the global pair, by BR SMOOTH MODE. */
    float* activeSmoothingTime = &globalSmoothingTime;
    float* activeSmoothingCoef = &globalSmoothingCoef;
    /** 0 LPF, 1 LINEAR, 2 RER. */
    std::atomic<int> globalSmoothingType{0};
    /** BR SMOOTH MODE: 0 GLOBAL, 1 LPF, 2 LINEAR, 3 RER. */
    int smoothingMode = 0;

    // --- vibrato ----------------------------------------------------------------
    float vibratoReturnSpeed = 2.0f;
    float vibratoSmoothingTime = 0.1f;
    float vibratoHpfA = 0.0f, vibratoHpfG = 0.0f, vibratoHpfMinusG = 0.0f;
    float vibratoSmoothingCoef = 0.0f;

    // --- pitch ------------------------------------------------------------------
    float tuningHz = 440.0f;
    float tuningRatio = 1.0f;
    float globalTranspose = 0.0f;
    float transpose = 0.0f;
    float bendUpWidth = 2.0f;
    float bendDownWidth = 2.0f;

    // --- glide ------------------------------------------------------------------
    /** 0 OFF, 1 VARI, 2 FIXED. */
    int glideMode = 1;
    float glideTime = 1.0f;
    float glideMin = 0.02f;
    /** Glide step period in 16-sample blocks and its countdown. */
    int glideTickPeriod = 8;
    int glideTickCounter = 9;
    /** Exact length of a glide tick in units of 3 ms. */
    double glideTickScale = 0.9675;
    float glideTickScaleF = 1.0f;

    // --- sources ----------------------------------------------------------------
    /** FREQ + FINE / 100, semitones. */
    std::array<float, numSources> oscOffset{};
    std::array<float, numSources> pulseWidth{};
    std::array<float, numSources> sawGainTarget{}, triangleGainTarget{};
    std::array<float, numSources> sawGain{}, triangleGain{};
    /** Pulse share of the wave mix (target and smoothed) and the pulse width in
        use, derived per sample. */
    std::array<float, numSources> pulseLevelTarget{}, pulseLevel{}, pulseShape{};
    std::array<std::uint8_t, numSources> pwmWave{};
    /** SYNCHRONIZE; the oscillators keep their own copy in vco. */
    std::uint8_t syncEnabled = 0;
    /** One-pole coefficients (100 ms and 10 ms at the oversampled rate) for the
        pulse width and the pulse share. */
    float pulseWidthSmoothCoef = 0.0f;
    float pulseLevelSmoothCoef = 0.0f;

    // --- external source ----------------------------------------------------------
    float waveEnvFm = 0.0f;
    /** (value + 100) / 200: 1 is all oscillator, 0 all external. */
    float extBalance = 1.0f, extBalanceRamped = 1.0f;
    float extGain = 1.0f, extGainRamped = 1.0f;
    /** One-hot selector of the external source. */
    float inputSelect = 1.0f, inputSelectRamped = 1.0f;
    float noiseSelect = 0.0f, noiseSelectRamped = 0.0f;
    float soundFontSelect = 0.0f, soundFontSelectRamped = 0.0f;

    // --- source filters -------------------------------------------------------------
    /** Cutoff in note numbers from the knob table. */
    std::array<float, numSources> vcfNote{}, vcfNoteRamped{};
    std::array<float, numSources> resonance{}, resonanceRamped{};
    std::array<float, numSources> resonanceValue{}, resonanceValueRamped{};
    std::array<float, numSources> vcfOscFm{}, vcfOscFmRamped{};
    /** filterFmDepth of the vcfOscFmRamped values it was last derived from
        (NaN: not yet derived). */
    std::array<float, numSources> filterFmDepthFor{std::nanf(""), std::nanf("")};
    std::array<float, numSources> filterFmDepthCached{};
    std::array<float, numSources> keyTrack{}, keyTrackRamped{};

    /** High-pass cutoff range in tenths of Hz. */
    struct HpfRange
    {
        std::uint16_t low = 50;
        std::uint16_t high = 3500;
        bool operator==(const HpfRange& other) const noexcept
        {
            return low == other.low && high == other.high;
        }
        bool operator!=(const HpfRange& other) const noexcept { return !(*this == other); }
    };
    HpfRange hpfRange;
    /** Shape exponent control of the HPF knob: 1 gives a cubic. */
    float hpfCurve = 1.0f;
    /** The range and curve the per-sample loop last derived the high-pass
        from; a zero range makes it derive them again. */
    HpfRange appliedHpfRange{0, 0};
    float appliedHpfCurve = 0.0f;
    std::array<float, numSources> hpfA{}, hpfG{}, hpfMinusG{};

    /** Running state of both sources' ladder filters, one source per lane
        (lanes 0 and 1; the spare lanes stay zero). */
    struct LadderLanes
    {
        ZefLanes::Floats stage[4]{};
        ZefLanes::Floats allpass{};
        ZefLanes::Floats dcTracker{};
        /** The last output of each ladder, after its gain. */
        ZefLanes::Floats lastOutput{};
    };
    LadderLanes ladderState{};

    // --- level and routing ------------------------------------------------------------
    std::array<float, numSources> outLevel{};
    std::array<float, numSources> breathToVco{}, breathToPwm{}, breathToVcf{}, breathToReso{}, breathToVca{};
    float vibToVco = 0.0f, vibToPwm = 0.0f, vibToVcf = 0.0f, vibToVca = 0.0f;

    // --- envelopes ------------------------------------------------------------------
    /** Envelopes, control voltages and smoothers of both sources. The EG
        parameters (and OSC-EG DEPTH) are stored here unscaled. */
    VlmRerEg::Control egControl;
    std::uint8_t multiTrigger = 0;

    // --- control path state -----------------------------------------------------------------
    /** Oscillator pitch in semitones on the MIDI note scale; the control
        processor's correction to it is pitchOffset. */
    std::array<float, numSources> oscPitch{};
    /** Modulation sums of breath and vibrato, per source. */
    std::array<float, numSources> vcoMod{}, pwmMod{}, vcfMod{}, resoMod{}, vcaMod{};
    /** One-pole factor of the breath smoothing: 0 follows breath at once (RER
        and LINEAR, whose smoothing happens elsewhere), else the LPF coefficient. */
    float breathSmoothingFactor = 0.0f;
    /** Glide speed 0..127; 0 jumps at the next glide tick. */
    int glideRate = 0;
    /** Vibrato high-pass: previous input and output. */
    float vibratoHpfInput = 0.0f;
    float vibratoHpfOutput = 0.0f;
    /** Resonance-dependent cutoff shift (note numbers) and ladder gain. */
    std::array<float, numSources> resoCutoffShift{}, resoGain{1.0f, 1.0f};
    /** Fixed calibration of each source filter's cutoff, note numbers. */
    std::array<float, numSources> vcfTrim{0.598f, 0.598f};
    /** Amplifier level from the smoothed VCA voltage. */
    std::array<float, numSources> vcaLevel{};

    // --- audio path state ---------------------------------------------------------------------
    /** First-order high-pass of a source: previous input and output. */
    struct HighPassState
    {
        float input = 0.0f;
        float output = 0.0f;
    };
    std::array<HighPassState, numSources> hpfState{};
    /** Both sources' decimation low-passes, one source per lane: two
        identical sections in series with the coefficients of decimationLpf. */
    struct DecimationLanes
    {
        ZefLanes::Floats a0{}, a1{}, a2{}, b1{}, b2{};
        ZefLanes::Floats x1{}, x2{}, y1{}, y2{};
        ZefLanes::Floats z1{}, z2{};
    };
    DecimationLanes decimationState{};
    /** The WAVE ENV FM chain: three high-passes on source 2's filter output. */
    struct EnvFmStage
    {
        float input = 0.0f;
        float output = 0.0f;
    };
    std::array<EnvFmStage, 3> envFmState{};
    /** 4 x the chain's output while WAVE ENV FM is up: modulates OSC-1. */
    float envFmSignal = 0.0f;
    /** OSC-1 was synced in the previous sample, at this position (0..1) of it:
        the sampled waves restart at their zero crossing in the next one. */
    bool syncPending = false;
    float syncPendingPosition = 0.0f;

    // --- block clock and idle bookkeeping (shared with the engine manager) -------------------
    /** Samples left to the next 16-sample control boundary. */
    int blockCountdown = 16;
    /** Set by the manager while it skips the resting voice. */
    bool skipState = false;
    std::int64_t skippedSamples = 0;
    int quietCount = 0;
    /** Set on every sample the voice produces sound, cleared per render block. */
    bool soundedThisBlock = false;
    /** Set once the voice filter's tail has died away on idle samples. */
    bool filterSilent = false;
    /** The idle-watch values at the end of the previous render block. */
    std::array<float, 12> idleSnapshot{};
    /** 16-bit noise generator: x = 5x + 1 once per sample. */
    std::uint16_t noiseState = 0;
    /** Analog drift in semitones, written every sample by the manager. */
    float analogDetune = 0.0f;

    float vibratoSmoothed = 0.0f;
    float bendSmoothed = 0.0f;
    std::array<float, numSources> vcfNoteOut{60.0f, 60.0f};
    /** Pitch the control processor adds to oscPitch, semitones. */
    std::array<float, numSources> pitchOffset{};
    std::array<float, numSources> pulseWidthSmoothed{};

    /** The twelve control values whose standstill tells the manager that the
        voice has come to rest. */
    std::array<float, 12> idleWatchValues() const noexcept
    {
        return {glideNote,     breathRamped,   vibratoSmoothed, bendSmoothed,          vcfNoteOut[0],
                vcfNoteOut[1], pitchOffset[0], pitchOffset[1],  pulseWidthSmoothed[0], pulseWidthSmoothed[1],
                pulseLevel[0], pulseLevel[1]};
    }

    // --- tables -----------------------------------------------------------------------
    /** Phase increment per MIDI note at the oversampled rate (cycles). */
    std::array<float, 128> noteIncrement{};
    /** tuningRatio again, next to noteIncrement, which the loop scales by it. */
    float incrementTuningRatio = 1.0f;
    /** 2^(k / 1200), k = 0 to 99. */
    std::array<float, 100> fineTuneTable{};
    std::array<float, ladderTableSize> ladderPole{};
    std::array<float, ladderTableSize> ladderPhaseComp{};

    // --- blocks -----------------------------------------------------------------------
    /** One stage of the WAVE ENV FM high-pass: y = g (x - x_prev) + a y_prev. */
    struct EnvFmHighPass
    {
        float a = 0.0f;
        float g = 0.0f;
    };
    std::array<EnvFmHighPass, 3> envFmHpf{};
    std::array<ZefPreLpfPeak, numSources> preLpfPeak{};
    /** Remove content above 20 kHz before decimation: the coefficients of
        both sections (decimationState runs them). */
    std::array<ZefBiquadFilter, numSources> decimationLpf{};
    ZefVco vco;
    /** The voice filter selected by FILTER. */
    ZefFilter filter;

    // --- sampled waves ------------------------------------------------------------------
    std::array<std::unique_ptr<ZefPcm>, numPcmWaves> pcmWaves;
    /** The wave new PCM voices play: the pan flute. */
    const ZefPcm* currentPcm = nullptr;
    std::array<ZefPcmOsc::Voice, ZefPcmOsc::numVoices> pcmVoices{};
    int currentPcmVoice = 0;
    int nextPcmVoice = 0;
    float pcmSampleRate = 44100.0f;
    std::uint8_t pcmSyncRequest = 0;
    float pcmSyncPosition = 0.0f;

    // --- SoundFont ------------------------------------------------------------------------
    /** Attached from outside, not owned; may be null. */
    ZefSoundFontOsc* soundFontOsc = nullptr;

    // --- oscilloscope ---------------------------------------------------------------------
    /** 0: source 1 input, 1: OSC-2, 2 and 3: after the source filters, 4 and
        5: after the amplifiers. */
    std::array<ZefCaptureBuffer, numScopeBuffers> scopeBuffers;

    /** Audio thread: publishes what the capture buffers hold so far, and the
        display notes. The voice calls it at every control block, the engine
        at the end of every render block. */
    void publishScopes() noexcept;

    // Set-functions shared by several parameters. setParameter is their
    // caller; setVcfHpf also serves when the high-pass range changes.
    void setVcoWave(int source, int wave);
    void setVcoSync(int value);
    void setVcoExtSource(int value);
    void setVcoExtGain(int value);
    void setVcfReso(int source, int value);
    void setVcfHpf(int source, int value);
    void setProgramBreathSmoothing(int value);

private:
    // The per-sample control path, its recompute and the audio path.
    void runControlPath();
    void recomputeControls();
    void updateBreathSmoothingMode();
    void runBlockBoundary();
    void moveGlide() noexcept;
    void initialiseControls(int source) noexcept;
    void refreshBreath(int source) noexcept;
    void runAudioPath(float* left, float* right);
    void renderIdleSample(float* left, float* right) noexcept;
    void feedAllScopes(float x) noexcept;
    /** Phase increment of an oscillator playing the given note. */
    float incrementForNote(float note) const noexcept;
    /** Filter FM depth of a source from its VCF OSC FM through the emulated
        knob and converter; 0 or less means no filter FM. */
    float filterFmDepth(int source) const noexcept;
    /** Pole and phase compensation of the ladder at a cutoff position. */
    struct LadderCoefficients
    {
        float pole = 0.0f;
        float phaseComp = 0.0f;
    };
    ZEF_ALWAYS_INLINE LadderCoefficients ladderCoefficientsAt(float position) const noexcept;
    /** Gives decimationState the coefficients of decimationLpf. */
    void copyDecimationCoefficients() noexcept;
    /** What one oversampled step of both ladders needs of their cutoffs:
        the pole p, powers of 1 - p, the phase compensation c and 1 - c^2. */
    struct LadderStepCoefficients
    {
        ZefLanes::Floats pole, keep, keep2, keep3, keep4;
        ZefLanes::Floats phaseComp, allpassThrough;
    };
    ZEF_ALWAYS_INLINE static LadderStepCoefficients
    ladderStepCoefficients(ZefLanes::Floats pole, ZefLanes::Floats phaseComp) noexcept;
    /** One oversampled step of both ladders; returns their last stages. */
    template <bool mayBeSeeded>
    ZEF_ALWAYS_INLINE static ZefLanes::Floats
    runLadders(LadderLanes& state, ZefLanes::Floats input, float dither, const LadderStepCoefficients& k,
               ZefLanes::Floats feedback, ZefLanes::Floats seed) noexcept;
    /** One oversampled sample of both sources through their two decimation
        sections. */
    ZEF_ALWAYS_INLINE static ZefLanes::Floats decimate(DecimationLanes& state, ZefLanes::Floats x) noexcept;
    /** One oversampled step of the WAVE ENV FM chain on source 2's output;
        returns the ENV FM signal. */
    template <bool lastStageResting>
    ZEF_ALWAYS_INLINE float runEnvFmChain(std::array<EnvFmStage, 3>& chain, float x) const noexcept;
    /** The external source's sample before mixing. */
    float renderExternalSource() noexcept;
    /** Keeps the SoundFont oscillator's note on the voice's pitch. */
    void followSoundFontPitch() noexcept;
    /** Cancels a running ramp of breathRamped, which keeps its value. */
    void cancelBreathRamp();
    /** Whether breath is smoothed by a linear ramp at present. */
    bool breathIsLinear() const noexcept;

    // MIDI input.
    void noteOff(int note);
    void noteOn(int note);
    void controlChange(int controller, int value);
    void channelPressure(int pressure);
    void triggerEnvelopes() noexcept;
    void startPcmVoice() noexcept;
    /** Plays a note (SF TRANSPOSE added) on the SoundFont oscillator, when
        one is attached. */
    void startSoundFontNote(int note, bool legato) noexcept;
    /** Ramps breathRamped to breath over the active smoothing time x factor. */
    void rampBreath(float timeFactor);

    /** Applies a stored parameter value (after clamping and storing). */
    void applyParameter(int index, int value);
    /** Applies a parameter of source s, given as source 1's index. */
    void applySourceParameter(int source, int sourceOneIndex, int value);
    /** Copies the stored START, LEGATO START and LEGATO XFADE into the
        attached SoundFont oscillator. */
    void applySoundFontStartTimes();

    /** Writes a target at once and ramps its twin to it (at once without a
        ramp list). */
    void rampTo(float& target, float& twin, float value, float seconds);

    static bool isValidIndex(int index) noexcept { return index >= 0 && index < 109; }

    /** The display note of each source, for the capture buffers' note
        fields (which alternate between the sources) at the next publish. */
    std::array<float, numSources> scopeNote{69.0f, 69.0f};

    /** breath, glideController, pitchBend and vibratoSmoothed for other
        threads; the per-sample loop keeps its own plain copies. */
    ZefRelaxed<float> publishedBreath, publishedGlideController, publishedPitchBend, publishedVibrato;
};
