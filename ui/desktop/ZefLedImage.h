#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

namespace q7juce
{
class Q7Led;
}

/** The user's pictures of the desktop view's two image LEDs: PNG film strips
    of at least two square frames stacked top to bottom, stored one file per
    LED in the application's data folder.

    A picture file is refused before it is decoded when it is larger than
    maxFileBytes or its PNG header declares more than maxPixels: a small file
    can declare a picture that would exhaust memory, at import and again at
    every start once stored. Message thread only. */
namespace ZefLedImage
{
constexpr std::size_t maxFileBytes = 8u * 1024u * 1024u;
constexpr juce::int64 maxPixels = 16'000'000;

/** File names of the breath LED's and the bend LED's picture. */
const char* fileNameFor(bool breathLed);

/** Reads at most maxFileBytes + 1 bytes of the file into data, so that a
    file above the limit is known without reading it all. False when the file
    cannot be opened or read; true with fewer bytes than the file holds only
    when it is above the limit. */
bool readLimited(const juce::File& file, juce::MemoryBlock& data);
} // namespace ZefLedImage

/** The picture in data, or a null image when it is no LED picture: not a
    PNG (bytes 1 to 3 "PNG"; byte 0 is not examined), above the size limits,
    not decodable, or not a whole number (two or more) of square frames
    stacked vertically. */
juce::Image decodeLedImage(const void* data, std::size_t size);

/** Shows the picture stored in folder under fileName on the LED, with one
    frame per square; a missing, unreadable or invalid file leaves the LED as
    it is (hidden at start) and reports nothing. */
void loadLedImage(const juce::File& folder, q7juce::Q7Led& led, const juce::String& fileName);
