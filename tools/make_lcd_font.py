#!/usr/bin/python3
"""Writes the section pages' dot-matrix LCD font: an OpenType font with CFF
outlines, family "LCD 5x7", style "Regular", in which every character is a
5 x 7 grid of dots and every lit dot is one square.

    tools/make_lcd_font.py [output-file]   (default: resources/editors/Lcd5x7.otf)

Glyphs: the 95 printable ASCII characters, the yen sign and .notdef (an empty
frame of dots). Metrics: 100 units per dot pitch, 600 units advance (five
dots and a gap), the seven rows stand on the baseline, one empty row above
and below; ascender minus descender is one em (900 units), so at a JUCE font
height of 9 one dot pitch is one pixel. Running the script again writes the
same bytes. Needs Debian's python3-fonttools, hence the system interpreter.
"""

import sys
from pathlib import Path

try:
    from fontTools.agl import UV2AGL
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.t2CharStringPen import T2CharStringPen
except ImportError:
    sys.exit("make_lcd_font.py needs fontTools: apt-get install python3-fonttools")

FAMILY = "LCD 5x7"
STYLE = "Regular"
PS_NAME = "LCD5x7-Regular"
VERSION = "1.000"

PITCH = 100          # font units from one dot to the next
DOT = 84             # side of a lit dot's square; the rest is the gap
INSET = (PITCH - DOT) // 2
COLUMNS, ROWS = 5, 7
ADVANCE = (COLUMNS + 1) * PITCH
ASCENDER = (ROWS + 1) * PITCH
DESCENDER = -PITCH
UNITS_PER_EM = ASCENDER - DESCENDER
# A fixed date (2024-01-01, seconds since 1904) keeps the output the same.
TIMESTAMP = 3786825600

