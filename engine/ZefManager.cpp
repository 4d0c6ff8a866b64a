#include "engine/ZefManager.h"

#include "engine/voice/ZefCore.h"
#include "engine/effects/ZefDelay.h"
#include "engine/effects/ZefDoubling.h"
#include "engine/dsp/ZefDspMath.h"
#include "engine/effects/ZefEffect.h"
#include "engine/effects/ZefExciter.h"
#include "engine/ZefFactoryPrograms.h"
#include "engine/ZefLegacyProgram.h"
#include "engine/effects/ZefMasterEQ.h"
#include "engine/output/ZefNoiseRecording.h"
#include "engine/voice/ZefSoundFontOsc.h"
#include "engine/effects/ZefVerb.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace
{
constexpr int chainCore = 0;
constexpr int chainExciter = 1;
constexpr int chainMasterEQ = 5;
constexpr float log2Of10 = 3.321928094887362f;

/** 10^(dB / 20) through the engine's lookup; exactly 1 for 0 dB. */
float decibelsToGain(float decibels)
{
    if (decibels == 0.0f)
        return 1.0f;
    return static_cast<float>(ZefDspMath::exp2Lookup(static_cast<double>(decibels / 20.0f * log2Of10)));
}
} // namespace

ZefManager::ZefManager()
{
    // Output shelf at the construction rate; the noise loop stays empty until
    // the first sample-rate set-up.
    const auto shelf = ZefOutputShelf::designFor(44100.0);
    shelfLeft.setCoefficients(shelf);
    shelfRight.setCoefficients(shelf);

    // The initial bank: the built-in programs, then copies of the first one,
    // all converted from the format they were written in.
    for (int p = 0; p < numPrograms; ++p)
    {
        auto& record = programs.bank[static_cast<size_t>(p)];
        record = factoryProgram(p < numFactoryPrograms ? p : 0);
        convertLegacyProgram(record.bytes());
    }
    programs.editBuffer = programs.bank[0];

    auto voice = std::make_unique<ZefCore>();
    core = voice.get();
    auto eq = std::make_unique<ZefMasterEQ>();
    masterEQ = eq.get();
    modules = {std::move(voice),
               std::make_unique<ZefExciter>(),
               std::make_unique<ZefDoubling>(),
               std::make_unique<ZefDelay>(),
               std::make_unique<ZefVerb>(),
               std::move(eq)};

    parameterCount = 0;
    for (int m = 0; m < numModules; ++m)
    {
        moduleStart[static_cast<size_t>(m)] = parameterCount;
        const int count = modules[static_cast<size_t>(m)]->getNumberOfParameters();
        for (int k = 0; k < count && parameterCount < numParameters; ++k)
            parameterMap[static_cast<size_t>(parameterCount++)] = {static_cast<std::uint8_t>(m),
                                                                   static_cast<std::uint8_t>(k)};
    }
    jassert(parameterCount == numParameters);

    // No audio runs yet: the blocks are set up directly.
    for (auto& module : modules)
    {
        module->setInterpolator(&interpolator);
        module->setSampleRate(core->sampleRate);
        for (int k = 0; k < module->getNumberOfParameters(); ++k)
            module->setParameter(k, module->getParameterDefault(k), 0);
    }

    for (int i = 0; i < numGlobals; ++i)
        setGlobalParameter(i, globalParameterInfo[i].defaultValue);
}

ZefManager::~ZefManager() = default;

// --- rendering -----------------------------------------------------------------------------

void ZefManager::setSampleRate(double rate)
{
    if (!(rate >= 22050.0))
        rate = 22050.0;
    rate = std::min(rate, 384000.0);

    // No render runs now: bring the blocks up to date before they change rate.
    moduleEdits.flush([this](const ModuleEdit& edit) { applyModuleEdit(edit); });

    const auto shelf = ZefOutputShelf::designFor(rate);
    shelfLeft.setCoefficients(shelf);
    shelfRight.setCoefficients(shelf);

    for (auto& module : modules)
        module->setSampleRate(rate);

    if (rate != noiseLoop.preparedRate || noiseLoop.isEmpty())
        prepareNoiseLoop(rate);
}

