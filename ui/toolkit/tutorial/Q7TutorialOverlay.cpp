/*
 * Lays a blinking frame and a step card over the host view and passes Next and confirmed End
 * clicks to the callbacks. New card areas, texts or Next visibility reach the layout only when
 * layoutCard runs, and placeEndButton must follow because it reads the card's new bounds. The
 * highlight setters repaint by themselves. A timer drives the blink: it flips blinkOn and
 * invalidates the frame painted last as well as the current one, which paint then draws and
 * records in paintedHighlight.
 */
#include "ui/toolkit/tutorial/Q7TutorialOverlay.h"

#include "ui/toolkit/Q7AlertComponent.h"

#include <cmath>

namespace
{
const juce::Colour highlightColour{0xffff0000};
const juce::Colour cardBackgroundColour{0xe0000000};
const juce::Colour headerTextColour{0xff00ffff};

constexpr int cardMargin = 8;   // between the card and the overlay's edges
constexpr int innerMargin = 12; // between the card's edge and its contents
constexpr int headerHeight = 36;
constexpr int counterWidth = 48;
constexpr int buttonHeight = 28;
constexpr int buttonGap = 6; // between the body and the Next button
constexpr int minimumNextWidth = 80;

bool hasArea(juce::Rectangle<int> r)
{
    return r.getWidth() > 0 && r.getHeight() > 0;
}

// Converting a double beyond int's range is undefined behaviour, so the limits are tested before
// the cast.
int clampToInt(double value)
{
    constexpr double lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    return value <= lowest    ? std::numeric_limits<int>::min()
           : value >= highest ? std::numeric_limits<int>::max()
                              : (int)value;
}

void setUpLabel(juce::Label& label, float fontHeight, juce::Colour colour, juce::Justification justification)
{
    label.setFont(juce::Font(fontHeight, juce::Font::plain));
    label.setColour(juce::Label::textColourId, colour);
    label.setJustificationType(justification);
    label.setMinimumHorizontalScale(1.0f);
    // Clicks on a label fall through to the card, which takes them.
    label.setInterceptsMouseClicks(false, false);
}
} // namespace

void Q7TutorialOverlay::Card::paint(juce::Graphics& g)
{
    g.setColour(cardBackgroundColour);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 6.0f);

    g.setColour(juce::Colours::white);
    // The 3 pixel stroke is centred on the rectangle, so an inset of 1.5 keeps it inside the
    // bounds: a card 200 wide gets a rectangle from 1.5 to 198.5.
    g.drawRoundedRectangle(1.5f, 1.5f, (float)std::max(getWidth() - 3, 0),
                           (float)std::max(getHeight() - 3, 0), 6.0f, 3.0f);
}

Q7TutorialOverlay::EndButton::EndButton()
{
    setTooltip(juce::translate("End Tutorial"));
}

void Q7TutorialOverlay::EndButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    g.setColour(juce::Colours::white.withAlpha(isButtonDown ? 0.65f : isMouseOver ? 1.0f : 0.9f));

    const auto right = 10.0f + (float)std::max(getWidth() - 20, 0);
    const auto bottom = 10.0f + (float)std::max(getHeight() - 20, 0);
    g.drawLine(10.0f, 10.0f, right, bottom, 1.5f);
    g.drawLine(right, 10.0f, 10.0f, bottom, 1.5f);
}

Q7TutorialOverlay::Q7TutorialOverlay()
{
    setUpLabel(counterLabel, 14.0f, headerTextColour, juce::Justification::topRight);
    setUpLabel(titleLabel, 14.0f, headerTextColour, juce::Justification::topLeft);
    setUpLabel(bodyLabel, 15.0f, juce::Colours::white, juce::Justification::topLeft);

    nextButton.addListener(this);
    endButton.addListener(this);
    // Needed before the first layout: resized lays out the card first, and layoutCardContents
    // reads this width to shift the title.
    endButton.setSize(endButtonSize, endButtonSize);

    card.addAndMakeVisible(counterLabel);
    card.addAndMakeVisible(titleLabel);
    card.addAndMakeVisible(bodyLabel);
    card.addAndMakeVisible(nextButton);
    addAndMakeVisible(card);
    addAndMakeVisible(endButton);

    // The view underneath stays usable: only the card and the End button take clicks.
    setInterceptsMouseClicks(false, true);

    startTimer(blinkIntervalMs);
}

