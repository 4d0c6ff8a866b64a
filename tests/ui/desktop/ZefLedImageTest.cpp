// The LED pictures' rules, the long press timing and the on-screen keyboard's
// notes, each on its own.
#include "ui/desktop/ZefLedImage.h"
#include "processor/ZEFAudioProcessor.h"
#include "tests/processor/device/DeviceTestSupport.h"
#include "tests/ui/desktop/LedPictureFiles.h"
#include "ui/desktop/ZefLongPress.h"
#include "ui/editors/ZefOnScreenKeyboardNotes.h"
#include "ui/toolkit/Q7Led.h"

#include <gtest/gtest.h>

using namespace vlm::test;

TEST(ZefLedImage, OnlySquareFramesStackedVerticallyAreAccepted)
{
    // A frame is as wide as the picture, so the height must be a whole multiple of the width, with
    // two frames or more. 64 x 128 gives 2 frames and 16 x 160 gives 10; 64 x 64 is a single
    // frame, 64 x 100 leaves 36 rows over, and 128 x 64 is not even one frame high.
    const struct
    {
        int width, height;
        bool accepted;
    } cases[] = {{64, 128, true},  {64, 64, false}, {64, 100, false},
                 {128, 64, false}, {1, 2, true},    {16, 160, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const auto png = pngOf(c.width, c.height);
        const auto image = decodeLedImage(png.getData(), png.getSize());
        EXPECT_EQ(image.isValid(), c.accepted);
        if (c.accepted)
        {
            EXPECT_EQ(image.getWidth(), c.width);
            EXPECT_EQ(image.getHeight(), c.height);
        }
    }
}

TEST(ZefLedImage, RefusesWhatIsNoPngOrTooLargeBeforeDecoding)
{
    const auto jpeg = jpegOf(64, 128);
    EXPECT_FALSE(decodeLedImage(jpeg.getData(), jpeg.getSize()).isValid());
    EXPECT_FALSE(decodeLedImage(nullptr, 0).isValid());
    const auto png = pngOf(64, 128);
    EXPECT_FALSE(decodeLedImage(png.getData(), 3).isValid()) << "fewer than four bytes";
    EXPECT_FALSE(decodeLedImage(png.getData(), png.getSize() / 2).isValid()) << "truncated";
    juce::MemoryBlock corrupt(png);
    // A PNG ends with a 12-byte IEND chunk, and the 4 bytes before it are the checksum of the
    // preceding chunk. The byte at size - 20 therefore lies in that chunk's data, and flipping
    // bits there breaks the match with its checksum.
    static_cast<std::uint8_t*>(corrupt.getData())[corrupt.getSize() - 20] ^= 0x5a;
    EXPECT_FALSE(decodeLedImage(corrupt.getData(), corrupt.getSize()).isValid()) << "a bad checksum";

    // 60000 x 120000 would take 28 GB once decoded.
    const auto huge = pngHeaderDeclaring(60000, 120000);
    EXPECT_FALSE(decodeLedImage(huge.getData(), huge.getSize()).isValid());
    // Each side is 3486502863, so the pixel count is about 1.2e19, above the 9.2e18 that a signed
    // 64-bit integer holds. A size check that multiplies first could wrap round to a small number.
    const auto overflowing = pngHeaderDeclaring(0xcfcfcfcfu, 0xcfcfcfcfu);
    EXPECT_FALSE(decodeLedImage(overflowing.getData(), overflowing.getSize()).isValid())
        << "sides whose product overflows 64 bits";
    // 2000 x 8000 is a valid shape, four square frames, so it is not the frame rule that refuses
    // it: the file holds a header and an end chunk with no pixel data between them.
    const auto atLimit = pngHeaderDeclaring(2000, 8000);
    EXPECT_FALSE(decodeLedImage(atLimit.getData(), atLimit.getSize()).isValid()) << "declared, not there";

    // A file above 8 MiB is refused whatever it holds.
    juce::MemoryBlock large(png);
    // The copy still begins with a whole, valid PNG and is padded with zeros to one byte over the
    // limit, so its size alone is what gets it refused.
    large.setSize(ZefLedImage::maxFileBytes + 1, true);
    EXPECT_FALSE(decodeLedImage(large.getData(), large.getSize()).isValid());
}

TEST(ZefLedImage, TheFirstByteIsNotExamined)
{
    auto png = pngOf(64, 128);
    static_cast<std::uint8_t*>(png.getData())[0] = 0x88;
    const auto image = decodeLedImage(png.getData(), png.getSize());
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getHeight(), 128);
    EXPECT_EQ(static_cast<std::uint8_t*>(png.getData())[0], 0x88) << "the caller's data stays as it was";
}

