#pragma once

#include "ui/editors/pages/ZefSectionEditor.h"

/** The section page "fx": the four effect modules after the voice, twelve
    aqua knobs in three rows: the exciter (FREQ, MIX -100 to 100) and the
    doubling (TIME, MIX) side by side, then the delay (TIME, DAMP, FEEDBACK,
    MIX), then the reverb (TIME, DAMP, WIDTH, MIX). The effects belong to
    the program, so the page is the same for both sources. Each knob is
    bound to its module's first flat index in the engine plus the module's
    own parameter number, so the page follows the engine's module order.
    The bypass switches are not here. */
class ZefMobileFxEditor : public ZefSectionEditor
{
public:
    ZefMobileFxEditor(ZEFAudioProcessor& processor, int sourceIndex);

    std::unique_ptr<juce::Drawable> getBackgroundImage() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileFxEditor)
};
