#pragma once

#include "ui/toolkit/ZefToolkitAssets.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's main look-and-feel: its own typeface (with a CJK fallback),
    wide scroll bars, large popup-menu and tall-button fonts, tabs that share
    their bar equally, and rotary sliders drawn as film-strip knobs with a cyan
    focus ring. The processor makes one instance the process-wide default. */
class ZefLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ZefLookAndFeel();

    int getDefaultScrollbarWidth() override { return 24; }
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
    juce::Component* getParentComponentForMenuOptions(const juce::PopupMenu::Options& options) override;
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
    int getTabButtonBestWidth(juce::TabBarButton& button, int tabDepth) override;
    void drawTabAreaBehindFrontButton(juce::TabbedButtonBar&, juce::Graphics&, int, int) override {}

    /** The knob style a thumb colour selects: exactly red and exactly cyan
        pick the red and blue strips, every other colour the light one. */
    static ZefToolkitAssets::KnobColour knobColourFor(juce::Colour thumbColour);

    /** Frame of a strip of numFrames frames that shows a value of the range
        start..end: the ceiling of (numFrames - 1) x the value's linear
        proportion of the range, so any value above the start shows at least
        frame 1. An empty range shows frame 0. */
    static int knobFrameIndex(double start, double end, double value, int numFrames);

private:
    /** One parsed copy of the program's typeface, shared by every
        look-and-feel alive (each view owns several). */
    struct SharedTypeface
    {
        juce::Typeface::Ptr typeface = ZefToolkitAssets::createProgramTypeface();
    };

    juce::SharedResourcePointer<SharedTypeface> sharedTypeface;
    juce::Image knobStrips[3];
};
