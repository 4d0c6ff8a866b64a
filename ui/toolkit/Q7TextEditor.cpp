/*
 * Ends an edit on plain Return or Escape by giving the focus away. The key first records its
 * outcome in cancelled, then the focus loss reaches the owner through onFocusChange.
 */
#include "ui/toolkit/Q7TextEditor.h"

namespace q7juce
{
namespace
{
bool hasModifier(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown();
}
} // namespace

bool Q7TextEditor::keyPressed(const juce::KeyPress& key)
{
    // With a modifier held, as in Shift+Return, the key goes to the framework's editor instead.
    if (!hasModifier(key))
    {
        if (key.getKeyCode() == juce::KeyPress::returnKey)
        {
            cancelled = false;
            giveAwayKeyboardFocus();
            return true;
        }
        if (key.getKeyCode() == juce::KeyPress::escapeKey)
        {
            // Set before the focus goes, because focusLost runs inside the next call and its
            // callback reads the flag.
            cancelled = true;
            giveAwayKeyboardFocus();
            return true;
        }
    }
    return juce::TextEditor::keyPressed(key);
}

void Q7TextEditor::focusGained(FocusChangeType cause)
{
    juce::TextEditor::focusGained(cause);
    reportFocus(true);
    // Cleared after the callback, which therefore still sees the previous edit's outcome.
    cancelled = false;
}

void Q7TextEditor::focusLost(FocusChangeType cause)
{
    juce::TextEditor::focusLost(cause);
    reportFocus(false);
}

void Q7TextEditor::reportFocus(bool gained)
{
    // A copy: the callback may clear or replace onFocusChange while it runs.
    if (auto callback = onFocusChange)
        callback(gained);
}
} // namespace q7juce
