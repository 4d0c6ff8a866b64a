/*
 * Runs a script as a sequence of steps on an overlay placed over the host's component. start()
 * filters the steps for the host, loads the program, builds the overlay and shows the first step.
 * From then on the Next button and notifyEvent() move currentIndex, and showStep() fills the
 * overlay from it. stop() and complete() both give the program back and let go of the host;
 * complete() also posts the completion callback, which the shared alive flag can still cancel.
 * Showing a page may re-enter the player, so showStep() checks its state again afterwards.
 */
#include "ui/toolkit/tutorial/Q7TutorialPlayer.h"

namespace
{
bool hasArea(juce::Rectangle<int> r)
{
    return r.getWidth() > 0 && r.getHeight() > 0;
}

/** The card a step gets on a small-screen layout when its script gives none:
    full width less 16 on each side, at most 128 high, around the middle. */
juce::Rectangle<int> defaultCardFor(juce::Rectangle<int> designBounds)
{
    // For 320 x 480 this gives x 16, y 240 - 64 = 176, width 288 and height 128, so the card's
    // middle lies at 240. The lower limits keep y, width and height at 16 or more even for empty
    // bounds.
    const int w = designBounds.getWidth(), h = designBounds.getHeight();
    return {16, std::max(h / 2, 80) - 64, std::max(w, 48) - 32, std::min(std::max(h, 48) - 32, 128)};
}
} // namespace

Q7TutorialPlayer::~Q7TutorialPlayer()
{
    // This still calls the host when a tutorial is running, so the host must be able to answer at
    // this point.
    stop();
}

bool Q7TutorialPlayer::start(Q7TutorialHost& newHost, Q7TutorialScript newScript,
                             std::function<void()> newOnComplete)
{
    if (newScript.id.isEmpty())
        return false;

    // Like the id check above, this comes before stop(), so a script refused here leaves a running
    // tutorial untouched.
    const auto layout = newHost.getLayoutName();
    if (!newScript.layouts.contains(layout))
        return false;

    stop();
    host = &newHost;
    script = std::move(newScript);
    layoutName = layout;

    // Small-screen scripts may leave placements out; every step then gets a card.
    if (layoutName != "desktop")
    {
        const auto defaultCard = defaultCardFor(host->getDesignBounds(layoutName));
        for (auto& step : script.steps)
        {
            // operator[] adds a missing entry, so the filter below keeps steps without any
            // placement here, while on the desktop it drops them.
            auto& info = step.layoutInfo[layoutName];
            if (info.card.getWidth() < 1 || info.card.getHeight() < 1)
                info.card = defaultCard;
        }
    }

    const bool standalone = host->isStandalone();
    std::vector<Q7TutorialStep> steps;
    for (const auto& step : script.steps)
        if ((standalone || step.when != "standalone") && step.layoutInfo.count(layoutName) > 0)
            steps.push_back(step);

    if (steps.empty())
        return false;

    activeSteps = std::move(steps);
    onComplete = std::move(newOnComplete);
    currentIndex = 0;
    pendingEvents.clear();
    running = true;
    // Each run gets its own flag; a completion posted by an earlier run holds the old one, which
    // stop() has set to false.
    alive = std::make_shared<bool>(true);

    // Also without a program in the script: the host keeps the user's program
    // either way and gives it back at the end.
    host->loadTutorialProgram(script.factoryIndex, script.programDump);

    createOverlay(host->getDesignBounds(layoutName));
    showStep();
    return true;
}

void Q7TutorialPlayer::createOverlay(juce::Rectangle<int> designBounds)
{
    overlay = std::make_unique<Q7TutorialOverlay>();
    overlay->setCallbacks([this] { advanceStep(); }, [this] { complete(); });
    overlay->setDesignSize(designBounds.getWidth(), designBounds.getHeight());

    auto& hostComponent = host->getHostComponent();
    hostComponent.addAndMakeVisible(*overlay);
    overlay->setBounds(hostComponent.getLocalBounds());
    overlay->layoutCard();
    overlay->placeEndButton();
    overlay->repaint();
}

void Q7TutorialPlayer::stop()
{
    // complete() leaves the flag in place, so a stop() or a new start() before delivery still
    // cancels the callback.
    if (alive != nullptr)
    {
        *alive = false; // a completion already posted skips its callback
        alive.reset();
    }
    onComplete = nullptr;
    running = false;

    if (overlay != nullptr)
    {
        overlay->setCallbacks({}, {});
        overlay.reset();
    }

    // A local copy lets the host be told last, when the player already reads as stopped and empty.
    auto* oldHost = host;
    if (oldHost != nullptr && oldHost->isTutorialProgramLoaded())
        oldHost->restoreProgramAfterTutorial();
    host = nullptr;

    activeSteps.clear();
    script = {};
    layoutName.clear();
    currentIndex = 0;
    pendingEvents.clear();

    if (oldHost != nullptr)
        oldHost->tutorialStepChanged();
}

