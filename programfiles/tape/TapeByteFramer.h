#pragma once

#include "programfiles/tape/RerBankImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vlm::tape
{
/** The bytes framed from one starting period and the best alignment of the
    image in them. */
struct TapeFramedImage
{
    /** At least a whole image of bytes was framed. */
    bool found = false;
    int score = -1;
    /** Where the image starts in bytes. */
    std::size_t offset = 0;
    /** The first bytes framed: the image at any of its alignments. */
    std::vector<std::uint8_t> bytes;
};

/** Turns the periods of a tape signal, one at a time from a chosen first
    period, into bits and the bits into bytes.

    A short period is a 1 (its partner, when short too, belongs to the same
    bit); a long one is a 0. A start bit 0, eight data bits and the required
    stop bits 1 make a byte; anything else moves on by one bit, which skips
    extra stop bits and finds the frames again after a damaged bit. Only the
    bytes the image can start in are kept: however long the signal, the
    framer holds a few kilobytes, and once it has them it ignores the rest. */
class TapeByteFramer
{
public:
    /** threshold: the period in seconds below which a period is short;
        stopBits: 1 or 2. */
    TapeByteFramer(double threshold, int stopBits);

    void addPeriod(double period);

    /** The bytes so far, scored at the alignments where the image may start
        (the first 17 that begin with the marker). */
    TapeFramedImage result() const;

private:
    void addBit(std::uint32_t bit);

    double threshold;
    int stopBits;
    /** The last period was short and began a 1. */
    bool afterShort = false;
    /** Bits not yet framed, the oldest in the lowest bit. */
    std::uint32_t pendingBits = 0;
    int pendingCount = 0;
    std::size_t bitCount = 0;
    std::vector<std::uint8_t> bytes;
};
} // namespace vlm::tape
