#pragma once

#include <cstdint>
#include <vector>

namespace vlm::test
{
/** Drives windows on the (virtual) display from a connection of its own,
    as a user would: finds a process's window, clicks into it through the
    XTEST extension, asks it to close as a window manager does, sends it an
    expose as the server does, and reads its pixels. The window may be
    another process's or the framework's own in this process. Kept free of
    X11's headers, whose macros clash with JUCE. */
class XWindowDriver
{
public:
    using WindowId = unsigned long;

    XWindowDriver();
    ~XWindowDriver();
    XWindowDriver(const XWindowDriver&) = delete;
    XWindowDriver& operator=(const XWindowDriver&) = delete;

    bool isConnected() const noexcept { return display != nullptr; }

    /** The viewable top-level window of a process, 0 when it has none. */
    WindowId findWindow(int pid);
    /** How many viewable top-level windows a process has. */
    int countWindows(int pid);

    struct Size
    {
        int width = 0, height = 0;
    };
    Size sizeOf(WindowId window);

    /** The top left corner of a window's own area on the screen (inside
        the frame a window manager may have put around it). */
    struct Place
    {
        int x = 0, y = 0;
    };
    Place placeOf(WindowId window);
    /** The top left corner of the frame around a window, or of the window
        itself when it has none. */
    Place framePlaceOf(WindowId window);

    /** Whether a window manager runs on the display. */
    bool windowManagerRuns();

    /** A press and release of the first button at a point of the window. */
    void click(WindowId window, int x, int y);

    /** A press of the first button at a point of the window, held until
        release(). */
    void press(WindowId window, int x, int y);
    void release();

    /** From now on, records the windows that an application asks the window
        manager to activate (bring to the front and focus): what a toolkit
        sends the root window, which a bare virtual display would ignore. */
    void watchActivationRequests();
    /** Whether such a request for the window came since watching began. */
    bool activationRequested(WindowId window);

    /** Makes the window the one the keyboard types into, as a window
        manager does when it activates a window. */
    void activate(WindowId window);
    /** Whether the keyboard types into the window now. */
    bool hasFocus(WindowId window);
    /** A press (down) or release of the key of an X key symbol (XK_2, ...),
        typed into the window that has the input focus. */
    void key(unsigned long keySymbol, bool down);

    /** What a window manager sends when the user closes the window. */
    void requestClose(WindowId window);
    /** What the server sends when the whole window needs drawing again (as
        when it is uncovered). */
    void expose(WindowId window);
    /** Asks the running window manager to close the window, as a click on
        the close button of its frame does. */
    void askWindowManagerToClose(WindowId window);
    /** Moves a window as a user drags it: through the window manager, which
        then moves the frame's top left corner there, or without one, the
        window itself. */
    void move(WindowId window, int x, int y);

    /** The colour of one pixel of the window as 0xRRGGBB. */
    std::uint32_t pixel(WindowId window, int x, int y);
    /** The colours of an area of the window, row by row; empty when it
        cannot be read. */
    std::vector<std::uint32_t> pixels(WindowId window, int x, int y, int width, int height);

private:
    std::vector<WindowId> windowsOf(int pid);
    /** Sends the root window's listener (the window manager) a message
        about a window. */
    void sendToWindowManager(WindowId window, const char* message, const std::vector<long>& data);
    void moveTo(WindowId window, int x, int y);

    void* display = nullptr;
    std::vector<WindowId> activated;
};
} // namespace vlm::test
