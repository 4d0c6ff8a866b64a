/*
 * Adapts a juce::FileInputStream to the SoundFontStream interface, so code written against that
 * interface can seek and read a file. The adapter takes ownership of the stream given to its
 * constructor.
 */
#pragma once

#include "soundfont/SoundFontStream.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace vlm
{
/** A SoundFontStream over a file opened with JUCE. */
class JuceSoundFontStream : public SoundFontStream
{
public:
    explicit JuceSoundFontStream(std::unique_ptr<juce::FileInputStream> stream);

    bool setPosition(int64_t position) override;
    int64_t getPosition() override;
    int64_t getTotalLength() override;
    int read(void* destination, int numBytes) override;

private:
    std::unique_ptr<juce::FileInputStream> stream;
};
} // namespace vlm
