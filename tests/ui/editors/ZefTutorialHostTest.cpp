/*
 * Drives the tutorial support of the editor views from outside: which script a view picks, which
 * events reach the player, how highlight and card follow the view, and what remains of the user's
 * sound and the seen list afterwards. The helpers at the top build JSON scripts as strings,
 * capture the engine's state and measure drawn text. The tests write such scripts into a scratch
 * folder, start them by name on a ControlsTestView or on a real main view, and move the player on
 * by calls, clicks or events. Completion and deletion of a player are posted to the message loop,
 * so a test has to pump that loop before it looks at their results.
 */
#include "tests/support/MessagePump.h"
#include "tests/support/gui/UiTestHelpers.h"
#include "tests/ui/editors/ControlsTestView.h"
#include "ui/toolkit/ZefLookAndFeel.h"
#include "ui/desktop/ZefMainLargeComponent.h"
#include "ui/mobile/ZefMainMobileLSComponent.h"
#include "ui/mobile/ZefMainMobilePTComponent.h"

#include <cstdlib>
#include <cstring>
#include <optional>

using namespace vlm::test;
using toolkittest::TestWindow;

namespace
{
/** Every test plays its scripts from a tutorials folder of its own, empty
    unless the test writes into it, so that no script of the machine's can
    take part. */
class TutorialHostTest : public EditorTest
{
protected:
    // The folder is created and set after the base class's set-up, and TearDown clears the
    // override before the base class's own clean-up, so the override does not carry over into the
    // next test.
    void SetUp() override
    {
        EditorTest::SetUp();
        tutorials().createDirectory();
        setTutorialsFolderOverride(tutorials());
    }

    void TearDown() override
    {
        setTutorialsFolderOverride({});
        EditorTest::TearDown();
    }

    juce::File tutorials() const { return folders.scratch().getChildFile("tutorials"); }

    // Missing parent folders are created and an existing file is overwritten. A failed write is
    // recorded as a test failure, but the file is still returned and the test goes on.
    juce::File writeFile(const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE(file.replaceWithText(text));
        return file;
    }

    // Read back as plain text by the tests that check whether the seen list reached the disk.
    static juce::File settingsFile()
    {
        return ZEFAudioProcessor::getAppDataFolder().getChildFile("SystemSettings.xml");
    }

    // A player that exists but no longer runs counts as none: the view deletes a finished player
    // in a posted call, so the pointer alone does not tell whether a tutorial is playing.
    static juce::String playingId(ZefMobileEditorBase& view)
    {
        auto* player = view.getTutorialPlayer();
        return player != nullptr && player->isRunning() ? player->getScript().id : juce::String("(none)");
    }

    // The ids come in playing order and cover just the steps the player kept when it started. The
    // list is empty when the view has no player.
    static juce::StringArray activeStepIds(ZefMobileEditorBase& view)
    {
        juce::StringArray ids;
        if (auto* player = view.getTutorialPlayer())
            for (const auto& step : player->getActiveSteps())
                ids.add(step.id);
        return ids;
    }
};

/** A script with the given id, layouts and steps (JSON objects). */
juce::String script(const juce::String& id, const juce::String& steps,
                    const juce::String& layouts = R"(["desktop", "portrait", "landscape"])",
                    const juce::String& rest = {})
{
    // The arguments are pasted in unescaped. Several steps must be joined by commas, and `rest` is
    // bare member text such as "program": {...}, without braces or a leading comma; it goes in
    // after the steps.
    return R"({"id": ")" + id + R"(", "layouts": )" + layouts + R"(, "steps": [)" + steps + "]" +
           (rest.isEmpty() ? juce::String() : ", " + rest) + "}";
}

/** A step with a desktop card clear of the test view's buttons. */
juce::String step(const juce::String& id, const juce::String& rest = {})
{
    // There is an entry for the desktop but none for the small layouts, which the test of the
    // default card relies on. As in script(), `rest` is bare member text; it lands beside "text"
    // and "desktop", not inside them.
    return R"({"id": ")" + id + R"(", "text": {"en": "Step", "ja": "手順"}, "desktop": {"card": {"x": 700, "y": 620, "w": 300, "h": 120}})" +
           (rest.isEmpty() ? juce::String() : ", " + rest) + "}";
}

// What the tests mean by the user's sound: the edit buffer, the program number and that program's
// name. The members are values, so a snapshot keeps the old state while the engine goes on
// changing.
struct Snapshot
{
    ProgramRecord edit;
    int program;
    std::string name;