void ZefManager::prepareNoiseLoop(double rate)
{
    noiseLoop.clear();
    std::vector<std::vector<float>> channels;
    double sourceRate = 0.0;
    if (decodeNoiseRecording(channels, sourceRate))
        noiseLoop.prepare(rate, channels, sourceRate);
}

void ZefManager::requestAutoTune() noexcept
{
    autoTuneRequest.store(true);
}

void ZefManager::renderBlock(float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || left == nullptr)
        return;

    // Apply the edits made on other threads. Another thread holds the blocks
    // only while applying an overflowing edit queue: this block is then silent.
    if (!moduleEdits.beginRealtime([this](const ModuleEdit& edit) { applyModuleEdit(edit); }))
    {
        std::fill(left, left + numSamples, 0.0f);
        if (right != nullptr)
            std::fill(right, right + numSamples, 0.0f);
        return;
    }

    ZefCore& voice = *core;

    // Block start: wake the resting voice after a change, or keep skipping it.
    voice.soundedThisBlock = false;
    bool voiceRuns = true;
    if (voice.changedFlag.load(std::memory_order_relaxed) != 0)
        voice.leaveIdle();
    else if (voice.skipState)
    {
        voice.skippedSamples += numSamples;
        // Bring the noise generator forward as if the voice had run.
        std::uint32_t x = voice.noiseState;
        for (int i = 0; i < numSamples; ++i)
            x = (x * 5u + 1u) & 0xFFFFu;
        voice.noiseState = static_cast<std::uint16_t>(x);
        voiceRuns = false;
    }

    // Requests from other threads are taken once per block: they only ever
    // came at a moment of their own choosing.
    if (analogChanged.load(std::memory_order_relaxed) && analogChanged.exchange(false))
    {
        warming = false;
        analogValue = analogTarget;
    }
    if (autoTuneRequest.load(std::memory_order_relaxed) && autoTuneRequest.exchange(false))
    {
        warmupElapsed = 0.0;
        warming = true;
        muteRemaining = 1.0;
    }

    // The ramps are held for the whole block; while one moves an effect's
    // values, the chain runs sample by sample, otherwise in runs of samples.
    const bool ticksHeld = interpolator.beginTicks();
    int done = 0;
    while (done < numSamples)
    {
        float* const outLeft = left + done;
        float* const outRight = right != nullptr ? right + done : nullptr;
        if (!ticksHeld || effectsRamping())
        {
            renderSampleBySample(outLeft, outRight, numSamples - done, voiceRuns, ticksHeld);
            break;
        }
        done += renderRun(outLeft, outRight, numSamples - done, voiceRuns);
    }
    if (ticksHeld)
        interpolator.endTicks();

    // Block end: decide whether the voice has come to rest.
    if (voiceRuns)
    {
        if (voice.soundedThisBlock || !voice.filterSilent)
        {
            voice.quietCount = 0;
        }
        else
        {
            const auto watched = voice.idleWatchValues();
            const bool unchanged = watched == voice.idleSnapshot;
            voice.idleSnapshot = watched;
            voice.quietCount = unchanged ? voice.quietCount + numSamples : 0;
            voice.skipState = voice.quietCount >= voice.idleThreshold;
            voice.skippedSamples = 0;
        }
    }

    moduleEdits.endRealtime();
}

bool ZefManager::advanceAnalog(double dt) noexcept
{
    bool muted = false;
    if (muteRemaining > 1e-9)
    {
        muteRemaining = std::max(muteRemaining - dt, 0.0);
        muted = true;
        if (muteRemaining <= 1e-9 && warming)
            analogValue = std::min(analogTarget, 10.0f);
    }
    else if (warming && analogTarget > 10.0f)
    {
        const double fraction = std::min(warmupElapsed / 1800.0, 1.0);
        analogValue = static_cast<float>(10.0 + (analogTarget - 10.0) * fraction);
        warmupElapsed = std::min(warmupElapsed + dt, 1800.0);
    }
    else
    {
        analogValue = analogTarget;
    }
    core->analogDetune = analogValue * 0.001f;
    return muted;
}

