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
    fit, and grows back when the notice goes. */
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

    void closeButtonPressed() override;
    /** The framework's border, and the notice's strip at the bottom while
        it shows: the view and the window's size limits leave it out. */
    juce::BorderSize<int> getContentComponentBorder() override;
    void resized() override;
    void childBoundsChanged(juce::Component* child) override;

private:
    void componentVisibilityChanged(juce::Component& component) override;
    /** Sizes the window to its content and, while the notice shows, its
        strip, and keeps the whole window on the screen: called when the
        notice comes or goes. */
    void fitAroundNotice();
    /** Moves the window back onto the screen where it runs past an edge. */
    void keepOnScreen();
    /** The screen area the window may take, without its native frame. */
    juce::Rectangle<int> availableScreenArea() const;

    std::unique_ptr<ZefAudioDeviceNotice> notice;

    /** The editor's size before the notice made it smaller, and the smaller
        size: the view grows back when the notice goes, unless the player has
        resized the window meanwhile. */
    struct ShrunkView
    {
        juce::Rectangle<int> before, shrunk;
    };
    std::optional<ShrunkView> shrunkForNotice;
};