    bool operator==(const Snapshot& other) const
    {
        // The record is compared byte for byte, so a single edited parameter is enough to make two
        // snapshots differ even when program and name agree.
        return std::memcmp(edit.bytes(), other.edit.bytes(), ProgramRecord::size) == 0 &&
               program == other.program && name == other.name;
    }
};

Snapshot snapshotOf(ZEFAudioProcessor& processor)
{
    auto& engine = processor.getEngine();
    return {engine.getEditBuffer(), engine.getCurrentProgram(), engine.getProgramName(engine.getCurrentProgram())};
}

/** A user's own sound: another program and an unsaved edit. */
Snapshot makeUserSound(ZEFAudioProcessor& processor)
{
    // The parameter is changed after the program is chosen, so the edit belongs to program 6 and
    // is not saved there. A restore that merely selected program 6 again would lose the value 33
    // and be noticed.
    processor.setCurrentProgram(6);
    processor.getEngine().setParameter(10, 33);
    return snapshotOf(processor);
}

/** The three main views, each of which runs the first-run tutorial of its layout. */
struct MainView
{
    // The layout string uses the names that scripts list under "layouts". It labels test traces
    // and tells the desktop view from the small ones.
    const char* layout;
    std::unique_ptr<ZefMobileEditorBase> (*make)(ZEFAudioProcessor&);
};

// The lambdas capture nothing, which lets them convert to the plain function pointer in MainView.
const MainView mainViews[] = {
    {"desktop", [](ZEFAudioProcessor& p) -> std::unique_ptr<ZefMobileEditorBase>
     { return std::make_unique<ZefMainLargeComponent>(p); }},
    {"portrait", [](ZEFAudioProcessor& p) -> std::unique_ptr<ZefMobileEditorBase>
     { return std::make_unique<ZefMainMobilePTComponent>(p); }},
    {"landscape", [](ZEFAudioProcessor& p) -> std::unique_ptr<ZefMobileEditorBase>
     { return std::make_unique<ZefMainMobileLSComponent>(p); }},
};

/** A main view on a processor of its own, shown in a window of its size. */
struct ShownMainView
{
    // The initialisers depend on one another: the view is built on the processor, and the window
    // takes its size from the view.
    ShownMainView(const MainView& kind, std::unique_ptr<ZEFAudioProcessor> processorToUse)
        : owner(std::move(processorToUse)), view(kind.make(*owner)), window(view->getWidth(), view->getHeight())
    {
        window.content().addAndMakeVisible(*view);
    }

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse, so the window goes before the view it shows, and the view before the processor it
    // refers to.
    std::unique_ptr<ZEFAudioProcessor> owner;
    std::unique_ptr<ZefMobileEditorBase> view;
    TestWindow window;
};

/** Sets LANGUAGE for a while; the text tables go back to English afterwards. */
class ScopedLanguage
{
public:
    // This changes the environment and nothing else. The text table is chosen when a processor is
    // made, so the processor must be created while this object is alive for the language to take
    // effect.
    explicit ScopedLanguage(const char* language)
    {
        // The old value is copied into a string because the pointer from getenv may no longer be
        // valid after setenv.
        if (const char* saved = std::getenv("LANGUAGE"))
            userLanguage = saved;
        setenv("LANGUAGE", language, 1);
    }
    ~ScopedLanguage()
    {
        // A variable that was not set before is removed again rather than set to an empty text,
        // because the two are different states of the environment.
        if (userLanguage.has_value())
            setenv("LANGUAGE", userLanguage->c_str(), 1);
        else
            unsetenv("LANGUAGE");
        ZEFAudioProcessor::installTextTable("en");
    }

private:
    std::optional<std::string> userLanguage;
};

/** The place a user's navigation leads to that reports the event. */
juce::String placeAfter(const juce::String& event)
{
    // For example, "audio.opened" gives "audio" and "settings.closed" gives "main".
    if (event.endsWith(".closed"))
        return "main";
    return event.upToFirstOccurrenceOf(".", false, false);
}

/** The component painted on its own at its size, without clipping, into an
    image with room to spare to the right and below. */
juce::Image paintUnclipped(juce::Component& component)
{
    // The image starts out transparent, so whatever has alpha afterwards was drawn by the
    // component. Calling paint directly skips the clipping to the component's bounds and leaves
    // out its children. The spare room is 200 pixels to the right and 400 below; drawing above or
    // to the left of the component is not caught.
    juce::Image image(juce::Image::ARGB, component.getWidth() + 200, component.getHeight() + 400, true);
    juce::Graphics g(image);
    component.paint(g);
    return image;
}

// Counts the pixels with an alpha above 40, which leaves out the faintest edges of smoothed text.
// The area is first cut to the image, so no pixel outside it is read. The index into the pixel
// assumes an ARGB image, as paintUnclipped makes it.
int inkIn(const juce::Image& image, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    const auto r = area.getIntersection(image.getBounds());
    int n = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            n += pixels.getPixelPointer(x, y)[juce::PixelARGB::indexA] > 40 ? 1 : 0;
    return n;
}

/** What of the card's text is not drawn whole (empty when all of it is): the
    card must lie inside the view and its labels inside the card; the body
    must draw its text, nothing outside its bounds and nothing more when it is
    given more height; the header's single lines must fit their labels. */
juce::String cutCardText(Q7TutorialOverlay& overlay, juce::Component& view)
{
    auto& card = overlay.getCard();
    if (!view.getLocalBounds().contains(view.getLocalArea(&card, card.getLocalBounds())))
        return "card " + card.getBounds().toString() + " outside the view";

    auto& body = overlay.getBodyLabel();
    // A label's bounds are relative to its parent, so this comparison relies on the labels being
    // direct children of the card.
    for (auto* label : {&overlay.getCounterLabel(), &overlay.getTitleLabel(), &body})
        if (!card.getLocalBounds().contains(label->getBounds()))
            return "label " + label->getBounds().toString() + " outside the card";

    const auto drawn = paintUnclipped(body);
    // This has to come before the comparisons below, since a body that draws nothing at all would
    // pass them.
    if (inkIn(drawn, body.getLocalBounds()) < 20)
        return "no body text drawn in " + body.getBounds().toString();
    // The body's area is part of the image, so the two counts are equal exactly when no ink lies
    // outside the body.
    if (inkIn(drawn, drawn.getBounds()) != inkIn(drawn, body.getLocalBounds()))
        return "body text outside " + body.getBounds().toString();
    // Text that was dropped for lack of height shows up once the body is 400 pixels taller. With a
    // body of 200 by 50, the first image is 400 by 450 and the second 400 by 850: the top 450 rows
    // must be the same in both, and rows 450 to 849 must be empty. The old bounds are put back
    // before the comparison, so an early return leaves the overlay as it was.
    const auto size = body.getBounds();
    body.setSize(size.getWidth(), size.getHeight() + 400);
    const auto roomy = paintUnclipped(body);
    body.setBounds(size);
    if (toolkittest::imageDifference(drawn, roomy.getClippedImage(drawn.getBounds())) != 0 ||
        inkIn(roomy, {0, size.getHeight() + 400, roomy.getWidth(), 400}) != 0)
        return "body text cut at height " + juce::String(size.getHeight());

    // Counter and title are measured rather than painted: the whole text must fit on one line
    // inside the label's border.
    for (auto* label : {&overlay.getCounterLabel(), &overlay.getTitleLabel()})
    {
        const auto area = label->getBorderSize().subtractedFrom(label->getLocalBounds()).toFloat();
        const auto font = label->getFont();
        if (font.getStringWidthFloat(label->getText()) > area.getWidth() || font.getHeight() > area.getHeight())
            return "\"" + label->getText() + "\" does not fit " + area.toString();
    }
    return {};
}

/** The names of buttons a card's text asks the user to press: in English
    the word after "Press ", in Japanese what stands in 「」. */
juce::StringArray buttonsNamedIn(const juce::String& text)
{
    // "Press Next, then" gives "Next," and, once trimmed, "Next". A name ends at the first space,
    // so a label of two words would be cut to its first. Without a following space, the rest of
    // the text is taken.
    juce::StringArray names;
    for (auto rest = text; rest.contains("Press ");)
    {
        rest = rest.fromFirstOccurrenceOf("Press ", false, false);
        names.add(rest.upToFirstOccurrenceOf(" ", false, false).trimCharactersAtEnd(".,!"));
    }
    const auto open = juce::String::fromUTF8("「"), close = juce::String::fromUTF8("」");
    // Each round drops the text up to and including the opening mark, so the loop ends. An opening
    // mark without its closing one would yield the whole remaining text.
    for (auto rest = text; rest.contains(open);)
    {
        rest = rest.fromFirstOccurrenceOf(open, false, false);
        names.add(rest.upToFirstOccurrenceOf(close, false, false));
    }
    return names;
}

/** The component name of a view's open section page, or "(none)". */
juce::String openPageOf(ZefMobileEditorBase& view)
{
    auto* page = view.getSectionEditor();
    return page != nullptr ? page->getName() : juce::String("(none)");
}

/** Runs the message loop until every call posted so far has run. */
void deliverPosted()
{
    // Posted calls run in the order they were posted, so once this marker has run, those queued
    // before it have too. The flag is shared with the lambda because the marker may still be
    // waiting in the queue when a timed-out pump ends this function.
    auto done = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([done] { *done = true; });
    ASSERT_TRUE(toolkittest::pumpUntil([done] { return *done; }));
}

// The end button does not end the tutorial by itself; it brings up a question inside the overlay.
// If the "Yes" button is missing, the assertion leaves this helper alone, and the calling test
// runs on.
void clickEndAndConfirm(TestWindow& window, Q7TutorialOverlay& overlay)
{
    clickOn(window, overlay.getEndButton());
    auto* yes = findTextButton(overlay, "Yes");
    ASSERT_NE(yes, nullptr);
    clickOn(window, *yes);
}
} // namespace