Q7TutorialOverlay::~Q7TutorialOverlay()
{
    stopTimer();
    nextButton.removeListener(this);
    endButton.removeListener(this);
}

void Q7TutorialOverlay::setCallbacks(std::function<void()> newOnNext, std::function<void()> newOnEnd)
{
    onNext = std::move(newOnNext);
    onEnd = std::move(newOnEnd);
}

void Q7TutorialOverlay::setDesignSize(int width, int height)
{
    // At least 1, because the mapping divides by both.
    designWidth = std::max(width, 1);
    designHeight = std::max(height, 1);
}

void Q7TutorialOverlay::setHighlightArea(juce::Rectangle<int> designArea)
{
    if (designArea == highlightArea)
        return;
    // Stored before the repaint, which marks both the frame painted last and the one at the new
    // place.
    highlightArea = designArea;
    repaintHighlight();
}

void Q7TutorialOverlay::setCardArea(juce::Rectangle<int> designArea)
{
    cardArea = designArea;
}

void Q7TutorialOverlay::setHostHighlightArea(juce::Rectangle<int> overlayArea)
{
    if (overlayArea == hostHighlightArea)
        return;
    hostHighlightArea = overlayArea;
    repaintHighlight();
}

void Q7TutorialOverlay::setHostCardArea(juce::Rectangle<int> overlayArea)
{
    hostCardArea = overlayArea;
}

void Q7TutorialOverlay::setNextVisible(bool shouldBeVisible)
{
    nextVisible = shouldBeVisible;
    nextButton.setVisible(shouldBeVisible);
}

void Q7TutorialOverlay::setTexts(const juce::String& counter, const juce::String& title,
                                 const juce::String& body)
{
    counterLabel.setText(counter, juce::dontSendNotification);
    titleLabel.setText(title, juce::dontSendNotification);
    bodyLabel.setText(body, juce::dontSendNotification);
}

juce::Rectangle<float> Q7TutorialOverlay::mapFromDesign(juce::Rectangle<int> designArea) const
{
    const double width = getWidth(), height = getHeight();
    // The smaller ratio keeps the proportions, and the design is centred in the overlay. A 1000 by
    // 500 design on a 2000 by 2000 overlay has scale 2, and its top left corner lands at 0, 500.
    const double scale = std::min(width / designWidth, height / designHeight);

    return {(float)(((double)designArea.getX() - designWidth / 2.0) * scale + width / 2.0),
            (float)(((double)designArea.getY() - designHeight / 2.0) * scale + height / 2.0),
            (float)(designArea.getWidth() * scale), (float)(designArea.getHeight() * scale)};
}

juce::Rectangle<int> Q7TutorialOverlay::mapFromDesignToPixels(juce::Rectangle<int> designArea) const
{
    const double width = getWidth(), height = getHeight();
    const double scale = std::min(width / designWidth, height / designHeight);

    // Computed in double so that extreme script values cannot overflow.
    const double x = ((double)designArea.getX() - designWidth / 2.0) * scale + width / 2.0;
    const double y = ((double)designArea.getY() - designHeight / 2.0) * scale + height / 2.0;
    const double left = std::floor(x), top = std::floor(y);
    // Taken from the unrounded edge, so partly covered pixels count: x 10.4 and width 20.3 give
    // left 10, right 31 and a width of 21.
    const double right = std::ceil(x + designArea.getWidth() * scale);
    const double bottom = std::ceil(y + designArea.getHeight() * scale);

    return {clampToInt(left), clampToInt(top), clampToInt(right - left), clampToInt(bottom - top)};
}

