#include "ui/toolkit/ZefLookAndFeel.h"

#include <cmath>

ZefLookAndFeel::ZefLookAndFeel()
{
    setDefaultSansSerifTypeface(sharedTypeface->typeface);

    // JUCE on Linux takes every glyph that a typeface lacks from one global
    // fallback font; without a CJK-capable one Japanese texts draw nothing.
    juce::Font::setFallbackFontName(ZefToolkitAssets::cjkFallbackFamily);
}

juce::Font ZefLookAndFeel::getTextButtonFont(juce::TextButton& button, int buttonHeight)
{
    const auto font = LookAndFeel_V4::getTextButtonFont(button, buttonHeight);
    return buttonHeight >= 40 ? font.withHeight(28.0f) : font;
}

juce::Font ZefLookAndFeel::getPopupMenuFont()
{
    return LookAndFeel_V4::getPopupMenuFont().withHeight(30.0f);
}

juce::Component* ZefLookAndFeel::getParentComponentForMenuOptions(const juce::PopupMenu::Options& options)
{
    return options.getParentComponent();
}

ZefToolkitAssets::KnobColour ZefLookAndFeel::knobColourFor(juce::Colour thumbColour)
{
    if (thumbColour.getARGB() == 0xffff0000)
        return ZefToolkitAssets::KnobColour::red;
    if (thumbColour.getARGB() == 0xff00ffff)
        return ZefToolkitAssets::KnobColour::blue;
    return ZefToolkitAssets::KnobColour::light;
}

int ZefLookAndFeel::knobFrameIndex(double start, double end, double value, int numFrames)
{
    const double length = end - start;
    if (numFrames <= 1 || !(length > 0.0))
        return 0;

    const double proportion = (value - start) / length;
    // The tolerance keeps a value that lies exactly on a frame (30 of 0..100)
    // from being pushed one frame on by rounding in the division.
    const double frame = std::ceil((numFrames - 1) * proportion - 1.0e-9);
    return juce::jlimit(0, numFrames - 1, (int)frame);
}

void ZefLookAndFeel::drawRotarySlider(juce::Graphics& g, int, int, int, int, float, float, float,
                                      juce::Slider& slider)
{
    const auto colour = knobColourFor(slider.findColour(juce::Slider::thumbColourId));
    auto& strip = knobStrips[(int)colour];
    // Holding the strip keeps the image cache from dropping the decoded image
    // while no knob happens to paint.
    if (strip.isNull())
        strip = ZefToolkitAssets::knobStrip(colour);

    const int frameSize = strip.getWidth();
    if (frameSize > 0)
    {
        const int frames = strip.getHeight() / frameSize;
        const int index = knobFrameIndex(slider.getMinimum(), slider.getMaximum(), slider.getValue(), frames);
        g.drawImage(strip, 0, 0, slider.getWidth(), slider.getHeight(), 0, index * frameSize, frameSize,
                    frameSize);
    }

    if (slider.hasKeyboardFocus(false))
    {
        const auto bounds = slider.getLocalBounds().toFloat();
        const std::pair<juce::uint32, float> rings[] = {
            {0xbf00ffff, 4.0f}, {0x8000ffff, 3.0f}, {0x4000ffff, 2.0f}};
        for (const auto& [argb, inset] : rings)
        {
            g.setColour(juce::Colour(argb));
            g.drawEllipse(bounds.reduced(inset), 1.0f);
        }
    }
}

int ZefLookAndFeel::getTabButtonBestWidth(juce::TabBarButton& button, int)
{
    if (auto* bar = button.findParentComponentOfClass<juce::TabbedButtonBar>())
        return bar->getWidth() / juce::jmax(1, bar->getNumTabs());
    return 120;
}
