#include "programfiles/tape/RerBankApplication.h"
#include "programfiles/tape/RerBankImage.h"
#include "ui/panel/view/PanelPageOverlay.h"
#include "ui/panel/view/PanelTapeFiles.h"
#include "ui/programs/ZefProgramListLS.h"
#include "ui/settings/ZefMobileLSSettingsComponent.h"
#include "ui/toolkit/Q7AlertComponent.h"
#include "ui/toolkit/ZefFileChooser.h"

#include "tests/support/gui/UiTestHelpers.h"
#include "tests/support/gui/XKeyEvents.h"
#include "tests/ui/panel/view/HeldKeyboardNote.h"
#include "tests/ui/programs/AlertOver.h"
#include "tests/ui/panel/view/PanelRuntimeFixture.h"
#include "tests/ui/panel/view/TypedPanelKey.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

using vlm::test::PanelRuntimeTest;

namespace
{
/** A settings menu with no key handling of its own and a button that can
    take the focus, as the landscape menu has. */
struct StandInMenu : juce::Component
{
    StandInMenu()
    {
        addAndMakeVisible(tab);
        tab.setBounds(10, 10, 100, 30);
    }
    juce::TextButton tab{"MIDI"};
    // Holds the callback that the runtime hands to the factory; a test calls it to act as the user
    // closing the menu.
    std::function<void()> close;
};

/** Panels used without hooks, with a stand-in settings menu. */
class PanelOverlayTest : public PanelRuntimeTest
{
protected:
    void SetUp() override
    {
        realSettingsPage = Runtime::settingsPageFactory();
        Runtime::settingsPageFactory() = [this](ZEFAudioProcessor&, std::function<void()> close)
        {
            auto menu = std::make_unique<StandInMenu>();
            menu->close = std::move(close);
            ++menusMade;
            return std::unique_ptr<juce::Component>(std::move(menu));
        };
        PanelRuntimeTest::SetUp();
    }

    void TearDown() override
    {
        PanelRuntimeTest::TearDown();
        Runtime::settingsPageFactory() = realSettingsPage;
    }

    StandInMenu& menuOf(PanelPageOverlay& overlay) { return dynamic_cast<StandInMenu&>(overlay.getPage()); }

    // Passes on the result of pressKey: the tests expect true from the program list, which takes
    // Escape, and false from the settings menu, which leaves it alone.
    bool pressEscape() { return window->pressKey(juce::KeyPress(juce::KeyPress::escapeKey)); }

    // Counts the factory's calls, so that a test can tell a reused menu from one made again.
    int menusMade = 0;
    PanelPageOverlay::PageFactory realSettingsPage;
};

// Indexes of panel buttons. NUMBER n is number1 + n - 1, so number1 + 5 is NUMBER 6 and number1 +
// 7 is NUMBER 8.
constexpr int bank2 = 1, number1 = 8;
} // namespace

TEST_F(PanelOverlayTest, SettingsOpensOnceScaledAtTheTopLeftAndEscapeLeavesIt)
{
    clickOn(*window, panel->getSettingsButton());
    auto* overlay = runtime().getSettingsOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParentComponent(), panel.get());
    EXPECT_EQ(overlay->getBounds(), panel->getLocalBounds());
    auto& menu = overlay->getPage();
    // The menu keeps its own layout of 568 x 320 and only its transform enlarges it. On the
    // overlay that gives 681.6 x 384, which becomes 682 x 384 in whole pixels.
    EXPECT_EQ(menu.getBounds(), juce::Rectangle<int>(0, 0, 568, 320));
    EXPECT_EQ(menu.getTransform(), juce::AffineTransform::scale(1.2f));
    EXPECT_EQ(overlay->getLocalArea(&menu, menu.getLocalBounds()), juce::Rectangle<int>(0, 0, 682, 384));
    EXPECT_TRUE(overlay->isParentOf(juce::Component::getCurrentlyFocusedComponent())
                || overlay->hasKeyboardFocus(false));

    // Right of the menu the overlay's own colour covers the panel.
    const auto shot = toolkittest::snapshot(*panel);
    // Column 900 lies past the scaled menu's right edge at 682, so this pixel cannot belong to the
    // menu.
    EXPECT_EQ(shot.getPixelAt(900, 200).getARGB(), PanelPageOverlay::backgroundArgb);

    // A second click makes no second menu: the open one comes to the front.
    overlay->toBehind(&panel->getLcd());
    clickOn(*window, panel->getSettingsButton());
    EXPECT_EQ(runtime().getSettingsOverlay(), overlay);
    EXPECT_EQ(menusMade, 1);
    // The last child is the one in front. The overlay was moved behind the LCD above, so only the
    // click can have raised it.
    EXPECT_EQ(panel->getChildren().getLast(), overlay);

    EXPECT_FALSE(pressEscape());
    // Closing happens on a later pass, so without this pump an overlay already on its way out
    // would still be found below.
    toolkittest::pump();
    EXPECT_EQ(runtime().getSettingsOverlay(), overlay);

    // Closing deletes it on a later pass, never inside the menu's callback.
    menuOf(*overlay).close();
    EXPECT_EQ(runtime().getSettingsOverlay(), overlay);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return runtime().getSettingsOverlay() == nullptr; }));

    // A close still queued when the panel goes does nothing.
    runtime().showSettings();
    menuOf(*runtime().getSettingsOverlay()).close();
    // The panel has to go before the next pump, so that the queued close runs with nothing left to
    // act on.
    panel.reset();
    toolkittest::pump();
}

