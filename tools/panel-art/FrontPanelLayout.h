#pragma once

#include "tools/panel-art/DialScale.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Which strip or key image a control of the panel shows (the faceplate does
    not depend on it; the preview draws with it). */
enum class PanelLook
{
    redKnob,
    blueKnob,
    creamKnob,
    contrastKnob,
    creamKey,
    wideKey,
    redKey
};

struct PanelKnob
{
    juce::Rectangle<int> bounds;
    juce::String caption;
    DialScale scale;
    PanelLook look;
};

struct PanelKey
{
    juce::Rectangle<int> bounds;
    PanelLook look;
};

/** A line of print on the faceplate: baseline anchor, capitals' height. */
struct PanelText
{
    enum class Ink
    {
        dark,
        light,
        red
    };

    juce::String text;
    juce::Point<float> baseline;
    float capHeight;
    PanelTypography::Align align = PanelTypography::Align::centre;
    Ink ink = Ink::dark;
    float weight = 0.0f;
};

/** A jack socket that is only printed, with its caption above it. */
struct PanelJack
{
    juce::Point<float> centre;
    juce::String caption;
};

/** Every control of the emulated front panel with its bounds in the view's
    1024 x 384 units, as the view places them, and everything the faceplate
    prints around them. The faceplate is drawn at twice these units. */
struct FrontPanelLayout
{
    static constexpr int width = 1024;
    static constexpr int height = 384;

    /** The seven knobs in the view's order, then the contrast knob. */
    std::vector<PanelKnob> knobs;
    /** The 25 panel buttons by button index. */
    std::vector<PanelKey> keys;
    juce::Rectangle<int> fader, lcd, viewSwitch, power, settings;
    std::vector<juce::Rectangle<int>> sourceLamps, keyLamps;

    // The print, laid out from the controls above.
    juce::Rectangle<float> displayStrip, lcdBezel, lcdGlass, powerSurround;
    /** Rails that join the printed labels of a group: left to right. */
    std::vector<juce::Line<float>> rules;
    /** Dark bands with light text in them (the tape functions). */
    std::vector<juce::Rectangle<float>> bands;
    std::vector<PanelJack> jacks;
    std::vector<PanelText> texts;
    /** Where the maker's logo is printed: under the view-switch button. */
    juce::Rectangle<float> logo;
};

FrontPanelLayout frontPanelLayout();
