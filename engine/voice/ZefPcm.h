#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/** One sampled wave, read from an in-memory RIFF/WAVE image (16-bit mono PCM
    with an optional "smpl" loop). A malformed or truncated image leaves the
    wave empty (length 0, no samples); nothing outside the image is read. */
class ZefPcm
{
public:
    /** Reads the image; imageSize bounds every read. */
    ZefPcm(const std::uint8_t* image, std::size_t imageSize, float fadeIn, float fadeOut);

    /** For an image whose extent is given by its own RIFF header: the caller
        guarantees that 8 + the RIFF size bytes are readable. */
    ZefPcm(const std::uint8_t* image, float fadeIn, float fadeOut);

    ZefPcm(const ZefPcm&) = delete;
    ZefPcm& operator=(const ZefPcm&) = delete;

    /** True when the wave has a loop (loopStart < loopEnd, both inside). */
    bool isLooped() const noexcept { return loopStart < loopEnd; }

    /** Signed 16-bit samples (a copy of the image's data, so that the image
        may be anywhere in memory); null when empty. */
    const std::int16_t* samples = nullptr;
    float waveSampleRate = 44100.0f;
    /** MIDI note at which the wave plays at its own rate. */
    int rootKey = 60;
    int length = 0;
    /** First and last sample of the loop, inclusive. */
    int loopStart = 0;
    int loopEnd = 0;
    /** Seconds. */
    float fadeIn;
    float fadeOut;

private:
    void read(const std::uint8_t* image, std::size_t imageSize);

    std::vector<std::int16_t> storage;
};
