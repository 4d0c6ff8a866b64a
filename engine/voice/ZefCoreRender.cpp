// The voice's per-sample processing: the control path (block clock, breath,
// glide, vibrato, pitches, the emulated control processor and its smoothers)
// and the oversampled audio path (oscillators, external source, ladder
// filters, decimation, high-pass, peaking stage, amplifier and voice filter).

#include "engine/voice/ZefCore.h"

#include "engine/dsp/ZefDenormal.h"
#include "engine/dsp/ZefDspMath.h"
#include "engine/dsp/ZefInterpolator.h"
#include "engine/voice/ZefCoreParameters.h"
#include "engine/voice/ZefSoundFontOsc.h"
#include "engine/ZefGlobals.h"

#include <algorithm>
#include <cmath>

namespace P = ZefCoreParameters;

namespace
{
constexpr int blockLength = 16;
constexpr float stepsPerVolt = VlmRerEg::stepsPerVolt;
/** The cutoff note at which the VCF converter reads 0 V, and its scale. */
constexpr float vcfNoteAtZeroVolts = 87.79554f;
constexpr float vcfNotesPerVolt = 32.0f;
/** The pitch note at which the PITCH converter reads 0 V, and its scale. */
constexpr float pitchNoteAtZeroVolts = 71.2131f;
constexpr float pitchNotesPerVolt = 16.0f;
/** Highest index of the ladder tables the cutoff position may use. */
constexpr float maxCutoffPosition = 171.0f;
/** Level below which a released amplifier counts as closed. */
constexpr float closedLevel = 1.0e-9f;

/** v limited to lo..hi; not a number gives lo. */
float limit(float v, float lo, float hi) noexcept
{
    return v > lo ? (v < hi ? v : hi) : lo;
}

/** The voice's output sample, hard-limited to -1..1; a sample that is not a
    number becomes silence rather than full scale. */
float clampOutput(float v) noexcept
{
    return v == v ? limit(v, -1.0f, 1.0f) : 0.0f;
}

float magnitude(float v) noexcept
{
    return v < 0.0f ? -v : v;
}

/** std::lround(v) as an int, without the library call: within +-1e9 the sum
    in double precision is exact, so truncating it rounds halves away from
    zero just as lround does. */
int roundToInt(float v) noexcept
{
    if (v > -1.0e9f && v < 1.0e9f)
    {
        const double d = v;
        return static_cast<int>(d < 0.0 ? d - 0.5 : d + 0.5);
    }
    return static_cast<int>(std::lround(v));
}

/** The VCF converter word of the emulated 8-bit knob position k (0..100):
    the knob byte scaled to 13 bits. */
int filterFmWord(int k) noexcept
{
    return 8192 - ((k * 655 / 256) * 257) / 8;
}
} // namespace

void ZefCore::processOneSample(float* left, float* right)
{
    runControlPath();
    runAudioPath(left, right);
}

// --- control path -------------------------------------------------------------------------------