TEST_F(PanelOverlayTest, WithoutAStandInSettingsIsTheLandscapeMenuItsCloseButtonRemoves)
{
    Runtime::settingsPageFactory() = realSettingsPage;
    processor->addSeenTutorial("ftue_ls");
    clickOn(*window, panel->getSettingsButton());
    auto* overlay = runtime().getSettingsOverlay();
    ASSERT_NE(overlay, nullptr);
    auto* menu = dynamic_cast<ZefMobileLSSettingsComponent*>(&overlay->getPage());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getBounds(), juce::Rectangle<int>(0, 0, 568, 320));
    EXPECT_EQ(menu->getTransform(), juce::AffineTransform::scale(1.2f));

    ASSERT_NE(menu->getCloseButton(), nullptr);
    clickOn(*window, *menu->getCloseButton());
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return runtime().getSettingsOverlay() == nullptr; }));
}

TEST_F(PanelOverlayTest, EachLcdClickMakesANewProgramListThatEscapeCloses)
{
    auto& lcd = panel->getLcd();
    clickOn(*window, lcd);
    auto* first = runtime().getProgramOverlay();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<ZefProgramListLS*>(&first->getPage()), nullptr);
    EXPECT_EQ(first->getBounds(), panel->getLocalBounds());
    EXPECT_EQ(first->getPage().getTransform(), juce::AffineTransform::scale(1.2f));
    // Becomes null when the list is deleted. Comparing overlay addresses would not do, since a new
    // overlay may be given the address of the old one.
    juce::Component::SafePointer<juce::Component> firstList(&first->getPage());

    // Another click on the LCD (the overlay moved aside): a new list takes
    // the place of the first.
    first->setVisible(false);
    clickOn(*window, lcd);
    ASSERT_NE(runtime().getProgramOverlay(), nullptr);
    EXPECT_EQ(firstList.getComponent(), nullptr);
    auto* list = dynamic_cast<ZefProgramListLS*>(&runtime().getProgramOverlay()->getPage());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isParentOf(juce::Component::getCurrentlyFocusedComponent()) || list->hasKeyboardFocus(false))
        << "the list holds the focus from the moment it shows";

    EXPECT_TRUE(pressEscape());
    // The key has been taken, but the overlay still exists: it is deleted on a later pass, not
    // while it handles the key.
    EXPECT_NE(runtime().getProgramOverlay(), nullptr);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return runtime().getProgramOverlay() == nullptr; }));

    // The panel is reachable again: BANK 2, NUMBER 3.
    clickOn(*window, panel->getPanelButton(bank2));
    clickOn(*window, panel->getPanelButton(number1 + 2));
    // Eight programs to a bank, both counted from 0: BANK 2 and NUMBER 3 give 1 * 8 + 2 = 10.
    EXPECT_EQ(engine().getCurrentProgram(), 10);
}