bool ZefManager::effectsRamping() const noexcept
{
    for (int m = chainExciter; m < numModules; ++m)
        if (static_cast<const ZefEffect&>(*modules[static_cast<size_t>(m)]).hasRunningRamp())
            return true;
    return false;
}

void ZefManager::finishSample(float l, float r, bool muted, float* left, float* right, int i) noexcept
{
    float noiseLeft = 0.0f, noiseRight = 0.0f;
    noiseLoop.next(noiseLeft, noiseRight);
    const float level = masterEQ->outputLevel;
    l += noiseLeft * level;
    r += noiseRight * level;

    l = shelfLeft.process(l);
    r = shelfRight.process(r);

    if (muted)
        l = r = 0.0f;

    if (right != nullptr)
    {
        left[i] = l;
        right[i] = r;
    }
    else
    {
        left[i] = (l + r) * 0.5f;
    }
}

void ZefManager::finishRun(float* left, float* right, int count, int mutedCount, bool mono) noexcept
{
    noiseLoop.addTo(left, right, count, masterEQ->outputLevel);

    ZefOutputShelf::processPair(shelfLeft, left, shelfRight, right, count);

    std::fill(left, left + mutedCount, 0.0f);
    std::fill(right, right + mutedCount, 0.0f);
    if (mono)
        for (int i = 0; i < count; ++i)
            left[i] = (left[i] + right[i]) * 0.5f;
}

void ZefManager::renderSampleBySample(float* left, float* right, int numSamples, bool voiceRuns,
                                      bool ticksHeld) noexcept
{
    const double dt = 1.0 / core->sampleRate;
    const int firstModule = voiceRuns ? chainCore : chainExciter;
    for (int i = 0; i < numSamples; ++i)
    {
        const bool muted = advanceAnalog(dt);

        float l = left[i];
        float r = right != nullptr ? right[i] : left[i];
        if (!voiceRuns)
            l = r = 0.0f;

        for (int m = firstModule; m < numModules; ++m)
            modules[static_cast<size_t>(m)]->processOneSample(&l, &r);

        finishSample(l, r, muted, left, right, i);

        if (ticksHeld)
            interpolator.tickHeld();
        else
            interpolator.tick();
    }
}

int ZefManager::renderRun(float* left, float* right, int numSamples, bool voiceRuns) noexcept
{
    ZefCore& voice = *core;
    const double dt = 1.0 / voice.sampleRate;
    const bool analogSteady = muteRemaining <= 1e-9 && !(warming && analogTarget > 10.0f);
    if (analogSteady)
    {
        analogValue = analogTarget;
        voice.analogDetune = analogValue * 0.001f;
    }

    // The voice first, with the ramps ticking after every sample: none of
    // them moves an effect's values, so the effects may follow over the run.
    // Requests from other threads, which may start ramps of the effects, are
    // taken by a tick after a run of one sample; those that come during a
    // longer run wait for the next.
    const bool takeRequests = interpolator.hasPendingRequests();
    const int count = takeRequests ? 1 : std::min(numSamples, runLength);
    const bool mono = right == nullptr;
    float* const chainRight = mono ? monoRight.data() : right;
    int mutedCount = 0; // the muted samples lead the run
    for (int i = 0; i < count; ++i)
    {
        if (!analogSteady && advanceAnalog(dt))
            mutedCount = i + 1;

        float l = 0.0f, r = 0.0f;
        if (voiceRuns)
        {
            l = left[i];
            r = mono ? left[i] : right[i];
            voice.ZefCore::processOneSample(&l, &r);
        }
        left[i] = l;
        chainRight[i] = r;
        if (!takeRequests)
            interpolator.advanceHeld();
    }

    for (int m = chainExciter; m < numModules; ++m)
        modules[static_cast<size_t>(m)]->processBlock(left, chainRight, count);

    finishRun(left, chainRight, count, mutedCount, mono);

    if (takeRequests)
        interpolator.tickHeld();
    return count;
}

