/*
 * Finds, inspects and operates X windows, other processes' included, over one connection opened by
 * the constructor and closed by the destructor. Windows are found by walking the tree below the
 * root and comparing process ids; pointer and key input goes through XTEST, while closing and
 * redrawing are asked for with sent events. Calls that change something end in XSync, so the
 * server has processed them on return, but the application or window manager may still have to
 * react. Opening the connection can fail, so isConnected must be true before windows are searched
 * or driven.
 */
#include "tests/support/gui/XWindowDriver.h"

#include <X11/extensions/XTest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vlm::test
{
namespace
{
Display* asDisplay(void* display)
{
    return static_cast<Display*>(display);
}

/** A window of the other process may vanish between two requests. */
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// Returns -1, which matches no real process, when the property is missing or has another type or
// size. The atom is only looked up, not created: if nobody has made it, no window can carry the
// property.
long windowPid(Display* display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return -1;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &remaining, &data) == Success &&
        data != nullptr)
    {
        // Xlib delivers format 32 data as an array of long, even where long has 64 bits, so the
        // value must be read through a long pointer.
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = *reinterpret_cast<long*>(data);
        XFree(data);
    }
    return pid;
}

/** The viewable windows of a process at or below a window: a window
    manager puts each top-level window into a frame of its own. */
void collectWindowsOf(Display* display, Window window, long pid, int depth, std::vector<Window>& found)
{
    // A window below an unmapped ancestor is not viewable either, so the whole branch can be
    // skipped.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return;
    // A match ends the descent, so windows nested inside a found one are not counted as further
    // top-level windows.
    if (windowPid(display, window) == pid)
    {
        found.push_back(window);
        return;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // The depth limits the levels still to be searched: started with 2 on a child of the root, the
    // walk tests that window, its children and its grandchildren.
    if (depth == 0 || XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i)
        collectWindowsOf(display, children[i], pid, depth - 1, found);
    if (children != nullptr)
        XFree(children);
}
} // namespace

XWindowDriver::XWindowDriver() : display(XOpenDisplay(nullptr))
{
    // Xlib's error handler is one per process, so this also covers other connections in the same
    // process, and it stays installed after the driver is gone.
    XSetErrorHandler(ignoreErrors);
    if (display == nullptr)
        return;
    // A window manager makes these atoms before any application starts; a
    // bare virtual display has none, and the framework looks them up only
    // when it starts, so without them it would not know a close request.
    XInternAtom(asDisplay(display), "WM_PROTOCOLS", False);
    XInternAtom(asDisplay(display), "WM_DELETE_WINDOW", False);
    XSync(asDisplay(display), False);
}

XWindowDriver::~XWindowDriver()
{
    if (display != nullptr)
        XCloseDisplay(asDisplay(display));
}

std::vector<XWindowDriver::WindowId> XWindowDriver::windowsOf(int pid)
{
    auto* d = asDisplay(display);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> found;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0)
        return {};
    // A frame holds the window at most two levels down.
    for (unsigned int i = 0; i < count; ++i)
        collectWindowsOf(d, children[i], pid, 2, found);
    if (children != nullptr)
        XFree(children);
    return {found.begin(), found.end()};
}

XWindowDriver::WindowId XWindowDriver::findWindow(int pid)
{
    const auto windows = windowsOf(pid);
    // XQueryTree lists siblings from the bottom of the stack upwards, so of several top-level
    // windows the lowest one is returned.
    return windows.empty() ? 0 : windows.front();
}

int XWindowDriver::countWindows(int pid)
{
    return static_cast<int>(windowsOf(pid).size());
}

XWindowDriver::Size XWindowDriver::sizeOf(WindowId window)
{
    XWindowAttributes attributes{};
    // A window that has vanished gives a size of 0 by 0.
    if (XGetWindowAttributes(asDisplay(display), window, &attributes) == 0)
        return {};
    return {attributes.width, attributes.height};
}

XWindowDriver::Place XWindowDriver::placeOf(WindowId window)
{
    auto* d = asDisplay(display);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return {x, y};
}

XWindowDriver::Place XWindowDriver::framePlaceOf(WindowId window)
{
    // The frame is the window's ancestor right below the root.
    auto* d = asDisplay(display);
    // With root, frame, wrapper and window nested in that order, top climbs from window to wrapper
    // to frame and stops there, because the frame's parent is the root. Without a frame the first
    // round already ends with the window itself.
    for (Window top = window;;)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(d, top, &root, &parent, &children, &count) == 0)
            return placeOf(window);
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == 0)
            return placeOf(top);
        top = parent;
    }
}

bool XWindowDriver::windowManagerRuns()
{
    auto* d = asDisplay(display);
    // A window manager that follows the EWMH standard sets this property on the root window. If
    // the atom does not exist, the property cannot either.
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &remaining, &data) == Success &&
                       data != nullptr && count == 1;
    if (data != nullptr)
        XFree(data);
    return found;
}

void XWindowDriver::moveTo(WindowId window, int x, int y)
{
    auto* d = asDisplay(display);
    int rootX = 0, rootY = 0;
    Window child = 0;
    // XTEST takes screen positions: point (10, 5) of a window whose corner is at (100, 200)
    // becomes (110, 205). The screen number -1 below means the screen the pointer is on.
    XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(d, -1, rootX, rootY, CurrentTime);
    XSync(d, False);
}

void XWindowDriver::click(WindowId window, int x, int y)
{
    press(window, x, y);
    release();
}

