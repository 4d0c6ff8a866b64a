#pragma once

#include "ui/toolkit/FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <unordered_map>
#include <vector>

namespace q7juce
{
/** A dot-matrix character display: a grid of character cells, each a matrix
    of dots (5 x 8 by default), lit dots in one colour and unlit dots in
    another, with an optional steady or blinking cursor. Characters are codes
    looked up in a glyph table that the user fills (setCustomCharacter); a
    code without a glyph shows as a blank cell.

    Lengths are layout units, scaled as one to fit the widget and centred. */
class Q7CharacterLcd : public juce::Component, private FrameTimer, public juce::ComponentMovementWatcher
{
public:
    enum CursorStyle
    {
        noCursor = 0,
        underlineCursor = 1, // the last dot row
        blockCursor = 2      // every dot
    };

    Q7CharacterLcd();
    ~Q7CharacterLcd() override;

    void setGridSize(int columns, int rows);
    void setGlyphSize(int width, int height);
    void setDotSize(float width, float height);
    void setDotGap(float x, float y);
    void setCharacterGap(float x, float y);
    void setBorder(float top, float left, float bottom, float right);
    void setLitColour(juce::Colour colour);
    void setUnlitColour(juce::Colour colour);
    void setBackgroundColour(juce::Colour colour);
    void setPixelSnapping(bool shouldSnap);
    /** Off draws every dot unlit; call updateBlinkTimer() afterwards. */
    void setDisplayOn(bool on);

    /** Column -1 hides the cursor. Styles are CursorStyle values; the blink
        interval is one whole on-and-off cycle in milliseconds. */
    void setCursor(int column, int row, int cursorStyle, int blinkStyle, int blinkIntervalMs);
    void setCharacter(int column, int row, juce::uint32 code);
    /** Defines the glyph of a code from eight row bytes, top row first, bit 4
        the leftmost dot; only while the glyph size is 5 x 8. */
    void setCustomCharacter(juce::uint32 code, const juce::uint8* rowBytes);
    /** Runs the blink timer exactly while the display is on, showing, and a
        blink style is set. */
    void updateBlinkTimer();

    int getColumns() const noexcept { return columns; }
    int getRows() const noexcept { return rows; }
    juce::uint32 getCharacter(int column, int row) const;
    bool hasGlyph(juce::uint32 code) const { return glyphs.count(code) != 0; }
    bool isBlinking() const { return isTimerRunning(); }
    int getBlinkTimerInterval() const { return getTimerInterval(); }
    bool getBlinkPhase() const noexcept { return blinkPhase; }
    int getCursorColumn() const noexcept { return cursorColumn; }
    int getCursorStyle() const noexcept { return cursorStyle; }
    juce::Colour getLitColour() const noexcept { return litColour; }
    juce::Colour getUnlitColour() const noexcept { return unlitColour; }
    juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }

    void paint(juce::Graphics& g) override;

    void componentMovedOrResized(bool, bool) override {}
    void componentPeerChanged() override { updateBlinkTimer(); }
    void componentVisibilityChanged() override { updateBlinkTimer(); }
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

private:
    void timerCallback() override;

    int columns = 16, rows = 2;
    int glyphWidth = 5, glyphHeight = 8;
    float dotWidth = 1.0f, dotHeight = 1.0f;
    float dotGapX = 0.25f, dotGapY = 0.25f;
    float charGapX = 1.25f, charGapY = 3.0f;
    float borderTop = 2.0f, borderLeft = 2.0f, borderBottom = 2.0f, borderRight = 2.0f;
    juce::Colour litColour{90, 143, 5};
    juce::Colour unlitColour{juce::Colours::transparentBlack};
    juce::Colour backgroundColour{32, 32, 32};
    bool pixelSnapping = true;
    int cursorColumn = 0, cursorRow = 0;
    int cursorStyle = noCursor, blinkStyle = noCursor;
    int blinkInterval = 1000;
    bool displayOn = true;
    bool blinkPhase = true;
    std::vector<juce::uint32> codes;
    std::unordered_map<juce::uint32, std::vector<juce::uint8>> glyphs;
};
} // namespace q7juce
