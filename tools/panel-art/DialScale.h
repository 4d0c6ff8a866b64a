#pragma once

#include "tools/panel-art/PanelTypography.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** A value printed beside a dial. */
struct DialMarking
{
    float value;
    juce::String text;
};

/** The scale printed around a knob: evenly spaced ticks from the minimum to
    the maximum, longer ones at the ends and at chosen values, and a few
    printed values. */
struct DialScale
{
    float minimum = 0.0f;
    float maximum = 100.0f;
    /** Spaces between ticks; 0 prints no ticks. */
    int intervals = 10;
    /** Values with long ticks besides the two ends. */
    std::vector<float> majors;
    std::vector<DialMarking> markings;
};

/** Where and how a dial is printed around its knob. Angles turn clockwise
    from twelve o'clock. */
struct DialGeometry
{
    juce::Point<float> centre;
    float startAngle = 0.0f;
    float endAngle = 0.0f;
    /** Ticks start here and run outwards. */
    float innerRadius = 10.0f;
    float minorLength = 2.0f;
    float majorLength = 3.0f;
    float tickWidth = 0.6f;
    /** Space between the outer end of the long ticks and a printed value. */
    float markingGap = 1.5f;
    PanelTypography::Style markingStyle;
    juce::Colour ink;
};

/** Prints the scale's ticks and values. */
void printDial(juce::Graphics& g, const PanelTypography& typography, const DialScale& scale,
               const DialGeometry& geometry);
