/*
 * Paints text editor backgrounds and outlines from the editor's own colours, and builds slider
 * value boxes as Q7Label objects that open an editor on a click.
 */
#include "ui/toolkit/Q7LookAndFeel.h"

#include "ui/toolkit/Q7Label.h"

namespace q7juce
{
namespace
{
// Shared by background and outline so that their corners match.
constexpr float cornerSize = 3.0f;
}

void Q7LookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                             juce::TextEditor& editor)
{
    g.setColour(editor.findColour(juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, (float)width, (float)height, cornerSize);
}

void Q7LookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // True also counts focus held by a child of the editor.
    const bool focused = editor.hasKeyboardFocus(true);
    g.setColour(editor.findColour(focused ? juce::TextEditor::focusedOutlineColourId
                                          : juce::TextEditor::outlineColourId));
    g.drawRoundedRectangle(0.0f, 0.0f, (float)width, (float)height, cornerSize, focused ? 2.0f : 1.0f);
}

juce::Component* Q7LookAndFeel::getParentComponentForMenuOptions(const juce::PopupMenu::Options& options)
{
    // Without a parent set in the options this is null, and the menu opens in its own desktop
    // window.
    return options.getParentComponent();
}

juce::Label* Q7LookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    // The slider takes ownership of the returned label. No highlight colour is copied, because
    // Q7Label fetches it from the slider when editing starts.
    auto* label = new Q7Label();
    label->editOnSingleClick = true;
    label->editOnDoubleClick = true;
    label->setJustificationType(juce::Justification::centred);
    label->setColour(juce::Label::textColourId, slider.findColour(juce::Slider::textBoxTextColourId));
    label->setColour(juce::Label::backgroundColourId,
                     slider.findColour(juce::Slider::textBoxBackgroundColourId));
    label->setColour(juce::Label::outlineColourId, slider.findColour(juce::Slider::textBoxOutlineColourId));
    return label;
}
} // namespace q7juce