TEST(ZefLedImage, DecodedPixelsKeepTheirColoursAndTransparency)
{
    // 2 x 4 is two frames of 2 x 2, about the smallest strip that still shows both. The
    // half-transparent pixel gets a tolerance because premultiplied 8-bit storage rounds its
    // colour; the opaque ones must come back exactly.
    juce::Image strip(juce::Image::ARGB, 2, 4, true);
    strip.setPixelAt(0, 0, juce::Colour(0xffff0000));
    strip.setPixelAt(1, 0, juce::Colour(0x8000ff00));
    strip.setPixelAt(0, 3, juce::Colour(0xff0000ff));
    juce::MemoryOutputStream out;
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(strip, out));
    const auto image = decodeLedImage(out.getData(), out.getDataSize());
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getPixelAt(0, 0).getARGB(), 0xffff0000u);
    EXPECT_NEAR(image.getPixelAt(1, 0).getAlpha(), 0x80, 1);
    EXPECT_NEAR(image.getPixelAt(1, 0).getGreen(), 0xff, 6) << "premultiplied and back";
    EXPECT_EQ(image.getPixelAt(0, 3).getARGB(), 0xff0000ffu);
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0);
}

TEST(ZefLedImage, LoadShowsAStoredPictureAndLeavesTheLedHiddenOtherwise)
{
    const auto folder = juce::File::createTempFile("leds");
    ASSERT_TRUE(folder.createDirectory());
    // One LED goes through the whole sequence. It starts hidden and must stay so after a missing
    // file, a single frame and an oversized header; the last file, 32 x 96, then shows it with 96
    // / 32 = 3 frames.
    q7juce::Q7Led led({}, 1);
    led.setVisible(false);
    loadLedImage(folder, led, "missing.png");
    EXPECT_FALSE(led.isVisible());

    ASSERT_TRUE(writeFile(folder.getChildFile("square.png"), pngOf(64, 64)));
    loadLedImage(folder, led, "square.png");
    EXPECT_FALSE(led.isVisible());
    ASSERT_TRUE(writeFile(folder.getChildFile("huge.png"), pngHeaderDeclaring(60000, 120000)));
    loadLedImage(folder, led, "huge.png");
    EXPECT_FALSE(led.isVisible());

    ASSERT_TRUE(writeFile(folder.getChildFile("three.png"), pngOf(32, 96)));
    loadLedImage(folder, led, "three.png");
    EXPECT_TRUE(led.isVisible());
    EXPECT_EQ(led.getNumFrames(), 3);
    EXPECT_EQ(led.getImage().getHeight(), 96);
    folder.deleteRecursively();
}

TEST(ZefLedImage, ReadingStopsJustAboveTheLimit)
{
    const auto file = juce::File::createTempFile("big.png");
    juce::MemoryBlock big(ZefLedImage::maxFileBytes + 1000, true);
    ASSERT_TRUE(writeFile(file, big));
    juce::MemoryBlock data;
    // The file is 1000 bytes over the limit, yet exactly limit + 1 bytes are read. That one extra
    // byte is enough to tell a file that is too large from one that just fits, without loading the
    // rest.
    ASSERT_TRUE(ZefLedImage::readLimited(file, data));
    EXPECT_EQ(data.getSize(), ZefLedImage::maxFileBytes + 1);
    EXPECT_FALSE(ZefLedImage::readLimited(file.getSiblingFile("none.png"), data));
    file.deleteFile();
}

//==============================================================================
TEST(ZefLongPress, FiresOnceAfterItsHoldTime)
{
    ZefLongPress press;
    // The press starts at 1000 and the hold time is 600, so 1599 is too early and 1600 fires. A
    // press that has fired is used up.
    press.start({10, 10}, 0, 1000);
    EXPECT_FALSE(press.expire(1599));
    EXPECT_TRUE(press.expire(1600));
    EXPECT_FALSE(press.expire(1700)) << "once";

    // The counter wraps.
    press.start({10, 10}, 0, 0xffffff00u);
    // 0xffffff00 is 256 short of the wrap, so 599 later the counter reads 343, which is less than
    // the start. The elapsed time must be an unsigned difference; comparing the two times directly
    // would go wrong here.
    EXPECT_FALSE(press.expire(0xffffff00u + 599));
    EXPECT_TRUE(press.expire(0xffffff00u + 700));
}