void ZefCore::runControlPath()
{
    // Block clock.
    const int countdown = blockCountdown;
    blockCountdown = countdown - 1;
    if (countdown < 2 || changedFlag.load(std::memory_order_relaxed) != 0)
        recomputeControls();

    // Breath, its smoothing and its curve.
    breathRamped = zefFlushTiny(breath + (breathRamped - breath) * breathSmoothingFactor);
    float b = breathRamped;
    if (breathCurve != 0.0f)
    {
        const float x = limit(b, 0.0f, 1.0f);
        const float inverse = 1.0f - x;
        const float y = breathCurve >= 0.0f ? 1.0f - inverse * inverse * inverse : x * x * x;
        b = x + (y - x) * magnitude(breathCurve) / 100.0f;
    }

    // Vibrato (high-passed, so a resting controller returns to no vibrato)
    // and pitch bend.
    const float vibratoIn = vibratoRaw * vibratoDepth;
    vibratoHpfOutput = zefFlushTiny(vibratoHpfA * vibratoHpfOutput + vibratoHpfG * vibratoIn +
                                    vibratoHpfMinusG * vibratoHpfInput);
    vibratoHpfInput = vibratoIn;
    vibratoSmoothed =
        zefFlushTiny(vibratoHpfOutput + (vibratoSmoothed - vibratoHpfOutput) * vibratoSmoothingCoef);
    bendSmoothed = zefFlushTiny(pitchBend + (bendSmoothed - pitchBend) * vibratoSmoothingCoef);
    const float w = vibratoWeight;
    const float vib = vibratoSmoothed * w + (1.0f - w) * bendSmoothed * vibratoDepth * 0.25f;

    // Modulation sums.
    const float breathInverse = 1.0f - b;
    const float breathForVcf = b * 0.7f + 0.3f * (1.0f - breathInverse * breathInverse);
    for (size_t s = 0; s < numSources; ++s)
    {
        vcoMod[s] = (b * breathToVco[s] + w * vibToVco * vib) * 15.0f;
        pwmMod[s] = b * breathToPwm[s] + vibToPwm * vib;
        vcfMod[s] = breathForVcf * breathToVcf[s] * 200.0f + vibToVcf * vib * 220.0f;
        resoMod[s] = b * breathToReso[s];
        vcaMod[s] = b * breathToVca[s] + vibToVca * vib;
    }

    noiseState = static_cast<std::uint16_t>(noiseState * 5u + 1u);

    // Oscillator pitches; breath reaches the pitch through the control
    // processor, not here.
    const float bend = pitchBend * (pitchBend < 0.0f ? bendDownWidth : bendUpWidth);
    const float base = glideNote + transpose + globalTranspose + bend;
    const float vibratoPitch = w * vibToVco * vib * 15.0f;
    oscPitch[0] = base + oscOffset[0] + analogDetune + vibratoPitch;
    oscPitch[1] = base + oscOffset[1] - analogDetune + vibratoPitch;

    // Pulse width and pulse share.
    for (size_t s = 0; s < numSources; ++s)
    {
        const float p = limit(pwmMod[s] + pulseWidthSmoothed[s], 0.0f, 1.0f);
        if (pwmWave[s] != 0)
        {
            pulseShape[s] = p * 0.44405594f + 0.5f;
            pulseLevelTarget[s] = 0.35f;
        }
        else
        {
            const bool narrow = p <= 0.23f;
            pulseShape[s] = narrow ? 0.0f : (p - 0.23f) / 0.77f / 3.0f;
            pulseLevelTarget[s] = narrow ? 0.0f : 0.3f;
        }
        pulseWidthSmoothed[s] =
            pulseWidth[s] + (pulseWidthSmoothed[s] - pulseWidth[s]) * pulseWidthSmoothCoef;
        pulseLevel[s] =
            zefFlushTiny(pulseLevelTarget[s] + (pulseLevel[s] - pulseLevelTarget[s]) * pulseLevelSmoothCoef);
    }

    // Inputs of the control processor.
    const int breathByte = roundToInt(limit(b, 0.0f, 1.0f) * 255.0f);
    const int vibVcfDac = roundToInt(vibToVcf * vib * 220.0f * 85.333336f);
    const int vibVcaDac = roundToInt(vibToVca * vib * 8192.0f);
    for (size_t s = 0; s < numSources; ++s)
    {
        auto& in = egControl.inputs[s];
        in.breathByte = breathByte;
        in.pitchNote = oscPitch[s];
        in.cutoffNote = (oscPitch[s] - 60.0f) * keyTrackRamped[s] * 1.1111112f + vcfNoteRamped[s] +
                        analogDetune + vcfTrim[s];
        in.vibVcfDac = vibVcfDac;
        in.vibVcaDac = vibVcaDac;
    }

    for (int s = 0; s < numSources; ++s)
        if (!egControl.flags[static_cast<size_t>(s)].initialised)
            initialiseControls(s);

    // Outside RER mode a breath change reaches the voltages at once, not only
    // at the next control tick.
    if (!egControl.rerMode)
        for (int s = 0; s < numSources; ++s)
            refreshBreath(s);

    // Smoothing of the control voltages into the audio path's control values.
    const float dt = static_cast<float>(1.0 / sampleRate);
    for (size_t s = 0; s < numSources; ++s)
    {
        const auto& volts = egControl.voltages[s];
        const auto& in = egControl.inputs[s];
        vcaLevel[s] = egControl.vcaSmoother[s].advance(volts.vcaCv - 1.0f / stepsPerVolt) * 0.18761727f;
        vcfNoteOut[s] =
            vcfNoteAtZeroVolts - vcfNotesPerVolt * egControl.vcfSmoother[s].advance(volts.vcfCv, dt);
        pitchOffset[s] =
            (pitchNoteAtZeroVolts - in.pitchNote) -
            pitchNotesPerVolt * egControl.pitchSmoother[s].advance(volts.pitchCv, dt, in.envFmOn);
        egControl.outputs[s] = {vcfNoteOut[s], vcaLevel[s], pitchOffset[s]};
    }
}

