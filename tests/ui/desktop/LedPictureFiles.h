#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <iterator>
#include <vector>

namespace vlm::test
{
/** A w x h picture, each square frame in a colour of its own, as PNG. */
inline juce::MemoryBlock pngOf(int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g(image);
        for (int top = 0, k = 0; top < height; top += width, ++k)
        {
            g.setColour(juce::Colour::fromHSV(static_cast<float>(k) * 0.13f, 0.8f, 0.9f, 1.0f));
            g.fillRect(0, top, width, width);
        }
    }
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock jpegOf(int width, int height)
{
    juce::Image image(juce::Image::RGB, width, height, true);
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

/** A small PNG whose header declares a picture of width x height: the
    signature, an IHDR chunk (its CRC left 0) and an empty IEND. */
inline juce::MemoryBlock pngHeaderDeclaring(juce::uint32 width, juce::uint32 height)
{
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a,
                                       0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (const auto value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    const std::uint8_t rest[] = {8, 6, 0,   0,   0,   0,   0,    0,    0,    0,   0,
                                 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    bytes.insert(bytes.end(), std::begin(rest), std::end(rest));
    return {bytes.data(), bytes.size()};
}

inline bool writeFile(const juce::File& file, const juce::MemoryBlock& data)
{
    return file.replaceWithData(data.getData(), data.getSize());
}
} // namespace vlm::test
