#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps the keyboard focus on a component that plays keys of its own (the
    front panel), so that its keys work without a click first whenever it
    shows in the active window.

    The component takes the focus when it comes to show, when its window
    becomes active, and whenever the focus falls back to nobody or to one
    of the component's parents (its window takes the focus itself when it
    becomes active; a view or page that held the focus went). It never takes
    it from a component that holds it (a page or alert over it, a control
    the player clicked), never while a modal component blocks it, and never
    from another window: the window that the keyboard types into stays the
    one the player chose. Each check runs on a later pass of the message
    loop, so whatever shows at the same time (an alert over the component)
    has taken the focus first.

    Watches the component's parents and the desktop's focus until it is
    deleted; the component must outlive it. Message thread only. */
class KeyboardFocusKeeper : private juce::ComponentMovementWatcher,
                            private juce::FocusChangeListener,
                            private juce::AsyncUpdater
{
public:
    explicit KeyboardFocusKeeper(juce::Component& component);
    ~KeyboardFocusKeeper() override;

    KeyboardFocusKeeper(const KeyboardFocusKeeper&) = delete;
    KeyboardFocusKeeper& operator=(const KeyboardFocusKeeper&) = delete;

private:
    /** Whether the keyboard types into the component's window now: its
        window holds the windowing system's input focus. */
    static bool isInActiveWindow(const juce::Component& component);
    /** Gives the component the focus if it shows, wants it, and nothing
        else in the active window holds it. */
    void takeFocusIfFree();

    void componentMovedOrResized(bool, bool) override {}
    void componentPeerChanged() override { triggerAsyncUpdate(); }
    void componentVisibilityChanged() override { triggerAsyncUpdate(); }
    void globalFocusChanged(juce::Component*) override { triggerAsyncUpdate(); }
    void handleAsyncUpdate() override { takeFocusIfFree(); }

    juce::Component& keeper;
};