void ZefCore::recomputeControls()
{
    if (requestedOversampling.load(std::memory_order_relaxed) != oversampling)
        setSampleRate(sampleRate);

    if (hpfRange != appliedHpfRange || hpfCurve != appliedHpfCurve)
    {
        setVcfHpf(0, parameterValues[P::vcfHpf]);
        setVcfHpf(1, parameterValues[P::forSource(P::vcfHpf, 1)]);
        appliedHpfRange = hpfRange;
        appliedHpfCurve = hpfCurve;
    }

    if (changedFlag.exchange(0, std::memory_order_relaxed) != 0)
        leaveIdle();

    updateBreathSmoothingMode();

    if (glideMode == 0)
    {
        glideRate = 0;
    }
    else
    {
        const float x = glideMode == 1 ? std::max(glideMin, glideController) : 1.0f;
        glideRate = std::clamp(static_cast<int>(x * 128.0f * glideTime * glideAmount), 0, 127);
    }

    egControl.inputs[0].envFmOn = waveEnvFm > 0.0f;
    egControl.inputs[1].envFmOn = false;
    for (int s = 0; s < numSources; ++s)
    {
        auto& in = egControl.inputs[static_cast<size_t>(s)];
        in.breathVcf = parameterValues[static_cast<size_t>(P::forSource(P::breathVcf, s))];
        in.breathVca = parameterValues[static_cast<size_t>(P::forSource(P::breathVca, s))];
        in.breathVco = parameterValues[static_cast<size_t>(P::forSource(P::breathVco, s))];
    }

    // High resonance pulls the peak down and lifts the ladder's output.
    for (size_t s = 0; s < numSources; ++s)
    {
        const float rho = resonanceValueRamped[s];
        resoCutoffShift[s] = rho >= 79.0f ? 0.55f : (rho > 69.0f ? (rho - 69.0f) * 0.055f : 0.0f);
        resoGain[s] = rho >= 60.0f ? 1.25f : (rho <= 50.0f ? 1.0f : 1.0f + (rho - 50.0f) * 0.025f);
    }

    if (blockCountdown < 1)
        runBlockBoundary();
}

void ZefCore::leaveIdle() noexcept
{
    if (skipState)
    {
        // Bring the block clock and the tick counters forward by the skipped
        // samples, as if the voice had run through them.
        const std::int64_t beyond = skippedSamples - blockCountdown;
        int blocks = 0;
        if (beyond < 0)
        {
            blockCountdown = static_cast<int>(blockCountdown - skippedSamples);
        }
        else
        {
            blocks = static_cast<int>(beyond / blockLength + 1);
            blockCountdown = static_cast<int>(blockLength - beyond % blockLength);
        }
        const auto moveBack = [blocks](int counter, int period)
        {
            if (period < 1)
                return counter;
            return ((counter - 1 - (blocks % period)) + period) % period + 1;
        };
        egControl.tickCounter = moveBack(egControl.tickCounter, egControl.tickPeriod);
        glideTickCounter = moveBack(glideTickCounter, glideTickPeriod);
    }
    skipState = false;
    quietCount = 0;
}

void ZefCore::updateBreathSmoothingMode()
{
    const int globalType = globalSmoothingType.load(std::memory_order_relaxed);
    const int mode = smoothingMode == 0 ? globalType : smoothingMode - 1;
    constexpr int lpf = 0, linear = 1, rer = 2;
    const bool off = mode != rer && *activeSmoothingTime <= 0.0001f;
    egControl.smoothingOff = off;

    if (mode != appliedSmoothingMode)
    {
        cancelBreathRamp();
        appliedSmoothingMode = mode;
        if (mode == linear)
            rampBreath(breathControllerNumber == ZefGlobals::channelPressureController ? 1.0f : 0.125f);
    }

    if (off || mode == rer)
        breathSmoothingFactor = 0.0f;
    else
        breathSmoothingFactor = mode == lpf ? *activeSmoothingCoef : 1.0f;

    if (off && breathRamped != breath)
        cancelBreathRamp();
    egControl.rerMode = mode == rer;
}

