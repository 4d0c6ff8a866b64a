/*
 * Packs and unpacks parameter edits as 10-byte SysEx frames and NRPN controller groups. Decoding
 * checks length, frame and checksum before it reads the target, and encoding builds the same
 * layout. Nothing is shared between calls or allocated.
 */
#include "processor/ParameterMessages.h"

namespace vlm::parameterMessage
{
namespace
{
constexpr std::uint8_t header[] = {0xF0, 0x05, 0x10, 0x01};
constexpr int messageSize = 10;

std::uint8_t checksumFor(int block, int index, int high, int low) noexcept
{
    // The fixed bytes 0x05, 0x10 and 0x01 add up to 0x16, and 0xEA is 0x100 - 0x16, so bytes 1 to
    // 8 sum to 0 modulo 256.
    return static_cast<std::uint8_t>((0xEA - block - index - high - low) & 0xFF);
}
} // namespace

std::optional<SysExTarget> decodeSysEx(const std::uint8_t* data, int size) noexcept
{
    if (data == nullptr || size < messageSize)
        return std::nullopt;
    for (int i = 0; i < 4; ++i)
        if (data[i] != header[i])
            return std::nullopt;
    if (data[9] != 0xF7)
        return std::nullopt;

    unsigned sum = 0;
    for (int i = 1; i <= 8; ++i)
        sum += data[i];
    if ((sum & 0xFF) != 0)
        return std::nullopt;

    const int block = data[4];
    if (block > 5 && block != flatTarget)
        return std::nullopt;
    return SysExTarget{block, data[5], decodeSigned14(data[6], data[7])};
}

std::array<std::uint8_t, 10> encodeSysEx(int block, int index, int value) noexcept
{
    // A value of -1 gives high 0x3F and low 0x7F, which decode as 63 * 128 + 127 - 8192 = -1.
    const auto high = signed14High(value), low = signed14Low(value);
    return {0xF0,
            0x05,
            0x10,
            0x01,
            static_cast<std::uint8_t>(block & 0x7F),
            static_cast<std::uint8_t>(index & 0x7F),
            high,
            low,
            checksumFor(block & 0x7F, index & 0x7F, high, low),
            0xF7};
}

std::array<std::array<std::uint8_t, 3>, 4> nrpn(int parameterMsb, int parameterLsb, int value) noexcept
{
    // The number precedes the data, and the low data byte precedes controller 6, so the value is
    // complete when that arrives.
    return {{{0xB0, 98, static_cast<std::uint8_t>(parameterLsb & 0x7F)},
             {0xB0, 99, static_cast<std::uint8_t>(parameterMsb & 0x7F)},
             {0xB0, 38, signed14Low(value)},
             {0xB0, 6, signed14High(value)}}};
}
} // namespace vlm::parameterMessage
