/*
 * Asks for a file through an installed responder or, without one, through the framework's chooser,
 * and passes the outcome to one callback as a URL. The responder is shared by all choosers; the
 * alive token ties its answer to the one that asked.
 */
#include "ui/toolkit/ZefFileChooser.h"

namespace
{
ZefFileChooser::Responder& installedResponder()
{
    static ZefFileChooser::Responder responder;
    return responder;
}
} // namespace

ZefFileChooser::ZefFileChooser(Request what) : request(std::move(what)) {}

ZefFileChooser::~ZefFileChooser()
{
    // The framework's chooser drops its callback when destroyed; a
    // responder's answer finds alive expired.
    alive.reset();
}

void ZefFileChooser::setResponder(Responder responder)
{
    JUCE_ASSERT_MESSAGE_THREAD
    installedResponder() = std::move(responder);
}

void ZefFileChooser::launch(Answer onAnswer)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert(chooser == nullptr);

    if (auto& responder = installedResponder())
    {
        std::weak_ptr<bool> owner = alive;
        // Shared rather than captured by value, so that all copies of the answer function see the
        // same flag.
        auto answered = std::make_shared<bool>(false);
        responder(request,
                  [owner, answered, onAnswer](const juce::URL& chosen)
                  {
                      // The lambda holds no pointer to the chooser, so it can run after the
                      // chooser is gone.
                      if (owner.expired() || *answered)
                          return;
                      *answered = true;
                      onAnswer(chosen);
                  });
        return;
    }

    const bool saving = request.mode == Mode::saveFile;
    // Kept in a member because launchAsync returns at once and the dialog needs its chooser until
    // it closes.
    chooser = std::make_unique<juce::FileChooser>(request.title, request.initialFile, request.patterns);
    const int flags = juce::FileBrowserComponent::canSelectFiles |
                      (saving ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode);
    chooser->launchAsync(flags,
                         [onAnswer](const juce::FileChooser& closed)
                         {
                             const auto results = closed.getURLResults();
                             onAnswer(results.isEmpty() ? juce::URL() : results.getReference(0));
                         });
}
