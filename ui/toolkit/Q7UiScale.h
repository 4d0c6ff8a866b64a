#pragma once

namespace q7juce
{
/** Process-wide scale of the toolkit's own dialogs: 1.0 at start; the editor
    shell sets it for the layout it shows (1.5 on the desktop). The in-window
    alert reads it whenever it is built or laid out. Message thread only. */
inline float uiScale = 1.0f;
} // namespace q7juce
