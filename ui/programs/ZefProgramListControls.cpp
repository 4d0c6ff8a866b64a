/*
 * Builds the controls that the program list layouts have in common and attaches each to the list
 * as a visible child. The make functions return the control by unique_ptr, so the caller owns it
 * while the list holds only a child pointer; addNameEditor works on an editor the caller already
 * owns. None of them sets bounds, so a control has no size until it is placed elsewhere.
 */
#include "ui/programs/ZefProgramListControls.h"

namespace vlm::programlist
{
std::unique_ptr<juce::TextButton> makeButton(juce::Component& list, juce::Button::Listener& listener,
                                             const juce::String& text)
{
    auto button = std::make_unique<juce::TextButton>(text);
    list.addAndMakeVisible(*button);
    // The button keeps a plain pointer, so the listener must still exist whenever the button can
    // be clicked.
    button->addListener(&listener);
    return button;
}

std::unique_ptr<juce::Label> makeLabel(juce::Component& list, const juce::String& text)
{
    auto label = std::make_unique<juce::Label>(juce::String(), text);
    list.addAndMakeVisible(*label);
    label->setFont(juce::Font(15.0f, juce::Font::plain).withTypefaceStyle("Regular"));
    label->setJustificationType(juce::Justification::centredLeft);
    label->setEditable(false, false, false);
    return label;
}

void addNameEditor(juce::Component& list, juce::TextEditor& editor)
{
    list.addAndMakeVisible(editor);
    editor.setMultiLine(false);
    editor.setReadOnly(false);
    editor.setText(juce::String(), false);
    editor.setColour(juce::TextEditor::textColourId, juce::Colours::black);
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xff03e918));
    editor.setColour(juce::TextEditor::highlightColourId, juce::Colour(0xbf000000));
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colours::black);
    editor.setColour(juce::TextEditor::shadowColourId, juce::Colour(0x8d000000));
    editor.setColour(juce::CaretComponent::caretColourId, juce::Colour(0xff3e3e3e));
}

std::unique_ptr<juce::ListBox> makeListBox(juce::Component& list, juce::ListBoxModel& model)
{
    // The box does not own the model, which must outlive it or be detached first.
    auto box = std::make_unique<juce::ListBox>(juce::String(), &model);
    list.addAndMakeVisible(*box);
    return box;
}

std::unique_ptr<juce::MidiKeyboardComponent> makeKeyboard(juce::Component& list, juce::MidiKeyboardState& state)
{
    // The keyboard keeps a reference to the state and listens to it, so the state must outlive the
    // keyboard.
    auto keys = std::make_unique<juce::MidiKeyboardComponent>(state, juce::MidiKeyboardComponent::horizontalKeyboard);
    list.addAndMakeVisible(*keys);
    return keys;
}
} // namespace vlm::programlist
