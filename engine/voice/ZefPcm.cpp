/*
 * Turns an in-memory RIFF/WAVE image into native 16-bit samples plus a sample rate, root key and
 * loop. Both constructors store the fade times and pass the image to one walk over its chunks. The
 * walk gathers its findings in locals and writes the members after the last chunk has been
 * accepted, so an early return leaves the class defaults in place. Chunks may come in any order,
 * because the data chunk is remembered by pointer and copied at the end.
 */
#include "engine/voice/ZefPcm.h"

#include <algorithm>
#include <cstring>

namespace
{
// Assembled byte by byte, so neither the pointer's alignment nor the host's byte order matters.
std::uint32_t readLE32(const std::uint8_t* p) noexcept
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t readLE16(const std::uint8_t* p) noexcept
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

constexpr std::size_t riffHeaderSize = 12;
constexpr std::size_t chunkHeaderSize = 8;
constexpr std::size_t formatChunkMinimum = 16;
// Unity note at 12, loop count at 28, first loop's start and end at 44 and 48.
constexpr std::size_t samplerHeaderSize = 36;
constexpr std::size_t samplerChunkWithLoop = 60;
} // namespace

ZefPcm::ZefPcm(const std::uint8_t* image, std::size_t imageSize, float fadeInSeconds, float fadeOutSeconds)
    : fadeIn(fadeInSeconds), fadeOut(fadeOutSeconds)
{
    read(image, imageSize);
}

ZefPcm::ZefPcm(const std::uint8_t* image, float fadeInSeconds, float fadeOutSeconds)
    : fadeIn(fadeInSeconds), fadeOut(fadeOutSeconds)
{
    // The size field counts what follows the first 8 bytes: a field of 36 describes an image of 44
    // bytes.
    if (image != nullptr)
        read(image, chunkHeaderSize + readLE32(image + 4));
}

void ZefPcm::read(const std::uint8_t* image, std::size_t imageSize)
{
    if (image == nullptr || imageSize < riffHeaderSize || std::memcmp(image, "RIFF", 4) != 0 ||
        std::memcmp(image + 8, "WAVE", 4) != 0)
        return;

    const std::uint32_t riffSize = readLE32(image + 4);
    // The form type takes 4 bytes and one chunk header 8, so 13 is the smallest size that leaves
    // room for a payload byte.
    if (riffSize < 13)
        return;

    // The walk never goes beyond the RIFF form nor beyond the image.
    const std::size_t end =
        std::min<std::size_t>(imageSize, chunkHeaderSize + static_cast<std::size_t>(riffSize));
    const std::uint8_t* data = nullptr;
    std::size_t dataBytes = 0;
    bool loopFound = false;
    int newLoopStart = 0, newLoopEnd = 0, newRootKey = rootKey;
    float newRate = waveSampleRate;

    std::size_t offset = riffHeaderSize;
    // The pad byte of an odd last chunk can put offset one past end; this test then simply ends
    // the walk.
    while (offset + chunkHeaderSize <= end)
    {
        const std::uint8_t* chunk = image + offset;
        const std::size_t size = readLE32(chunk + 4);
        const std::size_t payload = offset + chunkHeaderSize;
        // Compared by subtraction, since payload + size could overflow where size_t has 32 bits;
        // the loop condition guarantees payload <= end.
        if (size > end - payload)
            return; // truncated: the chunk claims more than the image holds
        const std::uint8_t* body = chunk + chunkHeaderSize;

        if (std::memcmp(chunk, "data", 4) == 0)
        {
            data = body;
            dataBytes = size;
        }
        else if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            if (size < formatChunkMinimum)
                return;
            const std::uint16_t format = readLE16(body);
            const std::uint16_t channels = readLE16(body + 2);
            const std::uint32_t rate = readLE32(body + 4);
            const std::uint16_t bits = readLE16(body + 14);
            if (format != 1 || channels != 1 || bits != 16 || rate == 0)
                return; // only 16-bit mono PCM is played
            newRate = static_cast<float>(rate);
        }
        else if (std::memcmp(chunk, "smpl", 4) == 0)
        {
            if (size < samplerHeaderSize)
                return;
            newRootKey = static_cast<int>(std::min<std::uint32_t>(readLE32(body + 12), 127));
            const std::uint32_t loops = readLE32(body + 28);
            if (loops > 0)
            {
                if (size < samplerChunkWithLoop)
                    return;
                // Limited before the cast so that a large field cannot turn into a negative int.
                newLoopStart = static_cast<int>(std::min<std::uint32_t>(readLE32(body + 44), 0x7fffffff));
                newLoopEnd = static_cast<int>(std::min<std::uint32_t>(readLE32(body + 48), 0x7fffffff));
                loopFound = true;
            }
        }
        // Chunks are padded to an even size.
        offset = payload + size + (size & 1);
    }

    if (data == nullptr)
        return;

    // An odd trailing byte is dropped: 7 bytes give 3 samples.
    length = static_cast<int>(std::min<std::size_t>(dataBytes / 2, 0x7fffffff));
    storage.resize(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        storage[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(readLE16(data + 2 * i));
    // The pointer stays valid because storage is not resized after this and the class cannot be
    // copied.
    samples = length > 0 ? storage.data() : nullptr;
    waveSampleRate = newRate;
    rootKey = newRootKey;

    // A loop must lie inside the wave; otherwise the wave plays unlooped.
    if (loopFound && newLoopStart <= newLoopEnd && newLoopEnd < length)
    {
        // Without this assignment both stay 0, which isLooped() reports as no loop.
        loopStart = newLoopStart;
        loopEnd = newLoopEnd;
    }
}
