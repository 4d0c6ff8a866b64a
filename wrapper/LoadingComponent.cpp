/*
 * Creates the spinner and the label, paints the black background and centres both children on
 * every resize.
 */
#include "wrapper/LoadingComponent.h"

LoadingComponent::LoadingComponent()
    : spinner(std::make_unique<SpinnerComponent>()),
      label(std::make_unique<juce::Label>(juce::String(), TRANS(loadingText)))
{
    addAndMakeVisible(*spinner);
    label->setFont(juce::Font(15.0f, juce::Font::plain));
    label->setJustificationType(juce::Justification::centred);
    label->setEditable(false);
    addAndMakeVisible(*label);
}

void LoadingComponent::paint(juce::Graphics& g) { g.fillAll(juce::Colours::black); }

void LoadingComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    // At 400 x 300 the spinner starts at y 134 and the label spans y 98 to 122, leaving 12 between
    // them.
    spinner->setBounds(w / 2 - 16, h / 2 - 16, 32, 32);
    label->setBounds(w / 2 - 80, h / 2 - 52, 160, 24);
}