TEST(ZefLongPress, MovingBeyondTenPixelsReleasingOrAnotherPressCancels)
{
    // The press starts at (10, 10). A move to (16, 18) is 6 across and 8 down, a distance of 10,
    // and stays pending; (20, 13) is about 10.4 away and still counts as 10; (21, 10) is 11 away
    // and cancels. Moves and releases with another source index leave the press alone.
    const struct
    {
        const char* what;
        std::function<void(ZefLongPress&)> action;
        bool stillPending;
    } cases[] = {
        {"exactly 10",
         [](ZefLongPress& p) {
             p.drag(0, {16, 18});
         },
         true},
        {"10.9 is 10",
         [](ZefLongPress& p) {
             p.drag(0, {20, 13});
         },
         true},
        {"11",
         [](ZefLongPress& p) {
             p.drag(0, {21, 10});
         },
         false},
        {"another finger's move",
         [](ZefLongPress& p) {
             p.drag(1, {90, 90});
         },
         true},
        {"release", [](ZefLongPress& p) { p.release(0); }, false},
        {"another finger's release", [](ZefLongPress& p) { p.release(1); }, true},
        {"a new press", [](ZefLongPress& p) { p.cancel(); }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ZefLongPress press;
        press.start({10, 10}, 0, 0);
        c.action(press);
        EXPECT_EQ(press.isPending(), c.stillPending);
        EXPECT_EQ(press.expire(600), c.stillPending);
    }
}

//==============================================================================
TEST(ZefOnScreenKeyboardNotes, VelocityBytes)
{
    // The velocity is scaled by 127 and cut to a whole number, so 0.5 gives 63.5 and then 63. A
    // note-on is held between 1 and 127, which is why 0.0 becomes 1 and 1.5 becomes 127; a
    // note-off may carry 0.
    EXPECT_EQ(ZefOnScreenKeyboardNotes::velocityByte(true, 1.0f), 127);
    EXPECT_EQ(ZefOnScreenKeyboardNotes::velocityByte(true, 0.5f), 63);
    EXPECT_EQ(ZefOnScreenKeyboardNotes::velocityByte(true, 0.0f), 1) << "a note-on of 0 would be a note-off";
    EXPECT_EQ(ZefOnScreenKeyboardNotes::velocityByte(false, 0.0f), 0);
    EXPECT_EQ(ZefOnScreenKeyboardNotes::velocityByte(false, 0.5f), 63);
    EXPECT_EQ(ZefOnScreenKeyboardNotes::velocityByte(true, 1.5f), 127);
}

class KeyboardNotesTest : public DeviceLinkTest
{
};

TEST_F(KeyboardNotesTest, NoteAndBreathGoToTheInstrumentAndTheDevice)
{
    // Turns a MIDI buffer into plain byte lists in event order, so that it can be compared with
    // what the device received.
    const auto events = [](const juce::MidiBuffer& buffer)
    {
        std::vector<std::vector<std::uint8_t>> list;
        for (const auto metadata : buffer)
            list.push_back(bytesOf(metadata.getMessage()));
        return list;
    };
    using Bytes = std::vector<std::vector<std::uint8_t>>;
    // A press gives two messages, the note-on and then breath (controller 2) at 100; a release
    // gives the note-off and breath 0. The order is part of what is checked.
    ZefOnScreenKeyboardNotes::play(*processor, true, 1, 60, 0.5f);
    EXPECT_EQ(events(processor->getPendingInjectedMidi()), (Bytes{{0x90, 60, 63}, {0xb0, 2, 100}}))
        << "without a device the instrument still plays";

    ASSERT_TRUE(connect(device));
    device.clearReceived();
    ZefOnScreenKeyboardNotes::play(*processor, true, 1, 62, 1.0f);
    ZefOnScreenKeyboardNotes::play(*processor, false, 1, 60, 0.5f);
    ASSERT_TRUE(device.waitForReceived([](auto& r) { return r.size() >= 4; }));
    EXPECT_EQ(device.getReceived(), (Bytes{{0x90, 62, 127}, {0xb0, 2, 100}, {0x80, 60, 63}, {0xb0, 2, 0}}))
        << "the release sends breath 0 while the other key is held";
}