void ZefCore::cancelBreathRamp()
{
    if (interpolator != nullptr)
        interpolator->cancel(&breathRamped);
}

void ZefCore::runBlockBoundary()
{
    blockCountdown = blockLength;
    publishScopes();

    const int tickCount = egControl.tickCounter--;
    if (tickCount < 2)
    {
        egControl.tickCounter = egControl.tickPeriod;
        for (int s = 0; s < numSources; ++s)
            egControl.controlTick(s);
    }

    const int glideCount = glideTickCounter--;
    if (glideCount < 2)
    {
        glideTickCounter = glideTickPeriod;
        moveGlide();
    }
}

void ZefCore::moveGlide() noexcept
{
    if (glideRate == 0)
    {
        glideNote = targetNote;
        return;
    }
    const float step = static_cast<float>(128 - glideRate) * (10.0f / 4096.0f) * glideTickScaleF;
    if (targetNote <= glideNote)
    {
        const float next = glideNote - step;
        glideNote = next <= targetNote ? targetNote : next;
    }
    else
    {
        const float next = glideNote + step;
        glideNote = next >= targetNote ? targetNote : next;
    }
}

void ZefCore::initialiseControls(int source) noexcept
{
    // The first sample sets the control values instead of sweeping to them.
    const auto s = static_cast<size_t>(source);
    const auto& in = egControl.inputs[s];
    auto& volts = egControl.voltages[s];

    volts.pitchCv = (pitchNoteAtZeroVolts - in.pitchNote) / pitchNotesPerVolt;
    egControl.pitchSmoother[s].s0 = volts.pitchCv;
    egControl.pitchSmoother[s].s1 = 0.0;
    egControl.flags[s].initialised = true;
    egControl.deriveAmounts(source);

    volts.vcfCv = VlmRerEg::vcfShape((vcfNoteAtZeroVolts - in.cutoffNote) / vcfNotesPerVolt);
    egControl.vcfSmoother[s].x = VlmRerEg::vcfUnshape(volts.vcfCv);
    egControl.computeOffsets(source);
    egControl.lastBreath[s] = -1;
}

void ZefCore::refreshBreath(int source) noexcept
{
    const auto s = static_cast<size_t>(source);
    const int breathByte = egControl.inputs[s].breathByte;
    if (breathByte == egControl.lastBreath[s])
        return;

    const auto before = egControl.voltages[s];
    egControl.updateControl(source, static_cast<unsigned>(breathByte));
    if (!egControl.smoothingOff || egControl.derived[s].gate == 0)
        return;

    // Unsmoothed breath: move the smoothers with the jump so that it takes
    // effect without lag.
    const auto& after = egControl.voltages[s];
    const float vcaJump = after.vcaCv - before.vcaCv;
    egControl.vcaSmoother[s].s1 += vcaJump;
    egControl.vcaSmoother[s].s2 += vcaJump;
    egControl.vcfSmoother[s].x += VlmRerEg::vcfUnshape(after.vcfCv) - VlmRerEg::vcfUnshape(before.vcfCv);
    const float pitchJump = after.pitchCv - before.pitchCv;
    const bool envFm = egControl.inputs[s].envFmOn;
    egControl.pitchSmoother[s].s0 += pitchJump * (envFm ? VlmRerEg::PitchSmoother::d0 : 1.0f);
    if (envFm)
        egControl.pitchSmoother[s].s1 += pitchJump * VlmRerEg::PitchSmoother::d1;
}

// --- audio path ---------------------------------------------------------------------------------

float ZefCore::incrementForNote(float note) const noexcept
{
    const float n = limit(note, 0.0f, 127.99f);
    const int whole = static_cast<int>(n);
    const int cents = static_cast<int>((n - static_cast<float>(whole)) * 100.0f);
    return noteIncrement[static_cast<size_t>(whole)] * fineTuneTable[static_cast<size_t>(cents)] *
           incrementTuningRatio;
}

