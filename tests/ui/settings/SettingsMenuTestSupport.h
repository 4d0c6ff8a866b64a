#pragma once

#include "tests/ui/settings/SettingsTestSupport.h"

#include "processor/editor/ZEFAudioProcessorEditor.h"
#include "ui/editors/ZefMobileEditorBase.h"
#include "ui/mobile/ZefMainMobileLSComponent.h"
#include "ui/mobile/ZefMainMobilePTComponent.h"
#include "ui/settings/ZefMobileLSSettingsComponent.h"
#include "ui/settings/ZefMobilePTSettingsComponent.h"
#include "ui/toolkit/tutorial/Q7TutorialPlayer.h"
#include "ui/toolkit/tutorial/Q7TutorialScript.h"

namespace vlm::test
{
/** The front panel's settings overlay as the front panel will build it: a
    filled component holding one landscape menu, scaled uniformly to fit and
    centred, with the menu's onClose set. */
class ScaledMenuOverlay : public juce::Component
{
public:
    explicit ScaledMenuOverlay(ZEFAudioProcessor& processor) : menu(processor)
    {
        addAndMakeVisible(menu);
        menu.onClose = [this] { ++closeRequests; };
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff323e44)); }
    void resized() override
    {
        const float scale = juce::jmin(getWidth() / 568.0f, getHeight() / 320.0f);
        menu.setTransform(juce::AffineTransform::scale(scale).translated(
            (getWidth() - 568.0f * scale) / 2.0f, (getHeight() - 320.0f * scale) / 2.0f));
    }

    ZefMobileLSSettingsComponent menu;
    int closeRequests = 0;
};

/** Reaches the tutorial player an editing view keeps for itself. */
struct TutorialAccess : ZefMobileEditorBase
{
    static std::unique_ptr<Q7TutorialPlayer>& of(ZefMobileEditorBase& view)
    {
        return view.*(&TutorialAccess::tutorialPlayer);
    }
};

/** The landscape or portrait view in the editor shell, shown at 1.5 times
    its design size, with its settings menu. */
class SettingsMenuTest : public SettingsPageTest
{
protected:
    void TearDown() override
    {
        if (editor != nullptr)
        {
            processor->editorBeingDeleted(editor.get());
            editor.reset();
        }
        SettingsPageTest::TearDown();
    }

    void openShell(ZEFAudioProcessorEditor::Layout layout)
    {
        // No first-run tutorial over the views: it would gate the menus' tabs.
        markFirstRunTutorialsSeen(*processor);
        editor.reset(processor->createEditorIfNeeded());
        shell = dynamic_cast<ZEFAudioProcessorEditor*>(editor.get());
        ASSERT_NE(shell, nullptr);
        window->content().addAndMakeVisible(*shell);
        shell->setUIType(layout, false);
        shell->setSize(layout == ZEFAudioProcessorEditor::landscape ? 710 : 400,
                       layout == ZEFAudioProcessorEditor::landscape ? 400 : 710);
    }

    ZefMobileEditorBase& view()
    {
        auto* shown = dynamic_cast<ZefMobileEditorBase*>(shell->getCurrentView());
        jassert(shown != nullptr);
        return *shown;
    }

    /** Opens the settings of the shown view: its menu, or null. */
    ZefMobileSettingsMenu* openMenu()
    {
        view().showSettings(true);
        return shownMenu();
    }

    ZefMobileSettingsMenu* shownMenu()
    {
        for (auto* child : view().getChildren())
            if (auto* menu = dynamic_cast<ZefMobileSettingsMenu*>(child))
                return menu;
        return nullptr;
    }

    /** Starts a tutorial over the shown view whose steps take the events
        one by one, in this order; any other navigation event jumps to the
        step "wrong". Step i waits for the event i (ids "s0", "s1", ...). */
    bool startRecordingTutorial(const juce::StringArray& expected, const juce::String& audioPlaceBefore = {})
    {
        juce::StringArray known;
        for (auto* place : {"settings", "midi", "audio", "tuning", "ui", "reset", "cloud", "misc", "test"})
            for (auto* suffix : {".opened", ".closed"})
                known.add(juce::String(place) + suffix);
        const juce::String layout = view().getLayoutName();
        // The card sits in a corner where no control of the menu or the
        // audio panel is clicked.
        const juce::String corner = layout == "landscape" ? "\"x\": 540, \"y\": 290" : "\"x\": 290, \"y\": 540";
        const juce::String card = "\"" + layout + "\": {\"card\": {" + corner + ", \"w\": 20, \"h\": 20}}";
        juce::StringArray steps;
        for (int i = 0; i < expected.size(); ++i)
        {
            juce::StringArray jumps;
            for (const auto& event : known)
                if (event != expected[i])
                    jumps.add("\"" + event + "\": \"wrong\"");
            const juce::String place =
                expected[i] == audioPlaceBefore ? juce::String(", \"place\": \"audio\"") : juce::String();
            steps.add("{\"id\": \"s" + juce::String(i) + "\", \"advance\": \"events\", " + card + place +
                      ", \"events\": [\"" + expected[i] + "\"], \"onEvent\": {" + jumps.joinIntoString(", ") + "}}");
        }
        steps.add("{\"id\": \"s" + juce::String(expected.size()) + "\", \"advance\": \"events\", " + card +
                  ", \"events\": [\"never\"]}");
        steps.add("{\"id\": \"wrong\", \"advance\": \"events\", " + card + ", \"events\": [\"never\"]}");
        const juce::String json = "{\"id\": \"record\", \"layouts\": [\"" + layout + "\"], \"steps\": [" +
                                  steps.joinIntoString(", ") + "]}";
        juce::String error;
        auto script = parseTutorialScript(json, error);
        if (script.id.isEmpty())
            return false;
        auto& player = TutorialAccess::of(view());
        player = std::make_unique<Q7TutorialPlayer>();
        return player->start(view(), std::move(script), {});
    }

    /** The id of the tutorial's current step. */
    juce::String tutorialStep()
    {
        auto& player = TutorialAccess::of(view());
        const auto* step = player != nullptr ? player->getCurrentStep() : nullptr;
        return step != nullptr ? step->id : juce::String("(none)");
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    ZEFAudioProcessorEditor* shell = nullptr;
};
} // namespace vlm::test
