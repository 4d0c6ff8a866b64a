/*
 * Checks DeviceSysExMessage against literal byte sequences in both directions: what its builders
 * and name encoder write, and what its readers accept or refuse. Builder cases pair a message with
 * its expected bytes and run through one loop. Reader cases wrap a byte vector with view and ask
 * for one field, where false, -1 or an empty optional means that the bytes are too short, too long
 * or of another kind.
 */
#include "processor/device/DeviceSysExMessage.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const juce::MidiMessage& m)
{
    return {m.getRawData(), m.getRawData() + m.getRawDataSize()};
}

// The message gets only a pointer and a length. A braced list passed here lives until the end of
// the full expression, which lets the tests below chain the query onto the call.
DeviceSysExMessage view(const Bytes& bytes)
{
    return {bytes.data(), static_cast<int>(bytes.size())};
}
} // namespace

// Signed values go out as value + 8192 in two 7-bit halves: -1 becomes 8191, halves 3F and 7F, and
// 4400 becomes 12592, halves 62 and 30. The order of the halves differs by command: a program
// request sends the high half first (3F 7F), a parameter's value the low half (7F 3F). Names in
// command 04 fill exactly ten bytes, cut or padded with zeros; command 10 sends a length instead,
// low half first.
TEST(DeviceSysExMessage, BuildersWriteTheProtocolsBytes)
{
    const juce::String yen = juce::String::charToString(0x00A5);
    const struct
    {
        juce::MidiMessage message;
        Bytes expected;
    } cases[] = {
        {DeviceSysExMessage::makeProgramParameter(0, -1, 5),
         {0xF0, 0x05, 0x10, 0x01, 0x00, 0x00, 0x7F, 0x3F, 0x05, 0xF7}},
        {DeviceSysExMessage::makeProgramParameter(123, 0, 127),
         {0xF0, 0x05, 0x10, 0x01, 0x00, 0x7B, 0x00, 0x40, 0x7F, 0xF7}},
        {DeviceSysExMessage::makeGlobalParameter(1, 4400, 0),
         {0xF0, 0x05, 0x10, 0x01, 0x02, 0x01, 0x30, 0x62, 0x00, 0xF7}},
        {DeviceSysExMessage::makeGlobalParameter(16, -24, 9),
         {0xF0, 0x05, 0x10, 0x01, 0x02, 0x10, 0x68, 0x3F, 0x09, 0xF7}},
        {DeviceSysExMessage::makeProgramName("BRASS" + yen),
         {0xF0, 0x05, 0x10, 0x01, 0x04, 'B', 'R', 'A', 'S', 'S', 0x5C, 0, 0, 0, 0, 0xF7}},
        {DeviceSysExMessage::makeProgramName("ABCDEFGHIJKL"),
         {0xF0, 0x05, 0x10, 0x01, 0x04, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 0xF7}},
        {DeviceSysExMessage::makeRequestProgram(-1), {0xF0, 0x05, 0x10, 0x01, 0x0A, 0x3F, 0x7F, 0xF7}},
        {DeviceSysExMessage::makeRequestProgram(0), {0xF0, 0x05, 0x10, 0x01, 0x0A, 0x40, 0x00, 0xF7}},
        {DeviceSysExMessage::makeRequestProgram(127), {0xF0, 0x05, 0x10, 0x01, 0x0A, 0x40, 0x7F, 0xF7}},
        {DeviceSysExMessage::makeTransferParameter(123, -100),
         {0xF0, 0x05, 0x10, 0x01, 0x0E, 0x7B, 0x00, 0x1C, 0x3F, 0xF7}},
        {DeviceSysExMessage::makeTransferBegin("PAD" + yen),
         {0xF0, 0x05, 0x10, 0x01, 0x10, 0x04, 0x00, 'P', 'A', 'D', 0x5C, 0xF7}},
        {DeviceSysExMessage::makeTransferBegin(""), {0xF0, 0x05, 0x10, 0x01, 0x10, 0x00, 0x00, 0xF7}},
        {DeviceSysExMessage::makeStoreProgram(5), {0xF0, 0x05, 0x10, 0x01, 0x12, 0x05, 0x40, 0xF7}},
        {DeviceSysExMessage::makeIdentityRequest(0x7F), {0xF0, 0x05, 0x10, 0x01, 0x7F, 0x7F, 0xF7}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bytesOf(c.message), c.expected)
            << juce::String::toHexString(c.message.getRawData(), c.message.getRawDataSize());
}

// A character becomes one byte whatever its UTF-8 length, so the two bytes of é give a single '?'.
// The yen sign takes the code 5C. The results must stay below 80 because SysEx data bytes have
// seven bits.
TEST(DeviceSysExMessage, NamesTravelAsSevenBitCharacters)
{
    const struct
    {
        juce::String name;
        Bytes expected;
    } cases[] = {
        {"Flute 2", {'F', 'l', 'u', 't', 'e', ' ', '2'}},
        {juce::String::charToString(0x00A5) + "100", {0x5C, '1', '0', '0'}},
        {juce::String::fromUTF8("Caf\xc3\xa9"), {'C', 'a', 'f', '?'}}, // é
        {juce::String::fromUTF8("\xe9\x9f\xb3"), {'?'}},               // one CJK character, one byte
        {juce::String("A") + juce::String::charToString(0x7F) + "\t", {'A', '?', '?'}}, // control characters
        {"~ ", {'~', ' '}},
    };
    for (const auto& c : cases)
    {
        const auto encoded = DeviceSysExMessage::encodeName(c.name);
        EXPECT_EQ(encoded, c.expected) << c.name;
        for (const auto b : encoded)
            EXPECT_LT(b, 0x80);
    }

    // The zero at index 3 ends the name although five bytes are passed, so 'C' is not read.
    const Bytes received{'A', 0x5C, 'B', 0x00, 'C'};
    EXPECT_EQ(DeviceSysExMessage::decodeName(received.data(), 5),
              "A" + juce::String::charToString(0x00A5) + "B");
}

TEST(DeviceSysExMessage, ReadsOnlyWhatTheMessageHolds)
{
    // The second ID byte is not examined; everything else of the frame is.
    EXPECT_EQ(view({0xF0, 0x05, 0x10, 0x01, 0x7E, 0x03, 0x2A, 0xF7}).getIdentityReplyCounter(), 3);
    EXPECT_EQ(view({0xF0, 0x05, 0x22, 0x01, 0x7E, 0x03, 0x2A, 0xF7}).getIdentityReplyCounter(), 3);
    EXPECT_FALSE(view({0xF0, 0x06, 0x10, 0x01, 0x7E, 0x03, 0x2A, 0xF7}).isProtocolMessage());
    EXPECT_FALSE(view({0xF0, 0x05, 0x10, 0x02, 0x7E, 0x03, 0x2A, 0xF7}).isProtocolMessage());
    EXPECT_FALSE(view({0xF0, 0x05, 0x10, 0x01}).isProtocolMessage());
    // Four bytes end just before the command at index 4, so -1 stands for "no command".
    EXPECT_EQ(view({0xF0, 0x05, 0x10, 0x01}).getCommand(), -1);
    EXPECT_FALSE(DeviceSysExMessage(nullptr, 10).isProtocolMessage());

    // An identity reply has exactly six bytes between F0 and F7.
    EXPECT_FALSE(view({0xF0, 0x05, 0x10, 0x01, 0x7E, 0x03, 0x2A, 0x00, 0xF7}).getIdentityReplyCounter());
    EXPECT_FALSE(view({0xF0, 0x05, 0x10, 0x01, 0x7E, 0x03, 0xF7}).getIdentityReplyCounter());

    // An acknowledgement needs its status byte.
    EXPECT_EQ(view({0xF0, 0x05, 0x10, 0x01, 0x0F, 0x00, 0xF7}).getAcknowledgementStatus(), 0);
    EXPECT_EQ(view({0xF0, 0x05, 0x10, 0x01, 0x11, 0x02, 0x00, 0xF7}).getAcknowledgementStatus(), 2);
    EXPECT_FALSE(view({0xF0, 0x05, 0x10, 0x01, 0x0F, 0xF7}).getAcknowledgementStatus());
    // 0E is the transfer parameter itself, so the 00 after it must not be taken for a status.
    EXPECT_FALSE(view({0xF0, 0x05, 0x10, 0x01, 0x0E, 0x00, 0xF7}).getAcknowledgementStatus());
}

TEST(DeviceSysExMessage, DumpsAreReadWhenTheyHoldAllTheyDeclare)
{
    // Name "AB", the unread byte, two values: 1 and -2.
    const Bytes whole{0xF0, 0x05, 0x10, 0x01, 0x0B, 0x00, 0x02, 'A', 'B',
                      0x55, 0x00, 0x02, 0x40, 0x01, 0x3F, 0x7E, 0xF7};
    // Dumps put the high half first: 40 01 is 64 * 128 + 1 - 8192 = 1, and 3F 7E is 63 * 128 + 126
    // - 8192 = -2.
    const auto dump = view(whole).getProgramDump();
    ASSERT_TRUE(dump.has_value());
    EXPECT_EQ(dump->name, (Bytes{'A', 'B'}));
    EXPECT_EQ(dump->values, (std::vector<int>{1, -2}));

    // The shortest complete dump: a zero name length, the unread byte and a zero count. It must
    // give a dump without values, not a missing dump.
    const Bytes empty{0xF0, 0x05, 0x10, 0x01, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7};
    ASSERT_TRUE(view(empty).getProgramDump().has_value());
    EXPECT_TRUE(view(empty).getProgramDump()->values.empty());

    // Every cut of the whole dump is too short for what its fields declare.
    for (size_t size = 0; size < whole.size(); ++size)
    {
        // The sizes run from 0 to 16 of 17 bytes, so the last cut lacks only the F7 and must still
        // be refused.
        const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(size));
        EXPECT_FALSE(view(cut).getProgramDump().has_value()) << size;
    }
    // A name length that runs past the end.
    const Bytes longName{0xF0, 0x05, 0x10, 0x01, 0x0B, 0x7F, 0x7F, 'A', 0xF7};
    // 7F 7F declares 16383 name bytes where one follows.
    EXPECT_FALSE(view(longName).getProgramDump().has_value());
}

TEST(DeviceSysExMessage, DescribesTheBytesBetweenStartAndEnd)
{
    EXPECT_EQ(view({0xF0, 0x05, 0x10, 0x01, 0x7E, 0x00, 0x2A, 0xF7}).describe(),
              "Received SysEx (6 bytes): 05 10 01 7E 00 2A \n");
    EXPECT_EQ(view({0xF0, 0xF7}).describe(), "Received SysEx (0 bytes): \n");
    // A lone F0 must count as 0 bytes, not as 1 - 2 = -1.
    EXPECT_EQ(view({0xF0}).describe(), "Received SysEx (0 bytes): \n");
}
