/*
 * Builds the panel's layout as plain data in view units, with y growing downwards. The controls
 * get fixed positions first; the label helpers then read those bounds back and place captions,
 * bands, rules and glass around them, so print derived from a control follows it when it moves.
 * Keys are looked up by their index and the contrast knob as the last of the knobs, so the order
 * in which keys and knobs are added matters as much as their coordinates.
 */
#include "tools/panel-art/FrontPanelLayout.h"

namespace
{
using Align = PanelTypography::Align;
using Ink = PanelText::Ink;
using juce::Rectangle;

// Printed negative values use the typographic minus sign.
const juce::String minus = juce::String::charToString((juce::juce_wchar)0x2212);

// Capital heights of the print, in view units.
constexpr float captionHeight = 5.2f;
constexpr float keyLabelHeight = 4.6f;
constexpr float smallHeight = 3.9f;

// The knob's value runs from 0 to 100 while the print reads 0 to 10, so each of the 10 intervals
// stands for 10 steps of the value.
DialScale zeroToTen()
{
    return {0.0f, 100.0f, 10, {50.0f}, {{0.0f, "0"}, {100.0f, "10"}}};
}

// The end labels are passed in rather than made from the limit, because BREATH prints bare signs
// at its ends where TRANSPOSE prints numbers.
DialScale bipolar(float limit, int intervals, const juce::String& low, const juce::String& high)
{
    return {-limit, limit, intervals, {0.0f}, {{-limit, low}, {0.0f, "0"}, {limit, high}}};
}

// Left edge of the n-th key of a row, n from 0 to 7: 402 for the first and 717 for the last. With
// keys 28 wide, the pitch of 45 leaves 17 between neighbours.
constexpr int keyRowX(int n)
{
    return 402 + 45 * n;
}

constexpr int bankRowY = 219;
constexpr int numberRowY = 276;

// The position in the list is the button index, and addKeyLabels relies on it: 0 to 7 are the BANK
// row, 8 to 15 the NUMBER row, 16 EDIT, 17 BACKWARD and 18 to 24 the upper row from left to right.
// A key inserted in the middle would shift the labels of those after it.
void addKeys(FrontPanelLayout& layout)
{
    for (int n = 0; n < 8; ++n)
        layout.keys.push_back({{keyRowX(n), bankRowY, 28, 28}, PanelLook::creamKey});
    for (int n = 0; n < 8; ++n)
        layout.keys.push_back({{keyRowX(n), numberRowY, 28, 28}, PanelLook::creamKey});
    layout.keys.push_back({{319, bankRowY, 28, 28}, PanelLook::creamKey});   // EDIT
    layout.keys.push_back({{319, numberRowY, 28, 28}, PanelLook::creamKey}); // BACKWARD
    layout.keys.push_back({{320, 152, 52, 28}, PanelLook::wideKey});         // VALUE DOWN
    layout.keys.push_back({{390, 152, 52, 28}, PanelLook::wideKey});         // VALUE UP
    layout.keys.push_back({{492, 152, 28, 28}, PanelLook::redKey});          // WRITE
    layout.keys.push_back({{537, 152, 28, 28}, PanelLook::redKey});          // AUTO TUNE
    layout.keys.push_back({{582, 152, 28, 28}, PanelLook::creamKey});        // MIDI
    layout.keys.push_back({{627, 152, 28, 28}, PanelLook::creamKey});        // TAPE
    layout.keys.push_back({{717, 152, 28, 28}, PanelLook::creamKey});        // TRANSPOSE
}

void addKnobs(FrontPanelLayout& layout)
{
    // The cast to int keeps a decimal point out of the print: a limit of 24 gives the labels −24,
    // 0 and +24, and 8 intervals are 6 apart.
    const auto plusMinus = [](float limit, int intervals)
    { return bipolar(limit, intervals, minus + juce::String((int)limit), "+" + juce::String((int)limit)); };
    // The contrast knob has to stay last, since addDisplayStrip takes it from the back of the
    // list; it has neither caption nor scale labels. The interval counts let the labelled values
    // fall on a division: INPUT LEVEL spans 108 in 9 steps of 12, so 0 lies on the eighth step
    // above −96.
    layout.knobs = {
        {{175, 73, 36, 36}, "TRANSPOSE", plusMinus(24.0f, 8), PanelLook::redKnob},
        {{175, 145, 36, 36}, "VIBRATO", zeroToTen(), PanelLook::blueKnob},
        {{175, 217, 36, 36}, "GLIDE", zeroToTen(), PanelLook::blueKnob},
        {{175, 289, 36, 36}, "BREATH", bipolar(100.0f, 10, minus, "+"), PanelLook::blueKnob},
        {{812, 73, 36, 36},
         "TUNE",
         {435.0f, 445.0f, 10, {440.0f}, {{435.0f, "435"}, {440.0f, "440"}, {445.0f, "445"}}},
         PanelLook::redKnob},
        {{812, 217, 36, 36}, "OUTPUT LEVEL", zeroToTen(), PanelLook::creamKnob},
        {{812, 289, 36, 36},
         "INPUT LEVEL",
         {-96.0f, 12.0f, 9, {0.0f}, {{-96.0f, minus + "96"}, {0.0f, "0"}, {12.0f, "+12"}}},
         PanelLook::creamKnob},
        {{695, 75, 32, 32}, {}, {0.0f, 100.0f, 10, {50.0f}, {}}, PanelLook::contrastKnob},
    };
}

// Takes the baseline, not the middle of the letters. To centre capitals on a height, callers add
// half the capital height to it, as the letters stand above the baseline.
void text(FrontPanelLayout& layout, const juce::String& s, float x, float baseline, float capHeight,
          Align align = Align::centre, Ink ink = Ink::dark, float weight = 0.0f)
{
    layout.texts.push_back({s, {x, baseline}, capHeight, align, ink, weight});
}

float keyCentreX(const FrontPanelLayout& layout, int index)
{
    return layout.keys[(size_t)index].bounds.toFloat().getCentreX();
}

/** The labels of the panel buttons and the names the BANK and NUMBER rows
    carry. Row 2 is labelled above its keys, the BANK row above and the
    NUMBER row below, so that the space between the two rows holds the names
    of the edit pages that they select. */
void addKeyLabels(FrontPanelLayout& layout)
{
    const float row2Baseline = 147.0f;
    const char* row2[] = {"DOWN", "UP", "WRITE", "AUTO TUNE", "MIDI", "TAPE", "TRANSPOSE"};
    // Index 18 is VALUE DOWN, so the seven names must keep the order in which addKeys adds the
    // upper row.
    for (int i = 0; i < 7; ++i)
        text(layout, row2[i], keyCentreX(layout, 18 + i), row2Baseline, keyLabelHeight);
    // The two VALUE keys under one heading between rules.
    const float valueRule = 135.0f;
    // 381 is the middle between the left edge of the DOWN key, 320, and the right edge of the UP
    // key, 442. The two rules start at those outer edges and leave a gap of 36 for the word.
    text(layout, "VALUE", 381.0f, valueRule + captionHeight * 0.5f, keyLabelHeight);
    layout.rules.push_back({320.0f, valueRule, 363.0f, valueRule});
    layout.rules.push_back({399.0f, valueRule, 442.0f, valueRule});

    // The keys end at 304, so the NUMBER labels need a baseline 10 below them to clear the edge,
    // while 5 above the keys is enough for the BANK labels at 214.
    const float bankBaseline = 214.0f, numberBaseline = 314.0f;
    for (int n = 0; n < 8; ++n)
    {
        text(layout, juce::String(n + 1), keyCentreX(layout, n), bankBaseline, keyLabelHeight);
        text(layout, juce::String(n + 1), keyCentreX(layout, 8 + n), numberBaseline, keyLabelHeight);
    }
    text(layout, "EDIT", keyCentreX(layout, 16), bankBaseline, keyLabelHeight);
    text(layout, "BACKWARD", keyCentreX(layout, 17), numberBaseline, keyLabelHeight);
    text(layout, "BANK", 399.0f, bankBaseline, keyLabelHeight, Align::right);
    text(layout, "NUMBER", 399.0f, numberBaseline, keyLabelHeight, Align::right);

    // SOURCE 1 and SOURCE 2 tags at the rows' left ends, light on dark.
    const float tagLeft = 356.0f, tagRight = 397.0f;
    for (const auto& [name, row] : {std::pair{"SOURCE 1", bankRowY}, std::pair{"SOURCE 2", numberRowY}})
    {
        // An offset of 9 and a height of 10 put the tag's middle 14 below the row's top, which is
        // the middle of the 28-unit keys.
        const Rectangle<float> tag(tagLeft, (float)row + 9.0f, tagRight - tagLeft, 10.0f);
        layout.bands.push_back(tag);
        text(layout, name, tag.getCentreX(), tag.getCentreY() + smallHeight * 0.5f, smallHeight,
             Align::centre, Ink::light);
    }

    // The edit pages: one name where both rows open the same kind of page,
    // the BANK row's above the NUMBER row's where they differ.
    const char* bankPages[] = {"OSC", "VCF", "VCF EG", "VCA EG", "OUTPUT", "VIB/BEND", "BREATH", "TRIG/FILTER"};
    const char* numberPages[] = {"OSC", "VCF", "VCF EG", "VCA EG", "OUTPUT", "CHORD", "BREATH", "NAME"};
    const float gapTop = (float)bankRowY + 28.0f, gapBottom = (float)numberRowY;
    for (int n = 0; n < 8; ++n)
    {
        const float x = keyCentreX(layout, n);
        // One side has to become a juce::String, as comparing the two char pointers would compare
        // addresses and not the names.
        if (juce::String(bankPages[n]) == numberPages[n])
        {
            // The space runs from 247 to 276; adding the capital height before halving gives a
            // baseline of 263.45, which centres the letters on 261.5.
            text(layout, bankPages[n], x, (gapTop + gapBottom + smallHeight) * 0.5f, smallHeight);
            continue;
        }
        text(layout, bankPages[n], x, gapTop + 9.0f, smallHeight, Align::centre, Ink::red);
        text(layout, numberPages[n], x, gapBottom - 4.5f, smallHeight, Align::centre, Ink::red);
    }

    // The tape functions of NUMBER 6 to 8, light on a dark band.
    const Rectangle<float> tapeBand(keyRowX(5) - 4.0f, 318.0f, (float)(keyRowX(7) - keyRowX(5)) + 36.0f, 10.0f);
    // The band overhangs the outer keys by 4 on both sides: it runs from 623 to 749 around keys
    // that span 627 to 745.
    layout.bands.push_back(tapeBand);
    const char* tape[] = {"SAVE", "VERIFY", "LOAD"};
    for (int i = 0; i < 3; ++i)
        text(layout, tape[i], keyCentreX(layout, 13 + i), tapeBand.getCentreY() + smallHeight * 0.5f,
             smallHeight, Align::centre, Ink::light);
    text(layout, "TAPE", tapeBand.getX() - 4.0f, tapeBand.getCentreY() + smallHeight * 0.5f, smallHeight,
         Align::right);
}

void addDisplayStrip(FrontPanelLayout& layout)
{
    layout.displayStrip = {314.0f, 62.0f, 436.0f, 58.0f};
    const auto lcd = layout.lcd.toFloat();
    // The glass grows from the LCD's centre and the bezel from the glass, so moving the LCD moves
    // both. The strip above is fixed and has to be adjusted by hand to keep them inside.
    layout.lcdGlass = lcd.withSizeKeepingCentre(lcd.getWidth() + 16.0f, 28.0f);
    layout.lcdBezel = layout.lcdGlass.expanded(6.0f, 5.0f);
    for (const auto& [name, lamp] :
         {std::pair{"SOURCE 1", layout.sourceLamps[0]}, std::pair{"SOURCE 2", layout.sourceLamps[1]}})
        text(layout, name, (float)lamp.getX() - 7.0f, lamp.toFloat().getCentreY() + keyLabelHeight * 0.5f,
             keyLabelHeight, Align::right, Ink::light);
    // The reference stays valid because text() appends to the texts and leaves the knobs alone.
    const auto& contrast = layout.knobs.back().bounds;
    text(layout, "CONTRAST", contrast.toFloat().getCentreX(), 115.0f, smallHeight, Align::centre, Ink::light);
}

void addLeftColumn(FrontPanelLayout& layout)
{
    layout.logo = layout.viewSwitch.toFloat();
    layout.powerSurround = layout.power.toFloat().expanded(6.0f, 5.0f);
    const auto settings = layout.settings.toFloat();
    text(layout, "SETTINGS", settings.getCentreX(), settings.getY() - 5.0f, smallHeight);
    layout.jacks.push_back({{105.0f, 205.0f}, "PROGRAM UP/DOWN"});
}

void addRightColumn(FrontPanelLayout& layout)
{
    const float x = 917.0f;
    // The three heights are the centres of the knob rows that start at 145, 217 and 289, for
    // example 145 + 18 = 163.
    layout.jacks.push_back({{x, 163.0f}, "PHONES"});
    layout.jacks.push_back({{x, 235.0f}, "LINE OUT"});
    layout.jacks.push_back({{x, 307.0f}, "EXT.IN"});
}

void addFaderMarks(FrontPanelLayout& layout)
{
    const auto fader = layout.fader.toFloat();
    text(layout, "VALUE", fader.getCentreX(), fader.getY() - 8.0f, captionHeight);
    // The cap's centre stops 20 units inside each end.
    text(layout, "UP", fader.getRight() + 5.0f, fader.getY() + 20.0f + keyLabelHeight * 0.5f, keyLabelHeight,
         Align::left);
    text(layout, "DOWN", fader.getRight() + 5.0f, fader.getBottom() - 20.0f + keyLabelHeight * 0.5f,
         keyLabelHeight, Align::left);
}
} // namespace

FrontPanelLayout frontPanelLayout()
{
    // Controls come before print: the helpers below index the keys and lamps without a check and
    // take the last knob, so calling them on an unfilled layout would read past the end of empty
    // lists.
    FrontPanelLayout layout;
    addKeys(layout);
    addKnobs(layout);
    layout.fader = {254, 70, 24, 132};
    layout.lcd = {528, 82, 125, 16};
    layout.viewSwitch = {72, 32, 104, 24};
    layout.power = {86, 66, 38, 50};
    layout.settings = {87, 291, 35, 35};
    layout.sourceLamps = {{403, 78, 8, 8}, {403, 93, 8, 8}};
    layout.keyLamps = {{463, 155, 12, 4}, {689, 155, 12, 4}};

    addKeyLabels(layout);
    addDisplayStrip(layout);
    addLeftColumn(layout);
    addRightColumn(layout);
    addFaderMarks(layout);
    return layout;
}
