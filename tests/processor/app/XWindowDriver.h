#pragma once

#include <cstdint>

namespace vlm::test
{
/** Drives another process's windows on the (virtual) display as a user
    would: finds a process's window, clicks into it through the XTEST
    extension, asks it to close as a window manager does, and reads its
    pixels. Kept free of X11's headers, whose macros clash with JUCE. */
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

    struct Size
    {
        int width = 0, height = 0;
    };
    Size sizeOf(WindowId window);

    /** A press and release of the first button at a point of the window. */
    void click(WindowId window, int x, int y);

    /** What a window manager sends when the user closes the window. */
    void requestClose(WindowId window);

    /** The colour of one pixel of the window as 0xRRGGBB. */
    std::uint32_t pixel(WindowId window, int x, int y);

private:
    void* display = nullptr;
};
} // namespace vlm::test
