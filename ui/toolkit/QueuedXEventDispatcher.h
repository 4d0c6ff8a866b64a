#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps X events from waiting in Xlib's own queue while the message loop
    sleeps, for as long as the component it follows is in a window.

    The framework dispatches X events only in its callback for the X
    connection, and the message loop runs that callback only when the
    connection's socket is readable. Several of the framework's calls read
    the socket elsewhere (the mouse position's XQueryPointer, the check for
    finished paints, XSync, XFlush) and move whatever events have arrived
    into Xlib's queue. Those then wait, with the socket empty, for the next
    X event: for an idle window a close request or an expose could wait for
    the next pointer move.

    On each refresh of the window (the framework's own tick, which every
    window has anyway) this asks Xlib how many events it holds already,
    which reads nothing, and when there are any it posts a run of the
    framework's X callback. Posted, because the events it dispatches may
    close or delete the very window whose refresh is running.

    The queue belongs to the connection, not to a window: one dispatcher in
    any window covers every window of the process (menus, dialogs, the
    framework's own windows) while that window exists. The application's
    editors hold one each, so the standalone window and every host window
    with an editor of ours are covered. Message thread only. */
class QueuedXEventDispatcher
{
public:
    /** Follows the component into whatever window it is in, now or later. */
    explicit QueuedXEventDispatcher(juce::Component& componentToFollow);

    QueuedXEventDispatcher(const QueuedXEventDispatcher&) = delete;
    QueuedXEventDispatcher& operator=(const QueuedXEventDispatcher&) = delete;

    /** How many events wait in Xlib's queue of the framework's connection,
        without reading from it; 0 without a display. */
    static int countQueuedEvents();

    /** What each refresh does: when events wait in Xlib's queue and no
        dispatch is posted yet, posts one. */
    static void postDispatchIfEventsWait();

private:
    static void dispatchQueuedEvents();

    juce::VBlankAttachment refreshes;
};