# The dot pictures of characters 0x20 to 0x7E, sixteen to a block: each
# line is one dot row of the block's characters, '#' lit, '.' dark.
ASCII_CHART = [
    # 20..2F
    "..... ..#.. .#.#. .#.#. ..#.. ##... .##.. .##.. ...#. .#... ..... ..... ..... ..... ..... .....",
    "..... ..#.. .#.#. .#.#. .#### ##..# #..#. ..#.. ..#.. ..#.. ..#.. ..#.. ..... ..... ..... ....#",
    "..... ..#.. .#.#. ##### #.#.. ...#. #.#.. .#... .#... ...#. #.#.# ..#.. ..... ..... ..... ...#.",
    "..... ..#.. ..... .#.#. .###. ..#.. .#... ..... .#... ...#. .###. ##### ..... ##### ..... ..#..",
    "..... ..... ..... ##### ..#.# .#... #.#.# ..... .#... ...#. #.#.# ..#.. .##.. ..... ..... .#...",
    "..... ..... ..... .#.#. ####. #..## #..#. ..... ..#.. ..#.. ..#.. ..#.. ..#.. ..... .##.. #....",
    "..... ..#.. ..... .#.#. ..#.. ...## .##.# ..... ...#. .#... ..... ..... .#... ..... .##.. .....",
    # 30..3F
    ".###. ..#.. .###. ##### ...#. ##### ..##. ##### .###. .###. ..... ..... ...#. ..... .#... .###.",
    "#...# .##.. #...# ...#. ..##. #.... .#... ....# #...# #...# .##.. .##.. ..#.. ..... ..#.. #...#",
    "#..## ..#.. ....# ..#.. .#.#. ####. #.... ...#. #...# #...# .##.. .##.. .#... ##### ...#. ....#",
    "#.#.# ..#.. ...#. ...#. #..#. ....# ####. ..#.. .###. .#### ..... ..... #.... ..... ....# ...#.",
    "##..# ..#.. ..#.. ....# ##### ....# #...# .#... #...# ....# .##.. .##.. .#... ##### ...#. ..#..",
    "#...# ..#.. .#... #...# ...#. #...# #...# .#... #...# ...#. .##.. ..#.. ..#.. ..... ..#.. .....",
    ".###. .###. ##### .###. ...#. .###. .###. .#... .###. .##.. ..... .#... ...#. ..... .#... ..#..",
    # 40..4F
    ".###. .###. ####. .###. ###.. ##### ##### .###. #...# .###. ..### #...# #.... #...# #...# .###.",
    "#...# #...# #...# #...# #..#. #.... #.... #...# #...# ..#.. ...#. #..#. #.... ##.## #...# #...#",
    "....# #...# #...# #.... #...# #.... #.... #.... #...# ..#.. ...#. #.#.. #.... #.#.# ##..# #...#",
    ".##.# #...# ####. #.... #...# ####. ####. #.### ##### ..#.. ...#. ##... #.... #.#.# #.#.# #...#",
    "#.#.# ##### #...# #.... #...# #.... #.... #...# #...# ..#.. ...#. #.#.. #.... #...# #..## #...#",
    "#.#.# #...# #...# #...# #..#. #.... #.... #...# #...# ..#.. #..#. #..#. #.... #...# #...# #...#",
    ".###. #...# ####. .###. ###.. ##### #.... .#### #...# .###. .##.. #...# ##### #...# #...# .###.",
    # 50..5F
    "####. .###. ####. .#### ##### #...# #...# #...# #...# #...# ##### .###. ..... .###. ..#.. .....",
    "#...# #...# #...# #.... ..#.. #...# #...# #...# #...# #...# ....# .#... #.... ...#. .#.#. .....",
    "#...# #...# #...# #.... ..#.. #...# #...# #...# .#.#. #...# ...#. .#... .#... ...#. #...# .....",
    "####. #...# ####. .###. ..#.. #...# #...# #.#.# ..#.. .#.#. ..#.. .#... ..#.. ...#. ..... .....",
    "#.... #.#.# #.#.. ....# ..#.. #...# #...# #.#.# .#.#. ..#.. .#... .#... ...#. ...#. ..... .....",
    "#.... #..#. #..#. ....# ..#.. #...# .#.#. #.#.# #...# ..#.. #.... .#... ....# ...#. ..... .....",
    "#.... .##.# #...# ####. ..#.. .###. ..#.. .#.#. #...# ..#.. ##### .###. ..... .###. ..... #####",
    # 60..6F
    ".#... ..... #.... ..... ....# ..... ..##. ..... #.... ..#.. ...#. #.... .##.. ..... ..... .....",
    "..#.. ..... #.... ..... ....# ..... .#..# ..... #.... ..... ..... #.... ..#.. ..... ..... .....",
    "...#. .###. #.##. .###. .##.# .###. .#... .#### #.##. .##.. ..##. #..#. ..#.. ##.#. #.##. .###.",
    "..... ....# ##..# #.... #..## #...# ###.. #...# ##..# ..#.. ...#. #.#.. ..#.. #.#.# ##..# #...#",
    "..... .#### #...# #.... #...# ##### .#... .#### #...# ..#.. ...#. ##... ..#.. #.#.# #...# #...#",
    "..... #...# #...# #...# #...# #.... .#... ....# #...# ..#.. #..#. #.#.. ..#.. #...# #...# #...#",
    "..... .#### ####. .###. .#### .###. .#... .###. #...# .###. .##.. #..#. .###. #...# #...# .###.",
    # 70..7E
    "..... ..... ..... ..... .#... ..... ..... ..... ..... ..... ..... ...#. ..#.. .#... .....",
    "..... ..... ..... ..... .#... ..... ..... ..... ..... ..... ..... ..#.. ..#.. ..#.. .....",
    "####. .##.# #.##. .###. ###.. #...# #...# #...# #...# #...# ##### ..#.. ..#.. ..#.. .##.#",
    "#...# #..## ##..# #.... .#... #...# #...# #...# .#.#. #...# ...#. .#... ..#.. ...#. #..#.",
    "####. .#### #.... .###. .#... #...# #...# #.#.# ..#.. .#### ..#.. ..#.. ..#.. ..#.. .....",
    "#.... ....# #.... ....# .#..# #..## .#.#. #.#.# .#.#. ....# .#... ..#.. ..#.. ..#.. .....",
    "#.... ....# #.... ####. ..##. .##.# ..#.. .#.#. #...# .###. ##### ...#. ..#.. .#... .....",
]

