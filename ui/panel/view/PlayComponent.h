#pragma once

#include "ui/editors/ZefViewStandIn.h"
#include "ui/panel/view/RerComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ZEFAudioProcessor;

/** The desktop play view, 1024 x 768: the front panel above the effect
    knobs. For now a stand-in: the panel stand-in, the view's name and the
    program line, which it reads from the processor on its own timer (the
    play view runs no change pump). */
class PlayComponent : public juce::Component, private juce::Timer
{
public:
    static constexpr int designWidth = 1024, designHeight = 768;
    static constexpr int refreshIntervalMs = 33;

    PlayComponent();
    ~PlayComponent() override;

    /** Binds the view and its panel to the processor, which must outlive
        the view. May be called again. */
    void bindProcessor(ZEFAudioProcessor& processor);

    /** The front panel. */
    RerComponent& getPanel() noexcept { return *panel; }

    void paint(juce::Graphics& g) override;

private:
    void timerCallback() override;

    std::unique_ptr<RerComponent> panel;
    ZefViewStandIn standIn{"PlayComponent", {}};
    ZEFAudioProcessor* processor = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlayComponent)
};
