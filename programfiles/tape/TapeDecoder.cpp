#include "programfiles/tape/TapeDecoder.h"

#include "programfiles/tape/TapeBankScore.h"

#include <algorithm>
#include <cmath>

namespace vlm::tape
{
namespace
{
constexpr size_t fewestCrossings = 100;
/** The start bit is looked for only after this many periods of leader. */
constexpr size_t earliestStart = 500;
constexpr size_t leaderRun = 30;
constexpr size_t fewestBits = 8 * RerBankImage::size;
constexpr size_t mostAlignmentShift = 16;
/** Samples scanned between two looks at the cancel flag. */
constexpr size_t samplesPerCheck = 1 << 16;

/** Rising zero crossings, in seconds, placed between the two samples that
    straddle them. Double precision matters: at a change of tone the 33-sample
    period lies only 1.7 µs below the 750 µs threshold. */
std::vector<double> risingCrossings(const TapeAttempt& attempt, bool inverted)
{
    std::vector<double> times;
    times.reserve(attempt.count / 20 + 1);
    const double rate = attempt.sampleRate;
    const auto sample = [&](size_t j)
    {
        const int x = attempt.samples[j];
        return inverted ? -x : x;
    };
    for (size_t j = 0; j + 1 < attempt.count; ++j)
    {
        if (j % samplesPerCheck == 0)
        {
            if (attempt.control.isCancelled())
                return {};
            attempt.control.report(static_cast<double>(j) / static_cast<double>(attempt.count));
        }
        const int a = sample(j);
        const int b = sample(j + 1);
        if (a < 0 && b >= 0)
            times.push_back((static_cast<double>(j) + -a / (static_cast<double>(b - a) + 1e-12)) / rate);
    }
    return times;
}

/** The first period of the first start bit after at least 30 leader cycles
    (periods strictly between half the threshold and the threshold), or 0. */
size_t findStart(const std::vector<double>& periods, double threshold)
{
    size_t run = 0;
    for (size_t c = 0; c < periods.size(); ++c)
    {
        if (c >= earliestStart && run >= leaderRun && periods[c] > threshold)
            return c;
        const bool leaderLike = periods[c] > threshold / 2 && periods[c] < threshold;
        run = leaderLike ? run + 1 : 0;
    }
    return 0;
}

/** A short period is a 1 (its partner, when short too, belongs to the same
    bit); a long one is a 0. */
std::vector<std::uint8_t> periodsToBits(const std::vector<double>& periods, size_t start, double threshold)
{
    std::vector<std::uint8_t> bits;
    bits.reserve((periods.size() - std::min(start, periods.size())) / 2 + 8);
    size_t i = start;
    while (i < periods.size())
    {
        if (periods[i] < threshold)
        {
            bits.push_back(1);
            i += i + 1 < periods.size() && periods[i + 1] < threshold ? 2 : 1;
        }
        else
        {
            bits.push_back(0);
            ++i;
        }
    }
    return bits;
}

/** A start bit 0, eight data bits and the required stop bits 1 make a byte;
    anything else moves on by one bit, which skips extra stop bits and finds
    the frames again after a damaged bit. */
std::vector<std::uint8_t> frameBytes(const std::vector<std::uint8_t>& bits, int stopBits)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(bits.size() / 10);
    const size_t frameLength = 9 + static_cast<size_t>(stopBits);
    size_t position = 0;
    while (position + frameLength <= bits.size())
    {
        const auto stops = bits.begin() + static_cast<std::ptrdiff_t>(position + 9);
        if (bits[position] == 0 &&
            std::all_of(stops, stops + stopBits, [](std::uint8_t b) { return b == 1; }))
        {
            std::uint8_t value = 0;
            for (int bit = 0; bit < 8; ++bit)
                value =
                    static_cast<std::uint8_t>(value | (bits[position + 1 + static_cast<size_t>(bit)] << bit));
            bytes.push_back(value);
            position += frameLength;
        }
        else
        {
            ++position;
        }
    }
    return bytes;
}

/** The bytes decoded from one starting period and their best alignment. */
struct Decoded
{
    bool found = false;
    int score = -1;
    size_t offset = 0;
    std::vector<std::uint8_t> bytes;
};

Decoded decodeFrom(const std::vector<double>& periods, size_t start, const TapeAttempt& attempt)
{
    Decoded decoded;
    const auto bits = periodsToBits(periods, start, attempt.periodThreshold);
    if (bits.size() < fewestBits)
        return decoded;

    decoded.bytes = frameBytes(bits, attempt.stopBits);
    const size_t count = decoded.bytes.size();
    if (count < static_cast<size_t>(RerBankImage::size))
        return decoded;

    decoded.found = true;
    decoded.score = scoreTapeBank(decoded.bytes.data());
    const size_t lastShift = std::min(mostAlignmentShift, count - RerBankImage::size);
    for (size_t k = 1; k <= lastShift; ++k)
    {
        if (decoded.bytes[k] != RerBankImage::marker)
            continue;
        const int score = scoreTapeBank(decoded.bytes.data() + k);
        if (score > decoded.score)
        {
            decoded.score = score;
            decoded.offset = k;
        }
    }
    return decoded;
}
} // namespace