float ZefCore::filterFmDepth(int source) const noexcept
{
    const float f = limit(vcfOscFmRamped[static_cast<size_t>(source)] * 100.0f, 0.0f, 100.0f);
    const int i = static_cast<int>(f);
    const int here = filterFmWord(i);
    const int next = filterFmWord(std::min(i, 99) + 1);
    const float volts = (5.0f - static_cast<float>(here) / stepsPerVolt) +
                        (f - static_cast<float>(i)) * static_cast<float>(here - next) / stepsPerVolt;
    return std::min((volts - 0.2f) / 3.3f, 1.0f);
}

ZefCore::LadderCoefficients ZefCore::ladderCoefficientsAt(float position) const noexcept
{
    const int i = static_cast<int>(position);
    const float t = position - static_cast<float>(i);
    const auto k = static_cast<size_t>(i);
    return {ladderPole[k] + (ladderPole[k + 1] - ladderPole[k]) * t,
            ladderPhaseComp[k] + (ladderPhaseComp[k + 1] - ladderPhaseComp[k]) * t};
}

void ZefCore::feedAllScopes(float x) noexcept
{
    for (auto& buffer : scopeBuffers)
        buffer.push(x);
}

void ZefCore::renderIdleSample(float* left, float* right) noexcept
{
    // No note and both amplifiers closed: only the voice filter's tail is
    // left to play out.
    float out = 0.0f;
    if (!filterSilent)
    {
        filter.process(&out);
        if (filter.allStatesWithin(3.0e-5f))
        {
            filter.resetState();
            filterSilent = true;
        }
    }
    feedAllScopes(0.0f);
    *left = *right = clampOutput(out);
}

