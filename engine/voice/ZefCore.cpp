/*
 * Turns parameter and global values into the coefficients, gains, ramp targets and envelope
 * settings that the voice renders with. A parameter enters through setParameter, which clamps and
 * stores it before applyParameter routes it to a voice-wide setting or, through
 * applySourceParameter, to one of the two sources. Globals take their own path through
 * applyGlobal. Many of these values depend on the sample rate, so setSampleRate first rebuilds its
 * tables and then replays the stored parameters. Values that would click when stepped go through
 * rampTo, which keeps a target and a gliding twin. In the other direction, the publish methods
 * copy the voice's working values out for display.
 */
#include "engine/voice/ZefCore.h"

#include "engine/dsp/ZefDspMath.h"
#include "engine/dsp/ZefInterpolator.h"
#include "engine/voice/ZefCoreParameters.h"
#include "engine/voice/ZefSampledWaves.h"
#include "engine/voice/ZefSoundFontOsc.h"
#include "engine/ZefGlobals.h"

#include <algorithm>
#include <cmath>

namespace P = ZefCoreParameters;

namespace
{
constexpr double pi = 3.14159265358979323846;

/** A one-pole coefficient whose state falls by 2^-15 (about 90 dB) in the given
    number of samples. */
float fallCoefficient(double samples)
{
    // Solves c^samples = 2^-15 for c. For 441 samples (10 ms at 44.1 kHz) that is 2^(-15/441),
    // about 0.9767. The count must be above zero, which is why the smoothing times used here are
    // clamped to at least 0.0001 s.
    return static_cast<float>(std::exp2(-15.0 / samples));
}

/** Coefficient a of a first-order high-pass or all-pass with pre-warped
    tangent t. */
float allpassFromTangent(double t)
{
    // A tangent of 0 gives 1 and a tangent of 1, a corner at a quarter of the rate, gives 0.
    // Callers derive the matching high-pass gain as (1 + a) / 2, which equals 1 / (1 + t).
    return static_cast<float>((1.0 - t) / (1.0 + t));
}

/** 10^(dB / 20) through the engine's lookup; exactly 1 for 0 dB. */
float decibelsToGain(float decibels)
{
    constexpr float log2Of10 = 3.321928094887362f;
    if (decibels == 0.0f)
        return 1.0f;
    // The exponent is the decibel value converted to octaves of gain: 20 dB gives 3.3219 and so a
    // factor of 10, -6 dB gives about -0.997 and so about 0.501.
    return static_cast<float>(ZefDspMath::exp2Lookup(static_cast<double>(decibels / 20.0f * log2Of10)));
}
} // namespace

