#pragma once

#include "programfiles/tape/TapeByteFramer.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vlm::tape
{
/** One polarity of a tape signal read block by block: its rising zero
    crossings, their periods, and the bytes framed from them.

    Decoding starts at the first start bit after a leader of at least 30
    cycles; when that start lies past the first period, the scan also frames
    from the first period and keeps that result only when it scores strictly
    higher. A short leader otherwise lets a data byte such as 0xFE pass for
    the leader's end, and the beginning of the image would be lost. What the
    scan holds does not grow with the signal's length. */
class TapeFskScan
{
public:
    /** threshold: the period in seconds between the tones; stopBits: 1 or 2;
        inverted: the samples are negated first. */
    TapeFskScan(int sampleRate, double threshold, int stopBits, bool inverted);

    /** The next samples of the signal. */
    void addSamples(const std::int16_t* samples, std::size_t count);

    /** The best decode of the signal so far (not found when it has fewer than
        100 rising crossings). */
    TapeFramedImage result() const;

private:
    void addCrossing(double time);
    void addPeriod(double period);

    double sampleRate;
    double threshold;
    int stopBits;
    bool inverted;

    /** The index the next sample has in the whole signal, and the one before it. */
    std::size_t nextIndex = 0;
    int previous = 0;

    std::size_t crossings = 0;
    double lastCrossing = 0.0;
    /** Periods so far, and how many of the last ones look like leader. */
    std::size_t periods = 0;
    std::size_t leaderRun = 0;

    TapeByteFramer fromFirstPeriod;
    /** Framing from the first start bit after the leader, once it is found. */
    std::optional<TapeByteFramer> fromStart;
};
} // namespace vlm::tape