// --- programs and parameters ------------------------------------------------------------------

bool ZefManager::onMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

void ZefManager::loadRecordParameters(const ProgramRecord& record) noexcept
{
    for (int i = 0; i < numParameters; ++i)
    {
        const auto [m, k] = parameterMap[static_cast<size_t>(i)];
        const std::int8_t value = record.parameters[static_cast<size_t>(i)];
        programs.editBuffer.parameters[static_cast<size_t>(moduleStart[m] + k)] = value;
        submit({ModuleEdit::Kind::parameter, i, static_cast<float>(value)});
        parameterChanged[static_cast<size_t>(i)].store(1, std::memory_order_release);
    }
}

void ZefManager::setParameter(int index, int value)
{
    if (index < 0 || index >= numParameters)
        return;
    programs.editBuffer.parameters[static_cast<size_t>(index)] = static_cast<std::int8_t>(value);
    submit({ModuleEdit::Kind::parameter, index, static_cast<float>(value)});
    parameterChanged[static_cast<size_t>(index)].store(1, std::memory_order_release);
}

int ZefManager::getParameter(int index)
{
    // Read from the edit buffer, which this thread may read at any time; the
    // block holds the same value once the edit has reached it.
    const auto [m, k] = parameterMap[static_cast<size_t>(index)];
    const int value = programs.editBuffer.parameters[static_cast<size_t>(index)];
    return std::clamp(value, modules[m]->getParameterMin(k), modules[m]->getParameterMax(k));
}

const char* ZefManager::getParameterName(int index)
{
    const auto [m, k] = parameterMap[static_cast<size_t>(index)];
    return modules[m]->getParameterName(k);
}

std::string ZefManager::getParameterValueText(int index)
{
    const auto [m, k] = parameterMap[static_cast<size_t>(index)];
    const int value = getParameter(index);
    int count = 0;
    const char* const* names = modules[m]->getParameterValueStringArray(k, count);
    if (names != nullptr && value >= 0 && value < count)
        return names[value];
    return std::to_string(value);
}

void ZefManager::setCurrentProgram(int program)
{
    if (program < 0 || program >= numPrograms)
        return;
    const bool announce = onMessageThread();
    currentProgram = program;
    const auto& record = programs.bank[static_cast<size_t>(program)];
    loadRecordParameters(record);
    setProgramNameFromField(program, record, announce);

    if (announce)
        callListeners([](ZefManagerListener& l) { l.programChanged(); });
    else
        programChangedCount.fetch_add(1);
}

ProgramRecord& ZefManager::nameFieldOwner(int program) noexcept
{
    return program == currentProgram ? programs.editBuffer : programs.bank[static_cast<size_t>(program)];
}

const ProgramRecord& ZefManager::nameFieldOwner(int program) const noexcept
{
    return program == currentProgram ? programs.editBuffer : programs.bank[static_cast<size_t>(program)];
}

void ZefManager::setProgramNameFromField(int program, const ProgramRecord& source, bool announce)
{
    // The field is not terminated when the name fills all ten bytes; copy it
    // into a terminated buffer on the stack (this also runs on the audio thread).
    char text[ProgramRecord::nameLength + 1] = {};
    std::memcpy(text, source.name.data(), ProgramRecord::nameLength);
    nameFieldOwner(program).setName(text);
    if (announce && program == currentProgram)
        callListeners([](ZefManagerListener& l) { l.programNameChanged(); });
}

void ZefManager::setProgramName(int program, const char* utf8)
{
    if (program < 0 || program >= numPrograms)
        return;
    nameFieldOwner(program).setName(utf8);
    if (program == currentProgram)
        callListeners([](ZefManagerListener& l) { l.programNameChanged(); });
}

std::string ZefManager::getProgramName(int program) const
{
    if (program < 0 || program >= numPrograms)
        return {};
    return nameFieldOwner(program).getName();
}

