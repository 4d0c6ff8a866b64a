/*
 * Tests the tutorial player against a TestTutorialHost: which scripts it accepts, how it shows
 * steps and moves through them, and how it ends. A start filters the steps by layout and mode,
 * lets the host load a program and adds an overlay; events, jumps or the Next button then change
 * the step. Ending restores the program and detaches the overlay at once, while the overlay's
 * deletion and the completion callback wait for the message loop. Several tests use that gap to
 * stop, restart or destroy things between the two. Scripts are built as JSON text by scriptWith
 * and step.
 */
#include "PaintRecorder.h"
#include "tests/support/MessagePump.h"
#include "TestTutorialHost.h"

#include <gtest/gtest.h>

namespace
{
/** A script with the given steps (JSON objects) and optional extra root keys. */
juce::String utf8(const char* text)
{
    // The literals hold Japanese text, which juce::String's plain const char* constructor does not
    // decode.
    return juce::String::fromUTF8(text);
}

// The steps are a list already joined with commas. Extra keys come without a leading comma, since
// one is added here only when there is something to follow it.
juce::String scriptWith(const juce::String& steps, const juce::String& extra = {})
{
    return utf8(R"({"id": "test", "title": {"en": "Title", "ja": "タイトル"}, "steps": [)") + steps + "]" +
           (extra.isEmpty() ? juce::String() : ", " + extra) + "}";
}

const char* const desktopStep = R"("desktop": {"card": {"x": 100, "y": 100, "w": 400, "h": 200}})";

// The extra keys come after the card, so a "desktop" key among them is a later duplicate. The test
// that shows the vcf page relies on that later one taking effect.
juce::String step(const juce::String& id, const juce::String& more = {})
{
    return R"({"id": ")" + id + "\", " + desktopStep + (more.isEmpty() ? juce::String() : ", " + more) + "}";
}
} // namespace

TEST(TutorialPlayer, RefusesWithoutTouchingTheProgram)
{
    struct Case
    {
        const char* layout;
        juce::String script;
    };
    // The rows cover an empty id, a layouts list without the host's layout, an empty layouts list,
    // steps for other layouts only, no steps, and a step meant for the standalone program alone.
    // The last row uses portrait, where a step needs no layout entry of its own, so the mode is
    // what rules it out.
    const Case cases[] = {
        {"desktop", R"({"id": "", "steps": [{"desktop": {}}]})"},
        {"desktop", R"({"id": "x", "steps": [{"desktop": {}}], "layouts": ["portrait"]})"},
        {"desktop", R"({"id": "x", "steps": [{"desktop": {}}], "layouts": []})"},
        {"desktop", R"({"id": "x", "steps": [{"portrait": {}}, {"landscape": {}}]})"},
        {"desktop", R"({"id": "x", "steps": []})"},
        {"portrait", R"({"id": "x", "steps": [{"when": "standalone"}]})"},
    };

    for (auto& c : cases)
    {
        TestTutorialHost host(c.layout);
        host.standalone = false;
        EXPECT_FALSE(host.startScript(c.script)) << c.script;
        EXPECT_FALSE(host.player->isRunning());
        EXPECT_EQ(host.numOverlayChildren(), 0);
        // Loading would make the host save and replace the user's program, so a script must be
        // refused before that call.
        EXPECT_EQ(host.programLoads, 0);
        EXPECT_EQ(host.program, 7);
    }
}

TEST(TutorialPlayer, RefusedForLackOfStepsStillTellsTheHostWhenDeleted)
{
    TestTutorialHost host;
    ASSERT_FALSE(host.startScript(R"({"id": "x", "steps": [{"portrait": {}}]})"));
    // This refusal comes after the player has taken its host, so deleting the player still has
    // someone to notify.
    EXPECT_EQ(host.player->getHost(), &host);
    EXPECT_EQ(host.stepChanges, 0);

    // Only the player is deleted. The host stays alive, so its counter can be read afterwards.
    host.player.reset();
    EXPECT_EQ(host.stepChanges, 1);
}

