#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** A value printed beside a knob's scale. */
struct ScaleMarking
{
    float value;
    juce::String text;
};

/** The dial printed around a knob: a dot every step from the minimum (seven
    o'clock) to the maximum (five o'clock), bigger dots at the ends and at
    zero, and a few printed values. */
struct KnobScale
{
    float minimum;
    float maximum;
    float dotStep;
    std::vector<ScaleMarking> markings;
    /** Small pictures of the oscillator's four waves in place of markings. */
    bool waveSymbols = false;
};

/** Which of the toolkit's knob strips the look-and-feel draws on this knob
    (only the preview uses it). */
enum class KnobLook
{
    light,
    aqua,
    red
};

struct PageKnob
{
    juce::Rectangle<int> bounds;
    KnobScale scale;
    KnobLook look = KnobLook::light;
};

/** Text that a page shows in a label. The artwork never prints it; it draws
    rules beside titles to fit them, and the preview prints all of it. */
struct PageText
{
    juce::String text;
    juce::Rectangle<int> bounds;
    float height = 15.0f;
    juce::Justification justification = juce::Justification::centred;
};

/** An image key (a `juce::ImageButton` with the square key images). */
struct PageKey
{
    juce::Rectangle<int> bounds;
    /** True when the button draws the square images at their own proportions
        (centred), false when it stretches them over its bounds. */
    bool keepsProportions;
};

/** Small printed diagrams that tell a section's function at a glance. */
enum class Pictogram
{
    lowPassResponse,
    envelope
};

struct PagePictogram
{
    Pictogram kind;
    juce::Rectangle<int> bounds;
};

/** Everything the background of one section page shows, in the page's own
    288 x 288 design units, taken from the controls the page places there. */
struct SectionPageArt
{
    juce::String fileName;

    /** Panel sections: cells of the page, drawn as raised plates with a
        groove between them. */
    std::vector<juce::Rectangle<int>> plates;
    /** Plates without controls, covered with ventilation slots. */
    std::vector<juce::Rectangle<int>> grilles;
    /** Title labels (page titles in the title style): a rule follows them. */
    std::vector<PageText> titles;
    /** Group titles: rules on the free sides of the text. */
    std::vector<PageText> groupTitles;
    std::vector<PageKnob> knobs;
    /** Green LCD windows behind value labels in the LCD font. */
    std::vector<juce::Rectangle<int>> lcdWindows;
    /** LED indicators (the LED strip lies on top): a bezel. */
    std::vector<juce::Rectangle<int>> leds;
    /** Image keys: a well that the key sits in. */
    std::vector<PageKey> keys;
    /** Vertical three-position switches: ticks towards their three captions. */
    std::vector<juce::Rectangle<int>> threeWaySwitches;
    std::vector<PagePictogram> pictograms;

    // What the preview draws on top, as the page will.
    std::vector<PageText> captions;
    /** Value labels in the LCD font, with a sample text. */
    std::vector<PageText> lcdTexts;
    /** Where the LCD image lies (drawn at half size). */
    std::vector<juce::Rectangle<int>> lcdImages;
};

/** The eight section page backgrounds, in the order of their files. */
std::vector<SectionPageArt> sectionPageArt();

/** The breath page's place under the smoothing amount knob that the plain
    panel texture covers while the knob is hidden (design units). */
juce::Rectangle<int> breathSmoothPlaceholderBounds();
