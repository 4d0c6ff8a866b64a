#pragma once

#include "processor/app/StandaloneClientHeaders.h"

#include <memory>
#include <optional>

class ZefAudioDeviceNotice;

/** The application's main window: the framework's standalone window, whose
    close button asks the application to quit as a quit request from the
    system does, so that open dialogs are dismissed first. While no audio
    device runs, a notice takes a strip of the window's own below the view:
    the window grows by the strip and the view keeps its size, unless the
    taller window would no longer fit the screen; then the view shrinks to
    fit, and grows back when the notice goes. Whatever makes the view grow,
    the window, with the frame a window manager puts around it, never asks
    for more than the screen.

    The window comes back at the size and place it was left: the view keeps
    its size in the instrument's state, and the framework's window records
    its place when it goes and asks for it at the next start. Under a
    window manager that place is the frame's, title bar and border included,
    since the manager puts the frame where the window asks to be. */
class ZefStandaloneWindow : public juce::StandaloneFilterWindow, private juce::ComponentListener
{
public:
    using juce::StandaloneFilterWindow::StandaloneFilterWindow;
    ~ZefStandaloneWindow() override;

    /** Adds the notice that no audio device runs (once); its button opens
        the audio settings. */
    ZefAudioDeviceNotice& showAudioDeviceNotice();
    /** The notice, null before showAudioDeviceNotice. */
    ZefAudioDeviceNotice* getAudioDeviceNotice() const noexcept { return notice.get(); }

    /** Shows the window for the first time, at its final size: where it was
        left, or centred on the main display at the first start. */
    void showAtStart();

    void closeButtonPressed() override;
    /** The framework's border, and the notice's strip at the bottom while
        it shows: the view and the window's size limits leave it out. */
    juce::BorderSize<int> getContentComponentBorder() override;
    void resized() override;
    void moved() override;
    void childBoundsChanged(juce::Component* child) override;

private:
    void componentVisibilityChanged(juce::Component& component) override;
    /** Sizes the window to its content and, while the notice shows, its
        strip, and keeps the whole window on the screen: called when the
        notice comes or goes. */
    void fitAroundNotice();
    /** Once a window manager has told the frame's size: makes the view
        smaller where the window with its frame runs past the screen. */
    void settleOnceTheFrameIsKnown();
    /** Moves the window back onto the screen where it runs past an edge. */
    void keepOnScreen();
    /** The screen area the window may take, without its native frame. */
    juce::Rectangle<int> availableScreenArea() const;
    /** The largest editor bounds of wanted's proportions, at most wanted,
        with which the whole window fits the screen. */
    juce::Rectangle<int> fittingEditorBounds(juce::Rectangle<int> wanted);
    /** Makes the editor smaller where the window would not fit the screen;
        true when it did. */
    bool fitEditorToScreen();
    /** The instrument's editor once it has a size, else null. */
    juce::AudioProcessorEditor* getEditor() const;
    /** The frame's place that the settings hold from when the window last
        went, if any. */
    std::optional<juce::Point<int>> recordedPlace() const;
    /** Makes the framework's record of the window's place, which it takes
        as the window goes, the frame's place. */
    void recordPlaceWithFrame();

    std::unique_ptr<ZefAudioDeviceNotice> notice;

    /** The editor's size before the notice made it smaller, and the smaller
        size: the view grows back when the notice goes, unless the player has
        resized the window meanwhile. */
    struct ShrunkView
    {
        juce::Rectangle<int> before, shrunk;
    };
    std::optional<ShrunkView> shrunkForNotice;
    /** Where the window manager was asked to put the frame at start, until
        the window stands there. */
    std::optional<juce::Point<int>> framePlaceAskedFor;
    bool settledWithFrame = false;
};
