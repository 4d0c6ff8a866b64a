/*
 * Closes program lists by button, key, double click and confirmed write, and checks that the list
 * goes and that a chosen row becomes the current program. A list belongs either to a portrait view
 * or to the fixture, which deletes it inside the close callback or in a posted message, so the
 * closing code runs under different lifetimes. Further tests use the view to check tutorial events
 * and highlighting, the mode of a list that is already open, and the saving of a moved order when
 * the list is destroyed with its view.
 */
#include "tests/ui/programs/ProgramListFixture.h"
#include "ui/mobile/ZefMainMobilePTComponent.h"
#include "ui/programs/ZefProgramListLarge.h"
#include "ui/programs/ZefProgramListPT.h"
#include "ui/toolkit/tutorial/Q7TutorialPlayer.h"

using namespace vlm::test;
using toolkittest::pump;

namespace
{
enum class Owner
{
    viewShell,
    deletesAtOnce,
    postsDeletion
};

enum class Path
{
    closeButton,
    escape,
    doubleClick,
    returnKey,
    confirmedWrite
};

/** The portrait view with a tutorial of its own: the first step waits for
    the program list, the second highlights it. */
class TutorialPortraitView : public ZefMainMobilePTComponent
{
public:
    using ZefMainMobilePTComponent::ZefMainMobilePTComponent;

    bool startTutorial()
    {
        Q7TutorialScript script;
        script.id = "list";
        script.titleEn = "List";
        Q7TutorialStep open;
        open.id = "open";
        // This step ends through an event, so the player's index goes from 0 to 1 when the view
        // reports that its list has opened.
        open.advance = "events";
        open.place = "programList";
        open.events = {"programList.opened"};
        open.textEn = "Open the list.";
        Q7TutorialStep highlight;
        highlight.id = "preset-list";
        highlight.place = "programList";
        highlight.textEn = "This is the list.";
        script.steps = {open, highlight};
        tutorialPlayer = std::make_unique<Q7TutorialPlayer>();
        return tutorialPlayer->start(*this, script, {});
    }

    Q7TutorialPlayer* player() const { return tutorialPlayer.get(); }
};
} // namespace

class ProgramListClosingTest : public ProgramListTest
{
protected:
    /** Opens a list owned as the owner kind does it; returns it. */
    ZefProgramListBase* openOwned(Owner owner, bool writeMode)
    {
        // The view handles the close request itself, so onClose is left alone and closeRequests
        // stays 0; isGone() asks the view instead.
        if (owner == Owner::viewShell)
        {
            view = std::make_unique<ZefMainMobilePTComponent>(*processor);
            window->content().addAndMakeVisible(*view);
            view->showProgramList(true, writeMode);
            return dynamic_cast<ZefProgramListBase*>(view->getProgramList());
        }
        auto& shown = open<ZefProgramListLarge>(writeMode);
        if (owner == Owner::deletesAtOnce)
            shown.onClose = [this]
            {
                // Counted first, because resetting the list also destroys this lambda. The list is
                // deleted while its own onClose is still on the stack, so it must not touch its
                // members after that call.
                ++closeRequests;
                list.reset();
            };
        else
            shown.onClose = [this]
            {
                ++closeRequests;
                // The list lives on until the message loop runs and can still receive events. A
                // second close request would raise the count to 2, and isGone() would stay false.
                juce::MessageManager::callAsync([this] { list.reset(); });
            };
        return &shown;
    }

    bool isGone(Owner owner)
    {
        if (owner == Owner::viewShell)
            return view->getProgramList() == nullptr;
        return closeRequests == 1 && list == nullptr;
    }

    void TearDown() override
    {
        view.reset();
        ProgramListTest::TearDown();
    }

    std::unique_ptr<ZefMainMobilePTComponent> view;
};

