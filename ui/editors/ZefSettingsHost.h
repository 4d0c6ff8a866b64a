#pragma once

#include <juce_core/juce_core.h>

/** What a settings page asks of the editing view it is shown in: the
    tutorial's consent and events, and closing the settings. The view that
    owns a settings page implements it; a page outside any such view (the
    play view's overlay, the front panel's) does without it.
    Message thread only. */
class ZefSettingsHost
{
public:
    virtual ~ZefSettingsHost() = default;

    /** True when no tutorial step runs, or when the running step waits for
        this event (or its place followed by ".opened"). */
    virtual bool isTutorialActionAllowed(const juce::String& event) = 0;

    /** Hands an event of the settings (a place name followed by ".opened" or
        ".closed") to a running tutorial; nothing while none runs or while
        the tutorial itself is opening a place. */
    virtual void postTutorialEvent(const juce::String& event) = 0;

    /** With false: removes and deletes the settings page the view shows. */
    virtual void showSettings(bool show) = 0;
};
