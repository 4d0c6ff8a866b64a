/*
 * Turns periods into bits, bits into bytes, and picks the likeliest start of the image among those
 * bytes. addPeriod feeds addBit, which slides a window of one frame over the bits; result can be
 * asked for at any time, since it changes nothing and scores a copy of what has been framed.
 */
#include "programfiles/tape/TapeByteFramer.h"

#include "programfiles/tape/TapeBankScore.h"

#include <algorithm>

namespace vlm::tape
{
namespace
{
constexpr std::size_t fewestBits = 8 * RerBankImage::size;
constexpr std::size_t mostAlignmentShift = 16;
constexpr std::size_t imageSize = RerBankImage::size;
/** Enough for the image at every alignment looked at. */
constexpr std::size_t bytesKept = imageSize + mostAlignmentShift;
} // namespace

TapeByteFramer::TapeByteFramer(double threshold, int stopBits) : threshold(threshold), stopBits(stopBits)
{
    bytes.reserve(bytesKept);
}

void TapeByteFramer::addPeriod(double period)
{
    if (bytes.size() >= bytesKept)
        return;
    // The periods short, short, long, short, long give the bits 1, 0, 1, 0: a long period after a
    // lone short one still counts as its own 0.
    const bool isShort = period < threshold;
    if (afterShort && isShort)
    {
        afterShort = false; // the second half of a 1
        return;
    }
    afterShort = isShort;
    addBit(isShort ? 1u : 0u);
}

void TapeByteFramer::addBit(std::uint32_t bit)
{
    ++bitCount;
    pendingBits |= bit << pendingCount;
    if (++pendingCount < 9 + stopBits)
        return;

    // With two stop bits the mask is 0x600. Byte 0xAA fills the window as 0x754: bit 0 is clear,
    // both stop bits are set, and shifting right by one and keeping eight bits gives 0xAA.
    const std::uint32_t stopMask = ((1u << stopBits) - 1u) << 9;
    if ((pendingBits & 1u) == 0 && (pendingBits & stopMask) == stopMask)
    {
        bytes.push_back(static_cast<std::uint8_t>(pendingBits >> 1));
        pendingBits = 0;
        pendingCount = 0;
    }
    else
    {
        pendingBits >>= 1;
        --pendingCount;
    }
}

TapeFramedImage TapeByteFramer::result() const
{
    TapeFramedImage framed;
    framed.bytes = bytes;
    const std::size_t count = bytes.size();
    if (bitCount < fewestBits || count < imageSize)
        return framed;

    framed.found = true;
    framed.score = scoreTapeBank(bytes.data());
    // Keeps k + imageSize within the framed bytes. Offset 0 was scored even without the marker,
    // and a later offset must beat it outright, so ties keep the earlier start.
    const std::size_t lastShift = std::min(mostAlignmentShift, count - imageSize);
    for (std::size_t k = 1; k <= lastShift; ++k)
    {
        if (bytes[k] != RerBankImage::marker)
            continue;
        const int score = scoreTapeBank(bytes.data() + k);
        if (score > framed.score)
        {
            framed.score = score;
            framed.offset = k;
        }
    }
    return framed;
}
} // namespace vlm::tape
