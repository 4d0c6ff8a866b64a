/*
 * Plays SoundFont presets through a fixed set of voice blocks, each holding one note's matching
 * zones. noteOn() builds a new block, sets the sounding ones fading out and stores the new one in
 * a free slot or over the most faded one. render() advances the fades, sums the zone voices and
 * frees blocks that have finished. Both first call beginRead(), which clears the blocks when the
 * SoundFont has changed. The settings are atomics, but the blocks are plain data that setNote()
 * also touches, so these three calls must not overlap.
 */
#include "engine/voice/ZefSoundFontOsc.h"

#include "engine/dsp/ZefDspMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float defaultRate = 44100.0f;

// Bit 0 of the modes switches looping on. Here loopEnd is exclusive and may equal the frame count:
// a loop from 100 to 200 fits a sample of 200 frames.
bool loops(const vlm::SoundFont::Sample& sample, int sampleModes, int frames) noexcept
{
    return (sampleModes & 1) != 0 && sample.loopStart >= 0 && sample.loopStart < sample.loopEnd &&
           sample.loopEnd <= frames;
}

/** A position at or past the end of a loop, folded back into the loop. */
double wrapIntoLoop(const vlm::SoundFont::Sample& sample, double position) noexcept
{
    // Needs loopStart < loopEnd, which the callers establish through loops(). In a loop from 100
    // to 200, position 250 becomes 150.
    const double loopStart = sample.loopStart;
    return loopStart + std::fmod(position - loopStart, static_cast<double>(sample.loopEnd) - loopStart);
}

/** 2^octaves, the value of the engine's single-precision lookup, with the
    power of two built from its bits instead of a library call: it runs for
    every zone voice on every sample while the pitch moves. */
float transposition(float octaves) noexcept
{
    // Inside this range the biased exponent built below lies between 1 and 252, a normal float.
    // Anything else, NaN included, goes to the lookup.
    if (!(octaves > -126.0f && octaves < 126.0f))
        return ZefDspMath::exp2LookupF(octaves);
    // Rounding down keeps the fraction between 0 and 1 for negative values too: -0.5 splits into
    // -1 and 0.5, giving 1.414 x 0.5 = 0.707.
    const float whole = std::floor(octaves);
    const float t = (octaves - whole) * 1024.0f;
    const int i = static_cast<int>(t);
    const float mantissa = ZefDspMath::interpolate(ZefDspMath::tables.powerF, i, t - static_cast<float>(i));
    // A float with zero mantissa bits is a pure power of two, so shifting the biased exponent into
    // place yields 2^whole.
    const auto bits = static_cast<std::uint32_t>(static_cast<int>(whole) + 127) << 23;
    float power = 0.0f;
    std::memcpy(&power, &bits, sizeof power);
    return mantissa * power;
}

bool hasPcm(const vlm::SoundFont::Sample& sample) noexcept
{
    return sample.pcm != nullptr && sample.pcmCount > 0;
}
} // namespace

ZefSoundFontOsc::ZefSoundFontOsc()
{
    for (auto& block : blocks)
        resetBlock(block, 60.0f);
}

// noteOn() copies these values into the block it builds, so notes already sounding keep their own.
void ZefSoundFontOsc::setStartTimes(float start, float legatoStart, float legatoXfade) noexcept
{
    const auto clampMs = [](float ms) { return std::clamp(ms, 0.0f, 100.0f); };
    startMs = clampMs(start);
    legatoStartMs = clampMs(legatoStart);
    legatoXfadeMs = clampMs(legatoXfade);
}

// render() loads the ratio on each sample, and a zone voice recomputes its step once it sees a
// different one.
void ZefSoundFontOsc::setTuningRatio(float ratio) noexcept
{
    tuningRatio = ratio;
}

// The comparison is false for NaN as well, so the stored rate is greater than 0.
void ZefSoundFontOsc::setSampleRate(float rate) noexcept
{
    sampleRate = rate > 0.0f ? rate : defaultRate;
}

