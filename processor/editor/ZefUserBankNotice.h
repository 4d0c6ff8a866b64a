#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZEFAudioProcessor;

namespace q7juce
{
class Q7AlertComponent;
}

/** Tells the player, once, what the processor found when it loaded the user
    bank: a bank file that could not be read, where it was kept and which
    programs play instead. Message thread. */
class ZefUserBankNotice
{
public:
    /** Takes the processor's pending notice and shows it as an in-window
        alert over the editor, in front of every view the editor shows
        later. Returns the alert, or null when there was nothing to tell. */
    static q7juce::Q7AlertComponent* showPendingOver(ZEFAudioProcessor& processor, juce::Component& editor);
};
