#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace q7juce
{
/** The program's own dialog: a child component that covers another component
    (usually the current view's top-level component), darkens it and shows a
    centred panel with a title, a message, one to three buttons and
    optionally a progress bar. No window, no modal loop.

    An alert owns itself. Whoever shows one never deletes it: it removes and
    deletes itself asynchronously after delivering its result or when close()
    is called, and at once when the covered component is deleted. Keep a
    SafePointer to reach it later, never a plain pointer. Message thread only. */
class Q7AlertComponent : public juce::Component, public juce::ComponentListener, public juce::Button::Listener
{
public:
    /** Shows an alert over parent (not null) with the first numButtons
        (1 to 3) texts as captions of buttons 1 to 3. The result given to
        onResult is the 1-based index of the chosen button; Escape chooses the
        last button. */
    Q7AlertComponent(juce::Component* parent, const juce::String& title, const juce::String& message,
                     const juce::StringArray& buttonTexts, int numButtons, bool showProgressBar,
                     std::function<void(int)> onResult);
    ~Q7AlertComponent() override;

    /** "OK". */
    static void showMessage(juce::Component* parent, const juce::String& title, const juce::String& message,
                            std::function<void(int)> onResult = {});
    /** "Yes" (1), "No" (2). */
    static void showYesNo(juce::Component* parent, const juce::String& title, const juce::String& message,
                          std::function<void(int)> onResult);
    /** "Yes" (1), "No" (2), "Cancel" (3). */
    static void showYesNoCancel(juce::Component* parent, const juce::String& title,
                                const juce::String& message, std::function<void(int)> onResult);
    /** "Cancel" and a progress bar. A progress outside 0..1 (-1 for jobs of
        unknown length) shows the indeterminate animation. Returns the alert,
        not owned. */
    static Q7AlertComponent* showProgress(juce::Component* parent, const juce::String& title,
                                          const juce::String& message, std::function<void(int)> onResult,
                                          double initialProgress);

    /** Sets the value the progress bar shows (the bar picks it up on its own
        timer). */
    void setProgress(double value) { progress = value; }
    double getProgress() const noexcept { return progress; }

    /** Removes and deletes the alert asynchronously, without a result. Safe
        to call any number of times. */
    void close();

    /** Delivers a result (at most once), then closes. The alert is still on
        screen while the callback runs; the callback may show other alerts,
        delete the covered component or close this alert. */
    void dismiss(int result);

    bool isClosed() const noexcept { return closed; }
    int getFocusedButton() const noexcept { return focusedButton; }
    juce::Rectangle<int> getPanelBounds() const noexcept { return panelBounds; }
    /** Button 1, 2 or 3. */
    juce::TextButton& getButton(int number) { return buttons[juce::jlimit(1, 3, number) - 1]; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getMessageLabel() noexcept { return messageLabel; }
    juce::ProgressBar& getProgressBar() noexcept { return progressBar; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted(juce::Component& component) override;
    void buttonClicked(juce::Button* button) override;

private:
    void colourButtons();
    /** Only a component on screen can take the keyboard focus: an alert over
        a component that is not shown yet takes it once it is. */
    void takeFocusWhenShowing();

    juce::Component::SafePointer<juce::Component> parentComponent;
    std::function<void(int)> onResult;
    int numButtons = 1;
    int focusedButton = 1;
    bool showProgressBar = false;
    bool closed = false;
    double progress = 0.0;
    juce::Rectangle<int> panelBounds;

    juce::Label titleLabel, messageLabel;
    juce::TextButton buttons[3];
    juce::ProgressBar progressBar{progress};

    JUCE_DECLARE_NON_COPYABLE(Q7AlertComponent)
};
} // namespace q7juce