TEST_F(ProgramListClosingTest, EveryClosingPathWithEveryOwner)
{
    for (const auto owner : {Owner::viewShell, Owner::deletesAtOnce, Owner::postsDeletion})
        for (const auto path :
             {Path::closeButton, Path::escape, Path::doubleClick, Path::returnKey, Path::confirmedWrite})
        {
            // Tens are the owner and units the path: 24 is postsDeletion with confirmedWrite.
            SCOPED_TRACE(static_cast<int>(owner) * 10 + static_cast<int>(path));
            closeRequests = 0;
            // A click beside the list, so that the last path's clicks and
            // this one's never make a double click.
            window->click(window->content(), {1090, 790});
            auto* shown = openOwned(owner, path == Path::confirmedWrite);
            ASSERT_NE(shown, nullptr);
            auto& listBox = *shown->getProgramListBox();
            // The row must be on screen before its position is taken, since the clicks land on
            // coordinates inside the list box.
            listBox.scrollToEnsureRowIsOnscreen(3);
            pump(20);
            const auto rowPoint = listBox.getRowPosition(3, true).getCentre();
            switch (path)
            {
                case Path::closeButton:
                    clickOn(*window, *findTextButton(*shown, "X"));
                    break;
                case Path::escape:
                    // Key presses go to the focused component, so a row is clicked first, here and
                    // for the return key.
                    window->click(listBox, rowPoint);
                    window->pressKey(juce::KeyPress(juce::KeyPress::escapeKey));
                    break;
                case Path::doubleClick:
                    window->mouseDown(listBox, rowPoint);
                    window->mouseUp(listBox, rowPoint);
                    window->mouseDown(listBox, rowPoint);
                    window->mouseUp(listBox, rowPoint);
                    break;
                case Path::returnKey:
                    window->click(listBox, rowPoint);
                    window->pressKey(juce::KeyPress(juce::KeyPress::returnKey));
                    break;
                case Path::confirmedWrite:
                {
                    window->click(listBox, rowPoint);
                    clickOn(*window, *findTextButton(*shown, "WRITE"));
                    // WRITE does not write at once; it raises a question over the list, and button
                    // 1 confirms it.
                    auto* question = alertOver(*shown);
                    ASSERT_NE(question, nullptr);
                    clickOn(*window, question->getButton(1));
                    break;
                }
            }
            EXPECT_TRUE(toolkittest::pumpUntil([&] { return isGone(owner); }));
            // Runs what is still queued after the list has gone. `shown` and `listBox` refer to a
            // deleted list from here on, so the next check asks the engine.
            pump(20);
            if (path != Path::escape && path != Path::closeButton) {
                EXPECT_EQ(engine().getCurrentProgram(), 3);
            }
            view.reset();
            list.reset();
        }
}

TEST_F(ProgramListClosingTest, AViewShellReportsTheListToItsTutorial)
{
    auto tutorialView = std::make_unique<TutorialPortraitView>(*processor);
    window->content().addAndMakeVisible(*tutorialView);
    ASSERT_TRUE(tutorialView->startTutorial());
    pump(20);
    ASSERT_EQ(tutorialView->player()->getCurrentIndex(), 0);
    EXPECT_TRUE(tutorialView->getHighlightAreaForStep("preset-list").isEmpty()) << "no list yet";

    tutorialView->showProgramList(true, false);
    auto* shown = tutorialView->getProgramList();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(dynamic_cast<ZefProgramListPT*>(shown), nullptr);
    EXPECT_EQ(tutorialView->getCurrentPlace(), "programList");
    EXPECT_EQ(tutorialView->player()->getCurrentIndex(), 1) << "the opening was reported";

    const auto* box = shown->getProgramListBox();
    // The highlight is the list box in the view's coordinates, grown by 2 on each side: a box at
    // (16, 208) of 288 by 344 gives (14, 206) and 292 by 348.
    const auto expected = tutorialView->getLocalArea(box, box->getLocalBounds()).expanded(2);
    EXPECT_EQ(tutorialView->getHighlightAreaForStep("preset-list"), expected);
    EXPECT_EQ(expected, juce::Rectangle<int>(14, 206, 292, 348));

    tutorialView.reset();
}

TEST_F(ProgramListClosingTest, AViewShellOpensTheLayoutInTheRequestedMode)
{
    view = std::make_unique<ZefMainMobilePTComponent>(*processor);
    window->content().addAndMakeVisible(*view);
    view->showProgramList(true, true);
    auto* shown = dynamic_cast<ZefProgramListBase*>(view->getProgramList());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isWriteMode());
    EXPECT_EQ(shown->getBounds(), view->getLocalBounds());
    // Asks for the normal mode while the list is open in write mode: the same object must remain,
    // and the place must still be the one for writing.
    view->showProgramList(true, false);
    EXPECT_EQ(view->getProgramList(), shown) << "an open list keeps its mode";
    EXPECT_EQ(view->getCurrentPlace(), "programWrite");
}

TEST_F(ProgramListClosingTest, AListDeletedWithItsViewSavesAMovedOrder)
{
    int stateSaves = 0;
    processor->setStandaloneStateSave([&] { ++stateSaves; });
    const auto record8 = engine().getProgram(8);
    view = std::make_unique<ZefMainMobilePTComponent>(*processor);
    window->content().addAndMakeVisible(*view);
    view->showProgramList(true, false);
    auto& listBox = *view->getProgramList()->getProgramListBox();
    listBox.scrollToEnsureRowIsOnscreen(8);
    pump(20);
    window->click(listBox, listBox.getRowPosition(8, true).getCentre());
    clickOn(*window, *findTextButton(*view->getProgramList(), "MOVE DOWN"));
    ASSERT_TRUE(sameRecords(engine().getProgram(9), record8));
    EXPECT_EQ(stateSaves, 0) << "nothing is saved while the list is open";

    // Destroys the open list along with the view, without a close request; the moved order has to
    // be saved on this path too, and once.
    view.reset();
    EXPECT_EQ(stateSaves, 1);
    // The first processor goes before the second is made, so the second has to get the moved
    // record from what was saved.
    processor.reset();
    auto restarted = makeProcessor();
    EXPECT_TRUE(sameRecords(restarted->getEngine().getProgram(9), record8));
}
