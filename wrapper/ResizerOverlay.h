#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class WrapperResizeGrip;

/** Owner of the wrapper editor's resize grip. The grip exists only while the
    editor has a window on the desktop; update creates it the first time,
    keeps it in the bottom-right corner and in front of the other children. */
class ResizerOverlay
{
public:
    explicit ResizerOverlay(juce::AudioProcessorEditor& owner);
    ~ResizerOverlay();

    void update();

    /** The grip's press: remembers the owner's bounds. */
    void startDrag();
    /** The grip dragged by whole points from its press: the start size
        plus the drag, each at least 1, through the owner's constrainer with
        the bottom and right edges stretching. */
    void dragBy(int dx, int dy);

    WrapperResizeGrip* getGrip() const noexcept { return grip.get(); }

private:
    juce::AudioProcessorEditor& owner;
    juce::Rectangle<int> dragStartBounds;
    std::unique_ptr<WrapperResizeGrip> grip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ResizerOverlay)
};
