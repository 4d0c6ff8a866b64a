#include "engine/ZefManager.h"

#include "engine/effects/ZefDelay.h"
#include "engine/effects/ZefDoubling.h"
#include "engine/effects/ZefEffect.h"
#include "engine/effects/ZefExciter.h"
#include "engine/effects/ZefMasterEQ.h"
#include "engine/effects/ZefVerb.h"
#include "engine/output/ZefNoiseRecording.h"
#include "engine/voice/ZefCore.h"
#include "engine/voice/ZefSoundFontOsc.h"
#include "engine/ZefFactoryPrograms.h"
#include "engine/ZefLegacyProgram.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace
{
constexpr int chainCore = 0;
constexpr int chainExciter = 1;

bool isProgramNumber(int program) noexcept
{
    return program >= 0 && program < ZefManager::numPrograms;
}

/** The target record with the name of source's name field, as setName stores
    it (the field is not terminated when the name fills all ten bytes). */
ProgramRecord withNameOf(ProgramRecord target, const ProgramRecord& source) noexcept
{
    char text[ProgramRecord::nameLength + 1] = {};
    std::memcpy(text, source.name.data(), ProgramRecord::nameLength);
    target.setName(text);
    return target;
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
    {
        const ZefProgramStore::WriteLock lock(programs);
        for (int p = 0; p < numPrograms; ++p)
        {
            ProgramRecord record = factoryProgram(p < numFactoryPrograms ? p : 0);
            convertLegacyProgram(record.bytes());
            programs.write(p, record);
        }
        programs.write(ZefProgramStore::editBuffer, programs.read(0));
    }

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

    // The descriptions are read from the blocks once, here, so that no
    // thread ever has to ask a block for them.
    for (int i = 0; i < numParameters; ++i)
    {
        const auto [m, k] = parameterMap[static_cast<size_t>(i)];
        ZefFX& module = *modules[m];
        auto& description = parameterDescriptions[static_cast<size_t>(i)];
        description.name = module.getParameterName(k);
        description.minimum = module.getParameterMin(k);
        description.maximum = module.getParameterMax(k);
        description.defaultValue = module.getParameterDefault(k);
        description.valueNames = module.getParameterValueStringArray(k, description.numValueNames);
    }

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

void ZefManager::setSampleRate(double hostRate)
{
    double rate = hostRate;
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

    // The noise loop is read once per output sample, so it follows the host's
    // own rate, outside the limits of the blocks too.
    if (hostRate != noiseLoop.preparedRate || noiseLoop.isEmpty())
        prepareNoiseLoop(hostRate);
}

void ZefManager::prepareNoiseLoop(double rate)
{
    noiseLoop.clear();
    if (!(rate > 0.0) || !std::isfinite(rate))
        return; // tried again at the next set-up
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

    // A program change that found the programs being written comes first.
    if (pendingProgram >= 0)
        applyPendingProgram();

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

    voice.publishScopes();
    voice.publishLiveValues();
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

// --- threads ----------------------------------------------------------------------------------

bool ZefManager::announcesAtOnce() const
{
    // The audio thread asks first: it must never call listeners, and the
    // framework's message-thread test takes a lock.
    return !isAudioThread() && juce::MessageManager::existsAndIsCurrentThread();
}

// --- program parameters -----------------------------------------------------------------------

void ZefManager::setParameter(int index, int value)
{
    if (index < 0 || index >= numParameters)
        return;
    // Limited before it is stored, so that the edit buffer holds what plays.
    const int limited = limitToRange(index, value);
    programs.writeParameter(index, static_cast<std::int8_t>(limited));
    if (isAudioThread() && pendingProgram >= 0)
        writtenAfterPendingProgram.set(static_cast<size_t>(index));
    submit({ModuleEdit::Kind::parameter, 0, 0, 0, index, static_cast<float>(limited)});
    parameterChanged[static_cast<size_t>(index)].store(1, std::memory_order_release);
}

int ZefManager::getParameter(int index) const noexcept
{
    if (index < 0 || index >= numParameters)
        return 0;
    // The edit buffer holds what every thread last wrote; its block holds the
    // same value, limited the same way, once the edit has reached it.
    return limitToRange(index, programs.readParameter(index));
}

int ZefManager::limitToRange(int index, int value) const noexcept
{
    const auto& description = parameterDescriptions[static_cast<size_t>(index)];
    return std::clamp(value, description.minimum, description.maximum);
}

const char* ZefManager::getParameterName(int index) const noexcept
{
    if (index < 0 || index >= numParameters)
        return "";
    return parameterDescriptions[static_cast<size_t>(index)].name;
}

std::string ZefManager::getParameterValueText(int index) const
{
    if (index < 0 || index >= numParameters)
        return {};
    return parameterDescriptions[static_cast<size_t>(index)].textFor(getParameter(index));
}

// --- programs ---------------------------------------------------------------------------------

void ZefManager::writeEditBufferLocked(const ProgramRecord& edit, const std::bitset<numParameters>* keep)
{
    programs.write(ZefProgramStore::editBuffer, edit);
    for (int i = 0; i < numParameters; ++i)
    {
        if (keep != nullptr && keep->test(static_cast<size_t>(i)))
            continue;
        submit({ModuleEdit::Kind::parameter, 0, 0, 0, i,
                static_cast<float>(edit.parameters[static_cast<size_t>(i)])});
        parameterChanged[static_cast<size_t>(i)].store(1, std::memory_order_release);
    }
}

void ZefManager::loadProgramLocked(int program, const std::bitset<numParameters>* keep)
{
    const ProgramRecord stored = programs.read(program);
    ProgramRecord edit = programs.read(ZefProgramStore::editBuffer);
    for (size_t i = 0; i < static_cast<size_t>(numParameters); ++i)
        if (keep == nullptr || !keep->test(i))
            edit.parameters[i] = stored.parameters[i];
    currentProgram.store(program, std::memory_order_release);
    writeEditBufferLocked(withNameOf(edit, stored), keep);
}

void ZefManager::setCurrentProgram(int program)
{
    if (!isProgramNumber(program))
        return;
    programLoadsStarted.fetch_add(1, std::memory_order_acq_rel);
    if (isAudioThread())
    {
        changeProgramOnAudioThread(program);
        return;
    }

    const bool atOnce = announcesAtOnce();
    {
        const ZefProgramStore::WriteLock lock(programs);
        loadProgramLocked(program);
    }
    if (atOnce)
    {
        callListeners([](ZefManagerListener& l) { l.programNameChanged(); });
        callListeners([](ZefManagerListener& l) { l.programChanged(); });
    }
    else
    {
        programChangedCount.fetch_add(1);
    }
}

void ZefManager::changeProgramOnAudioThread(int program) noexcept
{
    // The load needs the programs and the blocks together: it takes the
    // blocks as a render does (applying what other threads queued before),
    // so all of it lands at once and after every earlier edit.
    if (programs.tryLock())
    {
        if (moduleEdits.beginRealtime([this](const ModuleEdit& edit) { applyModuleEdit(edit); }))
        {
            pendingProgram = -1;
            loadProgramLocked(program);
            moduleEdits.endRealtime();
            programs.unlock();
            programChangedCount.fetch_add(1);
            return;
        }
        programs.unlock();
    }
    // Another thread writes programs (or holds the blocks) just now: keep the
    // request for the next block start rather than wait.
    pendingProgram = program;
    pendingProgramLoads = programLoadsStarted.load(std::memory_order_acquire);
    writtenAfterPendingProgram.reset();
}

void ZefManager::applyPendingProgram() noexcept
{
    if (programLoadsStarted.load(std::memory_order_acquire) != pendingProgramLoads)
    {
        pendingProgram = -1; // a load asked for later has replaced it
        return;
    }
    if (!programs.tryLock())
        return;
    // The parameters the audio thread wrote after asking keep their values,
    // as if the load had come first.
    loadProgramLocked(pendingProgram, &writtenAfterPendingProgram);
    programs.unlock();
    pendingProgram = -1;
    programChangedCount.fetch_add(1);
}

void ZefManager::setProgramName(int program, const char* utf8)
{
    if (!isProgramNumber(program))
        return;
    const bool atOnce = announcesAtOnce();
    bool current = false;
    {
        const ZefProgramStore::WriteLock lock(programs);
        // The current program's name lives in the edit buffer.
        current = program == currentProgram.load(std::memory_order_relaxed);
        const int slot = current ? ZefProgramStore::editBuffer : program;
        ProgramRecord record = programs.read(slot);
        record.setName(utf8);
        programs.writeName(slot, record);
    }
    if (!current)
        return;
    if (atOnce)
        callListeners([](ZefManagerListener& l) { l.programNameChanged(); });
    else
        programNameFlag.store(1, std::memory_order_release);
}

std::string ZefManager::getProgramName(int program) const
{
    if (!isProgramNumber(program))
        return {};
    const bool current = program == currentProgram.load(std::memory_order_acquire);
    return programs.read(current ? ZefProgramStore::editBuffer : program).getName();
}

void ZefManager::storeProgram(int program)
{
    if (memoryProtect.load() || !isProgramNumber(program))
        return;
    const bool atOnce = announcesAtOnce();
    {
        const ZefProgramStore::WriteLock lock(programs);
        programs.write(program, programs.read(ZefProgramStore::editBuffer));
    }
    if (atOnce)
        callListeners([program](ZefManagerListener& l) { l.programStored(program); });
    else
        programStoredFlags[static_cast<size_t>(program)].store(1, std::memory_order_release);
}

void ZefManager::swapPrograms(int a, int b)
{
    if (!isProgramNumber(a) || !isProgramNumber(b))
        return;
    programLoadsStarted.fetch_add(1, std::memory_order_acq_rel);
    const bool atOnce = announcesAtOnce();
    {
        const ZefProgramStore::WriteLock lock(programs);
        const ProgramRecord formerA = programs.read(a), formerB = programs.read(b);
        programs.write(b, formerA);
        programs.write(a, formerB);
        // The edit buffer served as scratch space for the former b: unstored
        // edits are discarded; then b (the former a) is loaded over it.
        ProgramRecord edit = formerB;
        edit.parameters = formerA.parameters;
        currentProgram.store(b, std::memory_order_release);
        writeEditBufferLocked(withNameOf(edit, formerA), nullptr);
    }
    if (atOnce)
    {
        callListeners([](ZefManagerListener& l) { l.programNameChanged(); });
        callListeners([](ZefManagerListener& l) { l.programChanged(); });
    }
    else
    {
        programChangedCount.fetch_add(1);
    }
    announceSlots({a, b}, atOnce);
}

ProgramRecord ZefManager::getEditBuffer() const noexcept
{
    return programs.read(ZefProgramStore::editBuffer);
}

ProgramRecord ZefManager::getProgram(int program) const noexcept
{
    return isProgramNumber(program) ? programs.read(program) : ProgramRecord{};
}

ZefManager::Bank ZefManager::getBank() const noexcept
{
    Bank bank;
    for (int p = 0; p < numPrograms; ++p)
        bank[static_cast<size_t>(p)] = programs.read(p);
    return bank;
}

void ZefManager::setProgram(int program, const ProgramRecord& record)
{
    if (!isProgramNumber(program))
        return;
    const bool atOnce = announcesAtOnce();
    {
        const ZefProgramStore::WriteLock lock(programs);
        programs.write(program, record);
    }
    announceSlots({program}, atOnce);
}

void ZefManager::setBank(const Bank& records)
{
    const bool atOnce = announcesAtOnce();
    for (int p = 0; p < numPrograms; ++p)
    {
        // Slot by slot, so that a program change on the audio thread never
        // waits long behind a whole bank.
        const ZefProgramStore::WriteLock lock(programs);
        programs.write(p, records[static_cast<size_t>(p)]);
    }
    for (int p = 0; p < numPrograms; ++p)
        announceSlots({p}, atOnce);
}

void ZefManager::announceSlots(std::initializer_list<int> slots, bool atOnce)
{
    if (atOnce)
    {
        callListeners(
            [slots](ZefManagerListener& l)
            {
                for (int p : slots)
                    l.programSlotChanged(p);
            });
        return;
    }
    for (int p : slots)
        programSlotChanged[static_cast<size_t>(p)].store(1, std::memory_order_release);
}

// --- selection --------------------------------------------------------------------------------

void ZefManager::selectParameter(int index)
{
    // -1 clears the selection of a parameter (a view opening a page does,
    // together with selectGlobalParameter(-1)); a selected global stays.
    const int parameter = std::max(index, -1);
    selectedParameter.store(parameter);
    if (parameter >= 0)
        selectedGlobal.store(-1);
    if (!announcesAtOnce())
    {
        selectionFlag.store(1, std::memory_order_release);
        return;
    }
    const int global = selectedGlobal.load();
    callListeners(
        [parameter, global](ZefManagerListener& l)
        {
            l.selectedParameterChanged(parameter);
            l.selectedGlobalParameterChanged(global);
        });
}

void ZefManager::selectGlobalParameter(int index)
{
    selectedGlobal.store(index);
    if (index >= 0)
        selectedParameter.store(-1);
    if (!announcesAtOnce())
    {
        selectionFlag.store(1, std::memory_order_release);
        return;
    }
    const int global = index, parameter = selectedParameter.load();
    callListeners(
        [global, parameter](ZefManagerListener& l)
        {
            l.selectedGlobalParameterChanged(global);
            l.selectedParameterChanged(parameter);
        });
}

// --- change pump ------------------------------------------------------------------------------

void ZefManager::spinLock(std::atomic<std::uint8_t>& flag) noexcept
{
    while (flag.exchange(1, std::memory_order_acquire) != 0)
        std::this_thread::yield();
}

void ZefManager::deliverPendingChanges()
{
    jassert(!isAudioThread());
    std::array<bool, numParameters> parameters{};
    std::array<bool, numGlobals> globalFlags{};
    std::array<bool, numPrograms> slots{}, stored{};

    spinLock(flagsLock);
    for (size_t i = 0; i < parameters.size(); ++i)
        parameters[i] = parameterChanged[i].exchange(0) != 0;
    for (size_t j = 0; j < globalFlags.size(); ++j)
        globalFlags[j] = globalChanged[j].exchange(0) != 0;
    for (size_t p = 0; p < slots.size(); ++p)
    {
        slots[p] = programSlotChanged[p].exchange(0) != 0;
        stored[p] = programStoredFlags[p].exchange(0) != 0;
    }
    const int programChanges = programChangedCount.exchange(0);
    const bool nameChanged = programNameFlag.exchange(0) != 0;
    const bool selectionChanged = selectionFlag.exchange(0) != 0;
    spinUnlock(flagsLock);

    for (int i = 0; i < numParameters; ++i)
    {
        if (!parameters[static_cast<size_t>(i)])
            continue;
        spinLock(notifyLock);
        callListeners([i](ZefManagerListener& l) { l.parameterChanged(i); });
        spinUnlock(notifyLock);
    }
    if (selectionChanged)
    {
        const int parameter = selectedParameter.load(), global = selectedGlobal.load();
        callListeners(
            [parameter, global](ZefManagerListener& l)
            {
                l.selectedParameterChanged(parameter);
                l.selectedGlobalParameterChanged(global);
            });
    }
    for (int j = 0; j < numGlobals; ++j)
        if (globalFlags[static_cast<size_t>(j)])
        {
            const float value = globals[static_cast<size_t>(j)];
            callListeners([j, value](ZefManagerListener& l) { l.globalParameterChanged(j, value); });
        }
    for (int p = 0; p < numPrograms; ++p)
        if (slots[static_cast<size_t>(p)])
            callListeners([p](ZefManagerListener& l) { l.programSlotChanged(p); });
    for (int p = 0; p < numPrograms; ++p)
        if (stored[static_cast<size_t>(p)])
            callListeners([p](ZefManagerListener& l) { l.programStored(p); });
    if (nameChanged)
        callListeners([](ZefManagerListener& l) { l.programNameChanged(); });
    if (programChanges != 0)
        callListeners([](ZefManagerListener& l) { l.programChanged(); });
    callListeners([](ZefManagerListener& l) { l.changeBatchFinished(); });
}

// --- globals ----------------------------------------------------------------------------------

void ZefManager::setGlobalParameter(int index, float value)
{
    if (index < 0 || index >= numGlobals)
        return;
    value = ZefGlobals::validated(index, value);
    globals[static_cast<size_t>(index)] = value;
    submit({ModuleEdit::Kind::global, 0, 0, 0, index, value});

    if (announcesAtOnce())
        callListeners([index, value](ZefManagerListener& l) { l.globalParameterChanged(index, value); });
    else
        globalChanged[static_cast<size_t>(index)].store(1, std::memory_order_release);
}

float ZefManager::getGlobalParameter(int index) const noexcept
{
    if (index < 0 || index >= numGlobals)
        return 0.0f;
    return globals[static_cast<size_t>(index)];
}

// --- MIDI and the views -----------------------------------------------------------------------

void ZefManager::midiIn(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    submit({ModuleEdit::Kind::midi, status, data1, data2, 0, 0.0f});
}

ZefLiveValues ZefManager::getLiveValues() const noexcept
{
    return core->getLiveValues();
}

const ZefCaptureBuffer& ZefManager::getScopeBuffer(int index) const noexcept
{
    return core->scopeBuffers[static_cast<size_t>(std::clamp(index, 0, ZefCore::numScopeBuffers - 1))];
}

// --- edits of the blocks ----------------------------------------------------------------------

void ZefManager::submit(const ModuleEdit& edit)
{
    moduleEdits.submit(edit, [this](const ModuleEdit& e) { applyModuleEdit(e); });
}

void ZefManager::applyModuleEdit(const ModuleEdit& edit) noexcept
{
    switch (edit.kind)
    {
        case ModuleEdit::Kind::parameter:
        {
            // The blocks apply what they are given unchecked: every value,
            // from a setter, a record or a program load, is limited here on
            // its way in. Parameter edits carry whole numbers of a byte's
            // range or already limited ones, which a float holds exactly.
            const auto [m, k] = parameterMap[static_cast<size_t>(edit.index)];
            modules[m]->setParameter(k, limitToRange(edit.index, static_cast<int>(edit.value)), 0);
            break;
        }
        case ModuleEdit::Kind::global:
            applyGlobal(edit.index, edit.value);
            break;
        case ModuleEdit::Kind::midi:
            for (auto& module : modules)
                module->midiIn(edit.status, edit.data1, edit.data2, 0);
            break;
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
    switch (index)
    {
        case outputLevel:
            masterEQ->setMasterLevel(v);
            break;
        case ZefGlobals::receiveProgramChange:
            receiveProgramChange.store(v != 0.0f);
            break;
        case bypassExciter:
        case bypassDoubling:
        case bypassDelay:
        case bypassReverb:
            setBypass(chainExciter + (index - bypassExciter), v);
            break;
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
        default: // the voice's, and those that change nothing in the sound
            break;
    }
    core->applyGlobal(index, v);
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

    jassert(!isAudioThread());
    programLoadsStarted.fetch_add(1, std::memory_order_acq_rel);
    const bool atOnce = announcesAtOnce();
    {
        const ZefProgramStore::WriteLock lock(programs);
        ProgramRecord edit = programs.read(ZefProgramStore::editBuffer);
        edit.parameters = record.parameters;
        edit.name = record.name;
        edit.terminator = 0;
        writeEditBufferLocked(edit, nullptr);
    }
    if (atOnce)
        callListeners([](ZefManagerListener& l) { l.programNameChanged(); });
    else
        programNameFlag.store(1, std::memory_order_release);
}

void ZefManager::loadEditBuffer(int program, const ProgramRecord& record)
{
    if (!isProgramNumber(program))
        return;
    jassert(!isAudioThread());
    programLoadsStarted.fetch_add(1, std::memory_order_acq_rel);
    const bool atOnce = announcesAtOnce();
    {
        const ZefProgramStore::WriteLock lock(programs);
        ProgramRecord edit = record;
        edit.terminator = 0;
        writeEditBufferLocked(edit, nullptr);
        currentProgram.store(program, std::memory_order_release);
    }
    if (atOnce)
        callListeners([](ZefManagerListener& l) { l.programNameChanged(); });
    else
        programNameFlag.store(1, std::memory_order_release);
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
    const ProgramRecord edit = getEditBuffer();
    std::memcpy(chunk.data() + 10, edit.bytes(), ProgramRecord::size);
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
