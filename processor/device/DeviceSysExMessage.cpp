/*
 * Turns parameters, names and program numbers into SysEx messages for the device and reads what it
 * sends back. The builders bring values into range, split them into 7-bit bytes and pass the body
 * to frame, which puts the header before it and F7 after it. The typed readers start from
 * getCommand, which gives -1 unless the header matches, and test the length before they touch the
 * bytes behind it. Names pass through encodeName on the way out and decodeName on the way in.
 */
#include "processor/device/DeviceSysExMessage.h"

#include "processor/ParameterMessages.h"

#include <algorithm>
#include <cstdio>

namespace message = vlm::parameterMessage;

namespace
{
constexpr std::uint8_t sysExStart = 0xF0, sysExEnd = 0xF7;
constexpr std::uint8_t manufacturer = 0x05, family = 0x10, protocolVersion = 0x01;
/** F0, the three ID bytes and the command. */
constexpr int headerSize = 5;
constexpr std::uint8_t yenCode = 0x5C;
constexpr juce::juce_wchar yenSign = 0x00A5;

// The range that still fits 14 bits once 8192 is added: -8192 travels as 0 and 8191 as 16383.
// Anything beyond is held at the nearer end instead of wrapping round.
int limitSigned14(int value)
{
    return std::clamp(value, -8192, 8191);
}

int limitPlain14(int value)
{
    return std::clamp(value, 0, 16383);
}

juce::MidiMessage frame(std::uint8_t command, const std::vector<std::uint8_t>& body)
{
    std::vector<std::uint8_t> bytes{sysExStart, manufacturer, family, protocolVersion, command};
    // Inside a SysEx message a byte with the top bit set would be taken for a status byte, so each
    // body byte is cut to seven bits: a counter of 200 (C8) goes out as 72 (48).
    for (const auto b : body)
        bytes.push_back(static_cast<std::uint8_t>(b & 0x7F));
    bytes.push_back(sysExEnd);
    return juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()));
}
} // namespace

//==============================================================================
juce::MidiMessage DeviceSysExMessage::makeProgramParameter(int index, int value, std::uint8_t counter)
{
    value = limitSigned14(value);
    return frame(programParameter, {static_cast<std::uint8_t>(index), message::signed14Low(value),
                                    message::signed14High(value), counter});
}

juce::MidiMessage DeviceSysExMessage::makeGlobalParameter(int index, int transportValue, std::uint8_t counter)
{
    transportValue = limitSigned14(transportValue);
    return frame(globalParameter, {static_cast<std::uint8_t>(index), message::signed14Low(transportValue),
                                   message::signed14High(transportValue), counter});
}

juce::MidiMessage DeviceSysExMessage::makeProgramName(const juce::String& name)
{
    auto bytes = encodeName(name);
    // Cuts as well as pads, so the whole message is 16 bytes whatever the name's length.
    bytes.resize(programNameBytes, 0);
    return frame(programName, bytes);
}

juce::MidiMessage DeviceSysExMessage::makeRequestProgram(int program)
{
    program = std::clamp(program, -1, 127);
    // High byte first, the reverse of makeStoreProgram. With 8192 added, -1 travels as 8191 (3F
    // 7F) and program 0 as 8192 (40 00).
    return frame(requestProgram, {message::signed14High(program), message::signed14Low(program)});
}

juce::MidiMessage DeviceSysExMessage::makeTransferParameter(int index, int value)
{
    index = limitPlain14(index);
    value = limitSigned14(value);
    return frame(transferParameter, {message::plain14Low(index), message::plain14High(index),
                                     message::signed14Low(value), message::signed14High(value)});
}

juce::MidiMessage DeviceSysExMessage::makeTransferBegin(const juce::String& name)
{
    const auto characters = encodeName(name);
    const int length = static_cast<int>(characters.size());
    // The length counts encoded bytes, and the name is not cut to ten here: "Lead" gives the body
    // 04 00 4C 65 61 64.
    std::vector<std::uint8_t> body{message::plain14Low(length), message::plain14High(length)};
    body.insert(body.end(), characters.begin(), characters.end());
    return frame(transferBegin, body);
}

juce::MidiMessage DeviceSysExMessage::makeStoreProgram(int program)
{
    program = std::clamp(program, 0, 127);
    return frame(storeProgram, {message::signed14Low(program), message::signed14High(program)});
}

