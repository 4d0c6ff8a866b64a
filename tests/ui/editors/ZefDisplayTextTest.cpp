/*
 * Checks the texts of the display line as plain functions of their arguments, with no processor,
 * engine or view. Program lines and global values are compared with whole literal lines, so
 * padding, decimals and units count as much as the wording. A global's line is its label, a colon
 * and the value in that global's own format. Two further tables go through the labels and the
 * controller names by index, so a change of wording or order in the text functions has to be
 * matched here.
 */
#include "ui/editors/ZefDisplayText.h"

#include <gtest/gtest.h>

using namespace vlm::displaytext;

TEST(DisplayText, ProgramLinesAndGlobalValues)
{
    // The number is printed as counted from 0, in three digits with leading zeros. The flag puts a
    // star in place of the colon, and an empty name leaves just the number and its separator.
    EXPECT_EQ(programLine(12, true, "NAME"), "012*NAME");
    EXPECT_EQ(programLine(0, false, "Init"), "000:Init");
    EXPECT_EQ(programLine(127, false, ""), "127:");

    // One setting and the whole line expected for it. Choices come as floats too: KNOB MODE takes
    // 0.0 for ROTARY and 1.0 for LINEAR.
    struct Case
    {
        // Index of the global, in the order of the label table in the next test: 16 is TRANSPOSE.
        int global;
        float value;
        const char* line;
    };
    // TRANSPOSE splits semitones into note and octave, with the octave rounded down: 13 is 12 + 1,
    // so C# and +1, while -1 is -12 + 11, so B and -1. BPF BAND has two decimals in at least five
    // characters, hence the blank before 0.50. The cut at nine characters takes the unit as well,
    // so a tuning of 1.0e9 keeps nine of its ten digits and loses the Hz.
    const Case cases[] = {
        {0, 100.0f, "OUTPUT LEVEL:100"},
        {0, 7.9f, "OUTPUT LEVEL:  7"}, // truncated, three wide
        {1, 440.0f, "TUNING:440.0Hz"},
        {1, 435.5f, "TUNING:435.5Hz"},
        {2, 96.0f, "BREATH CC:AFT TOUCH"},
        {2, 2.0f, "BREATH CC:02:BREATH"},
        {3, 3.0f, "GLIDE CC:03"},
        {4, 95.0f, "VIB CC:95:PHASER"},
        {5, 0.0f, "RCV PROG CHG:OFF"},
        {5, 1.0f, "RCV PROG CHG:ON"},
        {6, 0.0f, "KNOB MODE:ROTARY"},
        {6, 1.0f, "KNOB MODE:LINEAR"},
        {7, 0.0f, "BR SMT TYPE:LPF"},
        {7, 1.0f, "BR SMT TYPE:LIN"},
        {7, 2.0f, "BR SMT TYPE:RER"},
        {9, 0.675f, "APF FREQ:0.675"},
        {10, 1.0f, "APF RESO:1.000"},
        {11, -30.0f, "APF GAIN:-30.0"},
        {12, 1000.0f, "BPF FREQ:1000"},
        {13, 0.5f, "BPF BAND: 0.50"},
        {14, 2.5f, "BPF GAIN:  2.5"},
        {16, -1.0f, "TRANSPOSE:B-1"},
        {16, 13.0f, "TRANSPOSE:C#+1"},
        {16, 0.0f, "TRANSPOSE:C0"},
        {21, 1.4f, "VIB RETURN:  1"},
        {30, -100.0f, "BREATH CURVE:-100"},
        // Numbers never take more than nine characters.
        {1, 1.0e9f, "TUNING:100000000"},
        {13, -123456.0f, "BPF BAND:-123456.0"},
    };
    // The message gives index and value, since several cases share one global.
    for (const auto& c : cases)
        EXPECT_EQ(globalLine(c.global, c.value), c.line) << "global " << c.global << " at " << c.value;
}

