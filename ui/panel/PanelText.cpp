/*
 * Turns numbers and note codes into the short texts of the panel's display. The numeric formatters
 * join a sign to a magnitude and then pad in front, where width is a minimum; only padOrCut
 * shortens a text.
 */
#include "ui/panel/PanelText.h"

#include <cstdlib>

namespace vlm::rer
{
namespace
{
std::string padInFront(std::string text, int width)
{
    if ((int)text.size() < width)
        text.insert(0, (std::size_t)width - text.size(), ' ');
    return text;
}

/** The magnitude of any int, INT_MIN included, as decimal digits. */
std::string magnitudeDigits(int value)
{
    // Widened before the sign is dropped, since the magnitude of INT_MIN does not fit an int.
    return std::to_string(std::llabs((long long)value));
}
} // namespace

std::string formatNoteName(int semitones)
{
    static const char* const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const long long n = semitones;
    // C++ remainders keep the sign of n, hence the second step: -1 gives -1 + 12 = 11, "B", and
    // octave (-1 - 11) / 12 = -1.
    const long long note = ((n % 12) + 12) % 12;
    const long long octave = (n - note) / 12;
    return std::string(names[note]) + (octave > 0 ? "+" : "") + std::to_string(octave);
}

std::string formatSignedValue(int value, int width)
{
    if (value == 0)
        return padInFront("00", width);
    return padInFront((value > 0 ? "+" : "-") + magnitudeDigits(value), width);
}

std::string formatPadded(int value, int width)
{
    std::string digits = magnitudeDigits(value);
    if (digits.size() < 2)
        digits.insert(0, "0");
    return padInFront((value < 0 ? "-" : "") + digits, width);
}

std::string formatChordNote(int code)
{
    if (code == 12)
        return "  ";
    if (code == 13)
        return "00";
    const int semitones = code < 12 ? code - 12 : code - 13;
    const int distance = std::abs(semitones);
    // Distances above 9 become the raw character values 5 to 7: code 0 is -12 semitones, so '-'
    // and character 7.
    const char digit = distance <= 9 ? (char)('0' + distance) : (char)(distance - 5);
    return std::string(1, semitones > 0 ? '+' : '-') + digit;
}

std::string padOrCut(std::string text, int width)
{
    text.resize((std::size_t)width, ' ');
    return text;
}

} // namespace vlm::rer
