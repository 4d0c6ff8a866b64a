#pragma once

/** What only the standalone application can give the instrument: the holder
    that owns its audio device and its settings file lives in the
    application, whose framework header compiles into the application alone.
    The application registers one for its lifetime; under a plug-in host
    there is none. Message thread only. */
class ZefStandaloneHost
{
public:
    virtual ~ZefStandaloneHost() = default;

    /** The audio device's processing load, 0 to 1. */
    virtual double getDeviceCpuUsage() = 0;

    /** Writes the instrument's state into the holder's settings ("filterState")
        and saves the settings file at once. */
    virtual void saveStateNow() = 0;
};
