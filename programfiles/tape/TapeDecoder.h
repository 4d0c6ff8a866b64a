#pragma once

#include "programfiles/tape/RerBankImage.h"
#include "programfiles/tape/TapeJobControl.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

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

/** The best decode found so far across the polarity attempts. */
struct TapeCandidate
{
    bool found = false;
    int score = -1;
    /** Where the image starts in bytes. */
    size_t offset = 0;
    std::vector<std::uint8_t> bytes;
};

/** What the polarity attempts of one decode share. */
struct TapeAttempt
{
    const std::int16_t* samples = nullptr;
    size_t count = 0;
    int sampleRate = 0;
    /** The period threshold in seconds. */
    double periodThreshold = 0.00075;
    int stopBits = 1;
    /** Read while the samples are scanned; its progress spans one attempt. */
    TapeJobControl control;
    /** Set when an attempt found the cancel flag set; it then changed nothing. */
    bool cancelled = false;
    TapeCandidate candidate;
};

/** One polarity attempt: rising zero crossings, their periods as bits, the
    bits framed into bytes, and the best of up to 17 alignments of the image
    in them. Replaces the attempt's candidate when it scores strictly higher.

    Decoding starts at the first start bit after a leader of at least 30
    cycles; when that start lies past the first period, the attempt also
    decodes from the first period and keeps that result only when it scores
    strictly higher. A short leader otherwise lets a data byte such as 0xFE
    pass for the leader's end, and the beginning of the image would be lost. */
void demodulateFsk(TapeAttempt& attempt, bool inverted);

/** Decodes an RER2000 bank image from one channel of samples. On failure
    returns false with "PCM too short or sample rate too low",
    "period_threshold_us must be positive", "stop_bits must be 1 or 2", "could
    not decode FSK stream" or one of validateTapeBank's errors. The control's
    cancel flag is read after every 65536 samples scanned (the error is then
    "cancelled"); its progress hears the share of the scans done. */
bool decodeTapeBank(const std::int16_t* samples, size_t count, int sampleRate, RerBankImage& image,
                    const TapeDecoderSettings& settings, juce::String& error, const TapeJobControl& control = {});
} // namespace vlm::tape
