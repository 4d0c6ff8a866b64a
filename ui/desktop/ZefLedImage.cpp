#include "ui/desktop/ZefLedImage.h"

#include "ui/toolkit/Q7Led.h"

#include <png.h>

#include <vector>

namespace
{
/** PNG: an 8-byte signature, then the IHDR chunk (length, "IHDR", width,
    height, both big-endian). */
constexpr std::size_t ihdrTypeOffset = 12, ihdrWidthOffset = 16, ihdrHeaderEnd = 24;
constexpr juce::uint8 pngSignatureStart = 0x89;

juce::uint32 bigEndian32(const juce::uint8* bytes)
{
    return (static_cast<juce::uint32>(bytes[0]) << 24) | (static_cast<juce::uint32>(bytes[1]) << 16) |
           (static_cast<juce::uint32>(bytes[2]) << 8) | static_cast<juce::uint32>(bytes[3]);
}

/** Whether the header declares a picture within the pixel limit. A PNG
    whose first chunk is no IHDR cannot be decoded anyway. */
bool declaresAcceptableSize(const juce::uint8* bytes, std::size_t size)
{
    if (size < ihdrHeaderEnd || std::memcmp(bytes + ihdrTypeOffset, "IHDR", 4) != 0)
        return false;
    // Each side is checked first: two 32-bit sides can overflow a 64-bit product.
    const auto width = static_cast<juce::int64>(bigEndian32(bytes + ihdrWidthOffset));
    const auto height = static_cast<juce::int64>(bigEndian32(bytes + ihdrWidthOffset + 4));
    return width <= ZefLedImage::maxPixels && height <= ZefLedImage::maxPixels &&
           width * height <= ZefLedImage::maxPixels;
}
/** Decodes with libpng's simplified interface, which reports every error by
    its result. The framework's loader cannot be given outside data: in JUCE
    7.0.5 its libpng error callback returns instead of jumping back, and
    libpng then jumps through an unset buffer (a corrupt or truncated file
    crashes the process). */
juce::Image decodePng(const void* data, std::size_t size)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, data, size) == 0)
        return {};
    const auto width = static_cast<int>(png.width), height = static_cast<int>(png.height);
    if (width < 1 || height < 1 || static_cast<juce::int64>(width) * height > ZefLedImage::maxPixels)
    {
        png_image_free(&png);
        return {};
    }
    png.format = PNG_FORMAT_BGRA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0)
        return {};

    juce::Image image(juce::Image::ARGB, width, height, false);
    const juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
    const auto* source = pixels.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, source += 4)
        {
            juce::PixelARGB pixel(source[3], source[2], source[1], source[0]);
            pixel.premultiply();
            *reinterpret_cast<juce::PixelARGB*>(bitmap.getPixelPointer(x, y)) = pixel;
        }
    return image;
}
} // namespace

namespace ZefLedImage
{
const char* fileNameFor(bool breathLed)
{
    return breathLed ? "LedPictureBreath.png" : "LedPictureBend.png";
}

bool readLimited(const juce::File& file, juce::MemoryBlock& data)
{
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return false;
    data.reset();
    const auto limit = static_cast<juce::int64>(maxFileBytes) + 1;
    const auto read = in.readIntoMemoryBlock(data, limit);
    return read > 0 || in.isExhausted();
}
} // namespace ZefLedImage

juce::Image decodeLedImage(const void* data, std::size_t size)
{
    if (data == nullptr || size < 4 || size > ZefLedImage::maxFileBytes)
        return {};
    const auto* bytes = static_cast<const juce::uint8*>(data);
    if (bytes[1] != 'P' || bytes[2] != 'N' || bytes[3] != 'G')
        return {};
    if (!declaresAcceptableSize(bytes, size))
        return {};

    // Byte 0 is not examined: libpng, which checks the whole signature, gets
    // a copy that carries the right one.
    juce::Image image;
    if (bytes[0] == pngSignatureStart)
    {
        image = decodePng(data, size);
    }
    else
    {
        std::vector<juce::uint8> copy(bytes, bytes + size);
        copy[0] = pngSignatureStart;
        image = decodePng(copy.data(), copy.size());
    }
    if (!image.isValid())
        return {};
    const int w = image.getWidth(), h = image.getHeight();
    if (w < 1 || w >= h || h % w != 0)
        return {};
    return image;
}

void loadLedImage(const juce::File& folder, q7juce::Q7Led& led, const juce::String& fileName)
{
    juce::MemoryBlock data;
    if (!ZefLedImage::readLimited(folder.getChildFile(fileName), data) || data.getSize() == 0)
        return;
    const auto image = decodeLedImage(data.getData(), data.getSize());
    if (!image.isValid())
        return;
    led.setImage(image, image.getHeight() / image.getWidth());
    led.setVisible(true);
    led.repaint();
}
