#pragma once

#include "ui/editors/ZefMobileEditorBase.h"

#include <memory>

class ZefScopeComponent;

/** The section page "meter": two oscilloscopes of 272 x 112 on a 288 x 288
    page, SOURCE 1 above and SOURCE 2 below, each showing its source after
    the amplifier whatever source the page was opened for.

    It has no controls to keep in step: it registers none, takes no
    artwork, never calls finishInitialisation and runs no change pump of its
    own; the oscilloscopes refresh themselves. Like every view it is one of
    the engine's listeners from construction (the base's entry) to
    destruction. */
class ZefMobileMeterEditor : public ZefMobileEditorBase
{
public:
    static constexpr int designSize = 288;
    /** The voice's taps after the amplifiers of SOURCE 1 and SOURCE 2. */
    static constexpr int source1Tap = 4, source2Tap = 5;

    ZefMobileMeterEditor(ZEFAudioProcessor& processor, int sourceIndex);
    ~ZefMobileMeterEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    ZefScopeComponent& getSource1Scope() noexcept { return *source1Scope; }
    ZefScopeComponent& getSource2Scope() noexcept { return *source2Scope; }

private:
    std::unique_ptr<ZefScopeComponent> source1Scope;
    std::unique_ptr<juce::Label> source1Caption;
    std::unique_ptr<ZefScopeComponent> source2Scope;
    std::unique_ptr<juce::Label> source2Caption;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileMeterEditor)
};
