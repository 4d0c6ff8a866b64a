/*
 * Lays out a name, a program line and an optional button at fixed positions, whatever the
 * component's own size.
 */
#include "ui/editors/ZefViewStandIn.h"

ZefViewStandIn::ZefViewStandIn(const juce::String& viewName, const juce::String& buttonText)
{
    setInterceptsMouseClicks(false, true);
    for (auto* label : {&name, &programLine})
    {
        label->setColour(juce::Label::textColourId, juce::Colours::white);
        label->setFont(juce::Font(24.0f));
        label->setJustificationType(juce::Justification::centredLeft);
        addAndMakeVisible(label);
    }
    name.setText(viewName, juce::dontSendNotification);
    switchButton.setButtonText(buttonText);
    addChildComponent(switchButton);
    switchButton.setVisible(buttonText.isNotEmpty());
}

void ZefViewStandIn::resized()
{
    name.setBounds(32, 32, 600, 40);
    programLine.setBounds(32, 80, 600, 40);
    switchButton.setBounds(buttonBounds());
}