TEST(TutorialPlayer, SmallScreenStepsGetADefaultCard)
{
    struct Case
    {
        const char* layout;
        juce::Rectangle<int> card;
    };
    // The default card keeps 16 pixels at each side and is centred vertically at a height of 128.
    // Portrait gives 320 - 32 = 288 and (568 - 128) / 2 = 220; landscape gives 568 - 32 = 536 and
    // (320 - 128) / 2 = 96.
    for (auto& c : {Case{"portrait", {16, 220, 288, 128}}, Case{"landscape", {16, 96, 536, 128}}})
    {
        TestTutorialHost host(c.layout);
        ASSERT_TRUE(host.startScript(R"({"id": "x", "steps": [{"id": "a"},
                                         {"id": "b", "portrait": {"card": {"w": 0, "h": 50}}}]})"));
        const auto& steps = host.player->getActiveSteps();
        ASSERT_EQ(steps.size(), 2u) << c.layout;
        EXPECT_EQ(steps[0].layoutInfo.at(c.layout).card, c.card) << c.layout;
        // Step b names a card for portrait, but without a width, so it is replaced like a missing
        // one.
        EXPECT_EQ(steps[1].layoutInfo.at(c.layout).card, c.card) << c.layout;

        // The host is exactly the design size, so the card lands on the design rectangle.
        EXPECT_EQ(host.player->getOverlay()->getCard().getBounds(), c.card) << c.layout;
    }
}

TEST(TutorialPlayer, ShowsStepsInTheHostsLanguageAndLayout)
{
    TestTutorialHost host;
    host.standalone = false;
    ASSERT_TRUE(host.startScript(scriptWith(
        step("a", R"("when": "standalone", "text": {"en": "Only in the app"})") + "," +
        step("b", utf8(R"("text": {"en": "English", "ja": "日本語"}, "desktop": {"page": "vcf",
                         "highlight": {"x": 1, "y": 2, "w": 3, "h": 4}})")) +
        "," + step("c", R"("text": {"ja": "only ja"}, "advance": "events", "events": ["x.opened"])"))));

    auto* overlay = host.player->getOverlay();
    ASSERT_NE(overlay, nullptr);
    // Step a is for the standalone program and is left out before counting, so b is step 1 of 2.
    EXPECT_EQ(host.player->getActiveSteps().size(), 2u);
    EXPECT_EQ(overlay->getCounterLabel().getText(), "1/2");
    EXPECT_EQ(overlay->getTitleLabel().getText(), "Title");
    EXPECT_EQ(overlay->getBodyLabel().getText(), "English");
    EXPECT_EQ(overlay->getNextButton().getButtonText(), "Next");
    EXPECT_TRUE(overlay->getNextButton().isVisible());
    EXPECT_EQ(host.pagesShown, juce::StringArray({"vcf"}));
    EXPECT_EQ(overlay->getHighlightToDraw(), juce::Rectangle<float>(1, 2, 3, 4));
    EXPECT_EQ(host.stepChanges, 1);

    host.player->advanceStep();
    // The same overlay object is updated from step to step, so the pointer taken earlier still
    // holds.
    EXPECT_EQ(overlay->getCounterLabel().getText(), "2/2");
    EXPECT_EQ(overlay->getBodyLabel().getText(), "only ja"); // no English text
    // The last step gets its button text even while the button is hidden because the step waits
    // for events.
    EXPECT_EQ(overlay->getNextButton().getButtonText(), "Done");
    EXPECT_FALSE(overlay->getNextButton().isVisible());
    EXPECT_EQ(host.player->getPendingEvents(), juce::StringArray({"x.opened"}));
    EXPECT_EQ(host.stepChanges, 2);

    host.player->stop();
    TestTutorialHost japanese;
    // A language code with a region still selects the Japanese texts.
    japanese.language = "ja-JP";
    ASSERT_TRUE(
        japanese.startScript(scriptWith(step("b", utf8(R"("text": {"en": "English", "ja": "日本語"})")) +
                                        "," + step("c", R"("text": {"en": "only en"}, "advance": "x")"))));
    overlay = japanese.player->getOverlay();
    EXPECT_EQ(overlay->getTitleLabel().getText(), utf8("タイトル"));
    EXPECT_EQ(overlay->getBodyLabel().getText(), utf8("日本語"));
    japanese.player->advanceStep();
    EXPECT_EQ(overlay->getBodyLabel().getText(), "only en");
    // An advance value the player does not know falls back to the Next button, so such a step
    // cannot trap the user.
    EXPECT_TRUE(overlay->getNextButton().isVisible());
}