TEST_F(PanelOverlayTest, AKeyHeldOnTheProgramListIsReleasedWhenTheListCloses)
{
    clickOn(*window, panel->getLcd());
    auto* overlay = runtime().getProgramOverlay();
    ASSERT_NE(overlay, nullptr);
    // The mouse button stays down after this call, so the key is still held when the list closes.
    const int note = vlm::test::holdKeyWithMouse(*window, overlay->getPage());
    ASSERT_GE(note, 0);
    const auto held = vlm::test::keyboardOutcome(processor->getPendingInjectedMidi(), note);
    ASSERT_TRUE(held.sounding);
    EXPECT_EQ(held.breath, 100);

    EXPECT_TRUE(pressEscape());
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return runtime().getProgramOverlay() == nullptr; }));
    // The button comes up over the panel after the list is gone, so the keyboard never sees it.
    // The note-off has to come from closing the list.
    window->mouseUp(*panel, {5, 5});
    // The last matching message decides the outcome: a note-on followed by its note-off reads as
    // not sounding, and a breath value of 0 replaces the earlier 100.
    const auto released = vlm::test::keyboardOutcome(processor->getPendingInjectedMidi(), note);
    EXPECT_FALSE(released.sounding) << "note " << note << " still sounds";
    EXPECT_EQ(released.breath, 0);
}

TEST_F(PanelOverlayTest, OneTapeHostServesEveryCommandAndLetsThePanelWork)
{
    // The panel gets the focus first, so that the checks below start from a known holder.
    panel->grabKeyboardFocus();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return panel->hasKeyboardFocus(false); }));
    runtime().exportTape();
    EXPECT_EQ(runtime().getTapeFiles(), nullptr) << "the command runs on a later pass";
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return runtime().getTapeFiles() != nullptr; }));
    auto* host = runtime().getTapeFiles();
    EXPECT_EQ(host->getBounds(), panel->getLocalBounds());
    EXPECT_EQ(panel->getChildren().getLast(), host);
    // Its alerts may take the focus for their keys; the host itself never.
    EXPECT_FALSE(host->hasKeyboardFocus(false)) << "the host takes no focus";
    EXPECT_FALSE(host->getWantsKeyboardFocus());
    // Returning false lets the framework offer the key to the host's parents, so the panel can
    // still act on it.
    EXPECT_FALSE(host->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(host->keyPressed(juce::KeyPress('1')));

    // Clicks outside its alerts reach the panel beneath.
    for (auto* alert : host->getChildren())
        alert->setVisible(false);
    clickOn(*window, panel->getPanelButton(bank2));
    clickOn(*window, panel->getPanelButton(number1 + 5));
    // BANK 2 and NUMBER 6 give 1 * 8 + 5 = 13, which shows that both clicks passed through the
    // host.
    EXPECT_EQ(engine().getCurrentProgram(), 13);

    // The next command reuses the host and puts it over the whole panel again.
    host->setBounds(10, 10, 50, 50);
    // With the host shrunk and sent to the back, the next command has to restore both its size and
    // its place.
    host->toBack();
    runtime().importTape();
    // The host exists already, so its return to the front is the sign that the queued command has
    // run.
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return panel->getChildren().getLast() == host; }));
    EXPECT_EQ(runtime().getTapeFiles(), host);
    EXPECT_EQ(host->getBounds(), panel->getLocalBounds());

    // A command still queued when the panel goes does nothing.
    runtime().exportTape();
    panel.reset();
    toolkittest::pump();
}

TEST_F(PanelOverlayTest, KeysTypedIntoATapeAlertLeaveThePanelBehindItAlone)
{
    panel->grabKeyboardFocus();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return panel->hasKeyboardFocus(false); }));
    processor->setCurrentProgram(0);
    const auto bankBefore = engine().getBank();
    runtime().exportTape();
    q7juce::Q7AlertComponent* question = nullptr;
    ASSERT_TRUE(toolkittest::pumpUntil([&] {
        auto* host = runtime().getTapeFiles();
        question = host != nullptr ? vlm::test::alertOver(*host) : nullptr;
        // The argument true counts focus on a child as well, such as one of the alert's buttons.
        return question != nullptr && question->hasKeyboardFocus(true);
    }));

    // Sends a press and a release as X events, so the keys arrive the way typed ones do. A failed
    // ASSERT_TRUE leaves only this lambda, not the test.
    const auto type = [](unsigned long symbol)
    {
        ASSERT_TRUE(toolkittest::sendXKey(symbol, true));
        ASSERT_TRUE(toolkittest::sendXKey(symbol, false));
    };
    // BANK 2, VALUE DOWN; then WRITE, BANK 3, NUMBER 8, WRITE.
    for (const unsigned long symbol : {XK_2, XK_Down, XK_w, XK_3, XK_k, XK_w})
        type(symbol);
    // The alert's own key comes after them: once it is seen, so were they.
    type(XK_Right);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return question->getFocusedButton() == 2; }));

    EXPECT_EQ(engine().getCurrentProgram(), 0);
    EXPECT_EQ(model().mode(), vlm::rer::PanelMode::Play);
    const auto bankAfter = engine().getBank();
    // Comparing the whole bank as bytes also catches a write to a program that is not the current
    // one.
    EXPECT_EQ(std::memcmp(bankAfter.data(), bankBefore.data(), sizeof(bankBefore)), 0);
    // No panel button may be left marked as held by a key that was meant for the alert.
    for (int i = 0; i < RerComponent::numPanelButtons; ++i)
        EXPECT_FALSE(runtime().keyHeld[(size_t)i]) << i;

    // Once the alert is gone and the panel has the focus again, its keys work.
    clickOn(*window, question->getButton(3));
    panel->grabKeyboardFocus();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return panel->hasKeyboardFocus(false); }));
    type(XK_2);
    EXPECT_TRUE(toolkittest::pumpUntil([&] { return engine().getCurrentProgram() != 0; }));
}

