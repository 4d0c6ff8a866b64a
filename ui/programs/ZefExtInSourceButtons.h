#pragma once

#include "ui/editors/ZefExtInSelector.h"
#include "ui/toolkit/Q7Led.h"

#include <array>

/** The three source buttons at the top of both source panels: an LED and
    its caption each for AUDIO, NOISE and PCM, 64 pixels apart. The panel
    places them and registers them with its ZefExtInSelector. */
class ZefExtInSourceButtons
{
public:
    ZefExtInSourceButtons();

    /** Makes them children of the panel: the first LED at (x, 14), 12 x 12,
        each caption 48 x 24 at 16 pixels right of its LED and y 7, in black
        in the face, centred left. */
    void place(juce::Component& panel, int x, const juce::Typeface::Ptr& face);
    /** Registers them with the selector as sources 0 to 2. */
    void attachTo(ZefExtInSelector& selector);

    q7juce::Q7Led& led(int source) { return leds[static_cast<size_t>(source)]; }
    juce::Label& label(int source) { return labels[static_cast<size_t>(source)]; }

private:
    std::array<q7juce::Q7Led, 3> leds;
    std::array<juce::Label, 3> labels;
};
