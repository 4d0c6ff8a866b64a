#pragma once

#include <cstddef>
#include <cstdint>

namespace vlm::tape
{
/** Where the tape audio reader puts what it reads: the audio's rate and
    length first, then its samples block by block, so that a long recording
    never has to be held whole. */
class TapeAudioSink
{
public:
    virtual ~TapeAudioSink() = default;

    /** Once, before any sample: the rate and how many frames will follow. */
    virtual void beginAudio(int sampleRate, std::size_t frames) = 0;

    /** The next block of samples, one channel of 16 bits. */
    virtual void addSamples(const std::int16_t* samples, std::size_t count) = 0;
};
} // namespace vlm::tape
