#pragma once

#include "wrapper/LoadingComponent.h"
#include "wrapper/ResizerOverlay.h"
#include "ui/toolkit/QueuedXEventDispatcher.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class YSK3_WrapperAudioProcessor;

/** The plug-in's editor: the hosted instrument's own editor, fitted into a
    centred 4:3 area; while the instrument loads a loading view, and when
    loading failed a message. The window keeps a 4:3 shape within 512 x 384
    and 2048 x 1536: 150 ms after the host's last size change the window is
    snapped to 4:3 and the size is remembered in the plug-in's state. A grip
    in the bottom-right corner resizes it in hosts without a handle.

    Every size is computed in single precision, with r = 4/3 as a float.
    Message thread. */
class YSK3_WrapperAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    static constexpr float aspectRatio = 4.0f / 3.0f;
    static constexpr int loadingPollMs = 100;
    static constexpr int resizeCheckMs = 50;
    static constexpr juce::uint32 settleDelayMs = 150;
    static constexpr int minimumWidth = 512, maximumWidth = 2048;
    static constexpr int minimumHeight = 384, maximumHeight = 1536;

    /** A size read from a saved state, kept within the window's limits and
        4:3 shape: each side limited to its range, and a shape off by more
        than a pixel given the height of the width. Empty when either side is
        not positive (no size saved). */
    static juce::Rectangle<int> clampedSavedSize(int width, int height);

    explicit YSK3_WrapperAudioProcessorEditor(YSK3_WrapperAudioProcessor& processor);
    ~YSK3_WrapperAudioProcessorEditor() override;

    void parentHierarchyChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // What the tests look at.
    juce::AudioProcessorEditor* getHostedEditor() const noexcept { return hostedEditor.get(); }
    LoadingComponent* getLoadingComponent() const noexcept { return loadingComponent.get(); }
    ResizerOverlay& getResizerOverlay() noexcept { return resizerOverlay; }
    juce::ComponentBoundsConstrainer& getWrapperConstrainer() noexcept { return constrainer; }
    bool isResizePending() const noexcept { return resizePending; }

private:
    void timerCallback() override;
    /** The instrument's editor as a visible child, when the instance gives one. */
    void showHostedEditor();
    void markResizePending();

    juce::ComponentBoundsConstrainer constrainer;
    ResizerOverlay resizerOverlay{*this};
    juce::uint32 lastResizeTime = 0;
    bool resizePending = false;
    bool applyingSettledSize = false;
    YSK3_WrapperAudioProcessor& wrapper;
    std::unique_ptr<LoadingComponent> loadingComponent;
    std::unique_ptr<juce::AudioProcessorEditor> hostedEditor;
    /** Also while the loading view or the message shows, with no
        instrument's editor inside. */
    QueuedXEventDispatcher queuedXEvents{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(YSK3_WrapperAudioProcessorEditor)
};
