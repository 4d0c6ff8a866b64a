#pragma once

#include "programfiles/tape/RerBankImage.h"
#include "programfiles/tape/TapeAudioSink.h"
#include "programfiles/tape/TapeFskScan.h"
#include "programfiles/tape/TapeJobControl.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace vlm::tape
{
/** How the decoder tells the tones apart and frames the bytes. The import
    always uses the defaults. */
struct TapeDecoderSettings
{
    /** A cycle shorter than this is the high tone, a longer one the low tone. */
    float period_threshold_us = 750.0f;
    /** The stop bits that must follow each byte (1 or 2). */
    int stop_bits = 1;
    /** 0: the signal as it is, then inverted; 1: as it is only; 2: inverted
        only. */
    int polarity = 0;
};

/** Decodes an RER2000 bank image from one channel of samples given block by
    block, as the audio reader delivers them: both polarities are scanned as
    the samples arrive, and nothing is kept of the samples themselves, so the
    memory a decode takes does not grow with the recording's length or rate.
    For each polarity tried: rising zero crossings, their periods as bits,
    the bits framed into bytes, and the best of up to 17 alignments of the
    image in them; the inverted signal's decode replaces the other's only
    when it scores strictly higher. */
class TapeDecoder final : public TapeAudioSink
{
public:
    explicit TapeDecoder(const TapeDecoderSettings& settings = {});

    void beginAudio(int sampleRate, std::size_t frames) override;
    void addSamples(const std::int16_t* samples, std::size_t count) override;

    /** The image of the samples given. On failure returns false with "PCM too
        short or sample rate too low", "period_threshold_us must be
        positive", "stop_bits must be 1 or 2", "could not decode FSK stream"
        or one of validateTapeBank's errors. */
    bool finish(RerBankImage& image, juce::String& error) const;

    /** Whether samples of this count and rate can be decoded with the
        settings; when not, the reason as finish gives it. */
    static bool canDecode(std::size_t count, int sampleRate, const TapeDecoderSettings& settings,
                          juce::String& error);

private:
    TapeDecoderSettings settings;
    int sampleRate = 0;
    std::size_t count = 0;
    std::optional<TapeFskScan> asItIs, inverted;
};

/** Decodes an image from samples held whole, with a TapeDecoder. The
    control's cancel flag is read after every 65536 samples scanned (the
    error is then "cancelled"); its progress hears the share of the samples
    scanned. */
bool decodeTapeBank(const std::int16_t* samples, size_t count, int sampleRate, RerBankImage& image,
                    const TapeDecoderSettings& settings, juce::String& error,
                    const TapeJobControl& control = {});
} // namespace vlm::tape
