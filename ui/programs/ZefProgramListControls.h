#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The controls every program list layout builds, made the same way in
    each: visible children of the list, buttons with the layout as their only
    listener. */
namespace vlm::programlist
{
/** Row height of every layout's list box. */
constexpr int rowHeight = 40;

std::unique_ptr<juce::TextButton> makeButton(juce::Component& list, juce::Button::Listener& listener,
                                             const juce::String& text);
/** Height 15, plain, style "Regular"; left and vertically centred; not
    editable; the look-and-feel's colours. */
std::unique_ptr<juce::Label> makeLabel(juce::Component& list, const juce::String& text);
/** A single-line, editable, empty editor in the name editor's colours. */
void addNameEditor(juce::Component& list, juce::TextEditor& editor);
std::unique_ptr<juce::ListBox> makeListBox(juce::Component& list, juce::ListBoxModel& model);
std::unique_ptr<juce::MidiKeyboardComponent> makeKeyboard(juce::Component& list, juce::MidiKeyboardState& state);
} // namespace vlm::programlist
