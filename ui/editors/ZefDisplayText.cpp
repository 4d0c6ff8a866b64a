/*
 * Builds the strings for the display line from plain numbers, with no state of its own. The
 * program line joins number, edit mark and name, while the line of a global joins a label from a
 * fixed table with a value text whose format depends on the global's index. Controller numbers
 * take a further step through a table of names. Numeric text goes through one small buffer that
 * limits its length, but names and labels are appended in full.
 */
#include "ui/editors/ZefDisplayText.h"

#include "engine/ZefGlobals.h"
#include "processor/ZEFAudioProcessor.h"
#include "ui/panel/PanelText.h"

#include <array>
#include <cstdio>

namespace vlm::displaytext
{
namespace
{
// The position in this table is the global's index, so the order must follow the numbering in
// ZefGlobals. Surplus entries fail to compile, but missing ones would leave null pointers at the
// end.
constexpr std::array<const char*, ZefGlobals::count> globalLabels = {
    "OUTPUT LEVEL", "TUNING",     "BREATH CC",    "GLIDE CC",   "VIB CC",      "RCV PROG CHG", "KNOB MODE",
    "BR SMT TYPE",  "BR SMT VAL", "APF FREQ",     "APF RESO",   "APF GAIN",    "BPF FREQ",     "BPF BAND",
    "BPF GAIN",     "BR VCF AMT", "TRANSPOSE",    "BYPASS EXT", "BYPASS DOB",  "BYPASS DLY",   "BYPASS REV",
    "VIB RETURN",   "VIB SMOOTH", "PBEND AS VIB", "VIB DEPTH",  "GLIDE DEPTH", "AUX IN LEVEL", "OVERSAMPLING",
    "ANALOG",       "NOISE",      "BREATH CURVE",
};

/** The controllers with a known role; the others show their bare number. */
struct NamedController
{
    int number;
    const char* name;
};
// The list is searched from the front by number, so gaps are allowed: 3 has no entry and shows as
// "03".
constexpr NamedController namedControllers[] = {
    {0, "BANK"},        {1, "MODULATION"},  {2, "BREATH"},     {4, "FOOT CTRL"},    {5, "PORTA TIME"},
    {6, "DATA ENTRY"},  {7, "VOLUME"},      {8, "BAL CTRL"},   {10, "PAN"},         {11, "EXPRESSION"},
    {16, "GENERAL 1"},  {17, "GENERAL 2"},  {18, "GENERAL 3"}, {19, "GENERAL 4"},   {32, "BANK LSB"},
    {33, "MOD LSB"},    {34, "BREATH LSB"}, {36, "FOOT LSB"},  {37, "PORTA T LSB"}, {38, "DATA LSB"},
    {39, "VOLUME LSB"}, {40, "BAL LSB"},    {42, "PAN LSB"},   {43, "EXP LSB"},     {48, "GEN 1 LSB"},
    {49, "GEN 2 LSB"},  {50, "GEN 3 LSB"},  {51, "GEN 4 LSB"}, {64, "HOLD 1"},      {65, "PORTA SW"},
    {66, "SOSTENUTO"},  {67, "SOFT"},       {69, "HOLD 2"},    {70, "PATCH SEL"},   {71, "RESONANCE"},
    {72, "REL TIME"},   {73, "ATK TIME"},   {74, "FC"},        {75, "DECAY TIME"},  {76, "VIB RATE"},
    {77, "VIB DEPTH"},  {78, "VIB DELAY"},  {80, "GEN 5"},     {81, "GEN 6"},       {82, "GEN 7"},
    {83, "GEN 8"},      {91, "REVERB"},     {92, "TREMOLO"},   {93, "CHORUS"},      {94, "CELESTE"},
    {95, "PHASER"},
};

/** printf-style formatting cut to 9 characters, the width of the value
    part of the display. */
template <typename Value> juce::String formatted(const char* format, Value value)
{
    // Nine characters plus the terminator. snprintf never writes past the buffer and ends the text
    // with a zero even when it cuts. Value must fit the conversion in the format: int for %d,
    // double for %f.
    char text[10] = {};
    std::snprintf(text, sizeof(text), format, value);
    return juce::String(text);
}
} // namespace

juce::String programLine(int program, bool edited, const juce::String& name)
{
    // The number is printed as passed in, without adding 1: program 0 shows as "000", program 7 as
    // "007".
    return formatted("%03d", program) + (edited ? "*" : ":") + name;
}

juce::String currentProgramLine(ZEFAudioProcessor& processor)
{
    const auto& engine = processor.getEngine();
    const int program = engine.getCurrentProgram();
    // The edit mark is not a stored flag but a fresh comparison of the edit buffer with the stored
    // program, so turning a control back to its stored value brings the ":" back.
    const bool edited = engine.getEditBuffer().parameters != engine.getProgram(program).parameters;
    return programLine(program, edited, processor.getProgramName(program));
}

juce::String globalLabel(int index)
{
    if (index < 0 || index >= ZefGlobals::count)
        return {};
    return globalLabels[static_cast<size_t>(index)];
}

juce::String controllerName(int controller)
{
    // Must come before the range test below, which would show this controller as a bare number.
    if (controller == ZefGlobals::channelPressureController)
        return "AFT TOUCH";
    if (controller < 0 || controller > 95)
        return juce::String(controller);
    // Pads to two digits: 7 becomes "07:VOLUME", while a number without a name returns just the
    // digits.
    const auto number = formatted("%02d", controller);
    for (const auto& named : namedControllers)
        if (named.number == controller)
            return number + ":" + named.name;
    return number;
}

juce::String globalValueText(int index, float value)
{
    const int whole = static_cast<int>(value); // truncated toward zero
    // Each case picks the format for its kind of value; a global without a case is shown as a
    // whole number padded to three places.
    switch (index)
    {
        case ZefGlobals::tuningA4:
            return formatted("%5.1fHz", static_cast<double>(value));
        case ZefGlobals::breathController:
        case ZefGlobals::glideController:
        case ZefGlobals::vibratoController:
            return controllerName(whole);
        case ZefGlobals::receiveProgramChange:
            return value == 0.0f ? "OFF" : "ON";
        case ZefGlobals::knobDragMode:
            return value == 0.0f ? "ROTARY" : "LINEAR";
        case ZefGlobals::breathSmoothingType:
            // Exactly 2 is RER and exactly 0 is LPF; any other value shows as LIN.
            return value == 2.0f ? "RER" : (value == 0.0f ? "LPF" : "LIN");
        case ZefGlobals::testAllpassFrequency:
        case ZefGlobals::testAllpassResonance:
            return formatted("%5.3f", static_cast<double>(value));
        case ZefGlobals::testAllpassGain:
        case ZefGlobals::testBandpassGain:
            return formatted("%5.1f", static_cast<double>(value));
        case ZefGlobals::testBandpassBandwidth:
            return formatted("%5.2f", static_cast<double>(value));
        case ZefGlobals::globalTranspose:
            return juce::String(vlm::rer::formatNoteName(whole));
        default:
            return formatted("%3d", whole);
    }
}

juce::String globalLine(int index, float value)
{
    return globalLabel(index) + ":" + globalValueText(index, value);
}
} // namespace vlm::displaytext
