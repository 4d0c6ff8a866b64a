#pragma once

/** How views and the processor learn of engine changes. Every operation has
    an empty body, so an observer overrides only what it needs. Calls arrive
    on the message thread: directly from the manager's setters, or from the
    change pump for changes made on other threads. A listener may add or
    remove listeners, itself included, from inside a call. */
class ZefManagerListener
{
public:
    virtual ~ZefManagerListener() = default;

    /** A program parameter at this flat index changed (change pump only). */
    virtual void parameterChanged(int /*index*/) {}
    /** Program parameter selected for the data-entry control, -1 for none. */
    virtual void selectedParameterChanged(int /*index*/) {}
    /** The current program was (re)loaded into the edit buffer. */
    virtual void programChanged() {}
    virtual void programNameChanged() {}
    /** A stored program slot changed. */
    virtual void programSlotChanged(int /*program*/) {}
    /** The edit buffer was stored into a slot. */
    virtual void programStored(int /*program*/) {}
    virtual void globalParameterChanged(int /*index*/, float /*value*/) {}
    /** Global selected for the data-entry control, -1 for none. */
    virtual void selectedGlobalParameterChanged(int /*index*/) {}
    virtual void remoteDeviceConnectionFailed() {}
    virtual void remoteDeviceConnected() {}
    virtual void remoteDeviceDisconnected() {}
    virtual void midiDevicesChanged() {}
    /** End of one change-pump pass. */
    virtual void changeBatchFinished() {}
};
