#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace q7juce
{
/** Text editors with rounded corners (a thicker outline while focused) and
    slider value boxes that edit through Q7Label. */
class Q7LookAndFeel : public juce::LookAndFeel_V4
{
public:
    void fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                  juce::TextEditor& editor) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    juce::Component* getParentComponentForMenuOptions(const juce::PopupMenu::Options& options) override;
    juce::Label* createSliderTextBox(juce::Slider& slider) override;
};
} // namespace q7juce
