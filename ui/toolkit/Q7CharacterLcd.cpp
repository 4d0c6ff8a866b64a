/*
 * Draws a grid of character cells dot by dot. The setters store layout, colours, codes or glyphs
 * and ask for a repaint; paint works out the whole layout afresh and looks each cell's code up in
 * the glyph table, so redefining one glyph changes every cell that holds its code. Set the glyph
 * size before the glyphs, because a changed size empties the table. Blinking goes through
 * blinkPhase, which the timer flips and paint reads, while updateBlinkTimer decides whether that
 * timer runs.
 */
#include "ui/toolkit/Q7CharacterLcd.h"

#include <cmath>

namespace q7juce
{
// The Component base is built first, so the other two bases can take this object. codes is
// declared after columns and rows, so their defaults are already set here: 16 x 2 gives 32 cells
// of 0x20.
Q7CharacterLcd::Q7CharacterLcd()
    : FrameTimer(static_cast<juce::Component&>(*this)), juce::ComponentMovementWatcher(this), codes((size_t)(columns * rows), 0x20)
{
}

Q7CharacterLcd::~Q7CharacterLcd()
{
    // timerCallback works on this object's members, so the timer ends before they are destroyed.
    stopTimer();
}

void Q7CharacterLcd::setGridSize(int newColumns, int newRows)
{
    // A negative size counts as 0; with no columns or no rows, paint stops after filling the
    // background.
    columns = juce::jmax(0, newColumns);
    rows = juce::jmax(0, newRows);
    codes.resize((size_t)(columns * rows), 0);
    repaint();
}

void Q7CharacterLcd::setGlyphSize(int width, int height)
{
    if (width != glyphWidth || height != glyphHeight)
        glyphs.clear(); // the old shapes no longer fit
    glyphWidth = juce::jmax(0, width);
    glyphHeight = juce::jmax(0, height);
    repaint();
}

void Q7CharacterLcd::setDotSize(float width, float height)
{
    dotWidth = width;
    dotHeight = height;
    repaint();
}

void Q7CharacterLcd::setDotGap(float x, float y)
{
    dotGapX = x;
    dotGapY = y;
    repaint();
}

void Q7CharacterLcd::setCharacterGap(float x, float y)
{
    charGapX = x;
    charGapY = y;
    repaint();
}

void Q7CharacterLcd::setBorder(float top, float left, float bottom, float right)
{
    borderTop = top;
    borderLeft = left;
    borderBottom = bottom;
    borderRight = right;
    repaint();
}

void Q7CharacterLcd::setLitColour(juce::Colour colour)
{
    litColour = colour;
    repaint();
}

void Q7CharacterLcd::setUnlitColour(juce::Colour colour)
{
    unlitColour = colour;
    repaint();
}

void Q7CharacterLcd::setBackgroundColour(juce::Colour colour)
{
    backgroundColour = colour;
    repaint();
}

void Q7CharacterLcd::setPixelSnapping(bool shouldSnap)
{
    pixelSnapping = shouldSnap;
    repaint();
}

void Q7CharacterLcd::setDisplayOn(bool on)
{
    displayOn = on;
    repaint();
}

void Q7CharacterLcd::setCursor(int column, int row, int newCursorStyle, int newBlinkStyle,
                               int newBlinkInterval)
{
    // Repeating the current settings must not reach the phase reset below, or frequent identical
    // calls would keep a blinking cursor lit.
    if (column == cursorColumn && row == cursorRow && newCursorStyle == cursorStyle &&
        newBlinkStyle == blinkStyle && newBlinkInterval == blinkInterval)
        return;
    cursorColumn = column;
    cursorRow = row;
    cursorStyle = newCursorStyle;
    blinkStyle = newBlinkStyle;
    blinkInterval = newBlinkInterval;
    blinkPhase = true; // a moved cursor shows at once
    updateBlinkTimer();
    repaint();
}

void Q7CharacterLcd::setCharacter(int column, int row, juce::uint32 code)
{
    if (column < 0 || column >= columns || row < 0 || row >= rows)
        return;
    // Cells are stored row by row: with 16 columns, column 3 of row 1 is index 19.
    auto& cell = codes[(size_t)(row * columns + column)];
    if (cell == code)
        return;
    cell = code;
    repaint();
}

juce::uint32 Q7CharacterLcd::getCharacter(int column, int row) const
{
    // The 0 returned outside the grid is also what cells added by setGridSize hold, so it does not
    // prove that a position is invalid.
    if (column < 0 || column >= columns || row < 0 || row >= rows)
        return 0;
    return codes[(size_t)(row * columns + column)];
}

void Q7CharacterLcd::setCustomCharacter(juce::uint32 code, const juce::uint8* rowBytes)
{
    if (glyphWidth != 5 || glyphHeight != 8 || rowBytes == nullptr)
        return;
    std::vector<juce::uint8> dots(5 * 8);
    // Bit 4 lands in dot 0 of its row, so a row byte of 0x11 becomes 1, 0, 0, 0, 1; bits 5 to 7
    // are dropped.
    for (int j = 0; j < 8; ++j)
        for (int k = 0; k < 5; ++k)
            dots[(size_t)(j * 5 + k)] = (juce::uint8)((rowBytes[j] >> (4 - k)) & 1);

    auto existing = glyphs.find(code);
    if (existing != glyphs.end() && existing->second == dots)
        return;
    glyphs[code] = std::move(dots);
    repaint();
}

void Q7CharacterLcd::updateBlinkTimer()
{
    if (displayOn && isShowing() && blinkStyle != noCursor)
    {
        // Each tick flips the phase once, so a tick lasts half a cycle: 1000 ms gives 500.
        // Intervals under 4, negative ones included, give 1.
        const int half = blinkInterval / 2;
        const int period = half < 2 ? 1 : half;
        // A timer already at this period is left alone, so a repeated call does not disturb the
        // blink rhythm.
        if (getTimerInterval() != period)
            startTimer(period);
    }
    else
    {
        stopTimer();
    }
}

void Q7CharacterLcd::timerCallback()
{
    blinkPhase = !blinkPhase;
    repaint();
}

void Q7CharacterLcd::paint(juce::Graphics& g)
{
    g.fillAll(backgroundColour);
    const float W = (float)getWidth(), H = (float)getHeight();
    if (W < 1.0f || H < 1.0f || columns <= 0 || rows <= 0)
        return;

    // A cell has one gap fewer than it has dots: by default 5 x 1 + 4 x 0.25 = 6 units wide and 8
    // x 1 + 7 x 0.25 = 9.75 high.
    const auto cellWidth = [&](float dot, float gap)
    { return (float)glyphWidth * dot + (float)(glyphWidth - 1) * gap; };
    const auto cellHeight = [&](float dot, float gap)
    { return (float)glyphHeight * dot + (float)(glyphHeight - 1) * gap; };

    const float totalWidth = (float)columns * cellWidth(dotWidth, dotGapX) + (float)(columns - 1) * charGapX +
                             borderLeft + borderRight;
    const float totalHeight = (float)rows * cellHeight(dotHeight, dotGapY) + (float)(rows - 1) * charGapY +
                              borderTop + borderBottom;
    // Written as negated comparisons so that NaN from the float settings is turned away too.
    if (!(totalWidth > 0.0f) || !(totalHeight > 0.0f))
        return;
    // The smaller ratio lets both directions fit. The default layout is 118.75 x 26.5 units, so a
    // 480 x 106 widget gives min(4.04, 4) = 4.
    const float s = juce::jmin(W / totalWidth, H / totalHeight);

    const float p = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto scaled = [&](float length)
    {
        const float l = length * s;
        if (!pixelSnapping || l == 0.0f)
            return l;
        // Rounds down to whole device pixels but keeps at least one, so a thin gap does not
        // vanish: 0.75 at p = 1 becomes 1, at p = 2 it becomes 0.5. A length of exactly 0 has
        // already returned and stays 0.
        return juce::jmax(std::floor(l * p), 1.0f) / p;
    };
    const float dw = scaled(dotWidth), dh = scaled(dotHeight);
    const float gx = scaled(dotGapX), gy = scaled(dotGapY);
    const float cgx = scaled(charGapX), cgy = scaled(charGapY);
    const float top = scaled(borderTop), left = scaled(borderLeft);
    const float bottom = scaled(borderBottom), right = scaled(borderRight);

    // Cell sizes are summed again from the snapped lengths, since these can differ from the plain
    // scaled ones.
    const float cw = cellWidth(dw, gx), ch = cellHeight(dh, gy);
    float x0 = (W - ((float)columns * cw + (float)(columns - 1) * cgx + left + right)) / 2.0f + left;
    float y0 = (H - ((float)rows * ch + (float)(rows - 1) * cgy + top + bottom)) / 2.0f + top;
    if (pixelSnapping)
    {
        // Centring can leave half a pixel: in the 480 wide example the grid takes 475, so x0 is
        // 2.5 + 8 = 10.5 and rounds to 11. All steps are whole pixels, so a whole origin keeps
        // every dot on the pixel grid.
        x0 = std::round(x0 * p) / p;
        y0 = std::round(y0 * p) / p;
    }
    if (dw <= 0.0f || dh <= 0.0f)
        return;

    juce::RectangleList<float> lit, unlit;
    const int lastDotRow = glyphHeight - 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const auto found = glyphs.find(codes[(size_t)(r * columns + c)]);
            const std::vector<juce::uint8>* glyph = found != glyphs.end() ? &found->second : nullptr;
            const bool cursorCell = c == cursorColumn && r == cursorRow;

            for (int j = 0; j < glyphHeight; ++j)
                for (int k = 0; k < glyphWidth; ++k)
                {
                    bool on = false;
                    if (displayOn)
                    {
                        const size_t dot = (size_t)(j * glyphWidth + k);
                        // The cursor only adds dots to those the glyph leaves dark; it never
                        // inverts. Steady and blinking styles combine, so a steady underline with
                        // a block blink alternates between the last row and the full cell.
                        if (glyph != nullptr && dot < glyph->size() && (*glyph)[dot] == 1)
                            on = true;
                        else if (cursorCell)
                            on = cursorStyle == blockCursor ||
                                 (cursorStyle == underlineCursor && j == lastDotRow) ||
                                 (blinkPhase && (blinkStyle == blockCursor ||
                                                 (blinkStyle == underlineCursor && j == lastDotRow)));
                    }
                    const juce::Rectangle<float> rect(x0 + (float)c * (cw + cgx) + (float)k * (dw + gx),
                                                      y0 + (float)r * (ch + cgy) + (float)j * (dh + gy), dw,
                                                      dh);
                    (on ? lit : unlit).addWithoutMerging(rect);
                }
        }

    g.setColour(unlitColour);
    g.fillRectList(unlit);
    g.setColour(litColour);
    g.fillRectList(lit);
}
} // namespace q7juce