ZefCore::ZefCore()
{
    static_assert(ZefCoreParameters::count == 109, "one value per parameter");

    // Breath smoothing starts on the global pair; the program time is its
    // default until a program arrives.
    globalSmoothingCoef = fallCoefficient(sampleRate * globalSmoothingTime);
    programSmoothingCoef = fallCoefficient(sampleRate * programSmoothingTime);
    calcVibHpf(sampleRate);

    // Oscillator inputs: everything reads zero until aimed at the voice.
    vco.disconnectInputs();
    // The oscillator is given the addresses of this object's own arrays, so the voice only has to
    // write the arrays to drive it. Those addresses must stay valid, so the object cannot be
    // relocated once built. The pulse width input reads pulseShape, not the knob value in
    // pulseWidth.
    for (int s = 0; s < numSources; ++s)
    {
        const auto i = static_cast<size_t>(s);
        vco.pulseWidthInput[s] = &pulseShape[i];
        vco.sawGainInput[s] = &sawGain[i];
        vco.triangleGainInput[s] = &triangleGain[i];
        vco.pulseGainInput[s] = &pulseLevel[i];
        vco.pitchInput[s] = &oscPitch[i];
        vco.pitchOffsetInput[s] = &pitchOffset[i];
        vco.fineTuneInput[s] = &oscOffset[i];
        vco.vcoModInput[s] = &vcoMod[i];
        vco.pwmModInput[s] = &pwmMod[i];
    }
    vco.phaseOffset[0] = 0.0f;
    vco.phaseOffset[1] = 0.22f;

    // Frequency ratios for 0 to 99 cents: entry 0 is 1 and entry 50 is 2^(50/1200), about 1.0293.
    for (int k = 0; k < 100; ++k)
        fineTuneTable[static_cast<size_t>(k)] = static_cast<float>(std::exp2(k / 1200.0));

    // Gives the filters usable coefficients at 44.1 kHz until setSampleRate supplies the
    // oversampled rate.
    for (auto& lowPass : decimationLpf)
    {
        lowPass.rate = 44100.0;
        lowPass.frequency = 20000.0f;
        lowPass.resonance = 0.0f;
        lowPass.calcCoefficients();
        lowPass.reset();
    }
    copyDecimationCoefficients();

    // All waves are built here, so choosing another one later needs no allocation, just a
    // different pointer in currentPcm. pcmWaves keeps the ownership.
    for (int w = 0; w < numPcmWaves; ++w)
    {
        const auto wave = ZefSampledWaves::get(w);
        pcmWaves[static_cast<size_t>(w)] =
            std::make_unique<ZefPcm>(wave.image, wave.size, wave.fadeIn, wave.fadeOut);
    }
    currentPcm = pcmWaves[ZefSampledWaves::panFlute].get();

    // A trigger source is followed one step only: buffer 4 uses the crossings recorded in buffer 2
    // itself, whatever source buffer 2 has been given. setVcoSync redirects buffer 4 as soon as
    // the sync parameter is applied, while buffer 5 stays on buffer 3.
    scopeBuffers[4].triggerSource = &scopeBuffers[2];
    scopeBuffers[5].triggerSource = &scopeBuffers[3];
}

ZefCore::~ZefCore() = default;

int ZefCore::getNumberOfParameters()
{
    return ZefCoreParameters::count;
}

int ZefCore::getParameter(int index)
{
    // An index that isValidIndex rejects reads as 0, which a caller cannot tell from a stored 0.
    // The range and default getters behave alike, and the name getter returns an empty string.
    return isValidIndex(index) ? parameterValues[static_cast<size_t>(index)] : 0;
}

int ZefCore::getParameterMin(int index)
{
    return isValidIndex(index) ? ZefCoreParameters::table[index].minimum : 0;
}

int ZefCore::getParameterMax(int index)
{
    return isValidIndex(index) ? ZefCoreParameters::table[index].maximum : 0;
}

int ZefCore::getParameterDefault(int index)
{
    return isValidIndex(index) ? ZefCoreParameters::table[index].defaultValue : 0;
}

const char* ZefCore::getParameterName(int index)
{
    return isValidIndex(index) ? ZefCoreParameters::table[index].name : "";
}

const char* const* ZefCore::getParameterValueStringArray(int index, int& count)
{
    // Cleared first so that a null result comes with a count of 0. Both sources' wave rows share
    // one list of names.
    count = 0;
    switch (index)
    {
        case P::oscWave:
        case P::forSource(P::oscWave, 1):
            count = 4;
            return P::vcoWaveName;
        case P::synchronize:
        case P::chordPlay:
            count = 2;
            return P::onOffName;
        case P::extSource:
            count = 3;
            return P::extSrcName;
        case P::egTrigger:
            count = 2;
            return P::triggerName;
        case P::glideMode:
            count = 3;
            return P::glideModeName;
        case P::breathSmoothingMode:
            count = 4;
            return P::breathSmoothingModeName;
        default:
            return nullptr; // FILTER included: shown as its number
    }
}

void ZefCore::setInterpolator(ZefInterpolator* newInterpolator)
{
    ZefFX::setInterpolator(newInterpolator);
    filter.setInterpolator(newInterpolator);
}

void ZefCore::copyDecimationCoefficients() noexcept
{
    using ZefLanes::pair;
    // The first filter fills one lane and the second filter the other. The paired state holds
    // copies, so this has to follow every calcCoefficients on decimationLpf, or the old
    // coefficients stay in use.
    const auto& f0 = decimationLpf[0];
    const auto& f1 = decimationLpf[1];
    auto& d = decimationState;
    d.a0 = pair(f0.a0, f1.a0);
    d.a1 = pair(f0.a1, f1.a1);
    d.a2 = pair(f0.a2, f1.a2);
    d.b1 = pair(f0.b1, f1.b1);
    d.b2 = pair(f0.b2, f1.b2);
}

