/*
 * Presses keys and moves the input focus through the X server, over a connection opened at first
 * use and kept for the rest of the process. XSync makes a call return only after the server has
 * processed its requests, though the receiving program may not have read the event yet.
 */
#include "tests/support/gui/XKeyEvents.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdint>

namespace toolkittest
{
namespace
{
// A connection of its own, so the framework's stays untouched.
Display* testDisplay()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}
} // namespace

bool sendXKey(unsigned long keySymbol, bool down)
{
    auto* display = testDisplay();
    if (display == nullptr)
        return false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
        return false;
    const KeyCode code = XKeysymToKeycode(display, (KeySym)keySymbol);
    // Code 0 means that no key of the current keyboard mapping produces the symbol.
    if (code == 0)
        return false;
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    XSync(display, False);
    return true;
}

bool activateXWindow(void* nativeWindowHandle)
{
    auto* display = testDisplay();
    if (display == nullptr || nativeWindowHandle == nullptr)
        return false;
    const auto window = (Window)(std::uintptr_t)nativeWindowHandle;
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    return true;
}
} // namespace toolkittest
