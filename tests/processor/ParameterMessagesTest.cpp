/*
 * Checks the system exclusive form of a parameter change in both directions. Hand-written byte
 * strings go through the decoder first, which pins the framing, checksum and length rules; encoded
 * messages are then fed back into the same decoder, and the two halves of the 14-bit value are
 * compared with fixed bytes.
 */
#include "processor/ParameterMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace message = vlm::parameterMessage;

TEST(ParameterMessages, SysExDecodesOnlyAWholeFramedMessageWithItsChecksum)
{
    // In the accepted rows bytes 1 to 8 add up to 0 modulo 256: 0x05 + 0x10 + 0x01 + 0x7F + 0x05 +
    // 0x40 + 0x00 = 0xDA, and 0x26 completes 0x100. The frame, end byte and K = 6 rows keep that
    // sum, so a wrong checksum cannot be what rejects them.
    const struct
    {
        std::vector<std::uint8_t> bytes;
        bool accepted;
        int block, index, value;
    } cases[] = {
        {{0xF0, 0x05, 0x10, 0x01, 0x7F, 0x05, 0x40, 0x00, 0x26, 0xF7}, true, 127, 5, 0},
        {{0xF0, 0x05, 0x10, 0x01, 0x00, 0x02, 0x40, 0x03, 0xA5, 0xF7}, true, 0, 2, 3},
        {{0xF0, 0x05, 0x10, 0x01, 0x00, 0x02, 0x40, 0x03, 0xA5, 0xF7, 0x00}, true, 0, 2, 3}, // tail ignored
        {{0xF0, 0x05, 0x10, 0x01, 0x7F, 0x05, 0x40, 0x00, 0x27, 0xF7}, false, 0, 0, 0},        // checksum
        {{0xF0, 0x05, 0x11, 0x01, 0x7F, 0x05, 0x40, 0x00, 0x25, 0xF7}, false, 0, 0, 0},        // frame
        {{0xF0, 0x05, 0x10, 0x01, 0x7F, 0x05, 0x40, 0x00, 0x26, 0xF6}, false, 0, 0, 0},        // end byte
        {{0xF0, 0x05, 0x10, 0x01, 0x06, 0x05, 0x40, 0x00, 0x9F, 0xF7}, false, 0, 0, 0},        // K = 6
        {{0xF0, 0x05, 0x10, 0x01, 0x7F, 0x05, 0x40, 0x00, 0x26}, false, 0, 0, 0},              // 9 bytes
    };
    for (const auto& c : cases)
    {
        const auto decoded = message::decodeSysEx(c.bytes.data(), static_cast<int>(c.bytes.size()));
        ASSERT_EQ(decoded.has_value(), c.accepted) << c.bytes.size() << " " << int(c.bytes[8]);
        if (decoded)
        {
            EXPECT_EQ(decoded->block, c.block);
            EXPECT_EQ(decoded->index, c.index);
            EXPECT_EQ(decoded->value, c.value);
        }
    }
}

TEST(ParameterMessages, EncodedMessagesDecodeToTheirValues)
{
    for (int block : {0, 3, 5, 127})
        for (int value : {-8192, -1, 0, 1, 99, 8191})
        {
            const auto bytes = message::encodeSysEx(block, 17, value);
            const auto decoded = message::decodeSysEx(bytes.data(), static_cast<int>(bytes.size()));
            ASSERT_TRUE(decoded.has_value());
            EXPECT_EQ(decoded->value, value);
            EXPECT_EQ(decoded->block, block);
        }
    // Values are offset by 8192 and split into 7-bit halves: -24 becomes 8168, whose low half is
    // 0x68 and high half 0x3F.
    EXPECT_EQ(message::signed14Low(-24), 0x68);
    EXPECT_EQ(message::signed14High(-24), 0x3F);
    EXPECT_EQ(message::signed14Low(0), 0x00);
    EXPECT_EQ(message::signed14High(0), 0x40);
}