void XWindowDriver::press(WindowId window, int x, int y)
{
    moveTo(window, x, y);
    XTestFakeButtonEvent(asDisplay(display), 1, True, CurrentTime);
    XSync(asDisplay(display), False);
}

void XWindowDriver::release()
{
    // Takes no position: the button is released wherever the pointer is by then.
    XTestFakeButtonEvent(asDisplay(display), 1, False, CurrentTime);
    XSync(asDisplay(display), False);
}

void XWindowDriver::watchActivationRequests()
{
    // Requests to the window manager go to the root window for whoever
    // listens to its structure changes; any number of clients may.
    auto* d = asDisplay(display);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    // The selection must be in force at the server before the caller triggers a request, or an
    // early one would be missed.
    XSync(d, False);
    activated.clear();
}

bool XWindowDriver::activationRequested(WindowId window)
{
    auto* d = asDisplay(display);
    const Atom activeWindow = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    // Reads only what has arrived and does not wait, so a caller expecting a request has to ask
    // repeatedly. Requests for other windows are kept too, so asking about one window does not
    // lose another's, and a recorded request keeps answering true until watching is started anew.
    while (XPending(d) > 0)
    {
        XEvent event{};
        XNextEvent(d, &event);
        if (event.type == ClientMessage && event.xclient.message_type == activeWindow)
            activated.push_back(event.xclient.window);
    }
    for (const auto requested : activated)
        if (requested == window)
            return true;
    return false;
}

void XWindowDriver::activate(WindowId window)
{
    auto* d = asDisplay(display);
    XRaiseWindow(d, window);
    // The server refuses the focus to a window that is not viewable, and the installed handler
    // drops that error; hasFocus tells whether it worked.
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XSync(d, False);
}

bool XWindowDriver::hasFocus(WindowId window)
{
    Window focused = 0;
    int revertTo = 0;
    XGetInputFocus(asDisplay(display), &focused, &revertTo);
    // The match is exact: focus on a child of the window counts as false.
    return focused == window;
}

void XWindowDriver::key(unsigned long keySymbol, bool down)
{
    auto* d = asDisplay(display);
    // A key code says nothing about Shift: on a usual layout XK_A and XK_a press the same key, so
    // a capital needs XK_Shift_L held as well.
    const KeyCode code = XKeysymToKeycode(d, static_cast<KeySym>(keySymbol));
    if (code == 0)
        return;
    XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
    XSync(d, False);
}

void XWindowDriver::requestClose(WindowId window)
{
    auto* d = asDisplay(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window, which decides itself whether to close.
    XSendEvent(d, window, False, NoEventMask, &event);
    XSync(d, False);
}

void XWindowDriver::expose(WindowId window)
{
    auto* d = asDisplay(display);
    const auto size = sizeOf(window);
    // Position and count stay 0 from the initializer, so the event covers the window from its top
    // left corner and announces no further expose to follow.
    XEvent event{};
    event.xexpose.type = Expose;
    event.xexpose.window = window;
    event.xexpose.width = size.width;
    event.xexpose.height = size.height;
    XSendEvent(d, window, False, ExposureMask, &event);
    XSync(d, False);
}

void XWindowDriver::sendToWindowManager(WindowId window, const char* message, const std::vector<long>& data)
{
    auto* d = asDisplay(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, message, False);
    event.xclient.format = 32;
    // A format 32 message has room for five values; further ones are dropped and unset ones stay
    // 0.
    for (size_t i = 0; i < data.size() && i < 5; ++i)
        event.xclient.data.l[i] = data[i];
    // These masks make the server deliver the event to clients that selected either on the root,
    // thus the window manager, and this driver too once it watches activation requests.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(d, False);
}

void XWindowDriver::askWindowManagerToClose(WindowId window)
{
    // A pager's request (source 2), at the current time.
    sendToWindowManager(window, "_NET_CLOSE_WINDOW", {CurrentTime, 2});
}

void XWindowDriver::move(WindowId window, int x, int y)
{
    // The direct move is done at the server on return, while a window manager handles its message
    // later, so the new place may take a moment to show.
    if (!windowManagerRuns())
    {
        XMoveWindow(asDisplay(display), window, x, y);
        XSync(asDisplay(display), False);
        return;
    }
    // North-west gravity, x and y given, from a pager.
    constexpr long northWest = 1, xAndY = (1 << 8) | (1 << 9), fromPager = 2 << 12;
    // The flags add up to 1 + 256 + 512 + 8192 = 8961. The width and height bits are not among
    // them, so the last two zeros do not resize the window.
    sendToWindowManager(window, "_NET_MOVERESIZE_WINDOW", {northWest | xAndY | fromPager, x, y, 0, 0});
}

std::uint32_t XWindowDriver::pixel(WindowId window, int x, int y)
{
    auto* image = XGetImage(asDisplay(display), window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    // Keeps the low 24 bits, as the bits above them in a 32-bit pixel are not part of the colour.
    const auto value = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xffffffu;
    XDestroyImage(image);
    return value;
}

std::vector<std::uint32_t> XWindowDriver::pixels(WindowId window, int x, int y, int width, int height)
{
    std::vector<std::uint32_t> colours;
    auto* image = XGetImage(asDisplay(display), window, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // XGetImage fails as a whole when the area reaches outside the window, so the result is empty
    // rather than partly filled.
    if (image == nullptr)
        return colours;
    // The pixel at (column, row) ends up at index row * width + column: with width 4, column 1 of
    // row 2 is entry 9.
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            colours.push_back(static_cast<std::uint32_t>(XGetPixel(image, column, row)) & 0xffffffu);
    XDestroyImage(image);
    return colours;
}
} // namespace vlm::test