TEST(TutorialPlayer, EventsCountInTheirOrder)
{
    TestTutorialHost host;
    ASSERT_TRUE(
        host.startScript(scriptWith(step("s1", R"("advance": "settings-closed")") + "," + step("s2"))));

    auto& player = *host.player;
    // Only the first pending event counts. Closing before opening is ignored, and so is an empty
    // name.
    player.notifyEvent("settings.closed");
    player.notifyEvent("");
    EXPECT_EQ(player.getCurrentIndex(), 0);
    // The short form "settings-closed" stands for two events, opening and then closing.
    EXPECT_EQ(player.getPendingEvents(), juce::StringArray({"settings.opened", "settings.closed"}));

    player.notifyEvent("settings.opened");
    EXPECT_EQ(player.getCurrentIndex(), 0);
    player.notifyEvent("settings.closed");
    // The last pending event moves on by itself, without a press of Next.
    EXPECT_EQ(player.getCurrentIndex(), 1);
    EXPECT_TRUE(player.getPendingEvents().isEmpty());
}

TEST(TutorialPlayer, OnEventJumpsWinOverPendingEvents)
{
    TestTutorialHost host;
    ASSERT_TRUE(host.startScript(
        scriptWith(step("first", R"("advance": "events", "events": ["settings.opened", "settings.closed"],
                         "onEvent": {"settings.closed": "third", "vco.opened": "first", "vcf.opened": "nowhere"})") +
                   "," + step("second") + "," + step("third"))));

    auto& player = *host.player;
    // This event has no jump of its own, so it is taken off the pending list as usual.
    player.notifyEvent("settings.opened");
    EXPECT_EQ(player.getPendingEvents(), juce::StringArray({"settings.closed"}));

    player.notifyEvent("vcf.opened"); // a target that names no step changes nothing
    EXPECT_EQ(player.getCurrentIndex(), 0);
    EXPECT_EQ(player.getPendingEvents(), juce::StringArray({"settings.closed"}));

    const int changesBefore = host.stepChanges;
    player.notifyEvent("vco.opened"); // jumping to the shown step repeats it
    EXPECT_EQ(player.getCurrentIndex(), 0);
    // The repeated step starts afresh: the event already taken off is back on the list.
    EXPECT_EQ(player.getPendingEvents(), juce::StringArray({"settings.opened", "settings.closed"}));
    EXPECT_EQ(host.stepChanges, changesBefore + 1);

    // This is both the last event expected and a jump. Moving on normally would give index 1, so
    // index 2 shows that the jump was taken.
    player.notifyEvent("settings.closed");
    EXPECT_EQ(player.getCurrentIndex(), 2);
    EXPECT_EQ(player.getOverlay()->getCounterLabel().getText(), "3/3");
}

TEST(TutorialPlayer, LastStepCompletesOnceAfterTheOverlayIsGone)
{
    TestTutorialHost host;
    ASSERT_TRUE(host.startScript(scriptWith(step("only"), R"("program": {"factoryIndex": 3})")));
    // The test host gives built-in programs the number 2000 plus their index, so index 3 reads as
    // 2003.
    EXPECT_EQ(host.program, 2003);
    EXPECT_EQ(host.loadedFactoryIndex, 3);

    auto* overlay = host.player->getOverlay();
    EXPECT_EQ(overlay->getNextButton().getButtonText(), "Done");

    overlay->getNextButton().triggerClick();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return host.completions > 0; }));

    EXPECT_FALSE(host.player->isRunning());
    EXPECT_EQ(host.player->getOverlay(), nullptr);
    EXPECT_EQ(host.numOverlayChildren(), 0);
    EXPECT_EQ(host.completions, 1);
    // The host notes in its callback whether its safe pointer to the overlay had gone null, which
    // shows that deletion comes before the callback.
    EXPECT_TRUE(host.overlayGoneAtCompletion);
    EXPECT_EQ(host.program, 7);
    EXPECT_FALSE(host.tutorialProgramLoaded);
    // A finished player lets go of its host, so later calls have nothing to act on.
    EXPECT_EQ(host.player->getHost(), nullptr);

    // Nothing more happens afterwards.
    host.player->notifyEvent("settings.opened");
    host.player->advanceStep();
    host.player->complete();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return host.completions > 0; }));
    EXPECT_EQ(host.completions, 1);
}