void ZefCore::runAudioPath(float* left, float* right)
{
    if (heldNotes == 0 && magnitude(vcaLevel[0]) < closedLevel && magnitude(vcaLevel[1]) < closedLevel)
    {
        renderIdleSample(left, right);
        return;
    }
    filterSilent = false;
    soundedThisBlock = true;

    const float envFmPitch = 12.0f * envFmSignal;
    pcmVoices[static_cast<size_t>(currentPcmVoice)].note = oscPitch[0] + pitchOffset[0] + envFmPitch;
    followSoundFontPitch();

    if (syncPending)
    {
        if (syncEnabled != 0)
        {
            pcmSyncRequest = 1;
            pcmSyncPosition = limit(syncPendingPosition, 0.0f, 1.0f);
        }
        syncPending = false;
    }

    // External source: the SoundFont, or the sampled waves standing in.
    float external = 0.0f;
    if (soundFontSelectRamped != 0.0f && extBalanceRamped != 1.0f)
        external = renderExternalSource();

    float fmDepth[numSources];
    float cutoffPosition[numSources];
    LadderCoefficients cutoff[numSources];
    for (size_t s = 0; s < numSources; ++s)
    {
        // The converter emulation only needs redoing when the knob moves.
        if (vcfOscFmRamped[s] != filterFmDepthFor[s])
        {
            filterFmDepthFor[s] = vcfOscFmRamped[s];
            filterFmDepthCached[s] = filterFmDepth(static_cast<int>(s));
        }
        fmDepth[s] = filterFmDepthCached[s];
        const float note = limit(vcfNoteOut[s] + 24.0f, 0.0f, maxCutoffPosition);
        cutoffPosition[s] = limit(note + 1.65f - resoCutoffShift[s], 0.0f, maxCutoffPosition);
        cutoff[s] = ladderCoefficientsAt(cutoffPosition[s]);
    }

    // The external signal, added to source 1 only.
    float ext = 0.0f;
    if (extBalanceRamped != 1.0f)
    {
        const float noise = static_cast<float>(static_cast<std::int16_t>(noiseState));
        ext = (1.0f - extBalanceRamped) * extGainRamped *
              ((external * soundFontSelectRamped + (*left + *right) * inputSelectRamped) * 0.5f +
               noise * 9.155274e-6f * noiseSelectRamped);
    }

    static constexpr float fixedNoteOffset[numSources] = {0.0f, 0.005f};
    float note[numSources], increment[numSources];
    float feedback[numSources], outputGain[numSources], seed[numSources];
    for (size_t s = 0; s < numSources; ++s)
    {
        note[s] = oscPitch[s] + pitchOffset[s] + fixedNoteOffset[s];
        increment[s] = incrementForNote(note[s]);
        const float r = limit(resoMod[s] + resonanceRamped[s], 0.0f, 1.0f) * resoGain[s];
        feedback[s] = r;
        outputGain[s] = std::min(1.0f + 4.0f * r, 4.0f);
        const float r2 = r * r, r4 = r2 * r2;
        seed[s] = r4 * r4;
    }
    const float dither = (noiseState & 1u) != 0 ? 5.0e-6f : -5.0e-6f;

    // The oversampled loop: oscillators, sync, filter FM, ladders and ENV FM;
    // each ladder output goes straight into its decimation low-pass. Both
    // sources' filters run side by side, one per lane, in local copies that
    // stay in registers for the loop's length.
    using ZefLanes::Floats;
    const int steps = oversampling;
    const bool withTriangle[numSources] = {fmDepth[0] > 0.0f, fmDepth[1] > 0.0f};
    const bool anyTriangle = withTriangle[0] || withTriangle[1];
    const LadderStepCoefficients fixedCutoff =
        ladderStepCoefficients(ZefLanes::pair(cutoff[0].pole, cutoff[1].pole),
                               ZefLanes::pair(cutoff[0].phaseComp, cutoff[1].phaseComp));
    const Floats feedbackLanes = ZefLanes::pair(feedback[0], feedback[1]);
    const Floats seedLanes = ZefLanes::pair(seed[0], seed[1]);
    const Floats gainLanes = ZefLanes::pair(outputGain[0], outputGain[1]);
    const ZefVco::Frame frame0 = vco.frame(0), frame1 = vco.frame(1);
    // Most samples pass no discontinuity of either wave: their steps skip the
    // search. OSC-1 cannot know in advance under sync or ENV FM.
    const bool quiet0 = vco.syncEnabled == 0 && envFmSignal == 0.0f && waveEnvFm <= 0.0f &&
                        vco.quietFor(0, increment[0], steps, frame0);
    const bool quiet1 = vco.quietFor(1, increment[1], steps, frame1);
    // With both quiet and no filter FM reading the triangle, the oscillators
    // render all steps ahead, four at a time.
    const bool renderedAhead = quiet0 && quiet1 && !anyTriangle && steps % 4 == 0 && steps <= maxOversampling;
    std::array<std::array<float, maxOversampling>, numSources> ahead;
    if (renderedAhead)
    {
        vco.renderQuiet(0, frame0, increment[0], steps, ahead[0].data());
        vco.renderQuiet(1, frame1, increment[1], steps, ahead[1].data());
    }
    float firstSourceInput = 0.0f, firstOsc2 = 0.0f;
    Floats decimated = ZefLanes::all(0.0f);
    LadderLanes ladders = ladderState;
    DecimationLanes decimation = decimationState;
    std::array<EnvFmStage, 3> envFm = envFmState;
    float envFmOut = envFmSignal;
    // The seed matters only with high resonance; the test costs a few
    // operations per step otherwise.
    const bool mayBeSeeded = feedback[0] > 0.2f || feedback[1] > 0.2f;
    // Switched off, ENV FM's last stage only takes zeros: once its state is
    // zero it stays so, and the stage can rest for the sample.
    const bool envFmResting = !(waveEnvFm > 0.0f) && envFm[2].output == 0.0f && envFm[2].input == 0.0f;
    if (envFmResting)
        envFm[2].input = 0.0f;
    LadderStepCoefficients moved;
    for (int j = 0; j < steps; ++j)
    {
        float o1, o2;
        if (renderedAhead)
        {
            o1 = ahead[0][static_cast<size_t>(j)];
            o2 = ahead[1][static_cast<size_t>(j)];
        }
        else
        {
            const float envFmNote = 12.0f * envFmOut;
            const float increment1 = envFmNote != 0.0f ? incrementForNote(note[0] + envFmNote) : increment[0];

            bool sync = false;
            float fraction = 1.0f;
            if (vco.syncEnabled != 0 && vco.phase[1] + increment[1] >= 1.0f)
            {
                sync = true;
                fraction = (1.0f - vco.phase[1]) / increment[1];
            }
            o1 = withTriangle[0] ? vco.render<true>(0, frame0, sync, increment1, fraction, quiet0)
                                 : vco.render<false>(0, frame0, sync, increment1, fraction, quiet0);
            o2 = withTriangle[1] ? vco.render<true>(1, frame1, false, increment[1], fraction, quiet1)
                                 : vco.render<false>(1, frame1, false, increment[1], fraction, quiet1);
            if (sync && syncEnabled != 0)
            {
                syncPending = true;
                syncPendingPosition = (static_cast<float>(steps - j) - fraction) / static_cast<float>(steps);
            }
        }

        const float input0 = o1 * extBalanceRamped + ext;
        if (j == 0)
        {
            firstSourceInput = input0;
            firstOsc2 = o2;
        }

        // Filter FM moves a source's cutoff with its oscillator's triangle.
        if (anyTriangle)
        {
            Floats pole = fixedCutoff.pole, phaseComp = fixedCutoff.phaseComp;
            for (int s = 0; s < numSources; ++s)
                if (withTriangle[s])
                {
                    const auto i = static_cast<size_t>(s);
                    const float m = std::max(1.0f + vco.triangleOut[i] * fmDepth[i], 1.0e-6f);
                    const auto at = ladderCoefficientsAt(limit(
                        cutoffPosition[i] + 12.0f * ZefDspMath::log2LookupF(m), 0.0f, maxCutoffPosition));
                    pole[s] = at.pole;
                    phaseComp[s] = at.phaseComp;
                }
            moved = ladderStepCoefficients(pole, phaseComp);
        }
        const LadderStepCoefficients& k = anyTriangle ? moved : fixedCutoff;

        const Floats input = ZefLanes::pair(input0, o2);
        const Floats filtered =
            (mayBeSeeded ? runLadders<true>(ladders, input, dither, k, feedbackLanes, seedLanes)
                         : runLadders<false>(ladders, input, dither, k, feedbackLanes, seedLanes)) *
            gainLanes;
        const Floats z = decimate(decimation, filtered);
        if (j == 0)
            decimated = z;

        envFmOut =
            envFmResting ? runEnvFmChain<true>(envFm, filtered[1]) : runEnvFmChain<false>(envFm, filtered[1]);
    }
    ladders.lastOutput = ladders.stage[3] * gainLanes;
    ladderState = ladders;
    decimationState = decimation;
    envFmState = envFm;
    envFmSignal = envFmOut;

    scopeBuffers[0].push(firstSourceInput);
    scopeBuffers[1].push(firstOsc2);

    float amplified[numSources];
    for (size_t s = 0; s < numSources; ++s)
    {
        auto& hp = hpfState[s];
        const float x = decimated[static_cast<int>(s)];
        const float y = zefFlushTiny(hpfG[s] * x + hpfMinusG[s] * hp.input + hpfA[s] * hp.output);
        hp.input = x;
        hp.output = y;

        const float v = preLpfPeak[s].process(y);
        scopeBuffers[2 + s].push(1.5f * v);
        amplified[s] = v * 0.5f * vcaLevel[s] * outLevel[s];
        scopeBuffers[4 + s].push(3.0f * amplified[s]);
    }

    float mix = amplified[0] + amplified[1];
    filter.process(&mix);

    scopeNote = {std::max(0.0f, oscPitch[0]), std::max(0.0f, oscPitch[1])};

    *left = *right = clampOutput(mix);
}

