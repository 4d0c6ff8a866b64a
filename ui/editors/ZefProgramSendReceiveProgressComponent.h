#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The panel that lies over a view while programs travel to or from the
    device: a status line, a progress bar with its percentage and a Cancel
    button, centred on a darkened cover of the whole view. The caller places
    it, wires cancelButton, writes progress and the status text from the
    transfer's reports and removes it when the transfer ends. */
class ZefProgramSendReceiveProgressComponent : public juce::Component
{
public:
    /** 320 x 568 until the caller sets its bounds. */
    ZefProgramSendReceiveProgressComponent();

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** 0 to 1; the bar reads it on its own timer. */
    double progress = 0.0;
    juce::TextButton cancelButton{"Cancel"};
    juce::ProgressBar progressBar{progress};
    juce::Label statusLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefProgramSendReceiveProgressComponent)
};
