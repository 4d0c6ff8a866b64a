/*
 * Sets up the three LED and caption pairs, lays them out in a row on a given panel and registers
 * them with its selector.
 */
#include "ui/programs/ZefExtInSourceButtons.h"

#include "ui/editors/pages/ZefEditorsAssets.h"
#include "ui/programs/ZefSourcePickerAssets.h"

ZefExtInSourceButtons::ZefExtInSourceButtons()
    : leds{q7juce::Q7Led{ZefEditorsAssets::ledStrip(), ZefEditorsAssets::ledFrames},
           q7juce::Q7Led{ZefEditorsAssets::ledStrip(), ZefEditorsAssets::ledFrames},
           q7juce::Q7Led{ZefEditorsAssets::ledStrip(), ZefEditorsAssets::ledFrames}}
{
}

void ZefExtInSourceButtons::place(juce::Component& panel, int x, const juce::Typeface::Ptr& face)
{
    // The order fixes the source numbers, since attachTo registers the same indices.
    const char* texts[] = {"AUDIO", "NOISE", "PCM"};
    for (size_t s = 0; s < leds.size(); ++s)
    {
        // With x = 136 the LEDs start at 136, 200 and 264. A caption fills the rest of its step:
        // 16 + 48 = 64.
        const int ledX = x + 64 * static_cast<int>(s);
        panel.addAndMakeVisible(leds[s]);
        leds[s].setBounds(ledX, 14, 12, 12);
        labels[s].setText(juce::translate(texts[s]), juce::dontSendNotification);
        ZefSourcePickerAssets::styleLabel(labels[s], face, juce::Colour(0xFF000000), juce::Justification::centredLeft);
        panel.addAndMakeVisible(labels[s]);
        labels[s].setBounds(ledX + 16, 7, 48, 24);
    }
}

void ZefExtInSourceButtons::attachTo(ZefExtInSelector& selector)
{
    for (size_t s = 0; s < leds.size(); ++s)
        selector.attachSourceSelector(&leds[s], &labels[s], static_cast<int>(s));
}