juce::Rectangle<float> Q7TutorialOverlay::getHighlightToDraw() const
{
    return hasArea(hostHighlightArea) ? hostHighlightArea.toFloat() : mapFromDesign(highlightArea);
}

void Q7TutorialOverlay::paint(juce::Graphics& g)
{
    const auto area = getHighlightToDraw();
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
    {
        paintedHighlight = {};
        return;
    }

    g.setColour(highlightColour.withAlpha(blinkOn ? 1.0f : 0.35f));
    // frameBounds has to cover this thickness; a thicker stroke without a wider margin there would
    // leave traces when the frame moves.
    g.drawRoundedRectangle(area, 4.0f, 3.0f);
    paintedHighlight = frameBounds(area);
}

juce::Rectangle<int> Q7TutorialOverlay::frameBounds(juce::Rectangle<float> area)
{
    // The frame's stroke reaches half its width outside the area, and
    // antialiasing one pixel more.
    return area.expanded(3.0f).getSmallestIntegerContainer();
}

void Q7TutorialOverlay::resized()
{
    // The order matters: the End button is placed from the bounds layoutCard has just set.
    layoutCard();
    placeEndButton();
}

void Q7TutorialOverlay::layoutCard()
{
    const auto area = hasArea(hostCardArea) ? hostCardArea : mapFromDesignToPixels(cardArea);
    const int w = getWidth(), h = getHeight();

    // Below 17 pixels nothing fits between the margins, and the card keeps its former bounds.
    if (w < 2 * cardMargin + 1 || h < 2 * cardMargin + 1)
        return;

    const int maxWidth = w - 2 * cardMargin, maxHeight = h - 2 * cardMargin;
    int width = std::max(std::min(area.getWidth(), maxWidth), 0);
    int height = std::max(std::min(area.getHeight(), maxHeight), 0);

    if (width > 0 && height > 0)
    {
        // The text is never cut: wider only when no height would do.
        constexpr int widthStep = 16;
        // Tries widths 16 pixels apart and stops at the first whose text height fits, or at
        // maxWidth: from 200 it tries 216, then 232.
        while (width < maxWidth && getCardHeightForWidth(width) > maxHeight)
            width = std::min(width + widthStep, maxWidth);
        // The requested height is a minimum: 120 requested and 150 needed gives 150, but never
        // more than maxHeight.
        height = std::min(std::max(height, getCardHeightForWidth(width)), maxHeight);
    }

    // On an overlay 800 wide, a card 300 wide asked for at x 600 moves to 492, which leaves the
    // margin on the right.
    const int x = area.getX() < cardMargin
                      ? cardMargin
                      : std::min(area.getX(), std::max(w - width - cardMargin, cardMargin));
    const int y = area.getY() < cardMargin
                      ? cardMargin
                      : std::min(area.getY(), std::max(h - height - cardMargin, cardMargin));

    card.setBounds(x, y, width, height);
    // Called directly because Card does not lay out its own children, and the texts or the Next
    // button can change while the bounds stay the same.
    layoutCardContents();
}

int Q7TutorialOverlay::getCardHeightForWidth(int cardWidth) const
{
    const int innerWidth = std::max(cardWidth - 2 * innerMargin, 0);
    const int buttonArea = nextVisible ? buttonHeight + buttonGap : 0;
    // Mirrors the division in layoutCardContents and has to change with it, or the body gets too
    // little or too much room. With the Next button shown, 94 pixels come on top of the body text:
    // 24 for the margins, 36 header, 28 button and 6 gap.
    return 2 * innerMargin + headerHeight + bodyLabel.getTextHeightForWidth(innerWidth) + buttonArea;
}

