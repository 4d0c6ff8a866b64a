#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZEFAudioProcessor;
class ZefMobileEditorBase;

/** The combo box of EXT SRC (program parameter 8), the voice's external
    source. It never opens a list of its own while its editing view has a
    source picker: a click opens that picker, or closes it when it is open.

    The VCO page and the desktop view build it with the default constructor
    and register it with ZefMobileEditorBase::addParameterCombo, which gives
    it the processor and the view whose picker it opens (ownerEditor). The
    view's updateParameterControls keeps its item and text in step with the
    parameter, and the view's handleComboBox ignores its changes: the combo
    never changes the parameter through its items. Message thread only. */
class ZefExtSrcCombo : public juce::ComboBox
{
public:
    ZefExtSrcCombo() = default;

    /** A click: the owner view's picker opens or closes. Without a view whose
        picker opens, the framework's list of the items. Clicks within 250 ms
        of the last one acted on are ignored (a press on the open picker's
        area must not reopen it at once). */
    void showPopup() override;

    /** The instrument; null until the combo is registered. */
    ZEFAudioProcessor* processor = nullptr;
    /** The view whose source picker the combo opens and closes; null when no
        view has a picker area. */
    juce::Component::SafePointer<ZefMobileEditorBase> ownerEditor;

private:
    juce::uint32 lastPopupRequestMs = 0;
    bool popupRequestSeen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefExtSrcCombo)
};