TEST(DisplayText, EveryGlobalLabel)
{
    // The position in the table is the global's index, so the order matters as much as the
    // wording.
    const char* labels[] = {"OUTPUT LEVEL", "TUNING",       "BREATH CC",    "GLIDE CC",     "VIB CC",
                            "RCV PROG CHG", "KNOB MODE",    "BR SMT TYPE",  "BR SMT VAL",   "APF FREQ",
                            "APF RESO",     "APF GAIN",     "BPF FREQ",     "BPF BAND",     "BPF GAIN",
                            "BR VCF AMT",   "TRANSPOSE",    "BYPASS EXT",   "BYPASS DOB",   "BYPASS DLY",
                            "BYPASS REV",   "VIB RETURN",   "VIB SMOOTH",   "PBEND AS VIB", "VIB DEPTH",
                            "GLIDE DEPTH",  "AUX IN LEVEL", "OVERSAMPLING", "ANALOG",       "NOISE",
                            "BREATH CURVE"};
    // The bound is written out, so a new global needs a new label, a higher bound here and a
    // higher index in the last check below.
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(globalLabel(i), labels[i]) << i;
    // The nearest indices outside 0 to 30 give an empty label.
    EXPECT_EQ(globalLabel(-1), "");
    EXPECT_EQ(globalLabel(31), "");
}

TEST(DisplayText, EveryControllerName)
{
    // A name starts with its controller number in two digits, and numbers without a name show the
    // digits alone. Entry 96 comes after the controllers 0 to 95 and has no number: it is
    // aftertouch, which is why BREATH CC at 96 reads AFT TOUCH in the first test.
    const char* names[] = {"00:BANK",
                           "01:MODULATION",
                           "02:BREATH",
                           "03",
                           "04:FOOT CTRL",
                           "05:PORTA TIME",
                           "06:DATA ENTRY",
                           "07:VOLUME",
                           "08:BAL CTRL",
                           "09",
                           "10:PAN",
                           "11:EXPRESSION",
                           "12",
                           "13",
                           "14",
                           "15",
                           "16:GENERAL 1",
                           "17:GENERAL 2",
                           "18:GENERAL 3",
                           "19:GENERAL 4",
                           "20",
                           "21",
                           "22",
                           "23",
                           "24",
                           "25",
                           "26",
                           "27",
                           "28",
                           "29",
                           "30",
                           "31",
                           "32:BANK LSB",
                           "33:MOD LSB",
                           "34:BREATH LSB",
                           "35",
                           "36:FOOT LSB",
                           "37:PORTA T LSB",
                           "38:DATA LSB",
                           "39:VOLUME LSB",
                           "40:BAL LSB",
                           "41",
                           "42:PAN LSB",
                           "43:EXP LSB",
                           "44",
                           "45",
                           "46",
                           "47",
                           "48:GEN 1 LSB",
                           "49:GEN 2 LSB",
                           "50:GEN 3 LSB",
                           "51:GEN 4 LSB",
                           "52",
                           "53",
                           "54",
                           "55",
                           "56",
                           "57",
                           "58",
                           "59",
                           "60",
                           "61",
                           "62",
                           "63",
                           "64:HOLD 1",
                           "65:PORTA SW",
                           "66:SOSTENUTO",
                           "67:SOFT",
                           "68",
                           "69:HOLD 2",
                           "70:PATCH SEL",
                           "71:RESONANCE",
                           "72:REL TIME",
                           "73:ATK TIME",
                           "74:FC",
                           "75:DECAY TIME",
                           "76:VIB RATE",
                           "77:VIB DEPTH",
                           "78:VIB DELAY",
                           "79",
                           "80:GEN 5",
                           "81:GEN 6",
                           "82:GEN 7",
                           "83:GEN 8",
                           "84",
                           "85",
                           "86",
                           "87",
                           "88",
                           "89",
                           "90",
                           "91:REVERB",
                           "92:TREMOLO",
                           "93:CHORUS",
                           "94:CELESTE",
                           "95:PHASER",
                           "AFT TOUCH"};
    // A missing comma would join two neighbouring strings and shift the rest. The count of 96
    // controllers plus aftertouch then fails at compile time, before the loop could read past the
    // end.
    static_assert(sizeof(names) / sizeof(names[0]) == 97);
    for (int c = 0; c < 97; ++c)
        EXPECT_EQ(controllerName(c), names[c]) << c;
}
