#pragma once

#include "tests/support/gui/ToolkitTestSupport.h"
#include "ui/toolkit/tutorial/Q7TutorialPlayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A small editing view for the tutorial tests: it keeps a "program" number
    the way the processor keeps the edit buffer, counts what the player asks
    of it, owns its player like the real views and has one button of its own
    to show where clicks land. */
class TestTutorialHost : public juce::Component, public Q7TutorialHost
{
public:
    TestTutorialHost(const juce::String& layoutToReport = "desktop") : layout(layoutToReport)
    {
        const auto design = getDesignBounds(layout);
        setSize(design.getWidth(), design.getHeight());
        setOpaque(true);
        viewButton.onClick = [this] { ++viewButtonClicks; };
        addAndMakeVisible(viewButton);
        viewButton.setBounds(getWidth() - 60, getHeight() - 40, 50, 30);
    }

    ~TestTutorialHost() override
    {
        // Like the real views: the player goes first, while the view is whole.
        player.reset();
    }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkslategrey); }

    /** Parses and starts a script; the player stays owned by the host. */
    bool startScript(const juce::String& json)
    {
        juce::String error;
        auto script = parseTutorialScript(json, error);
        player = std::make_unique<Q7TutorialPlayer>();
        const bool started = player->start(*this, std::move(script),
                                           [this]
                                           {
                                               ++completions;
                                               if (completionsSeen != nullptr)
                                                   ++*completionsSeen;
                                               overlayGoneAtCompletion = startedOverlay == nullptr;
                                           });
        startedOverlay = player->getOverlay();
        return started;
    }

    int numOverlayChildren() const
    {
        int n = 0;
        for (auto* child : getChildren())
            n += dynamic_cast<Q7TutorialOverlay*>(child) != nullptr ? 1 : 0;
        return n;
    }

    // Q7TutorialHost
    juce::Component& getHostComponent() override { return *this; }
    juce::String getLayoutName() override { return layout; }

    juce::Rectangle<int> getDesignBounds(const juce::String& layoutName) override
    {
        if (layoutName == "portrait")
            return {0, 0, 320, 568};
        if (layoutName == "landscape")
            return {0, 0, 568, 320};
        return {0, 0, 1024, 768};
    }

    juce::String getLanguage() override { return language; }
    bool isStandalone() override { return standalone; }

    void loadTutorialProgram(int factoryIndex, const juce::MemoryBlock& dump) override
    {
        ++programLoads;
        loadedFactoryIndex = factoryIndex;
        loadedDump = juce::MemoryBlock(dump); // JUCE's copy assignment memcpys from null when empty
        if (tutorialProgramLoaded)
            return;

        savedProgram = program;
        tutorialProgramLoaded = true;
        if (dump.getSize() >= 135)
            program = 1000 + (int)(unsigned char)dump[0];
        else if (factoryIndex >= 0 && factoryIndex <= 30)
            program = 2000 + factoryIndex;
    }

    void restoreProgramAfterTutorial() override
    {
        ++programRestores;
        if (!tutorialProgramLoaded)
            return;
        program = savedProgram;
        tutorialProgramLoaded = false;
        if (restoresSeen != nullptr)
            ++*restoresSeen;
    }

    bool isTutorialProgramLoaded() override { return tutorialProgramLoaded; }
    juce::String getCurrentPlace() override { return "main"; }
    void showPage(const juce::String& page) override { pagesShown.add(page); }
    void openPlace(const juce::String&) override {}

    juce::Rectangle<int> getHighlightAreaForStep(const juce::String& stepId) override
    {
        return stepId == areaStepId ? hostHighlight : juce::Rectangle<int>();
    }

    juce::Rectangle<int> getCardAreaForStep(const juce::String& stepId) override
    {
        return stepId == areaStepId ? hostCard : juce::Rectangle<int>();
    }

    void tutorialStepChanged() override { ++stepChanges; }

    juce::String layout;
    juce::String language = "en";
    bool standalone = true;

    int program = 7;
    int savedProgram = -1;
    bool tutorialProgramLoaded = false;
    int programLoads = 0;
    int programRestores = 0;
    int loadedFactoryIndex = -99;
    juce::MemoryBlock loadedDump;

    juce::StringArray pagesShown;
    int stepChanges = 0;

    juce::String areaStepId;
    juce::Rectangle<int> hostHighlight;
    juce::Rectangle<int> hostCard;

    std::unique_ptr<Q7TutorialPlayer> player;
    juce::Component::SafePointer<Q7TutorialOverlay> startedOverlay;
    int completions = 0;

    // Counters that outlive the host, for tests that destroy it.
    int* completionsSeen = nullptr;
    int* restoresSeen = nullptr;
    bool overlayGoneAtCompletion = false;

    juce::TextButton viewButton{"View"};
    int viewButtonClicks = 0;
};
