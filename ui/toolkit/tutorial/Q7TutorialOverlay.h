#pragma once

#include "ui/toolkit/tutorial/Q7TutorialBodyText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The transparent layer that a running tutorial lays over the whole editing
    view: a blinking frame around the highlighted area, the step card (counter,
    title, body text wrapped to fit, Next or Done) and a small End button at the card's
    top-left corner, which asks before the tutorial ends.

    Clicks outside the card and the End button reach the view underneath.
    Script placements come in the layout's design coordinates and are mapped
    onto the overlay's real size; areas the host measures itself come in
    overlay coordinates and take precedence. */
class Q7TutorialOverlay : public juce::Component, private juce::Timer, private juce::Button::Listener
{
public:
    /** The step card; it takes the clicks that land on it. */
    class Card : public juce::Component
    {
    public:
        void paint(juce::Graphics& g) override;
    };

    /** A text-less button that paints an X. */
    class EndButton : public juce::TextButton
    {
    public:
        EndButton();
        void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    };

    static constexpr int blinkIntervalMs = 250;
    static constexpr int endButtonSize = 32;

    Q7TutorialOverlay();
    ~Q7TutorialOverlay() override;

    /** Replaces both callbacks; empty callbacks detach the player. */
    void setCallbacks(std::function<void()> newOnNext, std::function<void()> newOnEnd);

    void setDesignSize(int width, int height);
    void setHighlightArea(juce::Rectangle<int> designArea);
    void setCardArea(juce::Rectangle<int> designArea);
    void setHostHighlightArea(juce::Rectangle<int> overlayArea);
    void setHostCardArea(juce::Rectangle<int> overlayArea);
    /** Shows or hides the Next button; the card's body takes its space when hidden. */
    void setNextVisible(bool shouldBeVisible);
    void setTexts(const juce::String& counter, const juce::String& title, const juce::String& body);

    /** Places the card: the host's card area when it has one, else the script's
        card mapped from design coordinates, kept 8 pixels inside the overlay.
        A card too small for its texts and its Next button grows: taller where
        it stands, and wider too when the overlay's height is not enough. It
        is moved only as far as it must to stay inside. An empty card stays
        empty. */
    void layoutCard();

    /** The card height that shows the header, the whole body text and the
        Next button (when visible) at a card width. */
    int getCardHeightForWidth(int cardWidth) const;

    /** Places the labels and the Next button inside the card. */
    void layoutCardContents();

    /** Puts the End button on the card's top-left corner, above everything. */
    void placeEndButton();

    /** Asks "Do you really want to end the tutorial?"; Yes calls onEnd. */
    void confirmEnd();

    /** A design rectangle mapped onto the overlay's current size. */
    juce::Rectangle<float> mapFromDesign(juce::Rectangle<int> designArea) const;

    /** The same, rounded outwards to whole pixels. */
    juce::Rectangle<int> mapFromDesignToPixels(juce::Rectangle<int> designArea) const;

    /** The area the highlight frame is drawn around (empty: none). */
    juce::Rectangle<float> getHighlightToDraw() const;

    bool isBlinkOn() const noexcept { return blinkOn; }
    bool isNextVisible() const noexcept { return nextVisible; }

    Card& getCard() noexcept { return card; }
    juce::Label& getCounterLabel() noexcept { return counterLabel; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getBodyLabel() noexcept { return bodyLabel; }
    Q7TutorialBodyText& getBodyText() noexcept { return bodyLabel; }
    juce::TextButton& getNextButton() noexcept { return nextButton; }
    EndButton& getEndButton() noexcept { return endButton; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    void buttonClicked(juce::Button* button) override;
    void repaintHighlight();
    static juce::Rectangle<int> frameBounds(juce::Rectangle<float> area);

    int designWidth = 1;
    int designHeight = 1;
    juce::Rectangle<int> highlightArea;
    juce::Rectangle<int> hostHighlightArea;
    juce::Rectangle<int> hostCardArea;
    juce::Rectangle<int> cardArea;
    bool blinkOn = false;
    juce::Rectangle<int> paintedHighlight;
    bool nextVisible = true;
    std::function<void()> onNext;
    std::function<void()> onEnd;

    Card card;
    juce::Label counterLabel;
    juce::Label titleLabel;
    Q7TutorialBodyText bodyLabel;
    EndButton endButton;
    juce::TextButton nextButton{juce::translate("Next")};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Q7TutorialOverlay)
};
