#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace q7juce
{
/** A text editor that ends editing on Return (apply) and Escape (cancel) by
    giving away the keyboard focus, and reports focus changes. Whoever owns it
    decides on focus loss whether to apply, from `cancelled`. */
class Q7TextEditor : public juce::TextEditor
{
public:
    using juce::TextEditor::TextEditor;

    /** True when the editor gains, false when it loses the keyboard focus. */
    std::function<void(bool)> onFocusChange;
    /** Set by Escape; cleared by Return and on every focus gain. */
    bool cancelled = false;

    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

private:
    void reportFocus(bool gained);
};
} // namespace q7juce
