#pragma once

/** Real key events for the tests: the framework reads a key's state from
    the X key events its window receives, so these go through the X server
    (its XTEST extension) to whichever window has the input focus. */
namespace toolkittest
{
/** Presses (down) or releases the key of an X key symbol (XK_1, XK_a,
    XK_Up, XK_Shift_L, ...) and waits until the server has sent the event on.
    False when the display or its XTEST extension is missing. */
bool sendXKey(unsigned long keySymbol, bool down);

/** Makes a window the one the keyboard types into, as a window manager does
    when the player activates it (a window's own request may be refused as
    older than the last change of focus), and waits until the server has
    done it. Takes a peer's native handle; false without a display. */
bool activateXWindow(void* nativeWindowHandle);
} // namespace toolkittest