void ZefCore::setSampleRate(double rate)
{
    // The accuracy global only stores a request; this is where it becomes the working factor. A
    // change of accuracy therefore has no effect until setSampleRate runs again.
    const int factor = requestedOversampling.load(std::memory_order_relaxed);
    const double oversampledRate = factor * rate;

    changedFlag = 1;
    oversampling = factor;
    setSampleRateAndSilenceHold(rate);
    silenceCountdown = 0;
    // 20 ms in samples at the output rate, 882 at 44.1 kHz.
    idleThreshold = static_cast<int>(0.02 * rate);

    // Cycles per oversampled sample with A4 fixed at 440 Hz: note 69 at 44.1 kHz and factor 4
    // gives 440 / 176400, about 0.002494. Tuning is kept apart in incrementTuningRatio, so
    // retuning does not rebuild this table.
    for (int n = 0; n < 128; ++n)
        noteIncrement[static_cast<size_t>(n)] =
            static_cast<float>(440.0 * std::exp2((n - 69) / 12.0) / oversampledRate);

    // Pre-warped corners of 1.4469 Hz, 1.5915 Hz and 6.7906 Hz.
    const double envFmCorners[3] = {4.5454541715508885, 4.999998646228182, 21.33333363098604};
    // The constants already hold pi times each corner frequency (pi x 1.5915 is 5.0), so dividing
    // by the rate gives the tangent's argument directly.
    for (size_t k = 0; k < envFmHpf.size(); ++k)
    {
        const double t = std::tan(envFmCorners[k] / oversampledRate);
        envFmHpf[k].a = allpassFromTangent(t);
        envFmHpf[k].g = static_cast<float>(1.0 / (1.0 + t));
    }

    for (auto& peak : preLpfPeak)
        peak.prepare(rate);

    vco.pulsePhaseOffset = 0.0f;

    buildLadderTables(ladderPole.data(), ladderPhaseComp.data(), rate, oversampledRate);
    // The stored history belongs to the previous rate and tables, so the ladder starts from
    // silence.
    ladderState = {};

    for (auto& lowPass : decimationLpf)
    {
        lowPass.rate = oversampledRate;
        lowPass.reset();
        lowPass.frequency = 20000.0f;
        lowPass.resonance = 0.0f;
        lowPass.calcCoefficients();
    }
    copyDecimationCoefficients();
    // The first sections start again; the second sections keep their state.
    auto& d = decimationState;
    d.x1 = d.x2 = d.y1 = d.y2 = ZefLanes::all(0.0f);

    // Also recomputes the band-pass, which would otherwise keep the
    // coefficients of the previous rate.
    filter.setSampleRate(sampleRate);

    egControl.setSampleRate(rate);

    // Glide clock: blocks of 16 samples per 3 ms, keeping the phase of the
    // running countdown.
    int period = static_cast<int>(std::lround(0.0001875 * rate));
    // Rates below 8 kHz round to fewer than 2 blocks and all get a period of 1. That also keeps
    // the period from becoming 0, since it is the divisor when the countdown is rescaled on the
    // next call.
    if (period < 2)
        period = 1;
    // Scales the remaining ticks by new over old period, so it must run before glideTickPeriod is
    // overwritten. With 5 left of a period of 8 and a new period of 18, (5 - 1) x 18 / 8 + 1 gives
    // 10.
    glideTickCounter =
        static_cast<int>(std::lround(static_cast<double>(glideTickCounter - 1) * period / glideTickPeriod)) +
        1;
    glideTickPeriod = period;
    // Ratio of the real tick length to the nominal 3 ms, which makes up for rounding the period to
    // whole blocks. At 44.1 kHz the period is 8, so 128 samples stand against 132.3 and the scale
    // is about 0.9675.
    glideTickScale = 16.0 * period / (0.003 * rate);
    glideTickScaleF = static_cast<float>(glideTickScale);
    appliedHpfRange = {0, 0};

    pcmSampleRate = static_cast<float>(rate);

    // These two times, 100 ms and 10 ms, are counted in oversampled samples, unlike the breath and
    // vibrato smoothing, which counts at the output rate.
    pulseWidthSmoothCoef = fallCoefficient(0.1 * oversampledRate);
    pulseLevelSmoothCoef = fallCoefficient(0.01 * oversampledRate);

    calcVibHpf(rate);
    // The global breath smoothing coefficient follows the rate as well.
    globalSmoothingCoef = fallCoefficient(rate * globalSmoothingTime);

    // Replays the stored values so that what depends on the rate, such as the high-pass
    // coefficients and the program breath smoothing, is derived afresh. It belongs after the rate
    // updates above, and it works because setParameter applies a value even when it has not
    // changed.
    for (int i = 0; i < ZefCoreParameters::count; ++i)
        setParameter(i, parameterValues[static_cast<size_t>(i)], 0);

    for (auto& buffer : scopeBuffers)
        buffer.setSampleRate(static_cast<float>(rate));
}

