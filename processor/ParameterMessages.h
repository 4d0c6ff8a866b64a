#pragma once

#include <array>
#include <cstdint>
#include <optional>

/** The instrument's own MIDI parameter messages: its 10-byte SysEx parameter
    message, which hosts and virtual ports may send, and the NRPN numbering,
    which the views echo into the audio thread and any MIDI source may use;
    and the 14-bit number forms that the device protocol shares with them. */
namespace vlm::parameterMessage
{
/** SysEx block byte and NRPN parameter MSB that address a flat parameter. */
inline constexpr int flatTarget = 127;
inline constexpr int flatMsb = 127;
/** NRPN parameter MSB that addresses a global parameter. */
inline constexpr int globalMsb = 126;

/** A value of -8192..8191 as the two 7-bit bytes of the signed 14-bit form. */
constexpr std::uint8_t signed14Low(int value) noexcept
{
    return static_cast<std::uint8_t>(value & 0x7F);
}
constexpr std::uint8_t signed14High(int value) noexcept
{
    return static_cast<std::uint8_t>(((value >> 7) & 0x7F) ^ 0x40);
}
constexpr int decodeSigned14(int high, int low) noexcept
{
    return high * 128 + low - 8192;
}

/** A count or index of 0..16383 as the two 7-bit bytes of the plain 14-bit form. */
constexpr std::uint8_t plain14Low(int value) noexcept
{
    return static_cast<std::uint8_t>(value & 0x7F);
}
constexpr std::uint8_t plain14High(int value) noexcept
{
    return static_cast<std::uint8_t>((value >> 7) & 0x7F);
}
constexpr int decodePlain14(int high, int low) noexcept
{
    return high * 128 + low;
}

struct SysExTarget
{
    int block; // 0..5 for a block-local index, flatTarget for a flat one
    int index;
    int value; // decoded, not yet limited to the parameter's range
};

/** Reads F0 05 10 01 K index high low checksum F7 (bytes after the tenth are
    ignored). Nothing for a message shorter than 10 bytes, another frame, a
    checksum that does not bring bytes 1 to 8 to 0 modulo 256, or a K of 6 to
    126. The index is not checked against any range here. */
std::optional<SysExTarget> decodeSysEx(const std::uint8_t* data, int size) noexcept;

/** The message decodeSysEx reads, with its checksum. */
std::array<std::uint8_t, 10> encodeSysEx(int block, int index, int value) noexcept;

/** Controllers 98 (number LSB), 99 (number MSB), 38 (data LSB) and 6 (data
    MSB) on channel 1, in that order: status, controller, value each. */
std::array<std::array<std::uint8_t, 3>, 4> nrpn(int parameterMsb, int parameterLsb, int value) noexcept;
} // namespace vlm::parameterMessage
