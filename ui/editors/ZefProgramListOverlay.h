#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What an editing view knows of its program list overlay, the list of the
    bank's 128 programs in which the player picks a program or, in write
    mode, the slot to write to.

    The program list classes derive from this in place of juce::Component. A
    view builds its list through ZefMobileEditorBase::createProgramList
    (processor, writeMode), owns it, covers the whole view with it and
    deletes it when it closes (ZefMobileEditorBase::showProgramList). The
    view reads the components below for the tutorial's "preset-list" and
    "close-programs" targets; each may be null. Message thread only. */
class ZefProgramListOverlay : public juce::Component
{
public:
    ZefProgramListOverlay() = default;
    ~ZefProgramListOverlay() override = default;

    /** The list box of the 128 rows, or null. */
    virtual juce::ListBox* getProgramListBox() = 0;

    /** The on-screen keyboard of the list's layout, or null. */
    virtual juce::Component* getKeyboardComponent() = 0;

    /** The button that closes the list, or null. */
    virtual juce::Button* getCloseButton() = 0;

protected:
    /** The list's own close action: the editing view that holds the list
        closes and deletes it (showProgramList(false, false)). Call it last in
        a handler, since the list no longer exists afterwards when it returns
        true; false when the list's parent is no editing view, which leaves it
        to whoever placed the list there. */
    bool closeThroughParentView();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefProgramListOverlay)
};
