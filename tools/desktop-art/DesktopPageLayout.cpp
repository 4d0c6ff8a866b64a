#include "tools/desktop-art/DesktopPageLayout.h"

namespace
{
using juce::Justification;
using juce::Rectangle;

constexpr auto cream = DesktopKnobCap::cream;
constexpr auto blue = DesktopKnobCap::blue;

/** A caption-and-knob pair of the voice and effects areas: a 64 x 24 caption
    with its 48 x 48 knob centred under it. */
struct AreaKnob
{
    const char* caption;
    int x;
    int y;
    int minimum;
    int maximum;
    DesktopKnobCap cap;
};

/** The knobs that both sources' bands have, the oscillator's, the filter's
    and the amplifier's, in three rows 80 units apart: y counts from the
    band's first row, which is 128 for Source 1 and 384 for Source 2. */
const AreaKnob sourceBandKnobs[] = {
    {"WAVE", 32, 0, 0, 3, cream},
    {"PW", 96, 0, 0, 100, cream},
    {"FREQ", 224, 0, 0, 100, cream},
    {"RESO", 288, 0, 0, 100, cream},
    {"FM", 352, 0, 0, 100, cream},
    {"P.FOLLOW", 416, 0, 0, 100, cream},
    {"LEVEL", 576, 0, 0, 100, cream},
    {"VCO", 736, 0, -100, 100, cream},
    {"PW", 800, 0, -100, 100, cream},
    {"FREQ", 32, 80, -12, 24, cream},
    {"FINE", 96, 80, -100, 100, cream},
    {"ATTACK", 224, 80, 0, 100, cream},
    {"DECAY", 288, 80, 0, 100, cream},
    {"SUSTAIN", 352, 80, 0, 100, cream},
    {"RELEASE", 416, 80, 0, 100, cream},
    {"ATTACK", 480, 80, 0, 100, cream},
    {"DECAY", 544, 80, 0, 100, cream},
    {"SUSTAIN", 608, 80, 0, 100, cream},
    {"RELEASE", 672, 80, 0, 100, cream},
    {"VCF", 736, 80, -100, 100, cream},
    {"RESO", 800, 80, -100, 100, cream},
    {"EG DEPTH", 32, 160, 0, 100, cream},
    {"HPF", 224, 160, 0, 100, cream},
    {"EG DEPTH", 416, 160, 0, 100, cream},
    {"EG DEPTH", 672, 160, 0, 100, cream},
    {"VCA", 736, 160, -100, 100, cream},
};
constexpr int sourceBandRows[] = {128, 384};

/** The knobs of one band only, at their page positions: Source 1's FM and
    EXT BAL, the VIB and MISC columns beside its band (their fourth row at
    y 368), Source 2's glide time and transpose, and the effects row. */
const AreaKnob otherAreaKnobs[] = {
    {"FM", 160, 208, 0, 100, cream},
    {"EXT BAL", 96, 288, -100, 100, cream},
    {"VCO", 864, 128, -100, 100, blue},
    {"BEND UP", 928, 128, 0, 24, blue},
    {"VCF", 864, 208, -100, 100, blue},
    {"BEND DN", 928, 208, 0, 24, blue},
    {"VCA", 864, 288, -100, 100, blue},
    {"PW", 864, 368, -100, 100, blue},
    {"FILTER", 928, 368, 0, 3, blue},
    {"TIME", 160, 464, 0, 100, blue},
    {"TRANS.", 96, 544, -24, 24, blue},
    {"MIN", 160, 544, 0, 100, blue},
    {"FREQ", 32, 664, 0, 100, blue},
    {"MIX", 96, 664, -100, 100, blue},
    {"TIME", 160, 664, 0, 100, blue},
    {"MIX", 224, 664, 0, 100, blue},
    {"TIME", 288, 664, 0, 100, blue},
    {"DAMP", 352, 664, 0, 100, blue},
    {"FEEDBACK", 416, 664, 0, 100, blue},
    {"MIX", 480, 664, 0, 100, blue},
    {"TIME", 544, 664, 0, 100, blue},
    {"DAMP", 608, 664, 0, 100, blue},
    {"WIDTH", 672, 664, 0, 100, blue},
    {"MIX", 736, 664, 0, 100, blue},
    {"LOW", 800, 664, -18, 18, blue},
    {"HIGH", 864, 664, -18, 18, blue},
    {"GAIN", 928, 664, -18, 18, blue},
};

/** The top bar's global knobs: 80 x 16 captions with red knobs under them. */
struct GlobalKnob
{
    const char* caption;
    int x;
    int minimum;
};

const GlobalKnob globalKnobs[] = {
    {"TRANSPOSE", 728, -24}, {"VIBRATO", 792, 0}, {"GLIDE", 856, 0}, {"OUTPUT LEVEL", 920, 0}};

/** Section headings, and the captions that head a group of keys: lines are
    ruled beside them. */
const DesktopText headings[] = {
    {"VCO", {40, 104, 176, 24}, 20.0f},     {"VCF", {232, 104, 240, 24}, 20.0f},
    {"VCA", {488, 104, 240, 24}, 20.0f},    {"BREATH", {744, 104, 112, 24}, 20.0f},
    {"VIB", {864, 104, 64, 24}, 20.0f},     {"MISC", {928, 104, 64, 24}, 20.0f},
    {"EXCITER", {40, 640, 112, 24}, 20.0f}, {"DOUBLING", {168, 640, 112, 24}, 20.0f},
    {"DELAY", {304, 640, 224, 24}, 20.0f},  {"REVERB", {560, 640, 224, 24}, 20.0f},
    {"EQ", {816, 640, 160, 24}, 20.0f},
    {"PROGRAM", {32, 28, 176, 16}},
    {"VALUE", {872, 448, 120, 24}, 15.0f, Justification::centredBottom},
};

/** Captions without a knob under them, as the view builds them. */
const DesktopText plainCaptions[] = {
    {"1", {0, 216, 32, 64}, 25.0f},
    {"2", {0, 472, 32, 64}, 25.0f},
    {"FX", {0, 672, 32, 32}, 25.0f},
    {"SYNC", {160, 128, 64, 24}},
    {"TRIGGER", {928, 288, 64, 24}},
    {"GLIDE", {160, 384, 64, 24}},
    {"FIXED", {184, 408, 48, 16}, 12.0f, Justification::centredLeft},
    {"VARI", {184, 424, 48, 16}, 12.0f, Justification::centredLeft},
    {"OFF", {184, 440, 48, 16}, 12.0f, Justification::centredLeft},
    {"DOWN", {31, 40, 64, 16}, 12.0f},
    {"UP", {97, 40, 64, 16}, 12.0f},
    {"WRITE", {168, 40, 48, 16}, 12.0f},
    {"VER. 1.0.0 Standalone", {560, 16, 176, 16}, 15.0f, Justification::centredRight},
    // The meter and LED captions leave the look-and-feel's label colour, white.
    {"BREATH", {232, 37, 40, 24}, 10.0f, Justification::centredLeft, juce::Colours::white},
    {"P.BEND", {232, 47, 40, 24}, 10.0f, Justification::centredLeft, juce::Colours::white},
    {"GLIDE", {232, 57, 40, 24}, 10.0f, Justification::centredLeft, juce::Colours::white},
    {"VIB", {232, 67, 40, 24}, 10.0f, Justification::centredLeft, juce::Colours::white},
    {"SOURCE 1", {398, 47, 64, 12}, 12.0f, Justification::centredLeft, juce::Colours::white},
    {"SOURCE 2", {398, 67, 64, 12}, 12.0f, Justification::centredLeft, juce::Colours::white},
    {"CPU", {588, 32, 32, 14}, 12.0f, Justification::centredLeft, juce::Colours::white},
    {"23%", {686, 32, 40, 14}, 12.0f, Justification::centredRight, juce::Colours::white},
    {"DOWN", {872, 472, 60, 16}, 12.0f},
    {"UP", {932, 472, 60, 16}, 12.0f},
    {"KEYBOARD", {872, 568, 60, 16}, 12.0f},
    {"SETTINGS", {932, 568, 60, 16}, 12.0f},
};
} // namespace