void ZefCore::calcVibHpf(double rate)
{
    // Places the high-pass corner at vibratoReturnSpeed in Hz. The gain (1 + a) / 2 gives a
    // first-order high-pass unity gain at the top of the band. The smoothing coefficient is
    // renewed here too, so one call serves a change of either setting or of the rate.
    const double t = std::tan(pi * vibratoReturnSpeed / rate);
    vibratoHpfA = allpassFromTangent(t);
    vibratoHpfG = (1.0f + vibratoHpfA) / 2.0f;
    vibratoHpfMinusG = -vibratoHpfG;
    vibratoSmoothingCoef = fallCoefficient(rate * vibratoSmoothingTime);
}

void ZefCore::setGlobalBreathSmoothing(float value)
{
    // Two milliseconds per unit: 50 gives 0.1 s and 100 reaches the upper limit of 0.2 s. The
    // lower limit keeps a value of 0 from producing a division by zero in fallCoefficient.
    globalSmoothingTime = std::clamp(value * 0.002f, 0.0001f, 0.2f);
    globalSmoothingCoef = fallCoefficient(sampleRate * globalSmoothingTime);
}

void ZefCore::attachSoundFontOsc(ZefSoundFontOsc* osc)
{
    soundFontOsc = osc;
    if (soundFontOsc == nullptr)
        return;
    // Tuning and start times may have been set while no oscillator was attached, so a new one is
    // brought up to date here. Passing null detaches the current one.
    soundFontOsc->setTuningRatio(tuningRatio);
    applySoundFontStartTimes();
}

void ZefCore::applySoundFontStartTimes()
{
    if (soundFontOsc == nullptr)
        return;
    const auto stored = [this](int index)
    { return static_cast<float>(std::clamp(parameterValues[static_cast<size_t>(index)], 0, 100)); };
    // All three times are sent together from the stored values, whichever one changed. This relies
    // on setParameter storing a value before applying it.
    soundFontOsc->setStartTimes(stored(P::soundFontStart), stored(P::soundFontLegatoStart),
                                stored(P::soundFontLegatoXfade));
}

