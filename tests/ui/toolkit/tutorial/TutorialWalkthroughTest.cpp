// A whole tutorial driven the way a user drives it: a real window under the
// virtual display, mouse clicks through the window's peer, navigation events
// from the view, the end confirmation and the completion.

#include "TestTutorialHost.h"
#include "tests/support/MessagePump.h"
#include "tests/support/gui/UiTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// "unreached" has index 3, between the audio step and "programs", so the walk can get from 2 to 4
// only by the onEvent jump. Only the audio step names a page.
const char* const walkthroughScript = R"({
  "id": "walkthrough",
  "title": {"en": "Getting started"},
  "program": {"factoryIndex": 0},
  "steps": [
    {"id": "welcome", "text": {"en": "Welcome"},
     "desktop": {"card": {"x": 100, "y": 100, "w": 400, "h": 200},
                 "highlight": {"x": 950, "y": 720, "w": 70, "h": 44}}},
    {"id": "settings", "advance": "settings-closed", "text": {"en": "Open the settings and close them"},
     "desktop": {"card": {"x": 100, "y": 100, "w": 400, "h": 200}}},
    {"id": "audio", "advance": "events", "events": ["audio.opened", "audio.closed"],
     "onEvent": {"programList.opened": "programs"}, "text": {"en": "Audio"},
     "desktop": {"card": {"x": 100, "y": 100, "w": 400, "h": 200}, "page": "vco"}},
    {"id": "unreached", "text": {"en": "Skipped by the jump"}, "desktop": {}},
    {"id": "programs", "text": {"en": "Choose a program"},
     "desktop": {"card": {"x": 100, "y": 100, "w": 400, "h": 200}}}
  ]
})";
} // namespace

TEST(TutorialWalkthrough, UserWalksThroughAndEndsTheTutorial)
{
    TestTutorialHost host;
    juce::TextButton coveredButton("Covered");
    int coveredClicks = 0;
    coveredButton.onClick = [&] { ++coveredClicks; };
    host.addAndMakeVisible(coveredButton);
    // The card spans x 100 to 500 and y 100 to 300, so a click on the button's centre at (330,
    // 215) hits the card first.
    coveredButton.setBounds(300, 200, 60, 30); // lies under the card

    toolkittest::TestWindow window(host.getWidth(), host.getHeight());
    window.content().setOpaque(false); // it paints nothing; the host covers it
    window.content().addAndMakeVisible(host);
    ASSERT_TRUE(host.startScript(walkthroughScript));
    auto& player = *host.player;
    auto* overlay = player.getOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(host.program, 2000);
    toolkittest::pump(50);

    // Outside the card the view stays usable; on the card nothing reaches it.
    clickOn(window, host.viewButton);
    EXPECT_EQ(host.viewButtonClicks, 1);
    clickOn(window, coveredButton);
    EXPECT_EQ(coveredClicks, 0);
    EXPECT_EQ(player.getCurrentIndex(), 0);

    clickOn(window, overlay->getNextButton());
    EXPECT_EQ(player.getCurrentIndex(), 1);
    // This step advances by events, so there is no Next button to press.
    EXPECT_FALSE(overlay->getNextButton().isVisible());
    EXPECT_EQ(player.getCurrentStep()->place, "settings");

    player.notifyEvent("settings.closed"); // out of order: ignored
    player.notifyEvent("settings.opened");
    player.notifyEvent("settings.closed");
    EXPECT_EQ(player.getCurrentIndex(), 2);
    // One entry shows that the page was requested once, on entering the step that names it.
    EXPECT_EQ(host.pagesShown, juce::StringArray({"vco"}));
    EXPECT_EQ(player.getCurrentStep()->place, "audio");

    // The jump fires although neither audio event has arrived: it goes straight to the step whose
    // id is "programs". The counter shows index plus one, so index 4 of five steps reads 5/5.
    player.notifyEvent("programList.opened");
    EXPECT_EQ(player.getCurrentIndex(), 4);
    EXPECT_EQ(overlay->getCounterLabel().getText(), "5/5");
    EXPECT_EQ(overlay->getNextButton().getButtonText(), "Done");

    // End, then No: the tutorial goes on.
    clickOn(window, overlay->getEndButton());
    // The question may appear only after messages have run, so the test pumps until its button can
    // be found by text.
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return findTextButton(*overlay, "No") != nullptr; }));
    auto* no = findTextButton(*overlay, "No");
    ASSERT_NE(no, nullptr);
    clickOn(window, *no);
    // The question must be gone before End is clicked again, or the next search could meet the old
    // one.
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return findTextButton(*overlay, "No") == nullptr; }));
    EXPECT_TRUE(player.isRunning());
    EXPECT_EQ(host.completions, 0);

    // End, then Yes: completed, program back, overlay gone.
    clickOn(window, overlay->getEndButton());
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return findTextButton(*overlay, "Yes") != nullptr; }));
    auto* yes = findTextButton(*overlay, "Yes");
    ASSERT_NE(yes, nullptr);
    clickOn(window, *yes);
    // The click itself stops the player and puts program 7 back in place of 2000; both are checked
    // before any pumping. The completion may come later through the message loop, hence the wait
    // below.
    EXPECT_FALSE(player.isRunning());
    EXPECT_EQ(host.program, 7);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return host.completions > 0; }));

    EXPECT_EQ(host.completions, 1);
    EXPECT_TRUE(host.overlayGoneAtCompletion);
    EXPECT_EQ(host.numOverlayChildren(), 0);

    // With the overlay gone, the whole view takes clicks again.
    clickOn(window, coveredButton);
    EXPECT_EQ(coveredClicks, 1);
}

TEST(TutorialWalkthrough, ViewClosedWhileTheEndQuestionShows)
{
    // The counts live outside the host because they are read after it has been destroyed.
    int restores = 0, completions = 0;
    auto host = std::make_unique<TestTutorialHost>("portrait");
    host->restoresSeen = &restores;
    host->completionsSeen = &completions;
    auto window = std::make_unique<toolkittest::TestWindow>(host->getWidth(), host->getHeight());
    window->content().setOpaque(false);
    window->content().addAndMakeVisible(*host);
    ASSERT_TRUE(host->startScript(walkthroughScript));
    toolkittest::savePreview(toolkittest::snapshot(*host), "tutorial-portrait.png");

    clickOn(*window, host->player->getOverlay()->getEndButton());
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return findTextButton(*host, "Yes") != nullptr; }));
    ASSERT_NE(findTextButton(*host, "Yes"), nullptr);

    // The host goes while the question is still open, and before the window that shows it.
    // Flushing then runs whatever was left posted: the program must have been restored once, and
    // no completion may be reported for a tutorial that was merely closed.
    host.reset();
    window.reset();
    vlm::test::flushMessages();
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(completions, 0);
}
