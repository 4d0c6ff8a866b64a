// The framework's X11 headers: its connection to the display, so that the
// request reaches the window manager after the window's own requests.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "processor/app/WindowManagerRequests.h"

namespace vlm
{
namespace
{
// Reads the atom list that a window manager publishes on the root window. A missing, empty or
// oddly typed property counts as no support.
bool windowManagerSupports(::Display* display, ::Window root, Atom wanted)
{
    auto* x11 = juce::X11Symbols::getInstance();
    // True asks only for an existing atom: None means that no client has ever named this property,
    // so there is nothing to read.
    const Atom supported = x11->xInternAtom(display, "_NET_SUPPORTED", True);
    if (supported == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // The length counts 32-bit units, so at most the first 4096 atoms are seen.
    if (x11->xGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count,
                                &remaining, &data) == Success &&
        data != nullptr)
    {
        // Format 32 properties arrive as longs.
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        if (type == XA_ATOM && format == 32)
            for (unsigned long i = 0; i < count && !found; ++i)
                found = atoms[i] == wanted;
        // Xlib allocated the buffer, so it is freed whatever its type was.
        x11->xFree(data);
    }
    return found;
}
} // namespace

bool askWindowManagerToPlaceFrame(juce::ComponentPeer& peer, juce::Point<int> topLeft)
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return false;

    // Held until the return, so that no other thread's Xlib calls come between these.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x11 = juce::X11Symbols::getInstance();
    const auto root = x11->xRootWindow(display, x11->xDefaultScreen(display));
    const Atom moveResize = x11->xInternAtom(display, "_NET_MOVERESIZE_WINDOW", True);
    if (moveResize == None || !windowManagerSupports(display, root, moveResize))
        return false;

    // The frame's top left corner (north-west gravity), x and y given, asked
    // by the application itself.
    constexpr long northWest = 1, xAndY = (1 << 8) | (1 << 9), fromApplication = 1 << 12;
    // X11 counts physical pixels: at scale 2 on a display at the origin, (100, 50) becomes (200,
    // 100).
    const auto physical = juce::Desktop::getInstance().getDisplays().logicalToPhysical(topLeft);
    XClientMessageEvent message{};
    message.type = ClientMessage;
    message.display = display;
    message.window = reinterpret_cast<::Window>(peer.getNativeHandle());
    message.message_type = moveResize;
    message.format = 32;
    // 1 | 0x300 | 0x1000 gives 0x1301. The width and height bits stay clear, so the zeros in l[3]
    // and l[4] resize nothing.
    message.data.l[0] = northWest | xAndY | fromApplication;
    message.data.l[1] = physical.x;
    message.data.l[2] = physical.y;
    XEvent event{};
    event.xclient = message;
    // Goes to the root window, where the window manager listens with these masks; the message
    // itself names the window to move. The result is not checked, so true means asked, not moved.
    x11->xSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Xlib buffers requests; without the flush this one could wait for later traffic.
    x11->xFlush(display);
    return true;
}
} // namespace vlm
