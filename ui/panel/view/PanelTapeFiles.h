#pragma once

#include "ui/programs/ZefProgramListBase.h"

/** The front panel's host of the tape commands: a program list that is never
    laid out, only its tape import and export commands borrowed. It draws
    nothing, takes no key and lets clicks through to the panel beneath it;
    only the alerts those commands show over it take clicks. One host serves
    every tape command of a panel and keeps the commands' file chooser
    alive. */
class PanelTapeFiles : public ZefProgramListBase
{
public:
    explicit PanelTapeFiles(ZEFAudioProcessor& processor);
    /** Deletes the alerts still shown, the last first, before the list goes. */
    ~PanelTapeFiles() override;

    void paint(juce::Graphics&) override {}
    bool keyPressed(const juce::KeyPress&) override { return false; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PanelTapeFiles)
};