// Raises a flag and leaves the blocks alone; the next beginRead() clears them, in step with
// noteOn() and render().
void ZefSoundFontOsc::resetVoices()
{
    resetRequested.store(true);
}

const vlm::SoundFont* ZefSoundFontOsc::beginRead(const ReadScope& read) noexcept
{
    // The blocks are reset when asked to, and also whenever the SoundFont is
    // not the one they were set up from: a publication seen here before its
    // reset request must not play old zones on new samples.
    const vlm::SoundFont* soundFont = read.get();
    // The plain load keeps the costlier exchange out of the usual case. The exchange lowers the
    // flag, so one request causes one reset.
    const bool requested = resetRequested.load(std::memory_order_relaxed) && resetRequested.exchange(false);
    if (requested || soundFont != blocksSoundFont)
    {
        for (auto& block : blocks)
            resetBlock(block, 60.0f);
        currentBlock = 0;
        blocksSoundFont = soundFont;
    }
    return soundFont;
}

// Leaves the block at rest: inactive, without voices, and with a completed fade, so a caller has
// to set only what differs.
void ZefSoundFontOsc::resetBlock(VoiceBlock& block, float blockNote) noexcept
{
    block.voices.fill(ZoneVoice{});
    // setupNote selects the zones and playNote sets the pitch; they start equal and setNote()
    // later moves playNote alone.
    block.setupNote = block.playNote = blockNote;
    block.fadePosition = 1.0f;
    block.fadeIncrement = 0.0f;
    block.voiceCount = 0;
    block.gain = 1.0f;
    block.startOffsetMs = 0.0f;
    block.followsPitch = 1;
    block.active = 0;
}

void ZefSoundFontOsc::noteOn(float newNote, bool legato) noexcept
{
    const ReadScope read(*this);
    const vlm::SoundFont* soundFont = beginRead(read);
    if (soundFont == nullptr)
        return;

    // Built in a local so that a failed setup returns with the sounding blocks untouched.
    VoiceBlock fresh;
    resetBlock(fresh, newNote);
    fresh.voiceCount = -1;
    fresh.startOffsetMs = legato ? legatoStartMs.load() : startMs.load();
    fresh.followsPitch = 1;
    fresh.active = 1;

    if (!setupVoiceBlock(*soundFont, presetIndex.load(), fresh))
        return;

    // A new phrase fades in over 1 ms unless nothing was sounding.
    const float fadeMs = legato ? legatoXfadeMs.load() : 1.0f;
    // At 48000 Hz a fade of 1 ms takes 48 samples, a step of 1/48. The inner minimum of one sample
    // avoids dividing by 0 when the fade is 0 ms.
    const float increment = 1.0f / std::max(1.0f, fadeMs * 0.001f * sampleRate.load());

    bool anyActive = false;
    for (auto& block : blocks)
    {
        if (block.active == 0)
            continue;
        // A block on its way out keeps its last pitch, so setNote() bends only the new note. It
        // fades from where it stands, so one that was still fading in is gone sooner.
        block.followsPitch = 0;
        block.fadeIncrement = -increment;
        anyActive = true;
    }

    // The first free block, else the one furthest faded out.
    int chosen = -1;
    for (int i = 0; i < numBlocks && chosen < 0; ++i)
        if (blocks[static_cast<size_t>(i)].active == 0)
            chosen = i;
    if (chosen < 0)
    {
        chosen = 0;
        for (int i = 1; i < numBlocks; ++i)
            if (blocks[static_cast<size_t>(i)].fadePosition <
                blocks[static_cast<size_t>(chosen)].fadePosition)
                chosen = i;
    }

    // With nothing to cross-fade from, the block starts at full level and without a ramp.
    fresh.fadePosition = anyActive ? 0.0f : 1.0f;
    fresh.fadeIncrement = anyActive ? increment : 0.0f;

    blocks[static_cast<size_t>(chosen)] = fresh;
    currentBlock = chosen;
    note = newNote;
}

