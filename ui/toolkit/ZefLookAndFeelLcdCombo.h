#pragma once

#include "ui/toolkit/ZefLookAndFeel.h"

/** For combo boxes laid over an LCD window painted in the background image:
    no box, outline or arrow is drawn, only the combo's text shows. */
class ZefLookAndFeelLcdCombo : public ZefLookAndFeel
{
public:
    void drawComboBox(juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) override {}
};
