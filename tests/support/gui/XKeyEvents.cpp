#include "tests/support/gui/XKeyEvents.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace toolkittest
{
bool sendXKey(unsigned long keySymbol, bool down)
{
    // A connection of its own, so the framework's stays untouched.
    static Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
        return false;
    const KeyCode code = XKeysymToKeycode(display, (KeySym)keySymbol);
    if (code == 0)
        return false;
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    XSync(display, False);
    return true;
}
} // namespace toolkittest