void ZefManager::storeProgram(int program)
{
    if (memoryProtect || program < 0 || program >= numPrograms)
        return;
    programs.bank[static_cast<size_t>(program)] = programs.editBuffer;
    callListeners([program](ZefManagerListener& l) { l.programStored(program); });
}

void ZefManager::swapPrograms(int a, int b)
{
    if (a < 0 || a >= numPrograms || b < 0 || b >= numPrograms)
        return;
    const bool announce = onMessageThread();
    auto& slotA = programs.bank[static_cast<size_t>(a)];
    auto& slotB = programs.bank[static_cast<size_t>(b)];
    // The edit buffer serves as scratch space: unstored edits are discarded.
    programs.editBuffer = slotB;
    slotB = slotA;
    slotA = programs.editBuffer;

    currentProgram = b;
    loadRecordParameters(slotB);
    setProgramNameFromField(b, slotB, announce);

    if (announce)
    {
        callListeners([](ZefManagerListener& l) { l.programChanged(); });
        callListeners(
            [a, b](ZefManagerListener& l)
            {
                l.programSlotChanged(a);
                l.programSlotChanged(b);
            });
    }
    else
    {
        programChangedCount.fetch_add(1);
        programSlotChanged[static_cast<size_t>(a)].store(1);
        programSlotChanged[static_cast<size_t>(b)].store(1);
    }
}

void ZefManager::selectParameter(int index)
{
    if (index < 0)
        return;
    selectedParameter = index;
    selectedGlobal = -1;
    callListeners(
        [index](ZefManagerListener& l)
        {
            l.selectedParameterChanged(index);
            l.selectedGlobalParameterChanged(-1);
        });
}

void ZefManager::selectGlobalParameter(int index)
{
    selectedGlobal = index;
    if (index >= 0)
        selectedParameter = -1;
    const int global = selectedGlobal, parameter = selectedParameter;
    callListeners(
        [global, parameter](ZefManagerListener& l)
        {
            l.selectedGlobalParameterChanged(global);
            l.selectedParameterChanged(parameter);
        });
}

void ZefManager::addListener(ZefManagerListener* listener)
{
    listeners.push_back(listener);
}

