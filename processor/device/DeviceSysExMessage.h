#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/** The SysEx protocol spoken with the hardware device: F0 05 10 01, a
    command byte, the command's 7-bit data bytes, F7. Builders make the
    messages the instrument sends; a DeviceSysExMessage made from received
    bytes reads them, never past the message's end.

    Numbers travel in the instrument's signed 14-bit form (value + 8192 as two
    7-bit bytes) or as plain 14-bit counts; the byte order differs between
    commands and is fixed by the builders and readers here. Names travel as
    one 7-bit byte per character in the device's character set. */
class DeviceSysExMessage
{
public:
    enum Command : std::uint8_t
    {
        programParameter = 0x00,
        globalParameter = 0x02,
        programName = 0x04,
        requestProgram = 0x0A,
        programDump = 0x0B,
        transferParameter = 0x0E,
        parameterAcknowledgement = 0x0F,
        transferBegin = 0x10,
        beginAcknowledgement = 0x11,
        storeProgram = 0x12,
        identityReply = 0x7E,
        identityRequest = 0x7F,
    };

    /** Name bytes of the program-name message; shorter names are padded with 0. */
    static constexpr int programNameBytes = 10;
    /** The longest name a dump may carry into the current program. */
    static constexpr int longestDumpName = 10;

    // --- to the device -----------------------------------------------------------------------------
    /** 0x00: flat parameter index, signed 14-bit value low-high, running counter. */
    static juce::MidiMessage makeProgramParameter(int index, int value, std::uint8_t counter);
    /** 0x02: global index, its transported integer low-high, running counter. */
    static juce::MidiMessage makeGlobalParameter(int index, int transportValue, std::uint8_t counter);
    /** 0x04: the first ten characters of the name, padded with 0. */
    static juce::MidiMessage makeProgramName(const juce::String& name);
    /** 0x0A: program 0..127, or -1 for the device's current one (signed 14-bit, high-low). */
    static juce::MidiMessage makeRequestProgram(int program);
    /** 0x0E: flat index (plain 14-bit) and value (signed 14-bit), both low-high. */
    static juce::MidiMessage makeTransferParameter(int index, int value);
    /** 0x10: the name's length (plain 14-bit, low-high) and its characters. */
    static juce::MidiMessage makeTransferBegin(const juce::String& name);
    /** 0x12: program 0..127 (signed 14-bit, low-high). */
    static juce::MidiMessage makeStoreProgram(int program);
    /** 0x7F: the request's counter. */
    static juce::MidiMessage makeIdentityRequest(std::uint8_t counter);

    /** One byte per character of the device's character set: printable ASCII
        as it is, the yen sign as 0x5C (where the device's character ROM has
        it), every other character as '?'. A SysEx data byte must stay below
        0x80, so the bytes of UTF-8 cannot travel. */
    static std::vector<std::uint8_t> encodeName(const juce::String& name);
    /** The reverse: ends at the first 0 byte, 0x5C is the yen sign. */
    static juce::String decodeName(const std::uint8_t* bytes, int size);

    // --- from the device ---------------------------------------------------------------------------
    struct ProgramDump
    {
        /** The name's bytes as declared by its length field. */
        std::vector<std::uint8_t> name;
        /** The decoded values, value i for flat parameter i. */
        std::vector<int> values;
    };

    /** A view of received bytes, F0 to F7; the bytes must outlive it. */
    DeviceSysExMessage(const std::uint8_t* data, int size) noexcept;

    /** F0 05 ?? 01 and a command byte. The second ID byte is not examined:
        devices of the family differ there. */
    bool isProtocolMessage() const noexcept;
    /** The command byte, or -1 when this is not a protocol message. */
    int getCommand() const noexcept;

    /** 0x7E with exactly six bytes between F0 and F7: the echoed counter. */
    std::optional<int> getIdentityReplyCounter() const noexcept;
    /** 0x0F or 0x11 of at least seven bytes: the status, 0 = accepted. */
    std::optional<int> getAcknowledgementStatus() const noexcept;
    /** 0x0B holding all that its two length fields declare (11 + L + 2 x count
        bytes); nothing for anything shorter. */
    std::optional<ProgramDump> getProgramDump() const;

    /** "Received SysEx (N bytes): " and each byte between F0 and F7 as two
        upper-case hexadecimal digits and a space, then a line break. */
    std::string describe() const;

private:
    const std::uint8_t* data;
    int size;
};