void Q7TutorialOverlay::layoutCardContents()
{
    const int innerWidth = std::max(card.getWidth() - 2 * innerMargin, 0);
    const int innerHeight = std::max(card.getHeight() - 2 * innerMargin, 0);

    // Space goes to the header first, then the button, and the body gets the rest. Each share is
    // limited to what remains, so no size turns negative on a small card.
    const int header = std::min(innerHeight, headerHeight);
    const int counter = std::min(innerWidth, counterWidth);
    counterLabel.setBounds(innerMargin + innerWidth - counter, innerMargin, counter, header);

    // The title keeps a gap to the counter and starts after the End button.
    const int besideCounter = innerWidth - counter;
    const int titleSpace = besideCounter - std::min(besideCounter, 8);
    const int endWidth = endButton.getWidth();
    // In a card 300 wide the inner width is 276: the counter takes 48, the gap 8 and the shift 24,
    // which leaves the title 196.
    const int shift = std::min(titleSpace, endWidth > 8 ? endWidth - 8 : 0);
    titleLabel.setBounds(innerMargin + shift, innerMargin, titleSpace - shift, header);

    const int remaining = innerHeight - header;
    const int bodyTop = innerMargin + header;
    int bodyHeight = remaining;

    if (nextVisible)
    {
        const int height = std::min(remaining, buttonHeight);
        const int width =
            std::min(std::max(nextButton.getBestWidthForHeight(buttonHeight), minimumNextWidth), innerWidth);
        nextButton.setBounds(innerMargin + innerWidth - width, bodyTop + remaining - height, width, height);
        bodyHeight = (remaining - height) - std::min(remaining - height, buttonGap);
    }

    bodyLabel.setBounds(innerMargin, bodyTop, innerWidth, bodyHeight);
}

void Q7TutorialOverlay::placeEndButton()
{
    // The button is a child of the overlay, not of the card, so the card's position is added.
    endButton.setBounds(card.getX() + 8, card.getY() + 8, endButtonSize, endButtonSize);
    endButton.toFront(false);

    // The host re-places the card while the end question may be open; the
    // question must stay on top of the button it answers.
    for (auto* child : getChildren())
        if (dynamic_cast<q7juce::Q7AlertComponent*>(child) != nullptr)
            child->toFront(false);
}

void Q7TutorialOverlay::confirmEnd()
{
    // The answer comes later, and the overlay may be gone by then; the safe pointer turns null in
    // that case.
    juce::Component::SafePointer<Q7TutorialOverlay> self(this);

    q7juce::Q7AlertComponent::showYesNo(this, juce::translate("End Tutorial"),
                                        juce::translate("Do you really want to end the tutorial?"),
                                        [self](int result)
                                        {
                                            if (result != 1 || self == nullptr)
                                                return;
                                            // The copy keeps the function alive if it replaces
                                            // onEnd through setCallbacks while running.
                                            if (auto callback = self->onEnd)
                                                callback();
                                        });
}

void Q7TutorialOverlay::timerCallback()
{
    blinkOn = !blinkOn;
    repaintHighlight();
    // Repeated on each tick so that siblings raised or added since do not stay above the overlay;
    // false leaves the keyboard focus alone.
    toFront(false);
}

void Q7TutorialOverlay::repaintHighlight()
{
    // Only the frame: a whole repaint would redraw the view beneath at every
    // blink. The frame drawn last goes too, should the highlight have moved.
    repaint(paintedHighlight);
    // Mapped anew on each call, so after a resize or setDesignSize the frame's new place is marked
    // as well.
    const auto area = getHighlightToDraw();
    if (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
        repaint(frameBounds(area));
}

void Q7TutorialOverlay::buttonClicked(juce::Button* button)
{
    if (button == &endButton)
    {
        confirmEnd();
    }
    else if (button == &nextButton)
    {
        // The callback may end the tutorial, which replaces the callbacks while it runs.
        if (auto callback = onNext)
            callback();
    }
}
