#pragma once

#include "ui/toolkit/QueuedXEventDispatcher.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class ZEFAudioProcessor;
class PlayComponent;
class ZefMainLargeComponent;
class ZefMainMobileLSComponent;
class ZefMainMobilePTComponent;

/** The instrument's editor: it shows one view at a time and switches
    between them. The desktop layout shows the full editor or the play view,
    as the processor's UI-mode flag says; the landscape and portrait layouts
    show their own views. A view keeps its design size and is scaled
    uniformly to the editor's width. Message thread only. */
class ZEFAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    enum Layout
    {
        desktop = 0,
        landscape = 1,
        portrait = 2
    };

    explicit ZEFAudioProcessorEditor(ZEFAudioProcessor& processor);
    ~ZEFAudioProcessorEditor() override;

    /** 0 desktop (full editor or play view by the UI-mode flag), 1 landscape,
        2 portrait; any other type changes nothing. With resize the editor
        takes the new layout's preferred size. */
    void setUIType(int type, bool resize);

    /** The design size of the view (1.5 times it for the small-screen
        views), or the largest size of the view's proportions that fits the
        display when that is smaller. What the window adds around the editor
        (its frame, title bar and notice bars) counts as taken. */
    void getPreferredSize(int& width, int& height);

    /** For the desktop layout: a saved size when it fits the display and
        was saved in the desktop layout (or with no layout recorded), else
        the preferred size. A size saved in the landscape or portrait layout
        has that layout's proportions. */
    juce::Point<int> sizeForSaved(int savedWidth, int savedHeight, int savedLayout);

    /** After a state load: a desktop editor shows the view the restored
        UI-mode flag asks for, at the restored size. */
    void refreshAfterStateLoad();

    Layout getLayout() const noexcept;
    /** The view shown, or null. */
    juce::Component* getCurrentView() const noexcept;

    PlayComponent* getPlayView() const noexcept { return playView.get(); }
    ZefMainLargeComponent* getFullEditor() const noexcept { return fullEditor.get(); }
    ZefMainMobileLSComponent* getLandscapeView() const noexcept { return landscapeView.get(); }
    ZefMainMobilePTComponent* getPortraitView() const noexcept { return portraitView.get(); }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    /** The desktop layout's other view, posted by the views' hooks. */
    void switchDesktopView(std::uint8_t uiMode);
    void showDesktopView();
    template <typename View> void dropView(std::unique_ptr<View>& view);
    /** Keeps the editor's proportions to the view's; with resize, the editor
        takes the preferred size. */
    void fitToView(juce::Component& view, bool resize);
    /** The main display's user area (the design size when there is none). */
    static juce::Rectangle<int> displayArea();

    ZEFAudioProcessor& processor;
    std::unique_ptr<PlayComponent> playView;
    std::unique_ptr<ZefMainLargeComponent> fullEditor;
    std::unique_ptr<ZefMainMobileLSComponent> landscapeView;
    std::unique_ptr<ZefMainMobilePTComponent> portraitView;
    /** For the standalone window and a host's window alike. */
    QueuedXEventDispatcher queuedXEvents{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZEFAudioProcessorEditor)
};