void ZefCore::applyGlobal(int index, float v)
{
    using namespace ZefGlobals;
    // Raised for every global, even one that is unchanged or not handled below, whereas
    // setParameter raises it only on a real difference.
    changedFlag.store(1);
    switch (index)
    {
        case tuningA4:
            tuningHz = v;
            tuningRatio = v / 440.0f;
            incrementTuningRatio = tuningRatio;
            // The PCM voices and the SoundFont oscillator each take their own ratio, so each must
            // be told. At 442 Hz the ratio is about 1.00455.
            for (auto& pcmVoice : pcmVoices)
                pcmVoice.tuningRatio = tuningRatio;
            if (soundFontOsc != nullptr)
                soundFontOsc->setTuningRatio(tuningRatio);
            break;
        case ZefGlobals::breathController:
            breathControllerNumber = static_cast<std::uint8_t>(v);
            break;
        case ZefGlobals::glideController:
            glideControllerNumber = static_cast<std::uint8_t>(v);
            break;
        case vibratoController:
            vibratoControllerNumber = static_cast<std::uint8_t>(v);
            break;
        case breathSmoothingType:
            globalSmoothingType.store(static_cast<int>(v));
            break;
        case breathSmoothingTime:
            setGlobalBreathSmoothing(v);
            break;
        case testAllpassFrequency:
            filter.setAllpassFrequency(v);
            break;
        case testAllpassResonance:
            filter.feedback = v;
            break;
        case testAllpassGain:
            filter.allpassGain = decibelsToGain(v);
            break;
        case testBandpassFrequency:
            // Frequency and width are inputs to computed coefficients, so each change needs the
            // recalculation. The band-pass gain is a plain factor and does not.
            filter.bandPassFreq = v;
            filter.calcBpfCoefficients();
            break;
        case testBandpassBandwidth:
            filter.bandPassWidth = v;
            filter.calcBpfCoefficients();
            break;
        case testBandpassGain:
            filter.bandPassGain = decibelsToGain(v);
            break;
        case ZefGlobals::globalTranspose:
            // Drops the fraction towards zero, so -1.5 becomes -1 and the transposition stays a
            // whole number.
            globalTranspose = std::trunc(v);
            break;
        case ZefGlobals::vibratoReturnSpeed:
            vibratoReturnSpeed = std::clamp(v, 0.1f, 10.0f);
            calcVibHpf(sampleRate);
            break;
        case ZefGlobals::vibratoSmoothingTime:
            vibratoSmoothingTime = std::clamp(v / 1000.0f, 0.0001f, 1.0f);
            calcVibHpf(sampleRate);
            break;
        case pitchBendAsVibrato:
            // The switch works inverted: 0 gives full weight and any other value gives none.
            vibratoWeight = v == 0.0f ? 1.0f : 0.0f;
            break;
        case ZefGlobals::vibratoDepth:
            vibratoDepth = v * 0.03f;
            break;
        case ZefGlobals::glideAmount:
            glideAmount = v / 100.0f;
            break;
        case accuracy:
        {
            const int setting = static_cast<int>(v);
            // Setting 1 selects 16 times, 2 selects 64 times and anything else 4 times. Only the
            // request is stored, because the tables still match the current factor until
            // setSampleRate runs.
            requestedOversampling.store(setting == 1 ? 16 : setting == 2 ? 64 : 4);
            break;
        }
        case ZefGlobals::breathCurve:
            breathCurve = std::clamp(v, -100.0f, 100.0f);
            break;
        default: // the globals of the manager and the effects
            break;
    }
}

void ZefCore::publishLiveValues() noexcept
{
    publishedBreath = breath;
    publishedGlideController = glideController;
    publishedPitchBend = pitchBend;
    publishedVibrato = vibratoSmoothed;
}

void ZefCore::publishScopes() noexcept
{
    for (size_t k = 0; k < scopeBuffers.size(); ++k)
    {
        // Buffers alternate between the sources: even ones take the first source's note and odd
        // ones the second's. The note is written before publish, so a reader that sees the new
        // sample count also sees a note at least as recent.
        scopeBuffers[k].note = scopeNote[k % numSources];
        scopeBuffers[k].publish();
    }
}

ZefLiveValues ZefCore::getLiveValues() const noexcept
{
    return {publishedBreath, publishedGlideController, publishedPitchBend, publishedVibrato};
}

void ZefCore::setParameter(int index, int value, int)
{
    if (!isValidIndex(index))
        return;
    const int clamped = std::clamp(value, getParameterMin(index), getParameterMax(index));
    int& stored = parameterValues[static_cast<size_t>(index)];
    if (clamped != stored)
        changedFlag = 1;
    // Stored before it is applied, because some handlers read parameterValues rather than the
    // argument. Applying is unconditional: skipping unchanged values would break the replay in
    // setSampleRate.
    stored = clamped;
    applyParameter(index, clamped);
}

