#include "ui/panel/view/RerComponent.h"

RerComponent::RerComponent()
{
    setSize(designWidth, designHeight);
    addAndMakeVisible(standIn);
    standIn.setBounds(getLocalBounds());
    standIn.switchButton.onClick = [this]
    {
        if (onViewSwitchClicked)
            onViewSwitchClicked();
    };
}

RerComponent::~RerComponent() = default;

void RerComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(panelColour));
}