juce::MidiMessage DeviceSysExMessage::makeIdentityRequest(std::uint8_t counter)
{
    return frame(identityRequest, {counter});
}

//==============================================================================
std::vector<std::uint8_t> DeviceSysExMessage::encodeName(const juce::String& name)
{
    std::vector<std::uint8_t> bytes;
    // Steps through characters, not UTF-8 bytes, so a letter that takes two bytes in UTF-8 still
    // becomes a single '?'.
    for (auto p = name.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == yenSign)
            bytes.push_back(yenCode);
        else if (c >= 0x20 && c <= 0x7E)
            bytes.push_back(static_cast<std::uint8_t>(c));
        else
            bytes.push_back('?');
    }
    return bytes;
}

juce::String DeviceSysExMessage::decodeName(const std::uint8_t* bytes, int count)
{
    juce::String name;
    // A backslash, which encodeName sends as 0x5C too, comes back as the yen sign.
    for (int i = 0; i < count && bytes[i] != 0; ++i)
        name += bytes[i] == yenCode ? yenSign : static_cast<juce::juce_wchar>(bytes[i]);
    return name;
}

//==============================================================================
DeviceSysExMessage::DeviceSysExMessage(const std::uint8_t* bytes, int numBytes) noexcept
    : data(bytes), size(bytes != nullptr ? std::max(numBytes, 0) : 0)
{
}

bool DeviceSysExMessage::isProtocolMessage() const noexcept
{
    // The length test has to come first: the constructor gives null bytes a size of 0, so data is
    // not read for them or for a message without a whole header.
    return size >= headerSize && data[0] == sysExStart && data[1] == manufacturer &&
           data[3] == protocolVersion;
}

int DeviceSysExMessage::getCommand() const noexcept
{
    return isProtocolMessage() ? data[4] : -1;
}

std::optional<int> DeviceSysExMessage::getIdentityReplyCounter() const noexcept
{
    // F0, 05 10 01 7E, counter, device byte, F7.
    if (getCommand() != identityReply || size != 8 || data[7] != sysExEnd)
        return std::nullopt;
    return data[5];
}

std::optional<int> DeviceSysExMessage::getAcknowledgementStatus() const noexcept
{
    const int command = getCommand();
    // Seven bytes are the header, the status and F7, so the status at index 5 is there to read.
    if ((command != parameterAcknowledgement && command != beginAcknowledgement) || size < 7)
        return std::nullopt;
    return data[5];
}

std::optional<DeviceSysExMessage::ProgramDump> DeviceSysExMessage::getProgramDump() const
{
    // 05 06: name length; 07..: the name; one byte not read; count; values
    // high-low; F7.
    if (getCommand() != programDump || size < 7)
        return std::nullopt;
    const int nameLength = message::decodePlain14(data[5], data[6]);
    // One byte lies between the name and the count. A name of 4 bytes fills 7 to 10, byte 11 is
    // skipped and the count stands at 12 and 13.
    const int countAt = 8 + nameLength;
    if (size < countAt + 2)
        return std::nullopt;
    const int count = message::decodePlain14(data[countAt], data[countAt + 1]);
    // The 11 is made up of the seven bytes before the name, the skipped one, two for the count and
    // the F7. A 4-byte name with 2 values needs 11 + 4 + 4 = 19 bytes; a longer message passes and
    // its surplus is not read.
    if (size < 11 + nameLength + 2 * count)
        return std::nullopt;

    ProgramDump dump;
    dump.name.assign(data + 7, data + 7 + nameLength);
    dump.values.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const int at = countAt + 2 + 2 * i;
        dump.values.push_back(message::decodeSigned14(data[at], data[at + 1]));
    }
    return dump;
}

std::string DeviceSysExMessage::describe() const
{
    // Stays at 0 for a message of fewer than two bytes, so the loop reads nothing from it.
    const int between = std::max(size - 2, 0);
    std::string line = "Received SysEx (" + std::to_string(between) + " bytes): ";
    for (int i = 1; i <= between; ++i)
    {
        char hex[4];
        std::snprintf(hex, sizeof(hex), "%02X ", data[i]);
        line += hex;
    }
    line += '\n';
    return line;
}
