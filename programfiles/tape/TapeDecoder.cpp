/*
 * Decodes a bank from samples that arrive in blocks, without storing them. beginAudio sets up one
 * scan for the signal as it is, one for the inverted signal, or both; addSamples feeds each block
 * to whichever exist; finish compares their framed images and validates the better one.
 * decodeTapeBank drives the same sequence over samples in memory, adding cancellation and
 * progress.
 */
#include "programfiles/tape/TapeDecoder.h"

#include "programfiles/tape/TapeBankScore.h"

#include <algorithm>

namespace vlm::tape
{
namespace
{
/** Samples scanned between two looks at the cancel flag. */
constexpr size_t samplesPerCheck = 1 << 16;

bool fail(juce::String& error, const char* text)
{
    error = text;
    return false;
}
} // namespace

TapeDecoder::TapeDecoder(const TapeDecoderSettings& settings) : settings(settings) {}

bool TapeDecoder::canDecode(std::size_t count, int sampleRate, const TapeDecoderSettings& settings,
                            juce::String& error)
{
    if (count < 1000 || sampleRate < 8000)
        return fail(error, "PCM too short or sample rate too low");
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(settings.period_threshold_us > 0.0f))
        return fail(error, "period_threshold_us must be positive");
    if (settings.stop_bits != 1 && settings.stop_bits != 2)
        return fail(error, "stop_bits must be 1 or 2");
    return true;
}

void TapeDecoder::beginAudio(int rate, std::size_t)
{
    sampleRate = rate;
    count = 0;
    asItIs.reset();
    inverted.reset();

    // Settings or a rate that cannot decode are reported by finish; the
    // samples are only counted then.
    juce::String unused;
    // Passes the smallest accepted count so that only the rate and settings are tested here; the
    // real count is checked in finish.
    if (!canDecode(1000, rate, settings, unused))
        return;
    const double threshold = static_cast<double>(settings.period_threshold_us) * 1e-6;
    // Polarity 0 runs both scans, 1 only the signal as it is, and 2 only the inverted one.
    if (settings.polarity == 0 || settings.polarity == 1)
        asItIs.emplace(rate, threshold, settings.stop_bits, false);
    if (settings.polarity == 0 || settings.polarity == 2)
        inverted.emplace(rate, threshold, settings.stop_bits, true);
}

void TapeDecoder::addSamples(const std::int16_t* samples, std::size_t sampleCount)
{
    count += sampleCount;
    for (auto* scan : {&asItIs, &inverted})
        if (*scan)
            (*scan)->addSamples(samples, sampleCount);
}

bool TapeDecoder::finish(RerBankImage& image, juce::String& error) const
{
    if (!canDecode(count, sampleRate, settings, error))
        return false;

    TapeFramedImage best;
    for (const auto* scan : {&asItIs, &inverted})
    {
        if (!*scan)
            continue;
        auto framed = (*scan)->result();
        // The starting score of -1 lets a found image with a score of 0 win, and a tie keeps the
        // signal as it is.
        if (framed.found && framed.score > best.score)
            best = std::move(framed);
    }
    if (!best.found)
        return fail(error, "could not decode FSK stream");

    const auto first = best.bytes.begin() + static_cast<std::ptrdiff_t>(best.offset);
    // The image is written before it is validated, so on a validation error the caller's image
    // already holds the rejected bytes.
    std::copy(first, first + RerBankImage::size, image.bytes.begin());
    return validateTapeBank(image, best.score, error);
}

bool decodeTapeBank(const std::int16_t* samples, size_t count, int sampleRate, RerBankImage& image,
                    const TapeDecoderSettings& settings, juce::String& error, const TapeJobControl& control)
{
    // A null pointer is treated as no samples, so canDecode refuses it before any pointer
    // arithmetic.
    if (samples == nullptr)
        count = 0;
    if (!TapeDecoder::canDecode(count, sampleRate, settings, error))
        return false;

    TapeDecoder decoder(settings);
    decoder.beginAudio(sampleRate, count);
    for (size_t start = 0; start < count; start += samplesPerCheck)
    {
        if (control.isCancelled())
            return fail(error, "cancelled");
        // For 100000 samples this reports 0 and then 0.65536, with 1.0 following after the loop,
        // before the image is chosen and validated.
        control.report(static_cast<double>(start) / static_cast<double>(count));
        decoder.addSamples(samples + start, std::min(samplesPerCheck, count - start));
    }
    control.report(1.0);
    return decoder.finish(image, error);
}
} // namespace vlm::tape