//==============================================================================
TEST_F(TutorialHostTest, ThePortraitViewPlaysItsEmbeddedFirstRunTutorialAndRecordsIt)
{
    TestWindow window(320, 568);
    // Taken before the view is built, so the span measured below includes the view's construction
    // and cannot come out shorter than the delay it checks. The allowance subtracted there is for
    // timers that fire a little early.
    const auto created = juce::Time::getMillisecondCounter();
    auto view = std::make_unique<ZefMainMobilePTComponent>(*processor);
    window.content().addAndMakeVisible(*view);

    ASSERT_TRUE(toolkittest::pumpUntil([&] { return view->getTutorialPlayer() != nullptr; }, 30000));
    EXPECT_GE(juce::Time::getMillisecondCounter() - created, 400u - vlm::test::frameworkTimerEarlinessMs) << "400 ms after the first layout";
    EXPECT_TRUE(view->hasCheckedFirstRunTutorial());
    EXPECT_EQ(playingId(*view), "ftue_pt");
    auto* overlay = view->getTutorialPlayer()->getOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParentComponent(), view.get());
    // In JUCE the last child is the one drawn in front.
    EXPECT_EQ(view->getChildren().getLast(), overlay) << "above the view's overlays";
    EXPECT_TRUE(processor->isTutorialProgramLoaded());

    clickEndAndConfirm(window, *overlay);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return view->getTutorialPlayer() == nullptr; }));
    EXPECT_FALSE(processor->isTutorialProgramLoaded());
    // Two entries are recorded: the name the view asked for, "first-run_pt", and the id inside the
    // script, "ftue_pt". They must be in the processor's list as well as in the settings file.
    const auto& seen = processor->getSeenTutorials();
    EXPECT_TRUE(seen.contains("first-run_pt"));
    EXPECT_TRUE(seen.contains("ftue_pt"));
    const auto saved = settingsFile().loadFileAsString();
    EXPECT_TRUE(saved.contains("first-run_pt") && saved.contains("ftue_pt")) << saved;

    // A new view of the same layout tries again, and the seen list says no.
    view = std::make_unique<ZefMainMobilePTComponent>(*processor);
    // The wait is for the check and not for the player, because a null player is also what the
    // view has before it has checked.
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return view->hasCheckedFirstRunTutorial(); }, 30000));
    EXPECT_EQ(view->getTutorialPlayer(), nullptr);
}

TEST_F(TutorialHostTest, EitherTheNameOrTheIdOfThisLayoutInTheSeenListSuppressesTheFirstRun)
{
    // The test view goes by the names without a suffix. "ftue" and "first-run" each stop the
    // tutorial, while "ftue_pt" belongs to another layout and "FTUE" differs in case, so both let
    // it run.
    const struct
    {
        const char* seen;
        const char* playing;
    } cases[] = {
        {"", "ftue"}, {"ftue", "(none)"}, {"first-run", "(none)"}, {"ftue_pt", "ftue"}, {"FTUE", "ftue"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seen);
        // A new processor for each case keeps the names seen in one case from counting in the
        // next.
        auto owner = makeProcessor();
        owner->addSeenTutorial(c.seen);
        ControlsTestView view(*owner);
        view.startFirstRunTutorial();
        EXPECT_EQ(playingId(view), c.playing);
    }
}

TEST_F(TutorialHostTest, ASeenScriptIdSuppressesTheDesktopViewsFirstRunTutorial)
{
    // The script's id is enough on its own, even though the view looks the tutorial up by its
    // name.
    processor->addSeenTutorial("ftue");
    ZefMainLargeComponent view(*processor);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return view.hasCheckedFirstRunTutorial(); }, 30000));
    EXPECT_EQ(view.getTutorialPlayer(), nullptr);
    EXPECT_FALSE(processor->isTutorialProgramLoaded());
}

