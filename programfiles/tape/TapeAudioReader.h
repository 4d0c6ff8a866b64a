#pragma once

#include "programfiles/tape/TapeAudioSink.h"
#include "programfiles/tape/TapeJobControl.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace vlm::tape
{
/** One channel of 16-bit samples, held whole. */
struct TapeAudio
{
    std::vector<std::int16_t> samples;
    int sampleRate = 0;
};

/** Reads an audio file from a stream as mono 16-bit samples, handed to the
    sink block by block as they are decoded: however long the audio or large
    the file, the read itself holds one block. The stream is read from its
    start and must know its length and go to any position in it (a file's
    stream, or one over memory): the readers go back in it. RIFF/WAVE data
    goes through parseWavPcm16 alone; anything else through the WAV, AIFF,
    FLAC and Ogg Vorbis readers, the first that accepts it, with two
    channels mixed to one. Audio longer than 20 minutes is refused before
    its samples are read (a tape dump lasts under two minutes), with the
    error "audio longer than 20 minutes" whatever its format. Other failures
    return false with one of the errors "unsupported audio format" or
    "could not read audio data" (also when a read fails, or the file is cut
    short or replaced while it is read), or one of parseWavPcm16's. The
    control's cancel flag is read before every block of 32768 frames (the
    error is then "cancelled"); its progress hears the share of frames
    read. */
bool readTapeAudio(juce::InputStream& in, TapeAudioSink& sink, juce::String& error,
                   const TapeJobControl& control = {});

/** The same for a file held in memory. */
bool readTapeAudio(const void* data, size_t size, TapeAudioSink& sink, juce::String& error,
                   const TapeJobControl& control = {});

/** The same, keeping every sample. */
bool readTapeAudio(const void* data, size_t size, TapeAudio& audio, juce::String& error,
                   const TapeJobControl& control = {});

/** Reads a RIFF/WAVE file of 16-bit PCM, mono or stereo (mixed to one channel),
    of at least 8000 Hz and half a second. Chunks are walked in 64-bit
    arithmetic and nothing past the end of the data is read. On failure returns
    false with the reason: "WAV too small", "invalid fmt chunk", "WAV missing
    data chunk", "only PCM WAV is supported", "only 16-bit PCM WAV is
    supported", "only mono or stereo WAV is supported", "sample rate too low
    for FSK decode", "WAV too short for a full tape dump" or "audio longer
    than 20 minutes" (the bound readTapeAudio holds for every format, taken
    from the data chunk's size before anything is allocated). The sink and the
    control as for readTapeAudio. */
bool parseWavPcm16(const void* data, size_t size, TapeAudioSink& sink, juce::String& error,
                   const TapeJobControl& control = {});

/** The same, keeping every sample. */
bool parseWavPcm16(const void* data, size_t size, TapeAudio& audio, juce::String& error,
                   const TapeJobControl& control = {});
} // namespace vlm::tape