DesktopPageLayout desktopPageLayout()
{
    DesktopPageLayout page;
    page.panels = {{32, 96, 832, 272}, {32, 376, 832, 248}, {32, 632, 960, 112}, {872, 96, 120, 352}};
    for (const int x : {223, 479, 735})
    {
        page.separators.push_back({x, 384, 2, 232});
        page.separators.push_back({x, 104, 2, 256});
    }
    for (const int x : {159, 287, 543, 799})
        page.separators.push_back({x, 640, 2, 96});
    page.displayStrip = {224, 32, 512, 56};
    page.valueWindow = {457, 47, 264, 32};

    const auto addAreaKnob = [&page](const AreaKnob& knob, int y)
    {
        page.captions.push_back({knob.caption, {knob.x, y, 64, 24}});
        page.knobs.push_back({{knob.x + 8, y + 24, 48, 48}, knob.minimum, knob.maximum, knob.cap});
    };
    for (const int firstRow : sourceBandRows)
        for (const auto& knob : sourceBandKnobs)
            addAreaKnob(knob, firstRow + knob.y);
    for (const auto& knob : otherAreaKnobs)
        addAreaKnob(knob, knob.y);
    for (const auto& knob : globalKnobs)
    {
        page.captions.push_back({knob.caption, {knob.x, 24, 80, 16}});
        page.knobs.push_back(
            {{knob.x + 16, 40, 48, 48}, knob.minimum, knob.minimum < 0 ? 24 : 100, DesktopKnobCap::red});
    }
    // Knobs without a caption of their own: EXT GAIN under the source's name,
    // BR SMOOTH under its mode.
    page.knobs.push_back({{168, 312, 48, 48}, -96, 12, cream});
    page.breathSmoothKnob = {808, 312, 48, 48};
    page.knobs.push_back({page.breathSmoothKnob, 0, 100, cream});
    page.breathSmoothCover = {806, 310, 56, 56};

    page.headings.assign(std::begin(headings), std::end(headings));
    page.captions.insert(page.captions.end(), std::begin(plainCaptions), std::end(plainCaptions));

    using Shape = DesktopKeyShape;
    page.keys = {{{31, 56, 64, 32}, Shape::wide},    {{97, 56, 64, 32}, Shape::wide},
                 {{176, 56, 32, 32}, Shape::red},    {{871, 488, 60, 32}, Shape::value},
                 {{933, 488, 60, 32}, Shape::value}, {{938, 321, 43, 28}, Shape::toggle},
                 {{170, 162, 43, 28}, Shape::toggle}};
    page.meters = {{{272, 46, 104, 6}, false},
                   {{272, 56, 104, 6}, true},
                   {{272, 66, 104, 6}, false},
                   {{272, 76, 104, 6}, true},
                   {{620, 37, 72, 6}, false}};
    page.squareLamps = {{386, 48, 12, 12}, {386, 68, 12, 12}};
    page.barLamps = {{184, 149, 16, 6}, {952, 309, 16, 6}};
    page.scopes = {{288, 288, 120, 72}, {288, 544, 120, 72}, {544, 288, 120, 72}, {544, 544, 120, 72}};
    page.scopeSwitches = {{288, 344, 32, 16}, {288, 600, 32, 16}, {544, 344, 32, 16}, {544, 600, 32, 16}};
    // Two units short of the labels' bottom, so that the BR SMOOTH cover,
    // which reaches up to y 310, covers none of its window's bezel.
    page.lcdWindows = {{162, 290, 60, 18}, {802, 290, 60, 18}};
    page.lcdTexts = {{"SOUNDFONT", {160, 288, 64, 24}, 9.0f, Justification::centredLeft},
                     {"GLOBAL", {800, 288, 64, 24}, 9.0f, Justification::centredLeft},
                     {"P000 BRASS LEAD", {472, 48, 248, 32}, 17.0f, Justification::centredLeft}};
    page.glideModeSwitch = {168, 408, 16, 48};
    page.valueSlider = {872, 528, 120, 24};
    page.keyboardButton = {888, 584, 32, 32};
    page.settingsButton = {944, 584, 32, 32};
    page.names = {{"ORIVANTE", {32, 0, 236, 32}, 40.0f, Justification::centredLeft, juce::Colour(0xffae2222)},
                  {"VELMORA", {272, 0, 268, 32}, 40.0f, Justification::centredLeft}};
    return page;
}