TEST_F(TutorialHostTest, ScriptsAreFoundInTheirOrder)
{
    ControlsTestView view(*processor);
    // This file lies beside the tutorials folder and not in it, so the view can reach it through
    // the file argument alone.
    const auto given = writeFile(folders.scratch().getChildFile("given.json"), script("given", step("a")));
    const auto broken = writeFile(folders.scratch().getChildFile("broken.json"), "{\"id\": ");
    const auto missing = folders.scratch().getChildFile("missing.json");

    // The flag `inFolder` says whether the tutorials folder holds a script of that name during the
    // case. The ids tell the sources apart: "given" for the file, "folder" for the folder and
    // "ftue" for the embedded resource.
    const struct
    {
        const char* name;
        juce::File file;
        bool inFolder;
        const char* playing;
    } cases[] = {
        {"first-run", given, true, "given"},     // the file first
        {"first-run", missing, true, "folder"},  // then the tutorials folder
        {"first-run", {}, true, "folder"},       //
        {"first-run", {}, false, "ftue"},        // then the key with "-" removed
        {"firstrun", {}, false, "ftue"},         // the resource's own key
        {"first-run", broken, true, "(none)"},   // a broken text ends the search
        {"no-such-tutorial", {}, false, "(none)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.name) + " " + c.file.getFileName() + (c.inFolder ? " with folder" : ""));
        const auto inFolder = tutorials().getChildFile(juce::String(c.name) + ".json");
        // The file is removed again when a case does without it, because the folder is shared by
        // all cases and an earlier one may have written it.
        if (c.inFolder)
            writeFile(inFolder, script("folder", step("a")));
        else
            inFolder.deleteFile();

        view.startTutorial(c.name, c.file);
        EXPECT_EQ(playingId(view), c.playing);
        // Without the stop the next case would fail, since a start during a running tutorial is
        // ignored.
        if (auto* player = view.getTutorialPlayer())
            player->stop();
    }

    // The first-run tutorial takes the folder's script as well.
    writeFile(tutorials().getChildFile("first-run.json"), script("folder", step("a")));
    // This start depends on the seen list holding neither "first-run" nor "ftue". Both were played
    // above, so stopping a tutorial must not record it as seen.
    view.startFirstRunTutorial();
    EXPECT_EQ(playingId(view), "folder");
}

TEST_F(TutorialHostTest, AStartWhileATutorialRunsChangesNothing)
{
    ControlsTestView view(*processor);
    view.startTutorial("first-run", {});
    auto* player = view.getTutorialPlayer();
    ASSERT_NE(player, nullptr);
    // The second script is complete and can be found, which leaves the running tutorial as the one
    // reason for it not to play.
    writeFile(tutorials().getChildFile("other.json"), script("other", step("a")));
    view.startTutorial("other", {});
    EXPECT_EQ(view.getTutorialPlayer(), player);
    EXPECT_EQ(playingId(view), "ftue");
}

TEST_F(TutorialHostTest, StandaloneStepsAreLeftOutUnderAPluginHost)
{
    const auto mixed = writeFile(tutorials().getChildFile("mixed.json"),
                                 script("mixed", step("a") + "," + step("b", R"("when": "standalone")") + "," +
                                                     step("c")));
    // Its single step is for the standalone application. Under a plugin host no step is left, and
    // the player does not start.
    const auto only = writeFile(tutorials().getChildFile("only.json"),
                                script("only", step("b", R"("when": "standalone")")));
    const struct
    {
        juce::AudioProcessor::WrapperType type;
        const char* mixedSteps;
        const char* onlyPlaying;
    } cases[] = {
        {juce::AudioProcessor::wrapperType_Standalone, "a b c", "only"},
        {juce::AudioProcessor::wrapperType_VST3, "a c", "(none)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        auto owner = makeProcessor(c.type);
        // Taken before the view exists, so that it can show that a start which fails leaves the
        // sound as it was.
        const auto before = snapshotOf(*owner);
        ControlsTestView view(*owner);
        view.startTutorial("mixed", {});
        EXPECT_EQ(activeStepIds(view).joinIntoString(" "), c.mixedSteps);
        // The player must be stopped here, or the start of "only" would be ignored and the check
        // below would still find "mixed".
        view.getTutorialPlayer()->stop();

        view.startTutorial("only", {});
        EXPECT_EQ(playingId(view), c.onlyPlaying);
        if (juce::String(c.onlyPlaying) == "(none)")
        {
            EXPECT_EQ(view.getTutorialPlayer(), nullptr) << "a player that did not start is deleted";
            EXPECT_FALSE(owner->isTutorialProgramLoaded());
            EXPECT_TRUE(snapshotOf(*owner) == before);
        }
    }
}

TEST_F(TutorialHostTest, OnTheLandscapeViewAStepWithoutItsEntryGetsTheDefaultCard)
{
    // With its own first-run tutorial marked as seen, the view does not start that one by itself
    // and get in the way of "cards".
    processor->addSeenTutorial("ftue_ls");
    ZefMainMobileLSComponent view(*processor);
    // step() writes an entry for the desktop alone, so the landscape view finds none of its own in
    // this script.
    writeFile(tutorials().getChildFile("cards.json"), script("cards", step("desktop-only")));
    view.startTutorial("cards", {});
    ASSERT_EQ(playingId(view), "cards");
    auto* overlay = view.getTutorialPlayer()->getOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getBounds(), view.getLocalBounds());
    EXPECT_EQ(overlay->getCard().getBounds(), juce::Rectangle<int>(16, 96, 536, 128));
}

//==============================================================================
TEST_F(TutorialHostTest, OpenPlaceGoesThereWithoutTellingTheTutorial)
{
    ControlsTestView view(*processor);
    // The step is built to notice a leak. "settings.opened" is the event it waits for, and the
    // three others would jump straight to "other", so any of the four reaching the player would
    // change the step or its pending events.
    writeFile(tutorials().getChildFile("places.json"),
              script("places", step("wait", R"("place": "main", "events": ["settings.opened"],
                                                 "onEvent": {"audio.opened": "other", "settings.closed": "other",
                                                             "programList.opened": "other"})") +
                                   "," + step("other")));
    view.startTutorial("places", {});
    ASSERT_EQ(playingId(view), "places");
    auto* player = view.getTutorialPlayer();

    // The cases run in sequence on one view, each starting where the last one ended. Going from
    // "audio" to "settings" closes just the panel, going from there to "programList" closes the
    // settings page as well, and an unknown name met at "main" changes nothing.
    const struct
    {
        const char* place;
        const char* reached;
        bool settingsOpen, panelOpen, listOpen;
    } cases[] = {
        {"audio", "audio", true, true, false},
        {"settings", "settings", true, false, false},
        {"audio", "audio", true, true, false},
        {"programList", "programList", false, false, true},
        {"programWrite", "programList", false, false, true}, // never opened
        {"settings", "settings", true, false, false},
        {"main", "main", false, false, false},
        {"elsewhere", "main", false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.place);
        view.openPlace(c.place);
        EXPECT_EQ(view.getCurrentPlace(), c.reached);
        EXPECT_EQ(view.settingsOverlay() != nullptr, c.settingsOpen);
        // The overlay is tested first because it is null while the settings page is closed, which
        // then counts as a closed panel.
        EXPECT_EQ(view.settingsOverlay() != nullptr && view.settingsOverlay()->panelOpen, c.panelOpen);
        EXPECT_EQ(view.list() != nullptr, c.listOpen);
        EXPECT_EQ(player->getCurrentStep()->id, "wait") << "no event reached the tutorial";
        // Still pending although openPlace("settings") has opened that very page.
        EXPECT_EQ(player->getPendingEvents(), juce::StringArray("settings.opened"));
        // Pages opened later must not cover the tutorial, so its overlay has to stay the last
        // child.
        EXPECT_EQ(view.getChildren().getLast(), player->getOverlay());
    }

    // The user's own way there is still an event.
    view.showSettings(true);
    // showSettings reports "settings.opened", the one event the step was waiting for, so the
    // player goes on to the next step.
    EXPECT_EQ(player->getCurrentStep()->id, "other");
}

TEST_F(TutorialHostTest, TheCurrentPlaceNamesTheTopmostOverlay)
{
    ControlsTestView view(*processor);
    EXPECT_EQ(view.getCurrentPlace(), "main");
    // The second argument opens the list for writing, which gives the same list another place
    // name.
    view.showProgramList(true, true);
    EXPECT_EQ(view.getCurrentPlace(), "programWrite");
    view.showSettings(true);
    EXPECT_EQ(view.getCurrentPlace(), "settings") << "the settings page wins";
    view.settingsOverlay()->showAudioSettingsComponent(true);
    EXPECT_EQ(view.getCurrentPlace(), "audio");
    view.showSettings(false);
    // The list for writing was still open beneath the settings page. It is closed before the list
    // for selection is opened.
    view.showProgramList(false, true);
    view.showProgramList(true, false);
    EXPECT_EQ(view.getCurrentPlace(), "programList");
}

TEST_F(TutorialHostTest, ShowPageOpensSectionPagesByNameWithoutEvents)
{
    ControlsTestView view(*processor);
    // Changing from "vco" to "vcf" closes one page and opens the other. Either event would lead to
    // "other", so a step that stays at "wait" shows that neither was sent.
    writeFile(tutorials().getChildFile("pages.json"),
              script("pages", step("wait", R"("onEvent": {"vcf.opened": "other", "vco.closed": "other"})") + "," +
                                  step("other")));
    view.startTutorial("pages", {});
    view.showPage("vco");
    view.showPage("vcf");
    EXPECT_EQ(view.openPage(), 1);
    EXPECT_EQ(view.currentPageName(), "vcf");
    // An unknown name neither closes the open page nor changes it.
    view.showPage("nothing");
    EXPECT_EQ(view.openPage(), 1);
    EXPECT_EQ(view.getTutorialPlayer()->getCurrentStep()->id, "wait");
}

TEST_F(TutorialHostTest, TheHostMeasuresThePresetListAndTheBufferSizeControl)
{
    ControlsTestView view(*processor);
    // With neither the list nor the settings page open there is nothing to measure, and an empty
    // area says so, for known and unknown ids alike.
    for (const char* id : {"preset-list", "buffer-size", "other"})
    {
        EXPECT_TRUE(view.getHighlightAreaForStep(id).isEmpty()) << id;
        EXPECT_TRUE(view.getCardAreaForStep(id).isEmpty()) << id;
    }

    view.showProgramList(true, false);
    auto* list = view.list();
    ASSERT_NE(list, nullptr);
    list->setTopLeftPosition(3, 5);
    // The offsets fit a list box of 200 by 150 at (10, 10) inside the list, grown by 2 on each
    // side: 10 - 2 = 8, 200 + 4 = 204 and 150 + 4 = 154.
    EXPECT_EQ(view.getHighlightAreaForStep("preset-list"), juce::Rectangle<int>(3 + 8, 5 + 8, 204, 154));
    // Above the list's keyboard (its top at 5 + 768 - 60).
    EXPECT_EQ(view.getCardAreaForStep("preset-list"), juce::Rectangle<int>(56, 5 + 708 - 104, 420, 96));
    // Until now the keyboard's top was at 713, which put the card at 713 - 104 = 609 with its
    // lower edge at 705, 8 pixels above the keys. With the top at 5 + 50 = 55 the same sum gives
    // -49, and the card is held at 8 instead.
    list->keyboard.setTopLeftPosition(10, 50);
    EXPECT_EQ(view.getCardAreaForStep("preset-list"), juce::Rectangle<int>(56, 8, 420, 96)) << "kept on the view";
    view.showProgramList(false, false);

    view.showSettings(true);
    auto* settings = view.settingsOverlay();
    // The control lies at (100 + 20, 100 + 30) = (120, 130) on the view and measures 120 by 24.
    // The frame expected below adds 4 pixels at the left and right and 2 at the top and bottom,
    // which gives (116, 128) and 128 by 28.
    settings->panel.setBounds(100, 100, 400, 300);
    settings->bufferSize.setBounds(20, 30, 120, 24);
    EXPECT_TRUE(view.getHighlightAreaForStep("buffer-size").isEmpty()) << "the audio panel is closed";
    settings->showAudioSettingsComponent(true);
    EXPECT_EQ(view.getHighlightAreaForStep("buffer-size"), juce::Rectangle<int>(116, 128, 128, 28));
    EXPECT_TRUE(view.getCardAreaForStep("buffer-size").isEmpty());
    EXPECT_TRUE(view.getHighlightAreaForStep("preset-list").isEmpty());
}

TEST_F(TutorialHostTest, TheControlAStepAsksForIsFramedWhileTheUserCanReachIt)
{
    ControlsTestView view(*processor);
    // The expected frame: the control's bounds in the view's coordinates, grown by 2 pixels on
    // each side.
    const auto framed = [&](juce::Component& c) { return view.getLocalArea(&c, c.getLocalBounds()).expanded(2); };
    const auto expect = [&](const char* id, juce::Rectangle<int> area)
    { EXPECT_EQ(view.getHighlightAreaForStep(id), area) << id; };

    // With nothing open, the steps that open the list or the settings page have a button to frame.
    // The audio button and the close buttons are on pages that are not there yet, so their areas
    // are empty.
    expect("open-programs", framed(view.listButton));
    expect("open-settings", framed(view.settings));
    expect("open-audio", {});
    expect("close-settings", {});
    expect("close-programs", {});
    // A hidden button cannot be pressed, so it gets no frame.
    view.listButton.setVisible(false);
    expect("open-programs", {});
    view.listButton.setVisible(true);

    view.showProgramList(true, false);
    expect("open-programs", {});
    expect("open-settings", {}); // under the list
    expect("close-programs", framed(view.list()->closeButton));
    view.list()->closeButton.setVisible(false);
    expect("close-programs", {});
    view.showProgramList(false, false);

    view.showSettings(true);
    auto& page = *view.settingsOverlay();
    // The controls are given separate places by hand, so that a frame around the wrong one would
    // not match.
    page.audioDevice.setBounds(300, 40, 80, 24);
    page.audioTab.setBounds(20, 40, 80, 24);
    page.close.setBounds(900, 20, 32, 32);
    page.panelClose.setBounds(880, 60, 32, 32);
    expect("open-programs", {});
    expect("open-settings", {});
    expect("open-audio", framed(page.audioDevice));
    expect("close-settings", framed(page.close));
    page.audioDevice.setVisible(false);
    expect("open-audio", framed(page.audioTab)); // the page that holds it
    // With the panel open there is nothing left to ask for in "open-audio", and the way out is the
    // panel's own close button instead of the page's.
    page.showAudioSettingsComponent(true);
    expect("open-audio", {});
    expect("close-settings", framed(page.panelClose));
}

TEST_F(TutorialHostTest, EachPumpTickMovesTheHighlightAndCardAfterTheListTheStepPointsAt)
{
    ControlsTestView view(*processor);
    // The step's id is one the view measures, so highlight and card come from the list and not
    // from the card position written in the script.
    writeFile(tutorials().getChildFile("follow.json"),
              script("follow", step("preset-list", R"("place": "programList")")));
    view.startTutorial("follow", {});
    auto* player = view.getTutorialPlayer();
    ASSERT_TRUE(player != nullptr && player->isRunning());
    auto* overlay = player->getOverlay();
    ASSERT_NE(overlay, nullptr);

    // The list opens after the step was shown, and then moves: only the
    // pump's tick tells the overlay.
    view.showProgramList(true, false);
    auto* list = view.list();
    ASSERT_NE(list, nullptr);
    // Two positions are tried, so that both the first appearance of the list and a later move are
    // followed.
    for (const auto at : {juce::Point<int>(3, 5), juce::Point<int>(40, 30)})
    {
        list->setTopLeftPosition(at);
        // Runs one tick by hand, so the test need not wait for a timer.
        view.pass();
        const auto listBox =
            overlay->getLocalArea(list->getProgramListBox(), list->getProgramListBox()->getLocalBounds());
        EXPECT_EQ(overlay->getHighlightToDraw(), listBox.expanded(2).toFloat()) << at.toString();
        // With the list at (3, 5) the keyboard's top is at 713 and the card's at 609. At (40, 30)
        // they are at 738 and 634. The card's x stays at 56, as it does not follow the list
        // sideways.
        const int keyboardTop = overlay->getLocalPoint(list->getKeyboardComponent(), juce::Point<int>()).y;
        // The card stands where the list puts it; its height grows with
        // its text, which is not what this test is about.
        const auto card = overlay->getCard().getBounds();
        EXPECT_EQ(card.withHeight(96), juce::Rectangle<int>(56, keyboardTop - 104, 420, 96)) << at.toString();
        EXPECT_GE(card.getHeight(), 96) << at.toString();
    }
}

TEST_F(TutorialHostTest, AStepThatLeadsElsewhereClosesTheListOpenForSelection)
{
    ControlsTestView view(*processor);
    writeFile(tutorials().getChildFile("lists.json"),
              script("lists", step("list", R"("place": "programList")") + "," +
                                  step("write", R"("place": "programWrite")") + "," + step("main") + "," +
                                  step("end")));
    view.startTutorial("lists", {});
    auto* player = view.getTutorialPlayer();

    view.showProgramList(true, false);
    ASSERT_NE(view.list(), nullptr);
    // The list was opened after the step had been shown, so the view is told of the step once
    // more, to prove that a matching place keeps the list open.
    view.tutorialStepChanged();
    EXPECT_NE(view.list(), nullptr) << "the step's place is the list";

    // The next step's place is the list for writing. The open one is for selection and does not
    // match, so it closes.
    player->advanceStep();
    EXPECT_EQ(view.list(), nullptr);

    // Opened for writing, and the step reached next names no place at all.
    view.showProgramList(true, true);
    ASSERT_NE(view.list(), nullptr);
    player->advanceStep();
    EXPECT_NE(view.list(), nullptr) << "a list open for writing stays";
}

//==============================================================================
TEST_F(TutorialHostTest, AWholeTutorialLeavesTheUsersSoundAsItWas)
{
    TestWindow window(1024, 768);
    ControlsTestView view(*processor);
    window.content().addAndMakeVisible(view);
    const auto user = makeUserSound(*processor);
    // The script brings its own program, which has to differ from the user's program 6 for the
    // check that another sound is playing to mean anything.
    writeFile(tutorials().getChildFile("sound.json"),
              script("sound", step("one") + "," + step("two"), R"(["desktop"])", R"("program": {"factoryIndex": 3})"));

    view.startTutorial("sound", {});
    ASSERT_EQ(playingId(view), "sound");
    EXPECT_FALSE(snapshotOf(*processor) == user) << "the tutorial's sound plays";

    // The button is labelled by position: "Next" while another step follows and "Done" on the last
    // one, where pressing it completes the tutorial.
    auto* overlay = view.getTutorialPlayer()->getOverlay();
    auto& next = overlay->getNextButton();
    EXPECT_EQ(next.getButtonText(), "Next");
    clickOn(window, next);
    EXPECT_EQ(next.getButtonText(), "Done");
    clickOn(window, next);

    // The player is deleted in a posted call and not inside the click, so the loop has to run
    // before the results can be checked.
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return view.getTutorialPlayer() == nullptr; }));
    EXPECT_TRUE(snapshotOf(*processor) == user);
    EXPECT_TRUE(processor->getSeenTutorials().contains("sound"));
    EXPECT_EQ(processor->getSeenTutorials().size(), 1) << "name and id are the same";
    EXPECT_TRUE(settingsFile().loadFileAsString().contains("sound"));
}

