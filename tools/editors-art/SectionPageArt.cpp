/*
 * Describes the eight section pages as plain data and paints nothing. Each page function starts an
 * empty SectionPageArt, names its image file, lays out plates and titles, and then adds controls
 * through addKnob, through which every knob of these pages passes. The helpers above the page
 * functions supply the recurring scales and layouts, and sectionPageArt() collects the finished
 * pages in a fixed order. On every page the plates together cover the 288 x 288 square without
 * gaps or overlaps, and each caption shares its knob's centre line, so a plate or knob that moves
 * takes its neighbours' numbers with it.
 */
#include "tools/editors-art/SectionPageArt.h"

namespace
{
using juce::Justification;
using juce::Rectangle;

// Printed negative values use the typographic minus sign.
const juce::String minus = juce::String::charToString((juce::juce_wchar)0x2212);

KnobScale percent()
{
    return {0.0f, 100.0f, 10.0f, {{0.0f, "0"}, {100.0f, "100"}}};
}

// Steps of 20 give eleven dots from -100 to 100, and zero falls exactly on the sixth. A step that
// misses zero would leave no dot there to mark the middle.
KnobScale bipolarPercent()
{
    return {-100.0f, 100.0f, 20.0f, {{-100.0f, minus + "100"}, {100.0f, "100"}}};
}

// A scale centred on zero, with only its two ends printed. The limit should be a whole multiple of
// the step so that zero gets a dot: symmetric(24, 6) gives nine dots, with zero the fifth.
KnobScale symmetric(float limit, float step)
{
    // The cast drops any fraction, so the printed ends match the scale only for whole limits: 18.0
    // prints as 18, but 2.5 would print as 2.
    const auto text = juce::String((int)limit);
    return {-limit, limit, step, {{-limit, minus + text}, {limit, text}}};
}

const Rectangle<int> titleBounds{0, 0, 288, 24};
const Rectangle<int> headerPlate = titleBounds;

PageText title(const juce::String& text, Rectangle<int> bounds = titleBounds)
{
    return {text, bounds, 18.0f, Justification::topLeft};
}

/** A caption above its knob, in the page's caption style unless told. */
void addKnob(SectionPageArt& page, const juce::String& caption, Rectangle<int> captionBounds,
             Rectangle<int> knobBounds, KnobScale scale, KnobLook look = KnobLook::light,
             float captionHeight = 15.0f, Justification captionJustification = Justification::centred)
{
    // An empty caption adds no entry, so captions and knobs can differ in number and must not be
    // paired by index.
    if (caption.isNotEmpty())
        page.captions.push_back({caption, captionBounds, captionHeight, captionJustification});
    // The scale arrives by value and is moved into the page, so a caller can hand the same named
    // scale to several knobs.
    page.knobs.push_back({knobBounds, std::move(scale), look});
}

/** The five oscillator knobs that both VCO pages share. */
void addOscillatorKnobs(SectionPageArt& page)
{
    // One step per wave: positions 0, 1, 2 and 3 stand for four waves. The markings stay empty
    // because the symbols take their place.
    KnobScale wave{0.0f, 3.0f, 1.0f, {}};
    wave.waveSymbols = true;
    addKnob(page, "WAVE", {16, 24, 64, 24}, {22, 50, 52, 52}, wave);
    // An uneven range: steps of 6 from -12 give seven dots, and zero is the third of them, not the
    // middle one.
    addKnob(page, "FREQ", {16, 112, 64, 24}, {22, 138, 52, 52},
            {-12.0f, 24.0f, 6.0f, {{-12.0f, minus + "12"}, {24.0f, "24"}}});
    addKnob(page, "FINE", {112, 112, 64, 24}, {118, 138, 52, 52}, bipolarPercent());
    addKnob(page, "PW", {112, 24, 64, 24}, {118, 50, 52, 52}, percent());
    addKnob(page, "EG DEPTH", {16, 200, 64, 24}, {22, 226, 52, 52}, percent());
}

SectionPageArt vcoSource1()
{
    SectionPageArt page;
    page.fileName = "VcoSource1Background.png";
    // The header takes y 0 to 24, the middle row runs to 200 and the bottom row to 288. The lower
    // right plate is 192 wide because the external gain and balance knobs share it.
    page.plates = {headerPlate, {0, 24, 192, 176}, {192, 24, 96, 176}, {0, 200, 96, 88}, {96, 200, 192, 88}};
    page.titles = {title("SOURCE 1 VCO")};
    addOscillatorKnobs(page);
    addKnob(page, "FM", {208, 112, 64, 24}, {214, 138, 52, 52}, percent());
    // The external gain knob has no caption: the source display stands above it.
    addKnob(page, {}, {}, {118, 226, 52, 52},
            {-96.0f, 12.0f, 12.0f, {{-96.0f, minus + "96"}, {12.0f, "12"}}});
    addKnob(page, "EXT BAL", {208, 200, 64, 24}, {214, 226, 52, 52}, bipolarPercent());
    page.captions.push_back({"SYNC", {208, 24, 64, 24}});
    // Key, LED and caption are all centred on x 240, in line with the knobs below: 216 + 24, 232 +
    // 8 and 208 + 32.
    page.keys = {{{216, 64, 48, 32}, false}};
    page.leds = {{232, 53, 16, 6}};
    // The window ends at y 222, four units above the gain knob's bounds, and shares the knob's
    // centre at x 144. The LCD image uses the same rectangle, so the two must change together.
    page.lcdWindows = {{114, 202, 60, 20}};
    page.lcdImages = {{114, 202, 60, 20}};
    page.lcdTexts = {{"SOUNDFONT", {112, 200, 64, 24}, 9.0f, Justification::centredLeft}};
    return page;
}

SectionPageArt vcoSource2()
{
    SectionPageArt page;
    page.fileName = "VcoSource2Background.png";
    // Here the right-hand plate runs from y 24 down to 288, because the switch and both glide
    // knobs stand in that one column.
    page.plates = {headerPlate, {0, 24, 192, 176}, {192, 24, 96, 264}, {0, 200, 96, 88}, {96, 200, 96, 88}};
    page.titles = {title("SOURCE 2 VCO")};
    addOscillatorKnobs(page);
    addKnob(page, "TIME", {204, 112, 72, 24}, {214, 138, 52, 52}, percent(), KnobLook::aqua);
    addKnob(page, "MIN", {204, 200, 72, 24}, {214, 226, 52, 52}, percent(), KnobLook::aqua);
    addKnob(page, "TRANS.", {112, 200, 64, 24}, {118, 226, 52, 52}, symmetric(24.0f, 6.0f), KnobLook::aqua);
    page.captions.push_back({"GLIDE", {204, 24, 72, 24}});
    // The first element spells out std::pair so that the list has a type and the others can be
    // bare braces. The rows are 20 units apart with centres at y 56, 76 and 96, so the middle
    // caption lines up with the centre of the switch below, 48 + 28.
    for (const auto& [text, y] : {std::pair{"FIXED", 48}, {"VARI", 68}, {"OFF", 88}})
        page.captions.push_back({text, {240, y, 48, 16}, 12.0f, Justification::centredLeft});
    page.threeWaySwitches = {{212, 48, 24, 56}};
    return page;
}

/** The caption-and-knob grid of the VCF and VCA pages: knobs centred under
    72-unit captions, 26 units lower. */
void addGridKnob(SectionPageArt& page, const juce::String& caption, int captionX, int captionY)
{
    // The 10 is half of what a 52-unit knob leaves of a 72-unit caption, and the 26 is the
    // caption's height of 24 plus a gap of 2. A caption at (36, 24) puts its knob at (46, 50).
    addKnob(page, caption, {captionX, captionY, 72, 24}, {captionX + 10, captionY + 26, 52, 52}, percent());
}

/** The VCF and VCA pages: two knobs on top with a diagram between them, the
    envelope's four knobs below. */
SectionPageArt envelopeSectionPage(const juce::String& fileName, const juce::String& section,
                                   const juce::String& leftKnob, const juce::String& rightKnob,
                                   Pictogram pictogram)
{
    // The bottom plate, from y 200, is left bare here. The caller completes it: vcf() with four
    // more knobs, vca() with a grille.
    SectionPageArt page;
    page.fileName = fileName;
    page.plates = {headerPlate, {0, 24, 288, 88}, {0, 112, 288, 88}, {0, 200, 288, 88}};
    page.titles = {title("SOURCE 1 " + section)};
    // Centred on the page at x 144, between the left knob, which ends at x 98, and the right one,
    // which starts at 190.
    page.pictograms = {{pictogram, {116, 56, 56, 34}}};
    addGridKnob(page, leftKnob, 36, 24);
    addGridKnob(page, rightKnob, 180, 24);
    const char* stages[] = {"ATTACK", "DECAY", "SUSTAIN", "RELEASE"};
    // Four captions of 72 units fill the 288-unit width exactly, so a fifth stage would fall off
    // the page.
    for (int i = 0; i < 4; ++i)
        addGridKnob(page, stages[i], i * 72, 112);
    return page;
}

SectionPageArt vcf()
{
    auto page = envelopeSectionPage("VcfBackground.png", "VCF", "FREQ", "RESO", Pictogram::lowPassResponse);
    addGridKnob(page, "EG DEPTH", 0, 200);
    addGridKnob(page, "P.FOLLOW", 72, 200);
    addGridKnob(page, "FM", 144, 200);
    addGridKnob(page, "HPF", 216, 200);
    return page;
}

SectionPageArt vca()
{
    auto page = envelopeSectionPage("VcaBackground.png", "VCA", "LEVEL", "EG DEPTH", Pictogram::envelope);
    // The same rectangle as the bottom plate, which has no controls on this page.
    page.grilles = {{0, 200, 288, 88}};
    return page;
}

SectionPageArt breath()
{
    SectionPageArt page;
    page.fileName = "BreathBackground.png";
    page.plates = {headerPlate, {0, 24, 288, 88}, {0, 112, 288, 88}, {0, 200, 192, 88}, {192, 200, 96, 88}};
    page.grilles = {{0, 200, 192, 88}};
    page.titles = {title("SOURCE 1 BREATH")};
    addKnob(page, "PW", {12, 112, 72, 24}, {22, 138, 52, 52}, bipolarPercent());
    addKnob(page, "RESO", {108, 112, 72, 24}, {118, 138, 52, 52}, bipolarPercent());
    addKnob(page, "VCO", {12, 24, 72, 24}, {22, 50, 52, 52}, bipolarPercent());
    addKnob(page, "VCF", {108, 24, 72, 24}, {118, 50, 52, 52}, bipolarPercent());
    addKnob(page, "VCA", {204, 24, 72, 24}, {214, 50, 52, 52}, bipolarPercent());
    addKnob(page, {}, {}, {214, 226, 52, 52}, percent(), KnobLook::aqua);
    // Two units shorter than the VCO page's window, so that the plain panel
    // under the amount knob, which reaches up to y 222, covers none of its bezel.
    page.lcdWindows = {{210, 202, 60, 18}};
    page.lcdTexts = {{"LINEAR", {208, 200, 64, 24}, 9.0f, Justification::centredLeft}};
    return page;
}

SectionPageArt vibrato()
{
    SectionPageArt page;
    page.fileName = "VibratoBackground.png";
    page.plates = {
        headerPlate, {0, 24, 288, 88}, {0, 112, 144, 112}, {144, 112, 144, 112}, {0, 224, 288, 64}};
    page.grilles = {{0, 224, 288, 64}};
    page.titles = {title("VIBRATO")};
    page.groupTitles = {{"EFFECT", {144, 112, 144, 24}, 20.0f}, {"BEND", {8, 112, 128, 24}, 20.0f}};
    const auto aqua = KnobLook::aqua;
    addKnob(page, "VCO", {0, 24, 72, 24}, {10, 50, 52, 52}, bipolarPercent(), aqua);
    addKnob(page, "VCF", {72, 24, 72, 24}, {82, 50, 52, 52}, bipolarPercent(), aqua);
    addKnob(page, "VCA", {144, 24, 72, 24}, {154, 50, 52, 52}, bipolarPercent(), aqua);
    addKnob(page, "PW", {216, 24, 72, 24}, {226, 50, 52, 52}, bipolarPercent(), aqua);
    // Both bend knobs share this scale, so UP and DOWN keep the same range: steps of 2 give
    // thirteen dots from 0 to 24.
    const KnobScale bend{0.0f, 24.0f, 2.0f, {{0.0f, "0"}, {24.0f, "24"}}};
    addKnob(page, "DOWN", {72, 136, 72, 24}, {82, 162, 52, 52}, bend, aqua);
    addKnob(page, "FILTER", {216, 136, 72, 24}, {226, 162, 52, 52},
            {0.0f, 3.0f, 1.0f, {{0.0f, "OFF"}, {1.0f, "1"}, {2.0f, "2"}, {3.0f, "1+2"}}}, aqua);
    addKnob(page, "UP", {0, 136, 72, 24}, {10, 162, 52, 52}, bend, aqua);
    page.captions.push_back({"TRIGGER", {148, 136, 64, 24}});
    // This key keeps its image's proportions, unlike the one on the first VCO page. It is centred
    // on x 180 with its LED and caption.
    page.keys = {{{156, 176, 48, 32}, true}};
    page.leds = {{172, 165, 16, 6}};
    return page;
}

SectionPageArt effects()
{
    SectionPageArt page;
    page.fileName = "EffectsBackground.png";
    page.plates = {headerPlate, {0, 24, 144, 88}, {144, 24, 144, 88}, {0, 112, 288, 88}, {0, 200, 288, 88}};
    page.titles = {title("FX")};
    const auto groupTitle = [](const char* text, Rectangle<int> bounds) {
        return PageText{text, bounds, 16.0f, Justification::centredLeft};
    };
    page.groupTitles = {groupTitle("EXCITER", {0, 24, 144, 16}), groupTitle("DOUBLING", {144, 24, 144, 16}),
                        groupTitle("DELAY", {0, 112, 288, 16}), groupTitle("REVERB", {0, 200, 288, 16})};
    // The first row belongs to two groups: columns 0 and 1 stand on the exciter's plate and
    // columns 2 and 3 on the doubling plate. The other rows are one group each.
    const char* rows[3][4] = {{"FREQ", "MIX", "TIME", "MIX"},
                              {"TIME", "DAMP", "FEEDBACK", "MIX"},
                              {"TIME", "DAMP", "WIDTH", "MIX"}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
        {
            // Rows repeat every 88 units, the height of a plate. In the last row y is 210, so the
            // knob covers 226 to 278 and ends 10 units above the page's edge.
            const int x = column * 72, y = 34 + row * 88;
            // Every dial reads 0 to 100, the exciter's bipolar mix too.
            addKnob(page, rows[row][column], {x, y + 2, 72, 14}, {x + 10, y + 16, 52, 52}, percent(),
                    KnobLook::aqua, 12.0f, Justification::centredTop);
        }
    return page;
}

SectionPageArt master()
{
    SectionPageArt page;
    page.fileName = "MasterBackground.png";
    page.plates = {headerPlate, {0, 24, 288, 88}, {0, 112, 288, 64}, {0, 176, 288, 24}, {0, 200, 288, 88}};
    page.grilles = {{0, 112, 288, 64}};
    // The second title replaces the default bounds with those of its own 24-unit plate, which
    // divides the page into an upper and a lower half.
    page.titles = {title("EQ"), title("MASTER", {0, 176, 288, 24})};
    const auto eq = symmetric(18.0f, 3.0f);
    addKnob(page, "LOW", {16, 24, 64, 24}, {22, 50, 52, 52}, eq, KnobLook::aqua);
    addKnob(page, "HIGH", {112, 24, 64, 24}, {118, 50, 52, 52}, eq, KnobLook::aqua);
    addKnob(page, "GAIN", {208, 24, 64, 24}, {214, 50, 52, 52}, eq, KnobLook::aqua);
    addKnob(page, "OUTPUT LEVEL", {192, 200, 96, 24}, {214, 226, 52, 52}, percent(), KnobLook::red);
    addKnob(page, "GLIDE", {96, 200, 96, 24}, {118, 226, 52, 52}, percent(), KnobLook::red);
    addKnob(page, "VIBRATO", {0, 200, 96, 24}, {22, 226, 52, 52}, percent(), KnobLook::red);
    return page;
}
} // namespace

// Every call builds all pages afresh, so a caller may alter its copy freely. The order here is the
// order in which callers receive the pages.
std::vector<SectionPageArt> sectionPageArt()
{
    return {vcoSource1(), vcoSource2(), vcf(), vca(), breath(), vibrato(), effects(), master()};
}

juce::Rectangle<int> breathSmoothPlaceholderBounds()
{
    // Surrounds the knob at (214, 226) by 7 units left and right, 4 above and 10 below, down to
    // the page's edge. It has to follow that knob in breath(), and its top at y 222 must stay
    // below the LCD window, which ends at 220.
    return {207, 222, 66, 66};
}
