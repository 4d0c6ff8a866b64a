/*
 * Checks how half of a 128-program bank becomes a tape image and how a decoded image goes back
 * into a bank. An image is a marker byte, 64 patches of 85 bytes and zero bytes up to its fixed
 * size. Expected patches come from rerPatchFromProgram and programFromRerPatch, so these tests pin
 * placement and order, while the conversion itself is tested with the patches.
 */
#include "programfiles/tape/RerBankApplication.h"
#include "programfiles/tape/RerPatch.h"
#include "tests/programfiles/TapeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vlm::tape;

TEST(RerBankImage, HoldsTheMarkerThe64PatchesInOrderAndZeroSpareBytes)
{
    const auto bank = tapetest::makeVariedBank();
    for (const int first : {0, 64})
    {
        // Passing bank[3] as the current program 3 means nothing is unstored, so the image must
        // equal the bank in either half.
        const auto image = buildRerBankImage(bank, bank[3], 3, first);
        EXPECT_EQ(image.bytes[0], 0xAA);
        for (int p = 0; p < 64; ++p)
            EXPECT_EQ(image.getPatch(p), rerPatchFromProgram(bank[static_cast<size_t>(first + p)]))
                << first << " " << p;
        // The patches end at 1 + 64 * 85 = 5441, which is the first spare byte.
        for (int i = 5441; i < RerBankImage::size; ++i)
            EXPECT_EQ(image.bytes[static_cast<size_t>(i)], 0) << i;
    }
    EXPECT_EQ(RerBankImage::nameOffset(0), 76);
    EXPECT_EQ(RerBankImage::patchOffset(63), 1 + 85 * 63);
}

TEST(RerBankImage, TheCurrentProgramGoesOnTapeWithItsUnstoredEdits)
{
    const auto bank = tapetest::makeVariedBank();
    auto edited = bank[70];
    edited.parameters[0] = 5;
    edited.setName("Edited");

    // Slot 70 is position 70 - 64 = 6 of the upper half.
    const auto upper = buildRerBankImage(bank, edited, 70, 64);
    EXPECT_EQ(upper.getPatch(6), rerPatchFromProgram(edited));
    EXPECT_EQ(upper.getPatch(5), rerPatchFromProgram(bank[69]));

    // The other half is made of stored programs only.
    EXPECT_EQ(buildRerBankImage(bank, edited, 70, 0).bytes, buildRerBankImage(bank, bank[0], 200, 0).bytes);
}

TEST(RerBankApplication, DecodedPatchesReplaceTheChosenHalfUnlessMemoryIsProtected)
{
    const auto image = tapetest::variedImage();
    const auto original = tapetest::makeVariedBank();

    const auto application = applyRerBank(image, 64);
    EXPECT_EQ(application.first, 64);
    for (int p = 0; p < 64; ++p)
    {
        const auto expected = programFromRerPatch(image.getPatch(p));
        EXPECT_EQ(std::memcmp(application.programs[static_cast<size_t>(p)].bytes(), expected.bytes(),
                              ProgramRecord::size),
                  0)
            << p;
    }

    auto bank = original;
    EXPECT_TRUE(application.storeInto(bank, false));
    for (size_t slot = 0; slot < 128; ++slot)
    {
        // The lower half must stay as it was, and slot 64 takes programs[0].
        const auto& expected = slot < 64 ? original[slot] : application.programs[slot - 64];
        EXPECT_EQ(std::memcmp(bank[slot].bytes(), expected.bytes(), ProgramRecord::size), 0) << slot;
    }

    auto protectedBank = original;
    EXPECT_FALSE(applyRerBank(image, 0).storeInto(protectedBank, true));
    for (size_t slot = 0; slot < 128; ++slot)
        EXPECT_EQ(std::memcmp(protectedBank[slot].bytes(), original[slot].bytes(), ProgramRecord::size), 0)
            << slot;
}
