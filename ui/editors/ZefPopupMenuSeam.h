#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Where the source pickers and the EXT SRC combo show their pop-up menus.
    Normally the framework's asynchronous menu; a test may put a stand-in in
    its place that reads the menu (texts, ids, ticks, enabled items) and
    answers it later through the callback, as a user's choice would.
    Message thread only. */
class ZefPopupMenuSeam
{
public:
    using Callback = std::function<void(int)>;
    using StandIn = std::function<void(const juce::PopupMenu&, const juce::PopupMenu::Options&, Callback)>;

    /** Shows the menu; callback gets the chosen item's id, or 0 when the menu
        was dismissed. */
    static void show(const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, Callback callback);

    /** Replaces the framework's menu until reset with an empty function. */
    static void setStandIn(StandIn standIn);

    /** Closes the menus on screen; each one's callback then gets 0. With a
        stand-in, calls the dismiss stand-in when one is set. */
    static void dismissAll();
    static void setDismissStandIn(std::function<void()> standIn);

    ZefPopupMenuSeam() = delete;
};
