#pragma once

#include <string>

namespace vlm::rer
{

/** Name of a semitone offset from C with its octave: 0 "C0", 12 "C+1",
    -1 "B-1". */
std::string formatNoteName(int semitones);

/** "00" for 0, else the value with its sign ("+5", "-12"), with spaces in
    front up to width; a longer text is kept whole. */
std::string formatSignedValue(int value, int width);

/** The value with at least two digits ("07", "100"; a negative value keeps
    its sign in front of them), with spaces in front up to width. */
std::string formatPadded(int value, int width);

/** The two LCD characters of a chord note code: two spaces for 12 (no
    note), "00" for 13 (the root), else a sign and the distance in semitones,
    10 to 12 as the narrow-digit glyphs 5 to 7. */
std::string formatChordNote(int code);

/** text padded with spaces or cut to exactly width bytes. */
std::string padOrCut(std::string text, int width);

} // namespace vlm::rer