TEST_F(TutorialHostTest, DestroyingTheViewRestoresTheSoundAndRecordsNothing)
{
    const auto user = makeUserSound(*processor);
    auto view = std::make_unique<ControlsTestView>(*processor);
    view->startTutorial("first-run", {});
    ASSERT_EQ(playingId(*view), "ftue");
    ASSERT_TRUE(processor->isTutorialProgramLoaded());

    // The sound must be back as soon as the destructor returns, without help from the message
    // loop, so it is checked before any message runs.
    view.reset();
    EXPECT_FALSE(processor->isTutorialProgramLoaded());
    EXPECT_TRUE(snapshotOf(*processor) == user);
    // Gives a posted completion, if there were one, the chance to record the tutorial before the
    // seen list is checked.
    vlm::test::flushMessages();
    EXPECT_TRUE(processor->getSeenTutorials().isEmpty());
    EXPECT_FALSE(settingsFile().loadFileAsString().contains("ftue"));
}

TEST_F(TutorialHostTest, ACompletionAfterTheViewIsGoneDoesNothing)
{
    auto view = std::make_unique<ControlsTestView>(*processor);
    view->startTutorial("first-run", {});
    view->getTutorialPlayer()->complete(); // posts the completion
    // The completion is still in the queue here. When it runs it must notice that the view is gone
    // and leave the seen list alone.
    view.reset();
    vlm::test::flushMessages();
    EXPECT_TRUE(processor->getSeenTutorials().isEmpty());
}

