#pragma once

#include "tools/panel-art/FrontPanelLayout.h"
#include "tools/panel-art/PanelTypography.h"

#include <juce_graphics/juce_graphics.h>

/** Paints the front panel's faceplate from the panel's layout: the cream
    front with its rack ears and screws, the logo and model name, the black
    surround of the POWER switch, the display strip with the lamp squares,
    the LCD window and the contrast dial, the dials of the knobs, the fader's
    slot and every printed label. It works in the view's units and renders at
    twice their size. */
class FaceplatePainter
{
public:
    static constexpr int pixelsPerUnit = 2;

    explicit FaceplatePainter(const PanelTypography& typography);

    /** The opaque faceplate, 2048 x 768. */
    juce::Image render(const FrontPanelLayout& layout) const;

    /** The rack ears' width in view units. */
    static constexpr float earWidth = 36.0f;

private:
    void drawFront(juce::Graphics& g) const;
    void drawEarsAndScrews(juce::Graphics& g) const;
    void drawLogo(juce::Graphics& g, juce::Rectangle<float> area) const;
    void drawPowerSurround(juce::Graphics& g, juce::Rectangle<float> area) const;
    void drawDisplayStrip(juce::Graphics& g, const FrontPanelLayout& layout) const;
    void drawFaderSlot(juce::Graphics& g, juce::Rectangle<int> fader) const;
    void drawKnobDial(juce::Graphics& g, const PanelKnob& knob, juce::Colour ink) const;
    void drawJack(juce::Graphics& g, const PanelJack& jack) const;
    void drawSettingsRing(juce::Graphics& g, juce::Rectangle<int> settings) const;
    void drawKeyLamp(juce::Graphics& g, juce::Rectangle<int> lamp) const;
    void drawPrint(juce::Graphics& g, const FrontPanelLayout& layout) const;

    const PanelTypography& typography;
};
