#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What an editing view offers to the tutorial player. Rectangles with a width
    or height of 0 or less mean "none". All calls come on the message thread. */
class Q7TutorialHost
{
public:
    virtual ~Q7TutorialHost() = default;

    /** The component the overlay covers; host areas are in its coordinates. */
    virtual juce::Component& getHostComponent() = 0;

    /** "desktop", "landscape" or "portrait"; must be one of the script's layouts. */
    virtual juce::String getLayoutName() = 0;

    /** The design size of a layout (x and y are 0). */
    virtual juce::Rectangle<int> getDesignBounds(const juce::String& layoutName) = 0;

    /** A text beginning with "ja" selects the Japanese texts. */
    virtual juce::String getLanguage() = 0;

    /** False drops the steps that exist only in the standalone application. */
    virtual bool isStandalone() = 0;

    /** Keeps the current program and loads the tutorial's: the dump when it
        holds a whole program record, else the built-in program factoryIndex. */
    virtual void loadTutorialProgram(int factoryIndex, const juce::MemoryBlock& programDump) = 0;

    /** Puts the kept program back. */
    virtual void restoreProgramAfterTutorial() = 0;

    /** True while a kept program waits to be restored. */
    virtual bool isTutorialProgramLoaded() = 0;

    /** Where the user is: "main", "settings", "audio", "programList" or "programWrite". */
    virtual juce::String getCurrentPlace() = 0;

    /** Shows a section page by name; unknown names do nothing. */
    virtual void showPage(const juce::String& page) = 0;

    /** Opens a place by name without reporting it as an event. */
    virtual void openPlace(const juce::String& placeName) = 0;

    /** An area that only the host can measure, replacing the script's highlight. */
    virtual juce::Rectangle<int> getHighlightAreaForStep(const juce::String& stepId) = 0;

    /** A card placement that only the host can measure, replacing the script's. */
    virtual juce::Rectangle<int> getCardAreaForStep(const juce::String& stepId) = 0;

    /** Called after every shown step and after the tutorial ends or stops. */
    virtual void tutorialStepChanged() = 0;
};
