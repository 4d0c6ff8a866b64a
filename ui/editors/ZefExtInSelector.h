#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What an editing view asks of an external-source picker, the overlay in
    which the player chooses the voice's external source (audio input, noise
    or a SoundFont preset).

    A picker is a juce::Component that also derives from this interface
    (juce::Component first). The view builds it through
    ZefMobileEditorBase::createExtSrcPicker, shows it over its picker area
    and, while it is shown:
    - sets onCloseRequested before it shows the picker; the picker calls it
      when it wants to be closed (a double-click or Return in its lists). The
      view closes the picker after the call has returned, so the picker may
      call it from inside its own event handlers;
    - calls updateKnobStyle when it shows the picker and whenever the knob
      drag mode (global 6) changes;
    - calls syncWithCurrentProgram(false) when it shows the picker and on
      every pass of its change pump;
    - gives the keyboard focus to getPresetList when that list has rows, else
      to getBankList;
    - hides its on-screen keyboard while hidesSourceButton is true, and
      gives it back its visibility when the picker closes.
    All calls come on the message thread. */
class ZefExtInSelector
{
public:
    virtual ~ZefExtInSelector() = default;

    /** True when the view must hide its on-screen keyboard while this picker
        is shown. */
    virtual bool hidesSourceButton() { return false; }

    /** Applies the knob drag mode (global 6) to the picker's knobs. */
    virtual void updateKnobStyle() = 0;

    /** Brings the picker in line with the current program and the SoundFont
        library; force rebuilds its lists even when nothing seems changed. */
    virtual void syncWithCurrentProgram(bool force) = 0;

    /** The list of SoundFont banks, or null. */
    virtual juce::ListBox* getBankList() = 0;

    /** The list of the chosen bank's presets, or null. */
    virtual juce::ListBox* getPresetList() = 0;

    /** Set by the view that shows the picker; empty otherwise. */
    std::function<void()> onCloseRequested;
};
