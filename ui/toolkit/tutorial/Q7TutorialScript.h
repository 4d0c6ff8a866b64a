#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <map>

/** Placement of one step in one layout, in that layout's design coordinates.
    A rectangle whose width or height is 0 or less means "none". */
struct Q7TutorialLayoutInfo
{
    juce::Rectangle<int> highlight;
    juce::Rectangle<int> card;
    juce::String page; // section page to show; empty for none
};

/** One step of a tutorial script. */
struct Q7TutorialStep
{
    juce::String id;                              // jump target and host-area key
    juce::String when;                            // "standalone": only in the standalone app
    juce::String advance = "next";                // "events": no Next button
    juce::String place = "main";                  // where the user may go meanwhile
    juce::StringArray events;                     // events that end the step, in order
    std::map<juce::String, juce::String> onEvent; // event -> id of the step to jump to
    juce::String textEn;
    juce::String textJa;
    std::map<juce::String, Q7TutorialLayoutInfo> layoutInfo; // by layout name
};

/** A parsed tutorial script. A script whose id is not empty was read
    completely and without error; every failure leaves the id empty. */
struct Q7TutorialScript
{
    juce::String id;
    juce::String titleEn;
    juce::String titleJa;
    juce::StringArray layouts{"desktop", "portrait", "landscape"};
    int factoryIndex = -1;
    juce::MemoryBlock programDump; // a program record, when the script carries one
    std::vector<Q7TutorialStep> steps;
    juce::var root; // the whole parsed document, kept for keys this reader ignores
};

/** Reads a tutorial script from its JSON text. error is emptied on entry and
    holds one message after a failure; the result's id is then empty. Touches
    no files. */
Q7TutorialScript parseTutorialScript(const juce::String& text, juce::String& error);