void ZefCore::applyParameter(int index, int v)
{
    // Rows that exist once per source: 0 to 30 except the voice-wide 5 to 9,
    // and their source-2 twins 31 to 56.
    const bool voiceWide = index >= P::synchronize && index <= P::extGain;
    if (index <= P::forSource(P::breathVca, 1) && !voiceWide)
    {
        // The second source's rows leave no gap for the voice-wide ones, so two different shifts
        // lead back to the first source's numbering. Row 33 becomes 33 - 31 = 2, and row 40,
        // beyond the gap, becomes 40 - 26 = 14.
        if (index <= P::breathVca)
            applySourceParameter(0, index, v);
        else if (index <= P::forSource(P::oscEgDepth, 1))
            applySourceParameter(1, index - P::forSource(P::oscFreq, 1), v);
        else
            applySourceParameter(1, index - (P::forSource(P::vcfFreq, 1) - P::vcfFreq), v);
        return;
    }

    switch (index)
    {
        case P::synchronize:
            setVcoSync(v);
            break;
        case P::waveEnvFm:
            waveEnvFm = v / 100.0f;
            break;
        case P::extBalance:
            // Maps -100..100 to 0..1, with 0 in the middle at 0.5.
            rampTo(extBalance, extBalanceRamped, (v + 100) * 0.005f, 0.1f);
            break;
        case P::extSource:
            setVcoExtSource(v);
            break;
        case P::extGain:
            setVcoExtGain(v);
            break;
        case P::vibVco:
            vibToVco = v / 100.0f;
            break;
        case P::vibPwm:
            vibToPwm = v / 100.0f;
            break;
        case P::vibVcf:
            vibToVcf = v / 100.0f;
            break;
        case P::vibVca:
            vibToVca = v / 100.0f;
            break;
        case P::bendDownWidth:
            bendDownWidth = static_cast<float>(v);
            break;
        case P::egTrigger:
            multiTrigger = v != 0 ? 1 : 0;
            break;
        case P::filterType:
            filter.setType(v);
            break;
        case P::bendUpWidth:
            bendUpWidth = static_cast<float>(v);
            break;
        case P::glideMode:
            glideMode = v;
            break;
        case P::glideTime:
            glideTime = v / 100.0f;
            break;
        case P::glideMin:
            glideMin = v / 100.0f;
            break;
        case P::transpose:
            transpose = static_cast<float>(v);
            break;
        case P::breathSmoothing:
            setProgramBreathSmoothing(v);
            break;
        case P::breathSmoothingMode:
            smoothingMode = v;
            // Selects by pointer, not by value, so a later change of time or sample rate reaches
            // the active smoothing without setting the mode again. Mode 0 uses the global pair,
            // all others the program's.
            activeSmoothingTime = v == 0 ? &globalSmoothingTime : &programSmoothingTime;
            activeSmoothingCoef = v == 0 ? &globalSmoothingCoef : &programSmoothingCoef;
            break;
        case P::soundFontStart:
        case P::soundFontLegatoStart:
        case P::soundFontLegatoXfade:
            // START, LEGATO START and LEGATO XFADE belong to the SoundFont
            // oscillator; the voice only stores them.
            applySoundFontStartTimes();
            break;
        default:
            break; // chord table, SF TRANSPOSE and reserved rows: stored only
    }
}

