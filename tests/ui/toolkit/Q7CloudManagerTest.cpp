/*
 * Checks the status that Q7CloudManager reports after provider selections. Selecting 1, 2 or 3
 * through selectProvider ends in an error with nothing signed in or available, and going back to
 * local changes the kind but leaves the error. The enum values double as indexes into
 * storageLocationNames, so both have to keep the same order.
 */
#include "ui/toolkit/Q7CloudManager.h"

#include <gtest/gtest.h>

using q7juce::Q7CloudManager;

TEST(Q7CloudManager, StartsLocalAndUnauthenticated)
{
    Q7CloudManager manager;
    manager.selectProvider(Q7CloudManager::local); // the current kind: nothing changes
    const auto& status = manager.getStatus();
    EXPECT_EQ(status.kind, 0);
    EXPECT_EQ(status.authState, Q7CloudManager::notAuthenticated);
    EXPECT_TRUE(status.statusText.isEmpty());
    EXPECT_FALSE(status.signedIn);
    EXPECT_FALSE(status.available);
    EXPECT_TRUE(status.idle);
}

TEST(Q7CloudManager, AnyOtherSelectionEndsInTheErrorStateForGood)
{
    struct Step
    {
        int select;
        int kind;
    };
    // Each inner list is played on one manager: select is passed in, kind is expected back. 7 and
    // -1 lie outside 0 to 3 and are reported as 0.
    const std::vector<std::vector<Step>> sequences = {
        {{1, 1}, {1, 1}, {0, 0}}, {{3, 3}, {2, 2}, {2, 2}}, {{7, 0}, {-1, 0}}, // out of range counts as local
    };
    for (const auto& sequence : sequences)
    {
        // A fresh manager for each sequence, since the error state outlives later selections.
        Q7CloudManager manager;
        for (const auto& step : sequence)
        {
            manager.selectProvider(step.select);
            const auto& status = manager.getStatus();
            EXPECT_EQ(status.kind, step.kind) << step.select;
            if (step.select >= 1 && step.select <= 3)
            {
                EXPECT_EQ(status.authState, Q7CloudManager::authError);
                EXPECT_EQ(status.statusText, "Error: Provider not found");
                EXPECT_FALSE(status.signedIn);
                EXPECT_FALSE(status.available);
                EXPECT_TRUE(status.idle);
            }
        }
    }
    Q7CloudManager manager;
    manager.selectProvider(Q7CloudManager::iCloud);
    manager.selectProvider(Q7CloudManager::local);
    EXPECT_EQ(manager.getStatus().authState, Q7CloudManager::authError);
    EXPECT_EQ(manager.getStatus().statusText, "Error: Provider not found");
}

TEST(Q7CloudManager, StorageLocationNamesFollowTheKinds)
{
    EXPECT_STREQ(q7juce::storageLocationNames[Q7CloudManager::local], "Local");
    EXPECT_STREQ(q7juce::storageLocationNames[Q7CloudManager::iCloud], "iCloud");
    EXPECT_STREQ(q7juce::storageLocationNames[Q7CloudManager::googleDrive], "Google Drive");
    EXPECT_STREQ(q7juce::storageLocationNames[Q7CloudManager::oneDrive], "OneDrive");
}
