#include "tools/panel-art/PlayViewLayout.h"

namespace
{
const juce::String minus = juce::String::charToString((juce::juce_wchar)0x2212);

DialScale zeroToTen()
{
    return {0.0f, 100.0f, 10, {50.0f}, {{0.0f, "0"}, {50.0f, "5"}, {100.0f, "10"}}};
}

/** A bipolar -100..100 in the tenths the 0..10 dials print; the long tick
    marks the centre, whose figure would sit under the caption. */
DialScale centred()
{
    return {-100.0f, 100.0f, 10, {0.0f}, {{-100.0f, minus + "10"}, {100.0f, "+10"}}};
}

DialScale decibels()
{
    return {-18.0f, 18.0f, 12, {0.0f}, {{-18.0f, minus + "18"}, {0.0f, "0"}, {18.0f, "+18"}}};
}
} // namespace

PlayViewLayout playViewLayout()
{
    PlayViewLayout layout;
    // The view's knob table: bounds and labels as the view has them.
    layout.knobs = {
        {{164, 428, 32, 32}, "EXC FREQ", "FREQ", zeroToTen()},
        {{350, 428, 32, 32}, "EXC MIX", "MIX", centred()},
        {{642, 428, 32, 32}, "DOUBL TIME", "TIME", zeroToTen()},
        {{828, 428, 32, 32}, "DOUBL MIX", "MIX", zeroToTen()},
        {{216, 524, 32, 32}, "DELAY TIME", "TIME", zeroToTen()},
        {{402, 524, 32, 32}, "DELAY DAMP", "DAMP", zeroToTen()},
        {{588, 524, 32, 32}, "DELAY FB", "FEEDBACK", zeroToTen()},
        {{774, 524, 32, 32}, "DELAY MIX", "MIX", zeroToTen()},
        {{216, 620, 32, 32}, "REVERB TIME", "TIME", zeroToTen()},
        {{402, 620, 32, 32}, "REVERB DAMP", "DAMP", zeroToTen()},
        {{588, 620, 32, 32}, "REVERB WIDTH", "WIDTH", zeroToTen()},
        {{774, 620, 32, 32}, "REVERB MIX", "MIX", zeroToTen()},
        {{310, 716, 32, 32}, "EQ LOW", "LOW", decibels()},
        {{496, 716, 32, 32}, "EQ HIGH", "HIGH", decibels()},
        {{682, 716, 32, 32}, "EQ GAIN", "GAIN", decibels()},
    };

    // Four rows of one rack unit's height (96 units) under the panel; the
    // exciter and the doubling are half-width units side by side.
    const float row = 96.0f, top = (float)PlayViewLayout::panelHeight;
    const float half = (float)PlayViewLayout::width * 0.5f, full = (float)PlayViewLayout::width;
    layout.units = {
        {{0.0f, top, half, row}, "EXCITER", "HARMONIC ENHANCER", "HX-2", juce::Colour(0xffe08a2c), true, false},
        {{half, top, half, row}, "DOUBLING", "STEREO DOUBLER", "DB-2", juce::Colour(0xff3aa8a0), false, true},
        {{0.0f, top + row, full, row}, "DELAY", "DIGITAL DELAY", "DL-4", juce::Colour(0xffd8c040), true, true},
        {{0.0f, top + 2.0f * row, full, row}, "REVERB", "DIGITAL REVERB", "RV-4", juce::Colour(0xff4c82d0), true,
         true},
        {{0.0f, top + 3.0f * row, full, row}, "EQUALISER", "MASTER EQUALISER", "EQ-3", juce::Colour(0xff7cbc54),
         true, true},
    };
    return layout;
}
