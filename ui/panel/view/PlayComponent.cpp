#include "ui/panel/view/PlayComponent.h"

#include "ui/editors/ZefDisplayText.h"

PlayComponent::PlayComponent() : panel(std::make_unique<RerComponent>())
{
    setSize(designWidth, designHeight);
    addAndMakeVisible(*panel);
    panel->setBounds(0, 0, RerComponent::designWidth, RerComponent::designHeight);
    addAndMakeVisible(standIn);
    standIn.setBounds(0, RerComponent::designHeight, designWidth, designHeight - RerComponent::designHeight);
}

PlayComponent::~PlayComponent()
{
    stopTimer();
}

void PlayComponent::bindProcessor(ZEFAudioProcessor& newProcessor)
{
    processor = &newProcessor;
    timerCallback();
    startTimer(refreshIntervalMs);
}

void PlayComponent::timerCallback()
{
    if (processor != nullptr)
        standIn.programLine.setText(vlm::displaytext::currentProgramLine(*processor),
                                    juce::dontSendNotification);
}

void PlayComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}
