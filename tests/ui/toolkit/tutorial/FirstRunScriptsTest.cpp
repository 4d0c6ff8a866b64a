/*
 * Runs the three bundled first-run scripts through the real parser and player. The table gives
 * each script's resource name, expected id and layout, and scriptText loads the text. From there
 * one test checks the parsed content, one plays the steps to the end on a TestTutorialHost, and
 * one parses the portrait script cut short at each length. The playing test has to pump messages
 * at the end, because completion arrives later than the last step.
 */
#include "TestTutorialHost.h"

#include <gtest/gtest.h>
#include <TutorialBinaryData.h>

namespace
{
struct FirstRun
{
    const char* resource;
    const char* id;
    const char* layout;
};

const FirstRun firstRuns[] = {
    {"firstrun_json", "ftue", "desktop"},
    {"firstrun_pt_json", "ftue_pt", "portrait"},
    {"firstrun_ls_json", "ftue_ls", "landscape"},
};

// An unknown resource name gives a null pointer and so an empty string, which the parse test
// reports by name.
juce::String scriptText(const char* resource)
{
    int size = 0;
    const auto* data = TutorialBinaryData::getNamedResource(resource, size);
    return data == nullptr ? juce::String() : juce::String::fromUTF8(data, size);
}
} // namespace

TEST(FirstRunScripts, ParseWithBothLanguagesAndTheHostsTargets)
{
    for (auto& firstRun : firstRuns)
    {
        const auto text = scriptText(firstRun.resource);
        ASSERT_TRUE(text.isNotEmpty()) << firstRun.resource;

        juce::String error;
        const auto script = parseTutorialScript(text, error);
        EXPECT_TRUE(error.isEmpty()) << error;
        EXPECT_EQ(script.id, firstRun.id);
        EXPECT_EQ(script.layouts, juce::StringArray({"desktop", "portrait", "landscape"}));
        EXPECT_EQ(script.factoryIndex, 0);
        EXPECT_TRUE(script.titleEn.isNotEmpty() && script.titleJa.isNotEmpty());

        juce::StringArray ids, places;
        for (auto& step : script.steps)
        {
            EXPECT_TRUE(step.textEn.isNotEmpty() && step.textJa.isNotEmpty()) << step.id;
            ids.add(step.id);
            places.addIfNotAlreadyThere(step.place);
        }
        for (auto* target : {"preset-list", "buffer-size"})
            EXPECT_TRUE(ids.contains(target)) << firstRun.id << " " << target;
        for (auto* place : {"programList", "settings", "audio"})
            EXPECT_TRUE(places.contains(place)) << firstRun.id << " " << place;
    }
}

TEST(FirstRunScripts, EachRunsToTheEndOnItsLayout)
{
    for (auto& firstRun : firstRuns)
    {
        for (const bool standalone : {true, false})
        {
            TestTutorialHost host(firstRun.layout);
            host.standalone = standalone;
            ASSERT_TRUE(host.startScript(scriptText(firstRun.resource))) << firstRun.id;
            // The test host turns a built-in index into 2000 plus that index, so 2000 means index
            // 0 was loaded.
            EXPECT_EQ(host.program, 2000); // built-in program 0

            auto& player = *host.player;
            const auto numSteps = player.getActiveSteps().size();
            EXPECT_EQ(numSteps, standalone ? 10u : 8u) << firstRun.id; // audio steps only in the app

            // Do what each step asks: press Next, or open and close what it names.
            size_t shown = 0;
            // The limit of twice the step count stops a script that never finishes. isRunning is
            // tested first, so the check that finds the player finished does not count: 10 steps
            // leave shown at 10, while a stuck script leaves it at 21.
            while (player.isRunning() && shown++ < 2 * numSteps)
            {
                // The events are walked in a copy, since notifyEvent takes them off the pending
                // list while the loop runs.
                if (player.getCurrentStep()->advance == "events")
                    for (auto& event : juce::StringArray(player.getPendingEvents()))
                        player.notifyEvent(event);
                else
                    player.advanceStep();
            }

            EXPECT_EQ(shown, numSteps) << firstRun.id;
            EXPECT_EQ(host.pagesShown, juce::StringArray({"vcf"}));
            ASSERT_TRUE(toolkittest::pumpUntil([&] { return host.completions > 0; })) << firstRun.id;
            EXPECT_EQ(host.completions, 1);
            // The host starts with program 7, so this shows that the user's program came back.
            EXPECT_EQ(host.program, 7);
        }
    }
}

TEST(FirstRunScripts, EveryCutOfARealScriptFailsCleanly)
{
    const auto text = scriptText("firstrun_pt_json");
    const auto complete = text.trimEnd().length();

    for (int length = 0; length < text.length(); ++length)
    {
        juce::String error;
        const auto script = parseTutorialScript(text.substring(0, length), error);
        // Cuts from here on lose trailing whitespace only, so the script is still whole and no
        // error is expected.
        if (length >= complete)
            continue;

        EXPECT_TRUE(script.id.isEmpty()) << length;
        EXPECT_TRUE(script.steps.empty()) << length;
        EXPECT_TRUE(error.isNotEmpty()) << length;
    }
}
