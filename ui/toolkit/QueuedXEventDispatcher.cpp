// The framework declares its X window system and Xlib entry points only for
// a file that asks for the X headers; Xlib's macros stay within this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/toolkit/QueuedXEventDispatcher.h"

// The way to run the callback registered for a file descriptor, as the
// framework's VST3 client does for a host's run loop.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace
{
/** Whether a dispatch is posted and has not run yet: several windows'
    refreshes may see the same queued events before it runs.

    It lives as long as one run of the framework: a shutdown drops the posted
    call with the rest of the message queue, and a flag that outlived it
    would keep every later run in the same process (a host that removes its
    last instance and makes a new one, with our library kept loaded) from
    ever dispatching again. */
class PendingDispatch : private juce::DeletedAtShutdown
{
public:
    ~PendingDispatch() override { clearSingletonInstance(); }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(PendingDispatch)

    bool posted = false;
};

JUCE_IMPLEMENT_SINGLETON(PendingDispatch)

::Display* frameworkDisplay()
{
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        return windowSystem->getDisplay();
    return nullptr;
}
} // namespace

QueuedXEventDispatcher::QueuedXEventDispatcher(juce::Component& componentToFollow)
    : refreshes(&componentToFollow, [] { postDispatchIfEventsWait(); })
{
}

int QueuedXEventDispatcher::countQueuedEvents()
{
    auto* display = frameworkDisplay();
    if (display == nullptr)
        return 0;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xEventsQueued(display, QueuedAlready);
}

void QueuedXEventDispatcher::postDispatchIfEventsWait()
{
    auto* pending = PendingDispatch::getInstance();
    if (pending->posted || countQueuedEvents() == 0)
        return;
    pending->posted = juce::MessageManager::callAsync([] { dispatchQueuedEvents(); });
}

void QueuedXEventDispatcher::dispatchQueuedEvents()
{
    if (auto* pending = PendingDispatch::getInstanceWithoutCreating())
        pending->posted = false;
    // The connection may have closed meanwhile, or the events been taken by
    // the framework's callback already.
    auto* display = frameworkDisplay();
    if (display == nullptr || countQueuedEvents() == 0)
        return;
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(
        juce::X11Symbols::getInstance()->xConnectionNumber(display));
}
