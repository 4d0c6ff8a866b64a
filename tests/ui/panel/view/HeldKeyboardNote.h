#pragma once

#include "ui/programs/ZefProgramListBase.h"

#include "tests/support/gui/ToolkitTestSupport.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace vlm::test
{
/** Presses the middle key of a program list's keyboard with the mouse and
    keeps it down; returns its note, or -1 when the page has no keyboard. */
inline int holdKeyWithMouse(toolkittest::TestWindow& window, juce::Component& page)
{
    auto* list = dynamic_cast<ZefProgramListBase*>(&page);
    auto* keyboard = list != nullptr ? list->getKeyboardComponent() : nullptr;
    if (keyboard == nullptr)
        return -1;
    const auto centre = keyboard->getLocalBounds().getCentre();
    window.mouseDown(*keyboard, centre);
    return keyboard->getNoteAndVelocityAtPosition(centre.toFloat()).note;
}

/** Where the injected messages leave a note and the breath controller. */
struct KeyboardOutcome
{
    bool played = false;
    bool sounding = false;
    int breath = -1;
};

inline KeyboardOutcome keyboardOutcome(const juce::MidiBuffer& injected, int note)
{
    KeyboardOutcome outcome;
    for (const auto metadata : injected)
    {
        const auto message = metadata.getMessage();
        if (message.isNoteOnOrOff() && message.getNoteNumber() == note)
        {
            outcome.played = true;
            outcome.sounding = message.isNoteOn();
        }
        else if (message.isControllerOfType(2))
        {
            outcome.breath = message.getControllerValue();
        }
    }
    return outcome;
}
} // namespace vlm::test
