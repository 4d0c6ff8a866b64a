#include "ui/toolkit/KeyboardFocusKeeper.h"

KeyboardFocusKeeper::KeyboardFocusKeeper(juce::Component& component)
    : juce::ComponentMovementWatcher(&component), keeper(component)
{
    juce::Desktop::getInstance().addFocusChangeListener(this);
    // Made for a component that already shows: no change will tell.
    triggerAsyncUpdate();
}

KeyboardFocusKeeper::~KeyboardFocusKeeper()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    cancelPendingUpdate();
}

bool KeyboardFocusKeeper::isInActiveWindow(const juce::Component& component)
{
    // The window's own flag, not the process's: the application's other
    // windows (the audio settings) may be the active one.
    auto* peer = component.getPeer();
    return peer != nullptr && peer->isFocused();
}

void KeyboardFocusKeeper::takeFocusIfFree()
{
    if (!keeper.isShowing() || !keeper.isEnabled() || !keeper.getWantsKeyboardFocus() ||
        keeper.hasKeyboardFocus(false))
        return;
    // Held by a component of its own (a page, an alert, a clicked control):
    // it keeps it. Held by the window or a parent, nothing takes the keys.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr && !focused->isParentOf(&keeper))
        return;
    if (keeper.isCurrentlyBlockedByAnotherModalComponent())
        return;
    if (!isInActiveWindow(keeper))
    {
        // The framework can miss that its window lost the focus (an X event
        // read during a round trip is handled after the focus has moved on)
        // and go on thinking a parent here holds it; the window's next
        // activation then changes nothing it would tell anyone. Nothing holds
        // the focus in a window the keyboard does not type into.
        if (focused != nullptr)
            focused->giveAwayKeyboardFocus();
        return;
    }
    keeper.grabKeyboardFocus();
}
