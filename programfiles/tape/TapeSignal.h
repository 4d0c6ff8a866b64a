#pragma once

#include <cstdint>
#include <vector>

namespace vlm::tape
{
/** The audio signal of an RER2000 tape dump at 44100 samples per second.

    Two tones carry the bits: a 1 is two cycles of the high tone (22 samples
    each), a 0 one cycle of the low tone (44 samples), so every bit lasts 44
    samples. A byte goes out as a frame: a start bit 0, the eight data bits
    from the least significant up, and eight stop bits 1. The recording is a
    leader of the high tone, the bank image, a trailer of 0x55 frames and a
    tail of the high tone. */
namespace TapeSignal
{
constexpr int sampleRate = 44100;
constexpr int highToneCycle = 22;
constexpr int lowToneCycle = 44;
constexpr int bitLength = 44;
constexpr int stopBits = 8;
constexpr int frameBits = 1 + 8 + stopBits;
constexpr int frameLength = frameBits * bitLength;

constexpr int leaderCycles = 18000;
constexpr int trailerBytes = 64;
constexpr std::uint8_t trailerValue = 0x55;
constexpr int tailCycles = 1000;

/** Peak sample values: the tones between the data are quieter than the data. */
constexpr double toneAmplitude = 14000.0;
constexpr double dataAmplitude = 26000.0;
} // namespace TapeSignal

/** Appends cycles × samplesPerCycle samples of one tone. Each sample is the
    nearest integer to −amplitude × sin(phase), then the phase moves on by one
    sample and wraps at 2π: every tone continues the phase where the previous
    one stopped, and each cycle starts with its negative half-wave. */
void appendToneCycles(std::vector<std::int16_t>& samples, double& phase, int samplesPerCycle, int cycles,
                      double amplitude);

/** Appends one byte frame at the data amplitude. */
void appendTapeByte(std::vector<std::int16_t>& samples, double& phase, std::uint8_t value);
} // namespace vlm::tape