TEST_F(TutorialHostTest, ThePostedDeletionLeavesALaterTutorialAlone)
{
    ControlsTestView view(*processor);
    writeFile(tutorials().getChildFile("first.json"), script("first", step("a")));
    writeFile(tutorials().getChildFile("second.json"), script("second", step("a")));
    view.startTutorial("first", {});
    view.getTutorialPlayer()->complete(); // posts the completion
    // Runs after the completion and before the deletion that it posts.
    juce::MessageManager::callAsync([&view] { view.startTutorial("second", {}); });
    // The queue runs in this order: the completion of "first", the start of "second", then the
    // deletion posted by the completion. By the time of the deletion the view already holds the
    // second player, so the call must delete the first one or nothing.
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return playingId(view) == "second"; }));
    EXPECT_TRUE(processor->getSeenTutorials().contains("first"));
    // Long enough for the posted deletion to run, so that a wrongly deleted second player would
    // show up in the last check.
    toolkittest::pump(100);
    EXPECT_EQ(playingId(view), "second");
}

//==============================================================================
TEST_F(TutorialHostTest, TheCardSpeaksTheUsersLanguage)
{
    const char* const saved = std::getenv("LANGUAGE");
    // Copied at once, since setenv may invalidate the pointer that getenv returned.
    const std::string userLanguage = saved != nullptr ? saved : "";
    setenv("LANGUAGE", "ja", 1);
    auto owner = makeProcessor(); // chooses the text table
    ControlsTestView view(*owner);
    writeFile(tutorials().getChildFile("words.json"), script("words", step("one") + "," + step("two")));
    view.startTutorial("words", {});
    // The environment can go back now. The text table was chosen when the processor was made and
    // stays Japanese until the end of the test, where English is installed again for the tests
    // that follow.
    if (saved != nullptr)
        setenv("LANGUAGE", userLanguage.c_str(), 1);
    else
        unsetenv("LANGUAGE");

    auto* overlay = view.getTutorialPlayer()->getOverlay();
    EXPECT_EQ(overlay->getNextButton().getButtonText(), juce::String::fromUTF8("次へ"));
    // The body comes from the "ja" text in the script, while the labels of the buttons are not
    // part of the script and come from the program's own text.
    EXPECT_EQ(overlay->getBodyLabel().getText(), juce::String::fromUTF8("手順"));
    EXPECT_EQ(overlay->getEndButton().getTooltip(), juce::String::fromUTF8("チュートリアルを終了"));
    view.getTutorialPlayer()->advanceStep();
    EXPECT_EQ(overlay->getNextButton().getButtonText(), juce::String::fromUTF8("完了"));
    view.getTutorialPlayer()->stop();
    ZEFAudioProcessor::installTextTable("en");
}

