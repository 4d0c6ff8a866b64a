#pragma once

#include "wrapper/SpinnerComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** What the wrapper's editor shows while the instrument loads: black, with
    "Loading plugin..." above a spinner in the middle. */
class LoadingComponent : public juce::Component
{
public:
    static constexpr const char* loadingText = "Loading plugin...";

    LoadingComponent();

    void paint(juce::Graphics& g) override;
    void resized() override;

    SpinnerComponent& getSpinner() noexcept { return *spinner; }
    juce::Label& getLabel() noexcept { return *label; }

private:
    std::unique_ptr<SpinnerComponent> spinner;
    std::unique_ptr<juce::Label> label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LoadingComponent)
};
