/*
 * Repaints on a timer that runs from construction to destruction, leaving the drawing to the
 * look-and-feel.
 */
#include "wrapper/SpinnerComponent.h"

SpinnerComponent::SpinnerComponent() { startTimer(intervalMs); }
SpinnerComponent::~SpinnerComponent() { stopTimer(); }

void SpinnerComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::transparentBlack);
    animationLook.drawSpinningWaitAnimation(g, juce::Colours::white, 0, 0, getWidth(), getHeight());
}