ZefCore::LadderStepCoefficients ZefCore::ladderStepCoefficients(ZefLanes::Floats pole,
                                                                ZefLanes::Floats phaseComp) noexcept
{
    const ZefLanes::Floats keep = ZefLanes::all(1.0f) - pole;
    const ZefLanes::Floats keep2 = keep * keep;
    return {pole,
            keep,
            keep2,
            keep2 * keep,
            keep2 * keep2,
            phaseComp,
            ZefLanes::all(1.0f) - phaseComp * phaseComp};
}

template <bool mayBeSeeded>
ZefLanes::Floats ZefCore::runLadders(LadderLanes& st, ZefLanes::Floats input, float dither,
                                     const LadderStepCoefficients& k, ZefLanes::Floats feedback,
                                     ZefLanes::Floats seed) noexcept
{
    // Written for a short chain of dependent operations from one step's last
    // stage to the next: each step waits for the previous one, so its
    // latency, not its number of operations, sets the voice's speed.
    using ZefLanes::all;
    using ZefLanes::Floats;

    st.dcTracker += (input - st.dcTracker) * all(1.0e-5f);
    const Floats drive = (input + all(dither)) - st.dcTracker;

    // The feedback passes an all-pass that keeps the resonance peak at the
    // cutoff (t = a c + s3, y = a - t c, written as a (1 - c^2) - s3 c), then
    // a soft limiter: r sign(y) (1 - rest^5) with rest = 1 - min(|y|, 1).
    const Floats y = st.allpass * k.allpassThrough - st.stage[3] * k.phaseComp;
    st.allpass = st.allpass * k.phaseComp + st.stage[3];
    const Floats rest = ZefLanes::maximum(all(1.0f) - ZefLanes::magnitude(y), all(0.0f));
    const Floats rest2 = rest * rest;
    const Floats fedBack = feedback - (feedback * rest) * (rest2 * rest2);
    const Floats u = drive - ZefLanes::withSignOf(fedBack, y);

    // A silent ladder with high resonance gets a seed to start oscillating.
    Floats first = st.stage[0];
    if (mayBeSeeded)
    {
        const Floats level = ZefLanes::magnitude(st.stage[0]) + ZefLanes::magnitude(st.stage[1]) +
                             ZefLanes::magnitude(st.stage[2]) + ZefLanes::magnitude(st.stage[3]);
        first = ZefLanes::select((feedback > all(0.2f)) & (level < all(0.001f)), seed, first);
    }

    // Four one-pole stages s_k <- (1 - p) s_(k-1) + p s_k, expanded so that
    // every stage depends on u through one multiplication and one addition.
    const Floats p = k.pole, q = k.keep;
    const Floats h1 = q * first + st.stage[1];
    const Floats h2 = h1 * q + st.stage[2];
    const Floats h3 = h2 * q + st.stage[3];
    st.stage[0] = q * u + p * first;
    st.stage[1] = k.keep2 * u + p * h1;
    st.stage[2] = k.keep3 * u + p * h2;
    st.stage[3] = k.keep4 * u + p * h3;
    return st.stage[3];
}