void demodulateFsk(TapeAttempt& attempt, bool inverted)
{
    const auto crossings = risingCrossings(attempt, inverted);
    if (attempt.control.isCancelled())
    {
        attempt.cancelled = true;
        return;
    }
    if (crossings.size() < fewestCrossings)
        return;

    std::vector<double> periods(crossings.size() - 1);
    for (size_t i = 0; i < periods.size(); ++i)
        periods[i] = crossings[i + 1] - crossings[i];

    const size_t start = findStart(periods, attempt.periodThreshold);
    auto best = decodeFrom(periods, start, attempt);
    if (start > 0)
    {
        auto fromFirstPeriod = decodeFrom(periods, 0, attempt);
        if (fromFirstPeriod.found && fromFirstPeriod.score > best.score)
            best = std::move(fromFirstPeriod);
    }

    if (best.found && best.score > attempt.candidate.score)
    {
        attempt.candidate.found = true;
        attempt.candidate.score = best.score;
        attempt.candidate.offset = best.offset;
        attempt.candidate.bytes = std::move(best.bytes);
    }
}

bool decodeTapeBank(const std::int16_t* samples, size_t count, int sampleRate, RerBankImage& image,
                    const TapeDecoderSettings& settings, juce::String& error, const TapeJobControl& control)
{
    if (samples == nullptr || count < 1000 || sampleRate < 8000)
    {
        error = "PCM too short or sample rate too low";
        return false;
    }
    if (!(settings.period_threshold_us > 0.0f))
    {
        error = "period_threshold_us must be positive";
        return false;
    }
    if (settings.stop_bits != 1 && settings.stop_bits != 2)
    {
        error = "stop_bits must be 1 or 2";
        return false;
    }

    TapeAttempt attempt;
    attempt.samples = samples;
    attempt.count = count;
    attempt.sampleRate = sampleRate;
    attempt.periodThreshold = static_cast<double>(settings.period_threshold_us) * 1e-6;
    attempt.stopBits = settings.stop_bits;

    const bool both = settings.polarity == 0;
    if (both || settings.polarity == 1)
    {
        attempt.control = control.span(0.0, both ? 0.5 : 1.0);
        demodulateFsk(attempt, false);
    }
    if ((both || settings.polarity == 2) && !attempt.cancelled)
    {
        attempt.control = control.span(both ? 0.5 : 0.0, 1.0);
        demodulateFsk(attempt, true);
    }
    if (attempt.cancelled)
    {
        error = "cancelled";
        return false;
    }
    control.report(1.0);

    if (!attempt.candidate.found)
    {
        error = "could not decode FSK stream";
        return false;
    }

    const auto* first = attempt.candidate.bytes.data() + attempt.candidate.offset;
    std::copy(first, first + RerBankImage::size, image.bytes.begin());
    return validateTapeBank(image, attempt.candidate.score, error);
}
} // namespace vlm::tape