void ZefSoundFontOsc::setNote(float newNote) noexcept
{
    // Zones are not chosen again here: a glide beyond a zone's key range continues on the zones
    // picked at noteOn().
    note = newNote;
    auto& block = blocks[static_cast<size_t>(currentBlock)];
    if (block.active != 0 && block.followsPitch != 0)
        block.playNote = newNote;
}

float ZefSoundFontOsc::render() noexcept
{
    const ReadScope read(*this);
    const vlm::SoundFont* soundFont = beginRead(read);
    // While pending is set, the return comes before any fade or position advances, so the blocks
    // stand still.
    if (soundFont == nullptr || pending.load(std::memory_order_relaxed))
        return 0.0f;

    // Starts at zero, so a block skipped in the first pass is skipped in the second as well.
    std::array<float, numBlocks> fadeGains{};
    int counted = 0;
    float sumOfSquares = 0.0f;

    for (size_t i = 0; i < blocks.size(); ++i)
    {
        auto& block = blocks[i];
        if (block.active == 0)
            continue;

        if (block.fadeIncrement != 0.0f)
        {
            // The step must come before the tests: a new block starts at 0 and would otherwise be
            // switched off by the second one.
            block.fadePosition += block.fadeIncrement;
            if (block.fadePosition >= 1.0f)
            {
                block.fadePosition = 1.0f;
                block.fadeIncrement = 0.0f;
            }
            else if (block.fadePosition <= 0.0f)
            {
                block.fadePosition = 0.0f;
                block.fadeIncrement = 0.0f;
                block.active = 0;
                continue;
            }
        }

        // sin(pi/2 x position), exactly 1 once the fade is complete
        const float g =
            block.fadePosition >= 1.0f ? 1.0f : ZefDspMath::sinLookupF(0.25f * block.fadePosition);
        fadeGains[i] = g;
        if (g > 0.0f)
        {
            ++counted;
            sumOfSquares += g * g;
        }
    }

    // Equal-power cross-fade: overlapping blocks are lifted back to full power.
    float normalisation = 1.0f;
    // Two blocks at gain 0.5 have squares adding up to 0.5 and are lifted by 1.41. The lower bound
    // of 1 means that overlapping blocks are not turned down, and the upper one limits the lift
    // when both are nearly silent.
    if (counted >= 2 && sumOfSquares > 1e-6f)
        normalisation = std::clamp(1.0f / std::sqrt(sumOfSquares), 1.0f, 8.0f);

    const float outputRate = sampleRate.load(std::memory_order_relaxed);
    const float tuning = tuningRatio.load(std::memory_order_relaxed);
    const int preset = presetIndex.load(std::memory_order_relaxed);

    float total = 0.0f;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        auto& block = blocks[i];
        if (fadeGains[i] <= 0.0f || block.active == 0)
            continue;

        if (block.voiceCount < 0 && !setupVoiceBlock(*soundFont, preset, block))
            continue;
        if (block.voiceCount < 1)
        {
            block.active = 0;
            continue;
        }

        bool anyActive = false;
        float sum = 0.0f;
        for (int v = 0; v < block.voiceCount; ++v)
            sum += renderSoundFontVoice(soundFont->samples, block.voices[static_cast<size_t>(v)], anyActive,
                                        outputRate, tuning, block.playNote);
        // Once all its zone voices have run out, the block becomes a free slot for noteOn() even
        // if no fade was started.
        if (!anyActive)
            block.active = 0;

        total += fadeGains[i] * normalisation * (sum * block.gain);
    }
    return total;
}