void ZefCore::applySourceParameter(int source, int sourceOneIndex, int v)
{
    const auto s = static_cast<size_t>(source);
    VlmRerEg::Source& eg = egControl.source[s];
    // Bounded because the cutoff uses it directly as a table index and the envelope rate tables
    // have 101 entries, 0 to 100.
    const int knob = std::clamp(v, 0, 100);

    switch (sourceOneIndex)
    {
        case P::oscFreq:
        case P::oscFine:
            // Either row rebuilds the whole sum from both stored values: coarse 3 with fine -25
            // gives 2.75.
            oscOffset[s] =
                static_cast<float>(parameterValues[static_cast<size_t>(P::forSource(P::oscFreq, source))]) +
                parameterValues[static_cast<size_t>(P::forSource(P::oscFine, source))] / 100.0f;
            break;
        case P::oscWave:
            setVcoWave(source, v);
            break;
        case P::pulseWidth:
            pulseWidth[s] = v / 100.0f;
            break;
        case P::oscEgDepth:
            egControl.inputs[s].oscEgDepth = knob;
            break;
        case P::vcfFreq:
            // The knob selects a note number from a table, and the glide therefore runs in notes,
            // not in knob steps.
            rampTo(vcfNote[s], vcfNoteRamped[s], filterNoteKnobTable[static_cast<size_t>(knob)], 0.1f);
            break;
        case P::vcfReso:
            setVcfReso(source, v);
            break;
        case P::vcfOscFm:
            rampTo(vcfOscFm[s], vcfOscFmRamped[s], v / 100.0f, 0.1f);
            break;
        case P::vcfKeyTrack:
            rampTo(keyTrack[s], keyTrackRamped[s], v / 100.0f, 0.1f);
            break;
        case P::vcfHpf:
            setVcfHpf(source, v);
            break;
        case P::vcfEgAttack:
            eg.vcf.attack = knob;
            break;
        case P::vcfEgDecay:
            eg.vcf.decay = knob;
            break;
        case P::vcfEgSustain:
            eg.vcf.sustain = knob;
            break;
        case P::vcfEgRelease:
            eg.vcf.release = knob;
            break;
        case P::vcfEgDepth:
            egControl.inputs[s].vcfEgDepth = knob;
            break;
        case P::vcaEgAttack:
            eg.vca.attack = knob;
            break;
        case P::vcaEgDecay:
            eg.vca.decay = knob;
            break;
        case P::vcaEgSustain:
            eg.vca.sustain = knob;
            break;
        case P::vcaEgRelease:
            eg.vca.release = knob;
            break;
        case P::vcaEgDepth:
            egControl.inputs[s].vcaEgDepth = knob;
            break;
        case P::outLevel:
        {
            // A squared curve over 1 to 89: both 0 and 1 are silent, 45 gives 0.5 squared = 0.25,
            // and 89 or more gives full level.
            const float g = v < 1 ? 0.0f : (std::min(v, 89) - 1) / 88.0f;
            outLevel[s] = g * g;
            break;
        }
        case P::breathVco:
            breathToVco[s] = v / 100.0f;
            break;
        case P::breathPwm:
            breathToPwm[s] = v / 100.0f;
            break;
        case P::breathVcf:
            breathToVcf[s] = v / 100.0f;
            break;
        case P::breathReso:
            breathToReso[s] = v / 100.0f;
            break;
        case P::breathVca:
            breathToVca[s] = v / 100.0f;
            break;
        default:
            break;
    }
}

void ZefCore::setVcoWave(int source, int wave)
{
    // SAW, TRI, PWM, S+T: the pulse share is derived per sample from pwmWave.
    static constexpr float saw[] = {0.4f, 0.0f, 0.0f, 0.4f};
    static constexpr float triangle[] = {0.0f, 0.5f, 0.0f, 0.5f};
    const auto s = static_cast<size_t>(source);
    // Limits the index to the four entries of the gain tables above.
    const auto w = static_cast<size_t>(std::clamp(wave, 0, 3));
    pwmWave[s] = w == 2 ? 1 : 0;
    // The target changes at once, while sawGain, the array the oscillator reads, glides there in
    // 10 ms to avoid a click. The triangle gain works the same way.
    rampTo(sawGainTarget[s], sawGain[s], saw[w], 0.01f);
    rampTo(triangleGainTarget[s], triangleGain[s], triangle[w], 0.01f);
}

void ZefCore::setVcoSync(int value)
{
    syncEnabled = value > 0 ? 1 : 0;
    vco.syncEnabled = syncEnabled;
    if (syncEnabled != 0)
    {
        // Everything of source 1 is shown in step with the master oscillator.
        scopeBuffers[0].triggerSource = &scopeBuffers[1];
        scopeBuffers[2].triggerSource = &scopeBuffers[1];
        scopeBuffers[4].triggerSource = &scopeBuffers[1];
    }
    else
    {
        // Without sync, buffer 0 triggers on its own crossings, and the other two buffers of the
        // first source follow it.
        scopeBuffers[0].triggerSource = nullptr;
        scopeBuffers[2].triggerSource = &scopeBuffers[0];
        scopeBuffers[4].triggerSource = &scopeBuffers[0];
        // Cleared so that no request raised while sync was on outlives it.
        pcmSyncRequest = 0;
    }
}

