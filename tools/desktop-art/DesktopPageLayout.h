#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Which of the toolkit's knob strips the look-and-feel draws on a knob (only
    the preview uses it). */
enum class DesktopKnobCap
{
    cream,
    blue,
    red
};

/** A knob of the page: its bounds and the range its dial is printed for. */
struct DesktopKnob
{
    juce::Rectangle<int> bounds;
    int minimum;
    int maximum;
    DesktopKnobCap cap = DesktopKnobCap::cream;
};

/** The key images of the page, each in three shades; the last two are the
    small-screen views' keys, drawn alike so that every layout shows the same
    hardware. */
enum class DesktopKeyShape
{
    /** 256 x 128, light cream: the program keys. */
    wide,
    /** 128 x 128, red: the WRITE key, drawn in proportion. */
    red,
    /** 240 x 128, light cream: the VALUE keys. */
    value,
    /** 344 x 224, light cream: the SYNC and TRIGGER toggle keys. */
    toggle,
    /** 208 x 128, light cream: the small-screen views' program and VALUE
        step keys. */
    smallPanel,
    /** 288 x 128, light cream: the small-screen views' page keys. */
    page
};

struct DesktopKey
{
    juce::Rectangle<int> bounds;
    DesktopKeyShape shape;
};

/** Text that a label of the view shows. The picture never prints it; it rules
    lines beside headings to fit them, and the preview prints all of it. */
struct DesktopText
{
    juce::String text;
    juce::Rectangle<int> bounds;
    float height = 15.0f;
    juce::Justification justification = juce::Justification::centred;
    juce::Colour colour = juce::Colours::black;
};

struct DesktopMeter
{
    juce::Rectangle<int> bounds;
    /** A bar from the middle (pitch bend, vibrato) rather than from the left. */
    bool centred;
};

/** Everything the desktop page places, in its 1024 x 768 design units, as
    far as the panel picture and the preview need it. */
struct DesktopPageLayout
{
    static constexpr int width = 1024;
    static constexpr int height = 768;

    /** The page's flat base layer, which the picture keeps: the grey-blue
        panels, the separator bars of the page colour, the black display
        strip and the green window behind the VALUE display. */
    std::vector<juce::Rectangle<int>> panels;
    std::vector<juce::Rectangle<int>> separators;
    juce::Rectangle<int> displayStrip;
    juce::Rectangle<int> valueWindow;

    std::vector<DesktopKnob> knobs;
    std::vector<DesktopKey> keys;
    std::vector<DesktopMeter> meters;
    /** Square lamps on the display strip (the SOURCE LEDs). */
    std::vector<juce::Rectangle<int>> squareLamps;
    /** Bar lamps over the toggle keys (the SYNC and TRIGGER LEDs). */
    std::vector<juce::Rectangle<int>> barLamps;
    std::vector<juce::Rectangle<int>> scopes;
    std::vector<juce::Rectangle<int>> scopeSwitches;
    /** Small green windows behind the value labels in the LCD font. */
    std::vector<juce::Rectangle<int>> lcdWindows;
    /** The GLIDE MODE switch; its three marks stand to its right. */
    juce::Rectangle<int> glideModeSwitch;
    juce::Rectangle<int> valueSlider;
    juce::Rectangle<int> keyboardButton;
    juce::Rectangle<int> settingsButton;
    /** The plate that covers the BR SMOOTH knob's place while the knob is
        hidden, and the knob itself. */
    juce::Rectangle<int> breathSmoothCover;
    juce::Rectangle<int> breathSmoothKnob;

    /** Headings: lines are ruled on both sides of their text. */
    std::vector<DesktopText> headings;
    // What the preview prints on top, as the view will (the headings too).
    std::vector<DesktopText> captions;
    /** Value labels and the VALUE display in the LCD font, with sample texts. */
    std::vector<DesktopText> lcdTexts;
    /** The maker's and the product's names that the view paints. */
    std::vector<DesktopText> names;
};

/** The desktop page as the view builds it. */
DesktopPageLayout desktopPageLayout();