// Works in two passes: the first copies the matching zones into voices, the second gives each
// playable voice its start position and gains. Returns false when the preset index is out of range
// or nothing can sound.
bool ZefSoundFontOsc::setupVoiceBlock(const vlm::SoundFont& soundFont, int presetIndex,
                                      VoiceBlock& block) noexcept
{
    if (presetIndex < 0 || static_cast<size_t>(presetIndex) >= soundFont.presets.size())
        return false;

    // Zones are chosen at full velocity whatever the note's velocity.
    const long key = std::clamp(std::lround(block.setupNote), 0L, 127L);
    constexpr int velocity = 127;

    int count = 0;
    for (const auto& zone : soundFont.presets[static_cast<size_t>(presetIndex)].zones)
    {
        // Matching zones beyond the limit are left out, in the preset's own order.
        if (count == maxZoneVoices)
            break;
        if (zone.keyLo > key || key > zone.keyHi || zone.velLo > velocity || velocity > zone.velHi)
            continue;

        auto& voice = block.voices[static_cast<size_t>(count++)];
        voice = ZoneVoice{};
        voice.sampleIndex = zone.sampleIndex;
        voice.rootKey = zone.rootKey;
        voice.coarseTune = zone.coarseTune;
        voice.fineTune = zone.fineTune;
        voice.scaleTuning = zone.scaleTuning;
        voice.fixedKey = zone.fixedKey;
        voice.pitchCorrection = zone.pitchCorrection;
        voice.attenuation = zone.attenuation;
        voice.pan = zone.pan;
        voice.sampleModes = zone.sampleModes;
        voice.sampleRate = zone.sampleRate > 0.0 ? static_cast<float>(zone.sampleRate) : defaultRate;
    }
    block.voiceCount = count;

    float gainSum = 0.0f;
    bool anyActive = false;
    for (int i = 0; i < count; ++i)
    {
        auto& voice = block.voices[static_cast<size_t>(i)];
        // A zone without a usable sample keeps its slot but is not activated and adds nothing to
        // gainSum.
        if (voice.sampleIndex < 0 || static_cast<size_t>(voice.sampleIndex) >= soundFont.samples.size())
            continue;
        const auto& sample = soundFont.samples[static_cast<size_t>(voice.sampleIndex)];
        if (!hasPcm(sample))
            continue;

        const int frames = sample.pcmCount;
        // Milliseconds to frames at the zone's own rate: 20 ms at 22050 Hz skips 441 frames.
        double start = static_cast<double>(block.startOffsetMs) * voice.sampleRate / 1000.0;
        if (start >= frames)
        {
            // Past the end: a looping sample starts inside its loop, a one-shot stays silent.
            if (!loops(sample, voice.sampleModes, frames))
                continue;
            start = wrapIntoLoop(sample, start);
        }
        voice.position = start;

        // Attenuation counts tenths of a decibel: 200 is 20 dB, a gain of 0.1.
        voice.attenuationGain = static_cast<float>(std::pow(10.0, -voice.attenuation / 200.0));

        // The two equal-power pan gains folded to mono: 0.707 at the centre, 0.5 at either side.
        const float p = std::clamp(static_cast<float>(voice.pan) * 0.002f, -1.0f, 1.0f);
        const float phase = (p + 1.0f) * 0.125f; // theta = (p + 1) pi / 4, in cycles
        // A quarter cycle further on, the sine is the cosine, which supplies the other side's
        // gain.
        voice.panGain = (ZefDspMath::sinLookupF(phase) + ZefDspMath::sinLookupF(phase + 0.25f)) * 0.5f;

        voice.active = 1;
        anyActive = true;
        gainSum += voice.attenuationGain * voice.panGain;
    }

    if (!anyActive)
    {
        block.voiceCount = 0;
        block.active = 0;
        return false;
    }
    // Scales the zones' gains to a sum of 0.5 however many are stacked: two at 0.707 add up to
    // 1.414 and get 0.354. A sum near 0 is left alone, as dividing by it would give a huge gain.
    block.gain = gainSum <= 0.0001f ? 1.0f : 0.5f / gainSum;
    return true;
}

