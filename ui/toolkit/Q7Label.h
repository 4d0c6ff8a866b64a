#pragma once

#include "ui/toolkit/Q7TextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace q7juce
{
/** A label that edits its text in a Q7TextEditor of its own, laid over it in
    its parent, instead of the framework's built-in label editor (which it
    never creates). Return or a focus loss applies the edit, Escape discards
    it. */
class Q7Label : public juce::Label
{
public:
    using juce::Label::Label;
    ~Q7Label() override;

    /** Opens the editor over the label and gives it the focus; does nothing
        while editing or when the label has no parent. */
    void startCustomEditing();
    /** Closes the editor, applying its text (with change notification) when
        apply is true; does nothing while not editing. */
    void stopCustomEditing(bool apply);

    bool isEditing() const noexcept { return editing; }
    /** The editor while editing (and an idle one left by an attempt without a
        parent); null otherwise. */
    Q7TextEditor* getCustomEditor() const noexcept { return customEditor.get(); }

    bool editOnSingleClick = false;
    bool editOnDoubleClick = false;

    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void focusGained(FocusChangeType cause) override;
    void paint(juce::Graphics& g) override;

protected:
    juce::TextEditor* createEditorComponent() override { return nullptr; }
    void textEditorReturnKeyPressed(juce::TextEditor&) override { stopCustomEditing(true); }
    void textEditorEscapeKeyPressed(juce::TextEditor&) override { stopCustomEditing(false); }

private:
    bool mayStartEditing(const juce::MouseEvent& e) const;
    void copyColoursInto(Q7TextEditor& editor) const;

    std::unique_ptr<Q7TextEditor> customEditor;
    bool editing = false;
};
} // namespace q7juce