TEST(TutorialPlayer, CompletionIsDetachedAtOnceAndDeliveredLater)
{
    TestTutorialHost host;
    ASSERT_TRUE(host.startScript(scriptWith(step("a") + "," + step("b"))));
    // A safe pointer turns null when the overlay is deleted, so it can be checked after the player
    // has dropped it.
    juce::Component::SafePointer<Q7TutorialOverlay> overlay(host.player->getOverlay());

    host.player->complete();
    EXPECT_EQ(host.completions, 0);
    // The overlay leaves the view at once but is not deleted yet. Done ends the tutorial from a
    // click on the overlay's own button, and the overlay has to last until that click has
    // returned.
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParentComponent(), nullptr);
    // The program does not wait for the message loop: the user has it back before the callback
    // runs.
    EXPECT_EQ(host.programRestores, 1);

    // The shown steps stay readable until the next start or stop.
    EXPECT_EQ(host.player->getActiveSteps().size(), 2u);

    ASSERT_TRUE(toolkittest::pumpUntil([&] { return overlay == nullptr && host.completions > 0; }));
    EXPECT_EQ(overlay, nullptr);
    EXPECT_EQ(host.completions, 1);
}

TEST(TutorialPlayer, StopRightAfterCompleteSuppressesTheCallback)
{
    TestTutorialHost host;
    ASSERT_TRUE(host.startScript(scriptWith(step("a"))));
    juce::Component::SafePointer<Q7TutorialOverlay> overlay(host.player->getOverlay());

    host.player->complete();
    // Stopping cancels the completion still waiting in the queue, while the detached overlay must
    // be deleted all the same.
    host.player->stop();
    vlm::test::flushMessages();

    EXPECT_EQ(host.completions, 0);
    EXPECT_EQ(overlay, nullptr);
}

TEST(TutorialPlayer, RestartDropsTheOldCompletion)
{
    TestTutorialHost host;
    ASSERT_TRUE(host.startScript(scriptWith(step("a"))));
    host.player->complete();

    int secondCompletions = 0;
    juce::String error;
    // Starts on the same player, since startScript would make a new one and the old completion
    // would go with it.
    ASSERT_TRUE(host.player->start(host, parseTutorialScript(scriptWith(step("b")), error),
                                   [&] { ++secondCompletions; }));
    vlm::test::flushMessages();
    EXPECT_EQ(host.completions, 0);
    // The new script is still on its first step, so neither callback may have run.
    EXPECT_EQ(secondCompletions, 0);
    EXPECT_TRUE(host.player->isRunning());
    EXPECT_EQ(host.numOverlayChildren(), 1);
}

TEST(TutorialPlayer, ScriptWithoutProgramKeepsAndRestoresTheUsersProgram)
{
    TestTutorialHost host;
    ASSERT_TRUE(host.startScript(scriptWith(step("a"))));
    // The host is asked even when the script names no program, with index -1 and an empty dump.
    // That call is what makes it save the user's program, so that changes made during the tutorial
    // can be undone.
    EXPECT_EQ(host.programLoads, 1);
    EXPECT_EQ(host.loadedFactoryIndex, -1);
    EXPECT_EQ(host.loadedDump.getSize(), 0u);
    EXPECT_TRUE(host.tutorialProgramLoaded);
    EXPECT_EQ(host.program, 7);

    host.player->stop();
    EXPECT_EQ(host.programRestores, 1);
    EXPECT_FALSE(host.tutorialProgramLoaded);
    EXPECT_EQ(host.program, 7);
}

TEST(TutorialPlayer, ProgramDumpReachesTheHost)
{
    // From 135 bytes on the test host uses the dump and reports 1000 plus its first byte. So 42
    // reads as 1042, where the built-in index 5 would have read as 2005.
    juce::MemoryBlock record(135, true);
    record[0] = 42;
    TestTutorialHost host;
    ASSERT_TRUE(host.startScript(
        scriptWith(step("a"), R"("program": {"factoryIndex": 5, "dump": ")" +
                                  juce::Base64::toBase64(record.getData(), record.getSize()) + "\"}")));
    EXPECT_EQ(host.loadedDump, record);
    EXPECT_EQ(host.loadedFactoryIndex, 5);
    EXPECT_EQ(host.program, 1042);

    // Deleting a running player restores the program just as stop does.
    host.player.reset();
    EXPECT_EQ(host.program, 7);
}