TEST_F(PanelOverlayTest, ThePanelsKeysComeBackWhenWhatWasOverItCloses)
{
    // Each opens with a click on the panel, takes the focus and goes when its
    // user closes it; the panel's keys then work without another click.
    const struct
    {
        // One entry for each thing that can cover the panel: open returns the component that
        // should take the focus, and close does what its user would do to dismiss it.
        const char* what;
        std::function<juce::Component*()> open;
        std::function<void(juce::Component&)> close;
    } overs[] = {
        {"settings menu",
         [&]
         {
             clickOn(*window, panel->getSettingsButton());
             return runtime().getSettingsOverlay();
         },
         [&](juce::Component& overlay) { menuOf(dynamic_cast<PanelPageOverlay&>(overlay)).close(); }},
        {"program list",
         [&]
         {
             clickOn(*window, panel->getLcd());
             return runtime().getProgramOverlay();
         },
         [&](juce::Component&) { pressEscape(); }},
        {"tape alert",
         [&]() -> juce::Component*
         {
             // TAPE followed by NUMBER 6 asks for an export, whose first question is the alert
             // waited for here.
             clickOn(*window, panel->getPanelButton(vlm::rer::tapeButton));
             clickOn(*window, panel->getPanelButton(number1 + 5));
             juce::Component* alert = nullptr;
             toolkittest::pumpUntil(
                 [&]
                 {
                     auto* host = runtime().getTapeFiles();
                     return (alert = host != nullptr ? vlm::test::alertOver(*host) : nullptr) != nullptr;
                 });
             // Still null if the wait ran out; the ASSERT_NE in the loop below then reports it
             // under this entry's name.
             return alert;
         },
         [&](juce::Component& alert)
         { clickOn(*window, dynamic_cast<q7juce::Q7AlertComponent&>(alert).getButton(3)); }},
    };
    for (const auto& over : overs)
    {
        SCOPED_TRACE(over.what);
        // The component is deleted during the loop, and this pointer turning null is how the test
        // notices.
        juce::Component::SafePointer<juce::Component> shown(over.open());
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(toolkittest::pumpUntil([&] { return shown->hasKeyboardFocus(true); }));
        over.close(*shown);
        ASSERT_TRUE(toolkittest::pumpUntil([&] { return shown == nullptr; }));
        // The key is sent with no click in between, so it works only if the focus has gone back to
        // the panel. All three entries use the same panel, one after another.
        EXPECT_TRUE(vlm::test::panelButtonFollowsKey(*panel, XK_2, bank2));
    }
}