YEN = ["#...#", ".#.#.", "#####", "..#..", "#####", "..#..", "..#.."]
NOTDEF = ["#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#####"]


def ascii_pictures():
    """{code point: seven row strings} for 0x20 to 0x7E, read from the chart."""
    pictures = {}
    for block in range(len(ASCII_CHART) // ROWS):
        lines = [line.split(" ") for line in ASCII_CHART[block * ROWS:(block + 1) * ROWS]]
        for k in range(len(lines[0])):
            pictures[0x20 + block * 16 + k] = [line[k] for line in lines]
    assert sorted(pictures) == list(range(0x20, 0x7F)), "the chart must hold 0x20 to 0x7E"
    return pictures


def draw_dots(picture):
    """A CFF charstring with one counter-clockwise square per lit dot."""
    pen = T2CharStringPen(ADVANCE, None)
    for row, line in enumerate(picture):
        assert len(line) == COLUMNS, line
        bottom = (ROWS - 1 - row) * PITCH + INSET
        for column, dot in enumerate(line):
            if dot != "#":
                continue
            left = column * PITCH + INSET
            pen.moveTo((left, bottom))
            pen.lineTo((left + DOT, bottom))
            pen.lineTo((left + DOT, bottom + DOT))
            pen.lineTo((left, bottom + DOT))
            pen.closePath()
    return pen.getCharString()


def build_font():
    pictures = ascii_pictures()
    pictures[0xA5] = YEN
    names = {code: UV2AGL[code] for code in pictures}
    glyph_order = [".notdef"] + [names[code] for code in sorted(pictures)]
    char_strings = {".notdef": draw_dots(NOTDEF)}
    char_strings.update({names[code]: draw_dots(pictures[code]) for code in pictures})

    fb = FontBuilder(UNITS_PER_EM, isTTF=False)
    fb.updateHead(created=TIMESTAMP, modified=TIMESTAMP, fontRevision=1.0)
    fb.setupGlyphOrder(glyph_order)
    fb.setupCharacterMap({code: names[code] for code in pictures})
    fb.setupCFF(PS_NAME, {"FullName": f"{FAMILY} {STYLE}", "FamilyName": FAMILY, "Weight": STYLE},
                char_strings, {})
    metrics = {}
    for name in glyph_order:
        bounds = char_strings[name].calcBounds(None)
        metrics[name] = (ADVANCE, bounds[0] if bounds else 0)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENDER, descent=DESCENDER)
    fb.setupNameTable({
        "familyName": FAMILY,
        "styleName": STYLE,
        "uniqueFontIdentifier": f"VELMORA: {FAMILY} {STYLE} {VERSION}",
        "fullName": f"{FAMILY} {STYLE}",
        "psName": PS_NAME,
        "version": f"Version {VERSION}",
    })
    fb.setupOS2(sTypoAscender=ASCENDER, sTypoDescender=DESCENDER, sTypoLineGap=0,
                usWinAscent=ASCENDER, usWinDescent=-DESCENDER,
                sxHeight=5 * PITCH, sCapHeight=ROWS * PITCH, achVendID="VLM ",
                fsType=0)
    fb.setupPost(isFixedPitch=1, underlinePosition=DESCENDER // 2, underlineThickness=DOT // 2)
    return fb.font


def main():
    root = Path(__file__).resolve().parent.parent
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "resources" / "editors" / "Lcd5x7.otf"
    out.parent.mkdir(parents=True, exist_ok=True)
    font = build_font()
    font.save(str(out))
    print(f"wrote {out} ({len(font.getGlyphOrder())} glyphs)")


if __name__ == "__main__":
    main()