TEST(TutorialPlayer, HostAreasReplaceTheScriptsAndFollowTheHost)
{
    TestTutorialHost host;
    host.areaStepId = "target";
    host.hostHighlight = {200, 300, 50, 40};
    host.hostCard = {30, 500, 420, 96};
    ASSERT_TRUE(host.startScript(scriptWith(step("target"))));

    auto* overlay = host.player->getOverlay();
    EXPECT_EQ(overlay->getHighlightToDraw(), juce::Rectangle<float>(200, 300, 50, 40));
    // Host areas are in overlay coordinates already and are used as they are. The End button
    // follows the card, 8 pixels inside it: 30 + 8 = 38 and 500 + 8 = 508.
    EXPECT_EQ(overlay->getCard().getBounds(), juce::Rectangle<int>(30, 500, 420, 96));
    EXPECT_EQ(overlay->getEndButton().getBounds(), juce::Rectangle<int>(38, 508, 32, 32));

    // What the change pump does on each tick: an emptied highlight falls back
    // to the script's, an emptied card area leaves the card where it is.
    host.hostHighlight = {};
    host.hostCard = {};
    host.player->refreshHostAreas();
    // The script gives this step no highlight, so falling back to it leaves nothing to draw.
    EXPECT_TRUE(overlay->getHighlightToDraw().isEmpty());
    EXPECT_EQ(overlay->getCard().getBounds(), juce::Rectangle<int>(30, 500, 420, 96));
}

TEST(TutorialPlayer, TheHostsTicksRepaintTheViewOnlyWhereTheHighlightMoves)
{
    toolkittest::TestWindow window(1024, 768);
    TestTutorialHost host;
    window.content().addAndMakeVisible(host);
    PaintRecorder view; // what the host's own view draws, beneath the overlay
    view.setBounds(host.getLocalBounds());
    host.addAndMakeVisible(view);
    // Keeps the recorder beneath the host's button, and beneath the overlay that startScript adds
    // later.
    view.toBack();
    host.areaStepId = "target";
    host.hostHighlight = {200, 300, 50, 40};
    ASSERT_TRUE(host.startScript(scriptWith(step("target"))));
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return !view.painted.empty(); }));

    // The change pump refreshes the areas on every tick; an unchanged
    // highlight repaints nothing but its own blinking frame.
    const auto ticks = [&]
    {
        // Twenty refreshes with unchanged areas. If each one repainted the whole view, the count
        // of paints outside the frame would rise well above one.
        for (int i = 0; i < 20; ++i)
        {
            host.player->refreshHostAreas();
            vlm::test::pumpUntilTimersDue(10);
        }
    };
    ticks(); // the window may repaint whole once more as it settles
    view.takePainted();
    ticks();
    // The frame may reach 4 pixels beyond the highlight, which gives 196, 296, 58, 48.
    const auto frame = juce::Rectangle<int>(200, 300, 50, 40).expanded(4);
    EXPECT_LE(view.takePaintsOutside(frame), 1);

    // A highlight the host moves is repainted at both places.
    host.hostHighlight = {600, 100, 50, 40};
    host.player->refreshHostAreas();
    // The old place needs a repaint to wipe the frame there, and the new place needs one to show
    // it.
    EXPECT_TRUE(toolkittest::pumpUntil(
        [&] {
            return view.paintedOver({200, 300, 50, 40}) && view.paintedOver({600, 100, 50, 40});
        }));
}

TEST(TutorialPlayer, HostDestroyedWhileAStepShowsEndsCleanly)
{
    // The counters live outside the host, because its own members are gone by the time they are
    // checked.
    int restores = 0, completions = 0;
    auto host = std::make_unique<TestTutorialHost>();
    host->restoresSeen = &restores;
    host->completionsSeen = &completions;
    ASSERT_TRUE(
        host->startScript(scriptWith(step("a") + "," + step("b"), R"("program": {"factoryIndex": 1})")));
    EXPECT_EQ(host->program, 2001);
    juce::Component::SafePointer<Q7TutorialOverlay> overlay(host->player->getOverlay());

    host->player->getOverlay()->getNextButton().triggerClick(); // a click still in flight
    // The click is posted and not yet delivered when its button is destroyed. Flushing the
    // messages afterwards shows that it finds nothing to act on.
    host.reset();
    vlm::test::flushMessages();

    EXPECT_EQ(overlay, nullptr);
    // The program is restored exactly once while the host is being destroyed, and leaving this way
    // does not count as completing.
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(completions, 0);
}

TEST(TutorialPlayer, HostDestroyedWithACompletionPendingSkipsTheCallback)
{
    int completions = 0;
    juce::Component::SafePointer<Q7TutorialOverlay> overlay;
    {
        TestTutorialHost host;
        host.completionsSeen = &completions;
        ASSERT_TRUE(host.startScript(scriptWith(step("a"))));
        overlay = host.player->getOverlay();
        host.player->complete();
    }
    vlm::test::flushMessages();
    EXPECT_EQ(completions, 0);
    // The overlay had already been detached from the host, so destroying the host's children would
    // not have deleted it; the player has to see to that.
    EXPECT_EQ(overlay, nullptr);
}
