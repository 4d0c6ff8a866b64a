#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace toolkittest
{
/** The item of the popup menu shown now whose text is the given one, or
    null (no menu shown, or no such item). */
juce::Component* findPopupMenuItem(const juce::String& text);

/** Clicks an item of the popup menu shown now as a user does: the pointer
    is moved onto it, then pressed and released there, through the menu
    window's own peer. Returns false when no menu or no such item is shown.
    The menu's choice reaches its owner through the message loop. */
bool clickPopupMenuItem(const juce::String& text);

/** Opens a combo box's list with a real click and clicks the item with the
    text; false when the list or the item does not show. */
bool chooseInComboByClicks(juce::ComboBox& combo, const juce::String& text);
} // namespace toolkittest