void ZefManager::removeListener(ZefManagerListener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void ZefManager::spinLock(std::atomic<std::uint8_t>& flag) noexcept
{
    while (flag.exchange(1, std::memory_order_acquire) != 0)
        std::this_thread::yield();
}

void ZefManager::deliverPendingChanges()
{
    std::array<bool, numParameters> parameters{};
    std::array<bool, numGlobals> globalFlags{};
    std::array<bool, numPrograms> slots{};

    spinLock(flagsLock);
    for (size_t i = 0; i < parameters.size(); ++i)
        parameters[i] = parameterChanged[i].exchange(0) != 0;
    for (size_t j = 0; j < globalFlags.size(); ++j)
        globalFlags[j] = globalChanged[j].exchange(0) != 0;
    for (size_t p = 0; p < slots.size(); ++p)
        slots[p] = programSlotChanged[p].exchange(0) != 0;
    const int programChanges = programChangedCount.exchange(0);
    spinUnlock(flagsLock);

    for (int i = 0; i < numParameters; ++i)
    {
        if (!parameters[static_cast<size_t>(i)])
            continue;
        spinLock(notifyLock);
        callListeners([i](ZefManagerListener& l) { l.parameterChanged(i); });
        spinUnlock(notifyLock);
    }
    for (int j = 0; j < numGlobals; ++j)
        if (globalFlags[static_cast<size_t>(j)])
            callListeners([this, j](ZefManagerListener& l)
                          { l.globalParameterChanged(j, globals[static_cast<size_t>(j)]); });
    for (int p = 0; p < numPrograms; ++p)
        if (slots[static_cast<size_t>(p)])
            callListeners([p](ZefManagerListener& l) { l.programSlotChanged(p); });
    if (programChanges != 0)
        callListeners([](ZefManagerListener& l) { l.programChanged(); });
    callListeners([](ZefManagerListener& l) { l.changeBatchFinished(); });
}

// --- globals -----------------------------------------------------------------------------------

void ZefManager::setGlobalParameter(int index, float value)
{
    if (index < 0 || index >= numGlobals)
        return;
    value = ZefGlobals::validated(index, value);
    globals[static_cast<size_t>(index)] = value;
    core->changedFlag.store(1);
    submit({ModuleEdit::Kind::global, index, value});

    if (onMessageThread())
        callListeners([index, value](ZefManagerListener& l) { l.globalParameterChanged(index, value); });
    else
        globalChanged[static_cast<size_t>(index)].store(1, std::memory_order_release);
}

void ZefManager::submit(const ModuleEdit& edit)
{
    moduleEdits.submit(edit, [this](const ModuleEdit& e) { applyModuleEdit(e); });
}

void ZefManager::applyModuleEdit(const ModuleEdit& edit) noexcept
{
    if (edit.kind == ModuleEdit::Kind::parameter)
    {
        const auto [m, k] = parameterMap[static_cast<size_t>(edit.index)];
        modules[m]->setParameter(k, static_cast<int>(edit.value), 0);
    }
    else
    {
        applyGlobal(edit.index, edit.value);
    }
}

void ZefManager::setBypass(int module, float value)
{
    // Modules 1 to 4 (exciter, doubling, delay, reverb) are the bypassable effects.
    static_cast<ZefEffect&>(*modules[static_cast<size_t>(module)]).setBypassed(value != 0.0f);
}

void ZefManager::applyGlobal(int index, float v)
{
    using namespace ZefGlobals;
    ZefCore& voice = *core;
    switch (index)
    {
        case outputLevel:
            masterEQ->setMasterLevel(v);
            break;
        case tuningA4:
            voice.tuningHz = v;
            voice.tuningRatio = v / 440.0f;
            voice.incrementTuningRatio = voice.tuningRatio;
            for (auto& pcmVoice : voice.pcmVoices)
                pcmVoice.tuningRatio = voice.tuningRatio;
            if (voice.soundFontOsc != nullptr)
                voice.soundFontOsc->setTuningRatio(voice.tuningRatio);
            break;
        case breathController:
            voice.breathControllerNumber = static_cast<std::uint8_t>(v);
            break;
        case glideController:
            voice.glideControllerNumber = static_cast<std::uint8_t>(v);
            break;
        case vibratoController:
            voice.vibratoControllerNumber = static_cast<std::uint8_t>(v);
            break;
        case ZefGlobals::receiveProgramChange:
            receiveProgramChange.store(v != 0.0f);
            break;
        case breathSmoothingType:
            voice.globalSmoothingType.exchange(static_cast<int>(v));
            break;
        case breathSmoothingTime:
            voice.setGlobalBreathSmoothing(v);
            break;
        case testAllpassFrequency:
            voice.filter.setAllpassFrequency(v);
            break;
        case testAllpassResonance:
            voice.filter.feedback = v;
            break;
        case testAllpassGain:
            voice.filter.allpassGain = decibelsToGain(v);
            break;
        case testBandpassFrequency:
            voice.filter.bandPassFreq = v;
            voice.filter.calcBpfCoefficients();
            break;
        case testBandpassBandwidth:
            voice.filter.bandPassWidth = v;
            voice.filter.calcBpfCoefficients();
            break;
        case testBandpassGain:
            voice.filter.bandPassGain = decibelsToGain(v);
            break;
        case globalTranspose:
            voice.globalTranspose = std::trunc(v);
            break;
        case bypassExciter:
        case bypassDoubling:
        case bypassDelay:
        case bypassReverb:
            setBypass(chainExciter + (index - bypassExciter), v);
            break;
        case vibratoReturnSpeed:
            voice.vibratoReturnSpeed = std::clamp(v, 0.1f, 10.0f);
            voice.calcVibHpf(voice.sampleRate);
            break;
        case vibratoSmoothingTime:
            voice.vibratoSmoothingTime = std::clamp(v / 1000.0f, 0.0001f, 1.0f);
            voice.calcVibHpf(voice.sampleRate);
            break;
        case pitchBendAsVibrato:
            voice.vibratoWeight = v == 0.0f ? 1.0f : 0.0f;
            break;
        case vibratoDepth:
            voice.vibratoDepth = v * 0.03f;
            break;
        case glideAmount:
            voice.glideAmount = v / 100.0f;
            break;
        case accuracy:
        {
            const int setting = static_cast<int>(v);
            voice.requestedOversampling.store(setting == 1 ? 16 : setting == 2 ? 64 : 4);
            voice.changedFlag.store(1);
            break;
        }
        case analogDrift:
            analogTarget = v;
            analogChanged.store(true);
            break;
        case noiseLevel:
        {
            const float level = v < 0.0f ? 0.0f : std::min(v, 100.0f) / 100.0f;
            noiseLoop.gain = level * level;
            break;
        }
        case breathCurve:
            voice.breathCurve = std::clamp(v, -100.0f, 100.0f);
            voice.changedFlag.store(1);
            break;
        default: // knob drag mode and the reserved globals change nothing in the sound
            break;
    }
}

// --- records -----------------------------------------------------------------------------------

namespace
{
int chunkVersion(const std::uint8_t* chunk)
{
    return programVersion(chunk[4], chunk[5], chunk[6]);
}
} // namespace

void ZefManager::applyProgramRecord(const std::uint8_t* chunk, size_t size)
{
    if (chunk == nullptr || size < static_cast<size_t>(programChunkSize))
        return;
    constexpr int headerSize = 10;
    const int length = (chunk[8] << 8) | chunk[9];
    if (std::memcmp(chunk, "VLMP", 4) != 0 || length != ProgramRecord::size)
        return;

    ProgramRecord record;
    std::memcpy(record.bytes(), chunk + headerSize, ProgramRecord::size);
    if (chunkVersion(chunk) < firstCurrentProgramVersion)
        convertLegacyProgram(record.bytes());

    loadRecordParameters(record);
    programs.editBuffer.name = record.name;
    programs.editBuffer.terminator = 0;
    callListeners([](ZefManagerListener& l) { l.programNameChanged(); });
}

void ZefManager::applyGlobalRecord(const std::uint8_t* chunk, size_t size)
{
    if (chunk == nullptr || size < 10 || std::memcmp(chunk, "VLMG", 4) != 0)
        return;
    const int count = chunkVersion(chunk) >= firstThirtyOneGlobalsVersion ? numGlobals : numGlobals - 1;
    if (size < static_cast<size_t>(10 + 2 * count))
        return;
    for (int i = 0; i < count; ++i)
    {
        const auto raw = static_cast<std::int16_t>((chunk[10 + 2 * i] << 8) | chunk[11 + 2 * i]);
        setGlobalParameter(i, ZefGlobals::fromTransport(i, raw)); // out of range: the default
    }
    if (count < numGlobals)
        setGlobalParameter(ZefGlobals::breathCurve, 0.0f);
}

std::array<std::uint8_t, ZefManager::programChunkSize> ZefManager::createProgramChunk() const
{
    std::array<std::uint8_t, programChunkSize> chunk{'V', 'L', 'M', 'P', 1, 0, 27, 0, 0, ProgramRecord::size};
    std::memcpy(chunk.data() + 10, programs.editBuffer.bytes(), ProgramRecord::size);
    return chunk;
}

std::array<std::uint8_t, ZefManager::globalChunkSize> ZefManager::createGlobalChunk() const
{
    std::array<std::uint8_t, globalChunkSize> chunk{'V', 'L', 'M', 'G', 1, 0, 35, 0, 0, 2 * numGlobals};
    for (int i = 0; i < numGlobals; ++i)
    {
        const auto raw =
            static_cast<std::uint16_t>(ZefGlobals::toTransport(i, globals[static_cast<size_t>(i)]));
        chunk[static_cast<size_t>(10 + 2 * i)] = static_cast<std::uint8_t>(raw >> 8);
        chunk[static_cast<size_t>(11 + 2 * i)] = static_cast<std::uint8_t>(raw & 0xFF);
    }
    return chunk;
}