ZefLanes::Floats ZefCore::decimate(DecimationLanes& d, ZefLanes::Floats x) noexcept
{
    // Two identical sections in series; the second reads the first's previous
    // outputs as its input history.
    using ZefLanes::flushTiny;
    const ZefLanes::Floats y = flushTiny(d.a0 * x + d.a1 * d.x1 + d.a2 * d.x2 - d.b1 * d.y1 - d.b2 * d.y2);
    const ZefLanes::Floats z = flushTiny(d.a0 * y + d.a1 * d.y1 + d.a2 * d.y2 - d.b1 * d.z1 - d.b2 * d.z2);
    d.x2 = d.x1;
    d.x1 = x;
    d.y2 = d.y1;
    d.y1 = y;
    d.z2 = d.z1;
    d.z1 = z;
    return z;
}

template <bool lastStageResting>
float ZefCore::runEnvFmChain(std::array<EnvFmStage, 3>& chain, float x) const noexcept
{
    const auto stage = [](EnvFmStage& st, const EnvFmHighPass& c, float in) noexcept
    {
        st.output = zefFlushTiny(c.a * st.output + c.g * (in - st.input));
        st.input = in;
        return st.output;
    };
    const float h1 = stage(chain[0], envFmHpf[0], x);
    const float h2 = stage(chain[1], envFmHpf[1], h1);
    if (lastStageResting)
        return 0.0f;
    const float depth = limit(waveEnvFm, 0.0f, 1.0f);
    const float h3 = stage(chain[2], envFmHpf[2], depth * h2);
    return waveEnvFm > 0.0f ? 4.0f * h3 : 0.0f;
}

float ZefCore::renderExternalSource() noexcept
{
    if (soundFontOsc != nullptr)
        return 2.0f * soundFontOsc->render();

    float sum = 0.0f;
    for (auto& voice : pcmVoices)
    {
        if (pcmSyncRequest != 0)
            voice.syncToZeroCrossing(pcmSyncPosition);
        sum += voice.processOneSample();
    }
    pcmSyncRequest = 0;
    return sum;
}

void ZefCore::followSoundFontPitch() noexcept
{
    if (soundFontOsc == nullptr)
        return;
    // With sync on, source 1 takes the pitch of OSC-2, its master.
    const size_t s = syncEnabled != 0 ? 1 : 0;
    soundFontOsc->setNote(static_cast<float>(parameterValues[P::soundFontTranspose]) + oscPitch[s] +
                          pitchOffset[s]);
}
