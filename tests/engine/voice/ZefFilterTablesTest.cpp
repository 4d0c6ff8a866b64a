#include "engine/voice/ZefFilterTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace
{
constexpr double pi = 3.14159265358979323846;

struct LadderTables
{
    float pole[ladderTableSize];
    float phaseComp[ladderTableSize];

    LadderTables(double rate, int oversampling)
    {
        buildLadderTables(pole, phaseComp, rate, rate * oversampling);
    }
};
} // namespace

TEST(ZefFilterTables, NoteFrequencies)
{
    // 440 x 2^((j - 93) / 12), computed separately.
    const struct
    {
        int j;
        double hz;
    } cases[] = {{0, 2.0439497289109267},  {24, 8.175798915643707}, {60, 65.40639132514966}, {93, 440.0},
                 {137, 5587.651702928062}, {172, 42192.32728484734}};
    for (const auto& c : cases)
        EXPECT_NEAR(filterFreqTable[static_cast<size_t>(c.j)], c.hz, c.hz * 1e-6) << c.j;
    for (int j = 173; j < filterFreqTableSize; ++j)
        EXPECT_EQ(filterFreqTable[static_cast<size_t>(j)], 0.0f);
}

TEST(ZefFilterTables, KnobTableHoldsThe102Values)
{
    // Spot values and the sum of all 102 entries as listed for the hardware.
    EXPECT_FLOAT_EQ(filterNoteKnobTable[0], 6.6f);
    EXPECT_FLOAT_EQ(filterNoteKnobTable[12], 40.5f);
    EXPECT_FLOAT_EQ(filterNoteKnobTable[36], 72.0f);
    EXPECT_FLOAT_EQ(filterNoteKnobTable[73], 110.0f);
    EXPECT_FLOAT_EQ(filterNoteKnobTable[74], 111.7f);
    EXPECT_FLOAT_EQ(filterNoteKnobTable[90], 141.9f);
    for (int v = 91; v < filterNoteKnobTableSize; ++v)
        EXPECT_FLOAT_EQ(filterNoteKnobTable[static_cast<size_t>(v)], 143.0f) << v;
    EXPECT_NEAR(std::accumulate(filterNoteKnobTable.begin(), filterNoteKnobTable.end(), 0.0), 8784.5, 1e-3);
    for (int v = 1; v < filterNoteKnobTableSize; ++v)
        EXPECT_GE(filterNoteKnobTable[static_cast<size_t>(v)],
                  filterNoteKnobTable[static_cast<size_t>(v - 1)]);
}

TEST(ZefFilterTables, LadderTablesMatchReferenceValues)
{
    // Computed from the closed forms (pole from the -3 dB condition, phase of
    // (1 - p e^-iw)^4) in double precision by a separate script.
    const struct
    {
        double rate;
        int oversampling;
        int j;
        double pole, phaseComp;
    } cases[] = {
        {44100.0, 4, 93, 0.984450144, -0.00393357302},  {44100.0, 4, 120, 0.928192484, -0.0189996068},
        {44100.0, 4, 136, 0.829190093, -0.0493899463},  {44100.0, 4, 137, 0.820064226, -0.0524928366},
        {44100.0, 4, 150, 0.659939975, -0.118728617},   {44100.0, 4, 172, 0.473412268, -0.245731192},
        {48000.0, 4, 120, 0.933824601, -0.0174279035},  {48000.0, 4, 150, 0.682018474, -0.107975437},
        {48000.0, 4, 172, 0.473411086, -0.245732293},   {44100.0, 64, 120, 0.995351431, -0.00116633727},
        {44100.0, 64, 172, 0.952109427, -0.0124260874}, {44100.0, 4, 0, 0.999927199, -1.82011729e-05},
        {48000.0, 64, 0, 0.99999582, -1.04511628e-06},  {48000.0, 64, 60, 0.999866233, -3.34451666e-05},
    };
    for (const auto& c : cases)
    {
        const LadderTables t(c.rate, c.oversampling);
        EXPECT_NEAR(t.pole[c.j], c.pole, 1e-6) << c.rate << " x" << c.oversampling << " j " << c.j;
        EXPECT_NEAR(t.phaseComp[c.j], c.phaseComp, 1e-6 + std::abs(c.phaseComp) * 1e-4)
            << c.rate << " x" << c.oversampling << " j " << c.j;
    }
}

TEST(ZefFilterTables, PoleIsThreeDecibelsDownAtTheNote)
{
    const LadderTables t(44100.0, 4);
    for (int j = 0; j <= 172; j += 7)
    {
        const double f = std::min(static_cast<double>(filterFreqTable[static_cast<size_t>(j)]), 22049.0);
        const double w = 2.0 * pi * f / 176400.0;
        const double p = t.pole[j];
        // |(1 - p) / (1 - p e^-iw)|
        const double gain = (1.0 - p) / std::sqrt(1.0 - 2.0 * p * std::cos(w) + p * p);
        EXPECT_NEAR(20.0 * std::log10(gain), -3.0103, 0.01) << j;
    }
}

TEST(ZefFilterTables, TablesAreSmoothAndSafeAtEveryRate)
{
    // The phase compensation is an all-pass coefficient: it must stay well
    // inside the unit circle and move steadily with the note at every rate,
    // also at the lowest notes with the highest oversampling.
    for (double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0})
        for (int oversampling : {4, 16, 64})
        {
            const LadderTables t(rate, oversampling);
            for (int j = 0; j < ladderTableSize; ++j)
            {
                ASSERT_TRUE(std::isfinite(t.pole[j]) && std::isfinite(t.phaseComp[j]));
                ASSERT_GE(t.pole[j], ladderPoleFloor);
                ASSERT_LT(t.pole[j], 1.0f);
                ASSERT_LT(std::abs(t.phaseComp[j]), 0.5f) << rate << " x" << oversampling << " j " << j;
                if (j > 0)
                {
                    ASSERT_LE(t.pole[j], t.pole[j - 1]);
                    ASSERT_LE(t.phaseComp[j], t.phaseComp[j - 1] + 1e-9f)
                        << rate << " x" << oversampling << " j " << j;
                }
            }
            EXPECT_EQ(t.pole[173], t.pole[172]);
            EXPECT_EQ(t.phaseComp[173], t.phaseComp[172]);
        }
}

TEST(ZefFilterTables, FrequenciesAboveTheOutputNyquistShareOneEntry)
{
    // At 44.1 kHz every note from 137 up (index 161, 22049 Hz and above) is
    // limited to r/2 - 1; lower entries still differ.
    const LadderTables t(44100.0, 4);
    EXPECT_LT(filterFreqTable[160], 22049.0f);
    EXPECT_GE(filterFreqTable[161], 22049.0f);
    for (int j = 161; j < ladderTableSize; ++j)
    {
        EXPECT_EQ(t.pole[j], t.pole[172]) << j;
        EXPECT_EQ(t.phaseComp[j], t.phaseComp[172]) << j;
    }
    EXPECT_NE(t.pole[160], t.pole[161]);

    // A rate low enough for the oversampled Nyquist limit to apply gives the
    // pole floor.
    float pole[ladderTableSize], phaseComp[ladderTableSize];
    buildLadderTables(pole, phaseComp, 44100.0, 44100.0);
    EXPECT_FLOAT_EQ(pole[172], ladderPoleFloor);
}