TEST_F(PanelOverlayTest, TapeKeysAskThroughTheHostAndItsChooser)
{
    // The commands are the program list's own (their encoding and decoding
    // are tested there); here the panel's keys, pressed as the computer
    // keyboard presses them, reach them through the host.
    std::vector<ZefFileChooser::Request> requests;
    // Stands in for the file dialog: it notes the request and answers at once with an empty
    // result, as a user who cancels would.
    ZefFileChooser::setResponder([&](const ZefFileChooser::Request& request, ZefFileChooser::Answer answer)
                                 {
                                     requests.push_back(request);
                                     answer({}); // cancelled
                                 });
    const auto bankBefore = engine().getBank();

    press(vlm::rer::tapeButton);
    press(number1 + 5);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return runtime().getTapeFiles() != nullptr; }));
    auto* host = runtime().getTapeFiles();
    q7juce::Q7AlertComponent* question = nullptr;
    ASSERT_TRUE(toolkittest::pumpUntil([&] {
        // Alerts are children of the host, and one that has been closed may still be among them,
        // hence the isClosed() test.
        for (auto* child : host->getChildren())
            if (auto* alert = dynamic_cast<q7juce::Q7AlertComponent*>(child); alert != nullptr && !alert->isClosed())
                question = alert;
        return question != nullptr;
    }));
    EXPECT_EQ(question->getButton(1).getButtonText(), "0-63");
    EXPECT_EQ(question->getButton(2).getButtonText(), "64-127");
    EXPECT_EQ(question->getButton(3).getButtonText(), "Cancel");
    clickOn(*window, question->getButton(3));
    // Lets any work queued by the click run first; otherwise a chooser about to open would be
    // missed by the next check.
    vlm::test::flushMessages();
    EXPECT_TRUE(requests.empty()) << "Cancel asks for no file";

    press(vlm::rer::tapeButton);
    press(number1 + 7);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return !requests.empty(); }));
    EXPECT_EQ(requests.back().title, "Select an RER2000 tape audio file...");
    EXPECT_EQ(runtime().getTapeFiles(), host) << "one host serves every command";
    // Gives the cancelled import time to finish, so that a change it made to the bank would show
    // in the comparison.
    toolkittest::pump();
    const auto bankAfter = engine().getBank();
    EXPECT_EQ(std::memcmp(bankAfter.data(), bankBefore.data(), sizeof(bankBefore)), 0);
    // The responder refers to the local list of requests, so it must be removed before that list
    // is destroyed.
    ZefFileChooser::setResponder({});
}

