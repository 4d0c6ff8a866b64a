/*
 * Judges in two steps whether 5505 bytes are a bank image. scoreTapeBank only adds up evidence and
 * rejects nothing, so candidate alignments can be ranked against each other. validateTapeBank then
 * applies hard checks to the chosen image and takes its score as an argument, so the caller must
 * pass the score computed for those same bytes. Both read names at the fixed offsets RerBankImage
 * gives.
 */
#include "programfiles/tape/TapeBankScore.h"

#include <algorithm>
#include <cstring>

namespace vlm::tape
{
namespace
{
/** Words of the module's factory patch names. */
constexpr const char* keywords[] = {"FLUTE", "TRUMPET", "SAX", "HORN", "BASS", "BRASS", "LEAD", "STRINGS"};

constexpr int markerPoints = 30;
constexpr int keywordPoints = 50;
constexpr int mostPrintablePoints = 40;
constexpr int confidentScore = 80;
constexpr int fewestReadableNames = 16;
/** OSC-1 FREQ 0 is stored as 12, and 36 is its top. */
constexpr std::uint8_t centredFreqByte = 12;
constexpr std::uint8_t highestFreqByte = 36;
constexpr std::uint8_t trailerByte = 0x55;

bool isPrintable(std::uint8_t c)
{
    return c >= 0x20 && c <= 0x7E;
}

bool isLetter(std::uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

const std::uint8_t* nameOf(const std::uint8_t* image, int p)
{
    return image + RerBankImage::nameOffset(p);
}

/** All ten characters printable and at least one of them a letter. */
bool isReadableName(const std::uint8_t* name)
{
    const auto* end = name + RerBankImage::patchNameBytes;
    return std::all_of(name, end, isPrintable) && std::any_of(name, end, isLetter);
}

// The search is bounded by the image size because the bytes carry no terminator. It is
// case-sensitive and matches at any byte, not just inside a name.
bool contains(const std::uint8_t* image, const char* word)
{
    const auto* end = image + RerBankImage::size;
    return std::search(image, end, word, word + std::strlen(word)) != end;
}

bool containsAnyKeyword(const std::uint8_t* image)
{
    return std::any_of(std::begin(keywords), std::end(keywords),
                       [image](const char* word) { return contains(image, word); });
}
} // namespace

int scoreTapeBank(const std::uint8_t* image)
{
    int score = 0;
    // Exactly 12 is needed for these points, although validateTapeBank accepts anything from 0 to
    // 36.
    if (image[0] == RerBankImage::marker && image[1] == centredFreqByte)
        score += markerPoints;

    for (const auto* word : keywords)
        if (contains(image, word))
            score += keywordPoints;

    for (int p = 0; p < RerBankImage::numPatches; ++p)
    {
        const auto* name = nameOf(image, p);
        if (!isReadableName(name))
            continue;
        // "BASS 1" padded to ten characters starts with a letter (6) and holds five spaces (5), so
        // it adds 11 points.
        score += isLetter(name[0]) ? 6 : 4;
        score += static_cast<int>(std::count(name, name + RerBankImage::patchNameBytes, ' '));
    }

    const auto printable = std::count_if(image, image + RerBankImage::size, isPrintable);
    // The cap is reached at 800 printable bytes, so text alone stays below the 50 points of one
    // keyword.
    score += std::min(static_cast<int>(printable / 20), mostPrintablePoints);
    return score;
}

bool validateTapeBank(const RerBankImage& image, int score, juce::String& error)
{
    const auto* bytes = image.bytes.data();
    if (bytes[0] != RerBankImage::marker)
    {
        error = "missing bank magic AA";
        return false;
    }
    if (bytes[1] > highestFreqByte)
    {
        error = "invalid first-patch FREQ byte";
        return false;
    }

    // The trailer's 0x55 bytes read as the name "UUUUUUUUUU": counting stops
    // there, so a stream that slid into the trailer does not count it.
    int readable = 0;
    for (int p = 0; p < RerBankImage::numPatches; ++p)
    {
        const auto* name = nameOf(bytes, p);
        if (std::all_of(name, name + RerBankImage::patchNameBytes,
                        [](std::uint8_t c) { return c == trailerByte; }))
            break;
        if (isReadableName(name))
            ++readable;
    }
    if (readable < fewestReadableNames)
    {
        error = "too few patch names at fixed layout";
        return false;
    }

    // A keyword passes at any score. Without one, sixteen names that start with non-letters bring
    // at least 64 points, and their 160 printable bytes 8 more: 72 still fails unless spaces, the
    // marker points or further text add 8.
    if (containsAnyKeyword(bytes) || score >= confidentScore)
        return true;
    error = "low confidence decode score";
    return false;
}
} // namespace vlm::tape