//==============================================================================
TEST_F(TutorialHostTest, TheButtonAStepAsksForBlinksInItsFrameOnEveryMainView)
{
    for (const auto& mainView : mainViews)
    {
        SCOPED_TRACE(mainView.layout);
        ShownMainView shown(mainView, makeProcessor());
        auto& view = shown.view;
        auto& window = shown.window;
        view->startFirstRunTutorial();
        auto* player = view->getTutorialPlayer();
        ASSERT_NE(player, nullptr);
        // Moves from the opening step to the first one that asks for a button.
        player->advanceStep();
        ASSERT_EQ(player->getCurrentStep()->id, "open-programs");

        auto* overlay = player->getOverlay();
        // The highlight has fractional coordinates. The smallest whole-number rectangle around it
        // gives pixel positions to sample and to click.
        const auto frame = overlay->getHighlightToDraw().getSmallestIntegerContainer();
        ASSERT_FALSE(frame.isEmpty());

        // On its line the frame shows at full strength and faint by turns.
        juce::Colour onLine[2];
        // Each phase is waited for and then photographed at the middle of the frame's left edge.
        // Index 1 holds the colour while the blink is on, index 0 the colour while it is off.
        for (const bool on : {true, false})
        {
            ASSERT_TRUE(toolkittest::pumpUntil([&] { return overlay->isBlinkOn() == on; }));
            onLine[on ? 1 : 0] = toolkittest::snapshot(*view).getPixelAt(frame.getX(), frame.getCentreY());
        }
        EXPECT_EQ(onLine[1], juce::Colour(0xffff0000));
        EXPECT_NE(onLine[0], onLine[1]);

        // What it frames is what the step asks for.
        window.click(*view, frame.getCentre());
        // The click goes to the middle of the frame and has to pass through the tutorial's overlay
        // to the button below. The list it opens is reported as an event, which leads the player
        // on without "Next".
        EXPECT_NE(view->getProgramList(), nullptr);
        EXPECT_EQ(player->getCurrentStep()->id, "preset-list");

        // The step after it frames the list's close button, which leads on.
        player->advanceStep();
        ASSERT_EQ(player->getCurrentStep()->id, "close-programs");
        const auto closeFrame = overlay->getHighlightToDraw().getSmallestIntegerContainer();
        ASSERT_FALSE(closeFrame.isEmpty());
        window.click(*view, closeFrame.getCentre());
        // The step may change some time after the click, so the test pumps until it has. The null
        // check covers a player that has no current step.
        ASSERT_TRUE(toolkittest::pumpUntil(
            [&] { return player->getCurrentStep() != nullptr && player->getCurrentStep()->id == "section-page"; }));
        EXPECT_EQ(view->getProgramList(), nullptr);
        player->stop();
    }
}

