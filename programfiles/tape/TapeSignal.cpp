/*
 * Turns bytes into tone cycles and the cycles into samples, appended to the caller's buffer. The
 * caller owns the phase and must pass the same variable to successive calls, or the wave jumps
 * where they meet.
 */
#include "programfiles/tape/TapeSignal.h"

#include <algorithm>
#include <cmath>

namespace vlm::tape
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

void appendBit(std::vector<std::int16_t>& samples, double& phase, bool one)
{
    if (one)
        appendToneCycles(samples, phase, TapeSignal::highToneCycle, 2, TapeSignal::dataAmplitude);
    else
        appendToneCycles(samples, phase, TapeSignal::lowToneCycle, 1, TapeSignal::dataAmplitude);
}
} // namespace

void appendToneCycles(std::vector<std::int16_t>& samples, double& phase, int samplesPerCycle, int cycles,
                      double amplitude)
{
    if (samplesPerCycle <= 0 || cycles <= 0)
        return;

    const double step = twoPi / samplesPerCycle;
    const auto count = static_cast<long long>(samplesPerCycle) * cycles;
    for (long long i = 0; i < count; ++i)
    {
        // The sine is negated, so a cycle begun at phase 0 dips first and crosses zero upwards at
        // its middle.
        const double value = std::round(-amplitude * std::sin(phase)); // halves away from zero
        samples.push_back(static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0)));
        phase += step;
        if (phase >= twoPi)
            phase -= twoPi;
    }
}

void appendTapeByte(std::vector<std::int16_t>& samples, double& phase, std::uint8_t value)
{
    appendBit(samples, phase, false);
    // The lowest bit goes first: 0x05 is sent as 1, 0, 1, 0, 0, 0, 0, 0, between a 0 start bit and
    // the stop bits of 1.
    for (int bit = 0; bit < 8; ++bit)
        appendBit(samples, phase, ((value >> bit) & 1) != 0);
    for (int bit = 0; bit < TapeSignal::stopBits; ++bit)
        appendBit(samples, phase, true);
}
} // namespace vlm::tape
