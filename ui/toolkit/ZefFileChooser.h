#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Every file chooser the program opens: the framework's asynchronous
    juce::FileChooser (on Linux a desktop helper program when one is
    installed, else the framework's own dialog), or, while one is installed,
    a responder that answers in its place (the tests).

    The answer arrives on the message thread, at most once, and never after
    the chooser is destroyed: a command that replaces its chooser silences
    the old one's late answer. Message thread only. */
class ZefFileChooser
{
public:
    enum class Mode
    {
        openFile,
        saveFile
    };

    /** What the chooser shows. */
    struct Request
    {
        juce::String title;
        juce::String patterns;
        Mode mode = Mode::openFile;
        /** The proposed file (save choosers) or the starting place; may be
            empty. */
        juce::File initialFile;
    };

    /** The chosen item, or an empty URL when the user cancelled. */
    using Answer = std::function<void(const juce::URL& chosen)>;
    /** Takes the request and calls the answer later, on the message thread.
        The answer may be called after the chooser is gone; it then does
        nothing. */
    using Responder = std::function<void(const Request& request, Answer answer)>;

    explicit ZefFileChooser(Request request);
    ~ZefFileChooser();

    const Request& getRequest() const noexcept { return request; }

    /** Opens the chooser and returns at once. Once only. */
    void launch(Answer onAnswer);

    /** Installs the responder that answers every chooser opened from now on
        in place of the framework's; an empty one restores the framework. */
    static void setResponder(Responder responder);

private:
    Request request;
    std::unique_ptr<juce::FileChooser> chooser;
    /** Alive as long as the chooser: a responder's late answer checks it. */
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    JUCE_DECLARE_NON_COPYABLE(ZefFileChooser)
};