TEST_F(TutorialHostTest, EveryStepOfTheEmbeddedScriptsShowsItsWholeTextOnEveryView)
{
    ZefLookAndFeel lookAndFeel; // the program's typeface and the CJK fallback
    // The default is a bare pointer to a local object, so it is reset at the end of the test,
    // before that object is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    for (const char* language : {"en", "ja"})
    {
        // Declared outside the loops that make the processors, because a processor picks its
        // language when it is made.
        ScopedLanguage chosen(language);
        for (const auto& mainView : mainViews)
        {
            // Each script is tried on each view and not just on its own, so a small-screen script
            // also meets the other small screen.
            for (const char* name : {"first-run", "first-run_pt", "first-run_ls"})
            {
                SCOPED_TRACE(juce::String(language) + " " + mainView.layout + " " + name);
                ShownMainView shown(mainView, makeProcessor()); // the standalone application: every step
                auto& view = shown.view;
                view->startTutorial(name, {});
                auto* player = view->getTutorialPlayer();
                // The small-screen scripts place no step on the desktop.
                const bool runs = juce::String(mainView.layout) != "desktop" || juce::String(name) == "first-run";
                // Checks both directions: a player where one is expected, and none for a
                // small-screen script on the desktop view.
                ASSERT_EQ(player != nullptr, runs);
                if (!runs)
                    continue;
                ASSERT_EQ(player->getActiveSteps().size(), 10u);

                // Each step as the user meets it: with the view where the
                // previous steps led, the host's areas measured.
                while (player->isRunning())
                {
                    // A copy, so that the step can still be read after the player has moved on.
                    const auto step = *player->getCurrentStep();
                    // Earlier steps may have opened or closed pages, so the areas are measured
                    // again before the card is judged.
                    player->refreshHostAreas();
                    EXPECT_EQ(cutCardText(*player->getOverlay(), *view), "") << step.id;
                    // A button the text asks for is the card's, by the label it shows.
                    auto& next = player->getOverlay()->getNextButton();
                    // A text that names a button must name the one on the card in the language
                    // being shown; a translation that changed one and not the other would fail
                    // here.
                    for (const auto& named : buttonsNamedIn(player->getOverlay()->getBodyLabel().getText()))
                    {
                        EXPECT_TRUE(next.isVisible()) << step.id;
                        EXPECT_EQ(named, next.getButtonText()) << step.id;
                    }
                    // Each round has to move the player on, or the surrounding loop would not end.
                    // Steps that do not wait for events are advanced directly; for the others,
                    // their events are supplied below.
                    if (step.advance != "events")
                    {
                        player->advanceStep();
                        continue;
                    }
                    // The loop runs over a copy, because notifyEvent may change the player's own
                    // list of pending events.
                    for (const auto& event : juce::StringArray(player->getPendingEvents()))
                    {
                        // openPlace sends no event itself, so the view is first brought to where
                        // the user would be and the event is then reported by hand.
                        view->openPlace(placeAfter(event));
                        player->notifyEvent(event);
                    }
                }
            }
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

TEST_F(TutorialHostTest, TheFirstRunsSectionPageGoesWhenTheTutorialMovesOnOrEnds)
{
    // Also stops when the tutorial runs out of steps. The check of the open page afterwards would
    // then fail, instead of this loop running forever.
    const auto toThePage = [](Q7TutorialPlayer& player)
    {
        while (player.isRunning() && player.getCurrentStep()->id != "section-page")
            player.advanceStep();
    };
    for (const auto& mainView : mainViews)
    {
        SCOPED_TRACE(mainView.layout);
        ShownMainView shown(mainView, makeProcessor());
        auto& view = shown.view;
        // Remembered before any tutorial runs, so that the same comparison serves a view without
        // an open page and one that shows a page from the start.
        const auto usersPage = openPageOf(*view); // the small screens always show one

        const struct
        {
            const char* way;
            void (*leave)(Q7TutorialPlayer&);
        } ways[] = {
            {"Next", [](Q7TutorialPlayer& p) { p.advanceStep(); }},
            {"stopped", [](Q7TutorialPlayer& p) { p.stop(); }},
            {"ended", [](Q7TutorialPlayer& p) { p.complete(); }},
        };
        for (const auto& way : ways)
        {
            SCOPED_TRACE(way.way);
            view->startFirstRunTutorial();
            auto* player = view->getTutorialPlayer();
            ASSERT_NE(player, nullptr);
            toThePage(*player);
            ASSERT_TRUE(openPageOf(*view).startsWith("VCF")) << openPageOf(*view);
            // The page must be back right after the call; no messages are pumped in between.
            way.leave(*player);
            EXPECT_EQ(openPageOf(*view), usersPage);
            // After "Next" the tutorial is still running. It is stopped here because the view is
            // used again for the next way, and a start during a run would be ignored.
            if (auto* running = view->getTutorialPlayer(); running != nullptr && running->isRunning())
                running->stop();
        }
    }
}

TEST_F(TutorialHostTest, ASectionPageOverTheDesktopViewClosesOnEscapeOrAPressOutsideIt)
{
    // Keeps the view's own first-run tutorial from starting during the test.
    processor->addSeenTutorial("ftue");
    TestWindow window(1024, 768);
    ZefMainLargeComponent view(*processor);
    window.content().addAndMakeVisible(view);
    // Written out instead of using step(), because "page" belongs inside the desktop entry, which
    // that helper's extra text cannot reach. The comma at the end of the raw text separates this
    // step from the next.
    writeFile(tutorials().getChildFile("pages.json"),
              script("pages", R"({"id": "vcf", "onEvent": {"vcf.closed": "after"}, "text": {"en": "The VCF page"},
                                  "desktop": {"card": {"x": 600, "y": 500, "w": 300, "h": 120}, "page": "vcf"}},)" +
                                  step("after")));
    view.startTutorial("pages", {});
    auto* player = view.getTutorialPlayer();
    ASSERT_NE(player, nullptr);
    auto* page = view.getSectionEditor();
    ASSERT_NE(page, nullptr);
    // The page covers the top left corner of the view, so both the card at (600, 500) and the
    // point pressed later lie outside it.
    EXPECT_EQ(page->getBounds(), juce::Rectangle<int>(0, 0, 288, 288));

    // Presses on the page itself and on the tutorial's card leave it open.
    window.click(*page, {144, 200});
    // This is (620, 560) on the view and thus outside the page, yet a press on the tutorial's card
    // does not count as a press outside.
    window.click(player->getOverlay()->getCard(), {20, 60});
    // A page is closed in a posted call, so the queue is emptied before the page is taken to have
    // stayed open.
    deliverPosted();
    ASSERT_EQ(view.getSectionEditor(), page);
    EXPECT_EQ(player->getCurrentStep()->id, "vcf");

    // Escape closes it, and the tutorial hears of it.
    EXPECT_TRUE(window.pressKey(juce::KeyPress(juce::KeyPress::escapeKey)));
    // Waits for the posted closing. The step's "vcf.closed" entry then leads to "after".
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return view.getSectionEditor() == nullptr; }));
    EXPECT_EQ(player->getCurrentStep()->id, "after");

    // So does a press anywhere else on the view, also on a page the user opened.
    view.showSectionEditor(2);
    const juce::Point<int> outside(1010, 400);
    // Makes sure that the press meets the bare view and not some control or the tutorial's
    // overlay, which is still in front.
    ASSERT_EQ(view.getComponentAt(outside), &view);
    window.click(view, outside);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return view.getSectionEditor() == nullptr; }));
    EXPECT_EQ(openPageOf(view), "(none)");

    // A page closed that way opens again on the same source.
    view.showSectionEditor(2);
    EXPECT_TRUE(openPageOf(view).endsWith("0")) << openPageOf(view);
}