// At most one of the three selectors heads for 1 while the others head for 0, all over the same
// 0.1 s: 0 picks the input, 1 the noise and 2 the SoundFont oscillator.
void ZefCore::setVcoExtSource(int value)
{
    // A change of source crossfades.
    rampTo(inputSelect, inputSelectRamped, value == 0 ? 1.0f : 0.0f, 0.1f);
    rampTo(noiseSelect, noiseSelectRamped, value == 1 ? 1.0f : 0.0f, 0.1f);
    rampTo(soundFontSelect, soundFontSelectRamped, value == 2 ? 1.0f : 0.0f, 0.1f);
}

void ZefCore::setVcoExtGain(int value)
{
    // The value is in decibels: 20 gives a gain of 10, and 0 gives exactly 1 without calling pow.
    const float gain = value == 0 ? 1.0f : static_cast<float>(std::pow(10.0, value / 20.0));
    rampTo(extGain, extGainRamped, gain, 0.1f);
}

void ZefCore::setVcfReso(int source, int value)
{
    const auto s = static_cast<size_t>(source);
    float amount;
    // Linear up to 0.81 at the middle of the knob, then a square curve for the last 0.19. The
    // pieces meet at 50, where the upper one starts flat: 25 gives 0.405, 75 gives 0.8575 and 100
    // gives 1.
    if (value <= 50)
    {
        amount = 0.81f * value / 50.0f;
    }
    else
    {
        const float above = (value - 50) / 50.0f;
        amount = 0.81f + 0.19f * above * above;
    }
    rampTo(resonance[s], resonanceRamped[s], amount, 0.1f);
    rampTo(resonanceValue[s], resonanceValueRamped[s], static_cast<float>(value), 0.1f);
}

void ZefCore::setVcfHpf(int source, int value)
{
    const double x = value / 100.0;
    double shaped = x;
    // Every branch is the same curve, x to the power 2 x hpfCurve + 1. A curve of 0 is linear and
    // a curve of 1 is the cube, so neither needs pow; a curve of 0.5 squares x.
    if (hpfCurve == 1.0f)
        shaped = x * x * x;
    else if (hpfCurve != 0.0f)
        shaped = std::pow(x, 2.0 * hpfCurve + 1.0);

    // The range is held in tenths of a hertz. With limits of 100 and 5000 and a shaped value of
    // 0.125, the cutoff is 10 + 490 x 0.125 = 71.25 Hz. It must stay below half the sample rate,
    // where the tangent runs off to infinity.
    const double low = hpfRange.low / 10.0, high = hpfRange.high / 10.0;
    const double cutoff = low + (high - low) * shaped;
    const double t = std::tan(pi * cutoff / sampleRate);
    const auto s = static_cast<size_t>(source);
    hpfA[s] = allpassFromTangent(t);
    hpfG[s] = (1.0f + hpfA[s]) / 2.0f;
    hpfMinusG[s] = -hpfG[s];
}

void ZefCore::setProgramBreathSmoothing(int value)
{
    // Two milliseconds per step, so 50 gives 0.1 s; the lower limit again protects fallCoefficient
    // from a zero length.
    programSmoothingTime = std::clamp(value * 2 / 1000.0f, 0.0001f, 1.0f);
    programSmoothingCoef = fallCoefficient(sampleRate * programSmoothingTime);
}

void ZefCore::rampTo(float& target, float& twin, float value, float seconds)
{
    // The target takes the value immediately and the twin glides to it over the given seconds. The
    // interpolator receives the twin's address, so the twin must outlive the ramp; callers here
    // pass members. With no interpolator set, the twin jumps straight to the value.
    target = value;
    if (interpolator != nullptr)
        interpolator->add(&twin, value, seconds);
    else
        twin = value;
}