TEST_F(PanelOverlayTest, ATapeWrittenWithThePanelsKeysReadsBackIntoTheProcessor)
{
    // TAPE then NUMBER 6 writes the lower half to a WAV; a program changed
    // afterwards comes back with TAPE then NUMBER 8. All through real clicks
    // on the panel and on the host's alerts, the chooser answered in the
    // user's place.
    std::vector<ZefFileChooser::Request> requests;
    // Keeps the chooser's callback instead of answering at once, so the test can look at the
    // request first and reply later.
    ZefFileChooser::Answer pending;
    ZefFileChooser::setResponder([&](const ZefFileChooser::Request& request, ZefFileChooser::Answer answer)
                                 {
                                     requests.push_back(request);
                                     pending = std::move(answer);
                                 });
    // Replies to the open chooser on a later pass, as a real dialog would. The exchange empties
    // pending, so one callback is used once and a later wait for pending sees only a new chooser.
    const auto answer = [&](const juce::File& chosen)
    {
        ASSERT_TRUE(pending != nullptr) << "no chooser open";
        juce::MessageManager::callAsync([reply = std::exchange(pending, nullptr), chosen]
                                        { reply(juce::URL(chosen)); });
    };
    // Finds the alert that waits for the user, or returns null when there is none. Callers also
    // use the null result to check that no message appeared.
    const auto openAlert = [&]() -> q7juce::Q7AlertComponent*
    {
        auto* host = runtime().getTapeFiles();
        if (host == nullptr)
            return nullptr;
        // The import's progress dialog is passed over: it closes on its own.
        for (auto* child : host->getChildren())
            if (auto* alert = dynamic_cast<q7juce::Q7AlertComponent*>(child);
                alert != nullptr && !alert->isClosed()
                && alert->getMessageLabel().getText() != "Decoding tape audio...")
                return alert;
        return nullptr;
    };
    // Pumps until an alert is open and checks its title. It returns a pointer, so it can only use
    // EXPECT, because ASSERT needs a function returning void; callers must test the result for
    // null.
    const auto waitForAlert = [&](const juce::String& title)
    {
        EXPECT_TRUE(toolkittest::pumpUntil([&] { return openAlert() != nullptr; })) << title;
        auto* alert = openAlert();
        if (alert != nullptr)
        {
            EXPECT_EQ(alert->getTitleLabel().getText(), title);
        }
        return alert;
    };

    folders.scratch().createDirectory();
    const auto tape = folders.scratch().getChildFile("panel tape.wav");
    engine().setParameter(0, 9); // an unsaved edit of program 0: the tape takes it
    const auto image = vlm::tape::buildRerBankImage(engine().getBank(), engine().getEditBuffer(), 0, 0);
    // The expected programs go through the same bank image as the tape but skip the audio. They
    // are made now, before the later edits, so they hold what the tape should give back.
    const auto expected = vlm::tape::applyRerBank(image, 0);
    // A copy of the whole bank, of which only programs 64 to 127 are read at the end.
    const auto upperHalf = engine().getBank();

    auto& tapeKey = panel->getPanelButton(vlm::rer::tapeButton);
    clickOn(*window, tapeKey);
    clickOn(*window, panel->getPanelButton(number1 + 5));
    auto* question = waitForAlert("Export RER2000 tape");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(model().mode(), vlm::rer::PanelMode::Play);
    EXPECT_EQ(question->getButton(1).getButtonText(), "0-63");
    clickOn(*window, question->getButton(1));
    // The encoder runs before the chooser opens, so this wait gets a much longer limit of its own.
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return pending != nullptr; }, 180000)) << "the encoder never finished";
    EXPECT_EQ(requests.back().mode, ZefFileChooser::Mode::saveFile);
    EXPECT_EQ(requests.back().patterns, "*.wav");
    answer(tape);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return tape.existsAsFile(); }));
    vlm::test::flushMessages();
    EXPECT_EQ(openAlert(), nullptr) << "no message after a good write";
    {
        // The block ends the reader, and with it the open file, before the import needs the tape.
        // The reader takes over the stream, hence release(), and true has the stream deleted even
        // if no reader can be made.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(tape.createInputStream().release(), true));
        ASSERT_NE(reader, nullptr) << "a WAV the framework reads";
        EXPECT_GT(reader->lengthInSamples, 0);
    }

    // A stored program and the current one change after the tape was made.
    auto changed = engine().getProgram(5);
    changed.parameters[2] = static_cast<std::int8_t>(changed.parameters[2] + 1);
    engine().setProgram(5, changed);
    // The current program's edit becomes 3 where the tape was made with 9, so a reload from the
    // tape can be seen.
    engine().setParameter(0, 3);
    // Without a real difference here, the wait for program 5 after the import would succeed before
    // anything was read.
    ASSERT_NE(std::memcmp(engine().getProgram(5).bytes(), expected.programs[5].bytes(), ProgramRecord::size), 0);

    clickOn(*window, tapeKey);
    clickOn(*window, panel->getPanelButton(number1 + 7));
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return pending != nullptr; }));
    EXPECT_EQ(requests.back().title, "Select an RER2000 tape audio file...");
    EXPECT_EQ(requests.back().mode, ZefFileChooser::Mode::openFile);
    answer(tape);
    question = waitForAlert("Import RER2000 tape");
    ASSERT_NE(question, nullptr);
    clickOn(*window, question->getButton(1)); // 0-63
    question = waitForAlert("Confirm overwrite");
    ASSERT_NE(question, nullptr);
    clickOn(*window, question->getButton(1)); // OK
    // Program 5 is known to differ from the tape, so it can match only once the import has written
    // it.
    ASSERT_TRUE(toolkittest::pumpUntil(
        [&] { return std::memcmp(engine().getProgram(5).bytes(), expected.programs[5].bytes(), ProgramRecord::size) == 0; }));

    for (int p = 0; p < 64; ++p)
        EXPECT_EQ(std::memcmp(engine().getProgram(p).bytes(), expected.programs[(size_t)p].bytes(), ProgramRecord::size),
                  0)
            << p;
    // Only the lower half was chosen, so programs 64 to 127 must be exactly as they were before
    // the export.
    for (int p = 64; p < 128; ++p)
        EXPECT_EQ(std::memcmp(engine().getProgram(p).bytes(), upperHalf[(size_t)p].bytes(), ProgramRecord::size), 0)
            << p;
    EXPECT_EQ(std::memcmp(engine().getEditBuffer().bytes(), expected.programs[0].bytes(), ProgramRecord::size), 0)
        << "the current program reloads from the tape";
    EXPECT_EQ(openAlert(), nullptr) << "no message after a good read";
    ZefFileChooser::setResponder({});
}

TEST_F(PanelOverlayTest, TheRuntimeTakesItsOverlaysWithIt)
{
    clickOn(*window, panel->getLcd());
    // The settings are opened by a call because the program list already covers the panel, its
    // settings button included.
    runtime().showSettings();
    runtime().importTape();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return runtime().getTapeFiles() != nullptr; }));
    juce::Component::SafePointer<juce::Component> settings(runtime().getSettingsOverlay()),
        programs(runtime().getProgramOverlay()), tape(runtime().getTapeFiles());
    ASSERT_TRUE(settings != nullptr && programs != nullptr && tape != nullptr);
    panel->setRuntime(nullptr);
    // There is no pump after setRuntime(nullptr), so all three must be deleted within that call,
    // while the panel itself lives on.
    EXPECT_TRUE(settings == nullptr && programs == nullptr && tape == nullptr);
}