void Q7TutorialPlayer::complete()
{
    if (!running)
        return;

    // A moved-from std::function has an unspecified value, hence the explicit reset that follows.
    auto completion = std::move(onComplete);
    onComplete = nullptr;
    running = false;

    // complete() runs inside the overlay's own button or alert callbacks, so the
    // overlay is only detached here and deleted by the posted call.
    std::shared_ptr<Q7TutorialOverlay> detached(overlay.release());
    if (detached != nullptr)
    {
        detached->setCallbacks({}, {});
        // Detaching takes the overlay out of the view at once, although its deletion waits for the
        // message loop.
        if (auto* parent = detached->getParentComponent())
            parent->removeChildComponent(detached.get());
        if (detached->isOnDesktop())
            detached->removeFromDesktop();
    }

    auto* oldHost = host;
    if (oldHost != nullptr && oldHost->isTutorialProgramLoaded())
        oldHost->restoreProgramAfterTutorial();

    pendingEvents.clear();
    host = nullptr;

    // Undelivered (the message loop is shutting down), the call is destroyed,
    // which still deletes the overlay but never runs the callback.
    juce::MessageManager::callAsync(
        [detached, completion, token = alive]() mutable
        {
            // The overlay goes first, so the callback runs without the old one around.
            detached.reset();
            if (token != nullptr && *token && completion)
                completion();
        });

    if (oldHost != nullptr)
        oldHost->tutorialStepChanged();
}

const Q7TutorialStep* Q7TutorialPlayer::getCurrentStep() const noexcept
{
    // complete() keeps activeSteps and currentIndex, so it is the running flag that makes this
    // null afterwards.
    if (!running || currentIndex < 0 || currentIndex >= (int)activeSteps.size())
        return nullptr;

    return &activeSteps[(size_t)currentIndex];
}

juce::String Q7TutorialPlayer::inLanguage(const juce::String& en, const juce::String& ja) const
{
    // The prefix also matches forms such as "ja-JP". A missing text falls back to the other
    // language, so the result is empty only when both are.
    if (host->getLanguage().startsWith("ja") && ja.isNotEmpty())
        return ja;

    return en.isNotEmpty() ? en : ja;
}

void Q7TutorialPlayer::showStep()
{
    if (host == nullptr || overlay == nullptr || getCurrentStep() == nullptr)
        return;

    // A copy: the host's callbacks below may move the player on.
    const auto step = *getCurrentStep();
    const auto info = step.layoutInfo.find(layoutName);
    if (info == step.layoutInfo.end())
        return;

    if (info->second.page.isNotEmpty())
        host->showPage(info->second.page);

    // showPage() may have led to stop() or complete(), and both clear these pointers.
    if (host == nullptr || overlay == nullptr)
        return;

    const int numSteps = (int)activeSteps.size();
    const auto counter = juce::String(currentIndex + 1) + "/" + juce::String(numSteps);

    overlay->setHighlightArea(info->second.highlight);
    overlay->setCardArea(info->second.card);
    overlay->setTexts(counter, inLanguage(script.titleEn, script.titleJa),
                      inLanguage(step.textEn, step.textJa));
    overlay->getNextButton().setButtonText(juce::translate(currentIndex + 1 < numSteps ? "Next" : "Done"));
    overlay->setNextVisible(step.advance != "events");
    overlay->getEndButton().setVisible(true);
    // The previous step's host areas are cleared before the layout; refreshHostAreas() then asks
    // for this step's.
    overlay->setHostHighlightArea({});
    overlay->setHostCardArea({});
    overlay->layoutCard();
    overlay->placeEndButton();
    overlay->repaint();

    refreshHostAreas();

    // Each showing starts with the full list, so a jump back to a step makes its events count from
    // the beginning again.
    pendingEvents = step.events;
    host->tutorialStepChanged();
}

void Q7TutorialPlayer::refreshHostAreas()
{
    if (host == nullptr || overlay == nullptr || getCurrentStep() == nullptr)
        return;

    const auto stepId = getCurrentStep()->id;

    const auto highlight = host->getHighlightAreaForStep(stepId);
    // The overlay repaints its frame itself when the area moves.
    overlay->setHostHighlightArea(hasArea(highlight) ? hostAreaInOverlay(highlight) : juce::Rectangle<int>());

    const auto cardArea = host->getCardAreaForStep(stepId);
    // An empty answer leaves the card where it is, whereas an empty highlight above clears the
    // host's highlight.
    if (hasArea(cardArea))
    {
        overlay->setHostCardArea(hostAreaInOverlay(cardArea));
        overlay->layoutCard();
        overlay->placeEndButton();
    }

    overlay->toFront(false);
}

juce::Rectangle<int> Q7TutorialPlayer::hostAreaInOverlay(juce::Rectangle<int> hostArea) const
{
    return overlay->getLocalArea(&host->getHostComponent(), hostArea);
}

void Q7TutorialPlayer::advanceStep()
{
    if (!running)
        return;

    if (currentIndex + 1 >= (int)activeSteps.size())
    {
        complete();
        return;
    }

    ++currentIndex;
    showStep();
}

void Q7TutorialPlayer::notifyEvent(const juce::String& event)
{
    if (!running || event.isEmpty() || getCurrentStep() == nullptr)
        return;

    const auto& jumps = getCurrentStep()->onEvent;
    // Jumps take precedence over the awaited events: an event listed here is used up even when its
    // target was filtered out, and then nothing moves.
    if (const auto jump = jumps.find(event); jump != jumps.end())
    {
        const auto target = jump->second;
        for (size_t i = 0; i < activeSteps.size(); ++i)
        {
            if (activeSteps[i].id == target)
            {
                currentIndex = (int)i;
                showStep();
                break;
            }
        }
        return;
    }

    // Only the head of the list counts. With "settings.opened", "settings.closed" waiting, an
    // early "settings.closed" is ignored; after "settings.opened" it empties the list and
    // advances. This works whether or not the Next button is shown.
    if (!pendingEvents.isEmpty() && pendingEvents[0] == event)
    {
        pendingEvents.remove(0);
        if (pendingEvents.isEmpty())
            advanceStep();
    }
}
