/*
 * Checks the layout and the starting state of the panel that covers a view during a program
 * transfer. One test resizes a panel and compares its controls with fixed rectangles; the other
 * reads a fresh panel's texts and value, then renders it and counts background pixels.
 */
#include "tests/support/gui/ToolkitTestSupport.h"
#include "ui/editors/ZefProgramSendReceiveProgressComponent.h"

#include <gtest/gtest.h>

using toolkittest::countPixels;
using toolkittest::snapshot;

TEST(ZefProgramSendReceiveProgressComponent, CentresItsControlsOnTheViewItCovers)
{
    ZefProgramSendReceiveProgressComponent panel;
    EXPECT_EQ(panel.getLocalBounds(), juce::Rectangle<int>(0, 0, 320, 568));

    // The controls keep their sizes and fixed offsets from the middle, found by integer halving: a
    // height of 767 gives 383, so the label starts at 383 - 44 = 339, the bar at 403 and the
    // button at 443.
    const struct
    {
        int width, height;
        juce::Rectangle<int> label, bar, cancel;
    } cases[] = {
        {320, 568, {24, 240, 272, 40}, {24, 304, 272, 24}, {104, 344, 112, 24}},
        // Odd sizes centre on the integer halves.
        {1025, 767, {376, 339, 272, 40}, {376, 403, 272, 24}, {456, 443, 112, 24}},
    };
    for (const auto& c : cases)
    {
        panel.setSize(c.width, c.height);
        EXPECT_EQ(panel.statusLabel.getBounds(), c.label) << c.width;
        EXPECT_EQ(panel.progressBar.getBounds(), c.bar) << c.width;
        EXPECT_EQ(panel.cancelButton.getBounds(), c.cancel) << c.width;
    }
}

TEST(ZefProgramSendReceiveProgressComponent, StartsAsAPlaceholderOverADarkenedView)
{
    ZefProgramSendReceiveProgressComponent panel;
    EXPECT_EQ(panel.statusLabel.getText(), "(placeholder)");
    EXPECT_EQ(panel.statusLabel.getFont().getHeight(), 15.0f);
    EXPECT_FALSE(panel.statusLabel.getFont().isBold());
    EXPECT_EQ(panel.statusLabel.getJustificationType(), juce::Justification::centredLeft);
    EXPECT_FALSE(panel.statusLabel.isEditable());
    EXPECT_EQ(panel.cancelButton.getButtonText(), "Cancel");
    EXPECT_EQ(panel.progress, 0.0);

    // Everything but the controls is black at alpha 0xE0.
    const auto image = snapshot(panel);
    // At this size the controls span rows 240 to 367, so both bands stay clear of them.
    const juce::Rectangle<int> above(0, 0, 320, 200), below(0, 400, 320, 168);
    EXPECT_EQ(countPixels(image, above, juce::Colour(0xE0000000), 1), above.getWidth() * above.getHeight());
    EXPECT_EQ(countPixels(image, below, juce::Colour(0xE0000000), 1), below.getWidth() * below.getHeight());
}