float ZefSoundFontOsc::renderSoundFontVoice(const std::vector<vlm::SoundFont::Sample>& samples,
                                            ZoneVoice& voice, bool& anyActive, float outputRate,
                                            float tuningRatio, float note) noexcept
{
    if (voice.active == 0)
        return 0.0f;
    if (voice.sampleIndex < 0 || static_cast<size_t>(voice.sampleIndex) >= samples.size() ||
        !hasPcm(samples[static_cast<size_t>(voice.sampleIndex)]))
    {
        voice.active = 0;
        return 0.0f;
    }
    const auto& sample = samples[static_cast<size_t>(voice.sampleIndex)];

    if (outputRate <= 0.0f)
        outputRate = defaultRate;
    const float zoneRate = voice.sampleRate > 0.0f ? voice.sampleRate : defaultRate;

    // A fixed key of 0 or more replaces the played note, so the zone ignores setNote().
    float key = voice.fixedKey >= 0 ? static_cast<float>(voice.fixedKey) : note;
    key = std::min(key, 135.0f);
    if (!(key >= -48.0f)) // also catches a NaN note
        key = -48.0f;

    // The zone's own tuning does not change after setup, so these three values decide whether the
    // stored step still holds.
    if (key != voice.cachedKey || tuningRatio != voice.cachedTuning || outputRate != voice.cachedOutputRate)
    {
        // scaleTuning is in cents per key: key 67 on root key 60 at 100 gives 700 cents, about
        // 1.498 times the speed.
        const float cents = static_cast<float>(voice.pitchCorrection + voice.fineTune) +
                            (key - static_cast<float>(voice.rootKey)) * static_cast<float>(voice.scaleTuning);
        const float octaves = (cents / 100.0f + static_cast<float>(voice.coarseTune)) / 12.0f;
        float step = zoneRate * tuningRatio * transposition(octaves) / outputRate;
        // Bounds the step on both sides; the negated test below also turns a NaN into the minimum,
        // so the position moves forward by a finite amount.
        step = std::min(step, 128.0f);
        if (!(step >= 0.001f))
            step = 0.001f;
        voice.cachedKey = key;
        voice.cachedTuning = tuningRatio;
        voice.cachedOutputRate = outputRate;
        voice.cachedStep = step;
    }
    const float step = voice.cachedStep;

    const int frames = sample.pcmCount;
    const bool looping = loops(sample, voice.sampleModes, frames);

    double position = std::max(voice.position, 0.0);
    if (position >= frames)
    {
        if (!looping)
        {
            // Parked at the end and switched off, so later calls return early.
            voice.position = frames;
            voice.active = 0;
            return 0.0f;
        }
        position = wrapIntoLoop(sample, position);
    }

    const int i = std::clamp(static_cast<int>(position), 0, frames - 1);
    // While the sample loops, the frame after the loop's last one is its
    // first: interpolating towards the frame at loopEnd instead would tick
    // once per loop wherever the loop's ends do not meet seamlessly.
    const int j = looping && i + 1 == sample.loopEnd ? sample.loopStart : std::min(i + 1, frames - 1);
    const float a = sample.pcm[i];
    const float value = a + (static_cast<float>(sample.pcm[j]) - a) * static_cast<float>(position - i);

    // Wrapped straight after the step, since the check above looks at the end of the sample and a
    // loop may end sooner. The fold also copes with a step longer than the loop.
    voice.position = position + step;
    if (looping && voice.position >= sample.loopEnd)
        voice.position = wrapIntoLoop(sample, voice.position);

    // Set once a frame has been read, so a voice that plays its last frame still keeps its block
    // active for this sample.
    anyActive = true;
    // Brings the 16-bit range to -1 .. 1: a frame of 16384 counts as 0.5 before the gains.
    return value * voice.attenuationGain * voice.panGain / 32768.0f;
}
