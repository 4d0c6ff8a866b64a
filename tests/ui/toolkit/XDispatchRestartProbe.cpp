// Runs the framework twice in one process, as a host does that removes its
// last instance of the plug-in and later makes a new one (the plug-in's
// library stays loaded): the first run shuts down with a dispatch of queued
// X events posted and not yet run, and the second must still answer a close
// request left in Xlib's queue. Exits 0 when it does. Run by the
// dispatcher's tests.

#include "tests/support/gui/ToolkitTestSupport.h"
#include "tests/support/gui/XWindowDriver.h"
#include "tests/ui/toolkit/IdleTestWindow.h"

#include <cstdio>

namespace
{
/** A close request that Xlib reads on a round trip of the framework's
    connection: it waits in Xlib's queue with the socket empty. */
bool queueCloseRequest(vlm::test::XWindowDriver& driver, toolkittest::IdleWindow& window)
{
    driver.requestClose(window.nativeWindow());
    (void)juce::Desktop::getMousePosition();
    return QueuedXEventDispatcher::countQueuedEvents() > 0;
}

/** One run of the framework with a window; false when the set-up failed. */
bool runWithWindow(vlm::test::XWindowDriver& driver, const std::function<bool(toolkittest::IdleWindow&)>& body)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    toolkittest::tolerateXErrors();
    toolkittest::IdleWindow window;
    // Two paints: the framework's own first one, and the answer to the
    // expose the server sends when the window is mapped. Until then, events
    // of the window's start still come in and would wake the loop.
    if (!toolkittest::pumpUntil([&] { return window.content.paints >= 2; }))
        return false;
    // A close request on the ordinary path first: whatever the window's start
    // left on the connection is dispatched, so that nothing but the
    // dispatcher answers the next one.
    driver.requestClose(window.nativeWindow());
    if (!toolkittest::pumpUntil([&] { return window.closeRequests == 1; }))
        return false;
    return body(window);
}
} // namespace

int main()
{
    // Made first: it also makes the close request's atoms, which the
    // framework looks up only when its connection opens.
    vlm::test::XWindowDriver driver;
    if (!driver.isConnected())
    {
        std::fputs("no display\n", stderr);
        return 2;
    }

    const bool firstRun = runWithWindow(driver,
                                        [&](toolkittest::IdleWindow& window)
                                        {
                                            if (!queueCloseRequest(driver, window))
                                                return false;
                                            // A refresh, and then the shutdown before the
                                            // loop gets to the posted dispatch.
                                            QueuedXEventDispatcher::postDispatchIfEventsWait();
                                            return true;
                                        });
    if (!firstRun)
    {
        std::fputs("the first run could not queue a close request\n", stderr);
        return 2;
    }

    const bool answered = runWithWindow(driver,
                                        [&](toolkittest::IdleWindow& window)
                                        {
                                            return queueCloseRequest(driver, window)
                                                   && toolkittest::pumpUntil([&] { return window.closeRequests == 2; });
                                        });
    std::puts(answered ? "answered after the restart" : "the close request waits after the restart");
    return answered ? 0 : 1;
}
