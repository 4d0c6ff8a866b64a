#!/usr/bin/python3
"""Writes the desktop page's brand face: DSEG14 Classic Regular from Debian's
fonts-dseg (SIL Open Font License 1.1) with taller line metrics, under a name
of its own, and its licence beside it.

    tools/make_brand_font.py [output-folder]   (default: resources/desktop)

The page draws the maker's and the product's names at a font height of 40 in
rows 32 pixels high. DSEG14's glyphs fill its whole line (ascender 1000,
descender 0 on a 1000-unit em), so at that height they would be 40 pixels
tall and too wide for their rows. Here the line is 1500 units (ascender 1200,
descender 300, in hhea, OS/2 typo and OS/2 win metrics alike), so that at a
height of 40 the letters are about 27 pixels tall, sit inside the rows and
read whole. The outlines are unchanged. The licence reserves the name
"DSEG" for the original, so the modified face is named "VLM Segment14".
Running the script again writes the same bytes. Needs Debian's fonts-dseg
and python3-fonttools, hence the system interpreter.
"""

import shutil
import sys
from pathlib import Path

try:
    from fontTools.ttLib import TTFont
except ImportError:
    sys.exit("make_brand_font.py needs fontTools: apt-get install python3-fonttools")

SOURCE = Path("/usr/share/fonts/truetype/dseg/DSEG14Classic-Regular.ttf")
SOURCE_LICENCE = Path("/usr/share/doc/fonts-dseg/copyright")
FAMILY = "VLM Segment14"
STYLE = "Regular"
PS_NAME = "VLMSegment14-Regular"
FONT_FILE = "VlmSegment14-Regular.ttf"
LICENCE_FILE = "VlmSegment14-LICENSE.txt"
ASCENDER, DESCENDER = 1200, -300

NOTE = """VlmSegment14-Regular.ttf is a Modified Version of DSEG14 Classic Regular
(fonts-dseg, by keshikan): its line metrics are taller (ascender 1200,
descender -300 on a 1000-unit em) and it is renamed "VLM Segment14", since
"DSEG" is a Reserved Font Name. Its outlines are unchanged. It is made by
tools/make_brand_font.py and distributed under the SIL Open Font License 1.1,
given below as Debian ships it with the original.

"""


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources" / "desktop"
    if not SOURCE.is_file() or not SOURCE_LICENCE.is_file():
        sys.exit(f"{SOURCE} not found: apt-get install fonts-dseg")
    folder.mkdir(parents=True, exist_ok=True)

    font = TTFont(str(SOURCE), recalcTimestamp=False)
    hhea, os2 = font["hhea"], font["OS/2"]
    hhea.ascent, hhea.descent, hhea.lineGap = ASCENDER, DESCENDER, 0
    os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = ASCENDER, DESCENDER, 0
    os2.usWinAscent, os2.usWinDescent = ASCENDER, -DESCENDER

    names = font["name"]
    for record in list(names.names):
        text = record.toUnicode()
        if record.nameID == 1:
            names.setName(FAMILY, 1, record.platformID, record.platEncID, record.langID)
        elif record.nameID == 2:
            names.setName(STYLE, 2, record.platformID, record.platEncID, record.langID)
        elif record.nameID == 3:
            names.setName(f"{FAMILY} {STYLE} 0.46", 3, record.platformID, record.platEncID, record.langID)
        elif record.nameID == 4:
            names.setName(f"{FAMILY} {STYLE}", 4, record.platformID, record.platEncID, record.langID)
        elif record.nameID == 6:
            names.setName(PS_NAME, 6, record.platformID, record.platEncID, record.langID)
        elif record.nameID in (16, 17, 19) or ("DSEG" in text and record.nameID not in (0, 13)):
            names.removeNames(nameID=record.nameID)

    target = folder / FONT_FILE
    font.save(str(target))
    print(f"wrote {target}")
    licence = folder / LICENCE_FILE
    licence.write_text(NOTE + SOURCE_LICENCE.read_text(encoding="utf-8"), encoding="utf-8")
    print(f"wrote {licence}")


if __name__ == "__main__":
    main()
