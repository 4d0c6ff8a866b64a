#pragma once

#include <juce_core/juce_core.h>

class ZEFAudioProcessor;

/** The texts of an editing view's display line: the program line and the
    names and values of the global parameters as the VALUE display shows
    them. Program parameters read their names and value texts from the
    engine. */
namespace vlm::displaytext
{
/** Program number with three digits, ":" for a program as stored or "*" for
    one with edits, then its name: "012*NAME". */
juce::String programLine(int program, bool edited, const juce::String& name);

/** The program line of the processor's current program; only the sound
    counts as an edit, so a renamed program keeps its ":". */
juce::String currentProgramLine(ZEFAudioProcessor& processor);

/** The short label of global 0 to 30 ("OUTPUT LEVEL", "TUNING", ...); empty
    for any other index. */
juce::String globalLabel(int index);

/** The name of a MIDI controller 0 to 95 ("02:BREATH", "03"), or "AFT TOUCH"
    for 96, which stands for channel aftertouch; other numbers show as
    themselves. */
juce::String controllerName(int controller);

/** A global's value as the VALUE display shows it: "440.0Hz", "AFT TOUCH",
    "OFF", "B-1", " 50"... Formatted numbers are cut to 9 characters. */
juce::String globalValueText(int index, float value);

/** "LABEL:VALUE", the VALUE display of a global. */
juce::String globalLine(int index, float value);
} // namespace vlm::displaytext
