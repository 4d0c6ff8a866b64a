#pragma once

#include "ui/toolkit/tutorial/Q7TutorialHost.h"
#include "ui/toolkit/tutorial/Q7TutorialOverlay.h"
#include "ui/toolkit/tutorial/Q7TutorialScript.h"

#include <functional>
#include <memory>
#include <vector>

/** Runs one tutorial script over an editing view (the host).

    It picks the steps that apply to the host's layout and application, shows
    them one at a time on its overlay, moves on when the user presses Next or
    when the host reports the events a step waits for, jumps on a step's
    onEvent entries, and ends when the last step is passed or the user
    confirms the end. The tutorial's program is loaded through the host at the
    start and given back at the end.

    Owned by the host and used on the message thread only. Completion is
    reported asynchronously; stop() and destruction cancel a completion that
    has not been delivered yet. */
class Q7TutorialPlayer
{
public:
    Q7TutorialPlayer() = default;
    ~Q7TutorialPlayer();

    /** Starts the script over the host. Returns false, changing nothing shown,
        when the script is empty, does not list the host's layout or leaves no
        step for it. onComplete runs once, asynchronously, when the tutorial is
        completed (not when it is stopped). */
    bool start(Q7TutorialHost& host, Q7TutorialScript script, std::function<void()> onComplete);

    /** Ends without completion: the completion callback is dropped. */
    void stop();

    /** Ends the tutorial and calls the completion callback asynchronously. */
    void complete();

    /** Shows the step at the current index. */
    void showStep();

    /** Goes to the next step, or completes after the last one. */
    void advanceStep();

    /** Takes one navigation event ("settings.opened", "audio.closed", ...). */
    void notifyEvent(const juce::String& event);

    /** Asks the host again for the shown step's highlight and card areas; the
        host's change pump calls this while the tutorial runs. */
    void refreshHostAreas();

    bool isRunning() const noexcept { return running; }
    int getCurrentIndex() const noexcept { return currentIndex; }
    const std::vector<Q7TutorialStep>& getActiveSteps() const noexcept { return activeSteps; }
    const juce::StringArray& getPendingEvents() const noexcept { return pendingEvents; }
    Q7TutorialOverlay* getOverlay() const noexcept { return overlay.get(); }
    Q7TutorialHost* getHost() const noexcept { return host; }
    const Q7TutorialScript& getScript() const noexcept { return script; }

    /** The shown step, or null when none is shown. */
    const Q7TutorialStep* getCurrentStep() const noexcept;

private:
    void createOverlay(juce::Rectangle<int> designBounds);
    juce::Rectangle<int> hostAreaInOverlay(juce::Rectangle<int> hostArea) const;
    juce::String inLanguage(const juce::String& en, const juce::String& ja) const;

    Q7TutorialHost* host = nullptr;
    Q7TutorialScript script;
    std::vector<Q7TutorialStep> activeSteps;
    juce::String layoutName;
    int currentIndex = 0;
    bool running = false;
    juce::StringArray pendingEvents;
    std::function<void()> onComplete;
    std::unique_ptr<Q7TutorialOverlay> overlay;
    std::shared_ptr<bool> alive;

    JUCE_DECLARE_NON_COPYABLE(Q7TutorialPlayer)
};
