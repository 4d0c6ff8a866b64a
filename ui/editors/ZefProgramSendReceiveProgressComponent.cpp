/*
 * Places a status line, a progress bar and a button around the centre of a translucent black
 * cover.
 */
#include "ui/editors/ZefProgramSendReceiveProgressComponent.h"

ZefProgramSendReceiveProgressComponent::ZefProgramSendReceiveProgressComponent()
{
    statusLabel.setText("(placeholder)", juce::dontSendNotification);
    statusLabel.setFont(juce::Font(15.0f, juce::Font::plain));
    statusLabel.setJustificationType(juce::Justification::centredLeft);
    statusLabel.setEditable(false, false, false);

    addAndMakeVisible(statusLabel);
    addAndMakeVisible(progressBar);
    addAndMakeVisible(cancelButton);
    setSize(320, 568);
}

void ZefProgramSendReceiveProgressComponent::paint(juce::Graphics& g)
{
    // 0xE0 is 224 of 255, about 88 % opaque, so the view beneath stays faintly visible.
    g.fillAll(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0xE0)));
}

void ZefProgramSendReceiveProgressComponent::resized()
{
    // At 320 x 568, cy is 284: label from 240, bar from 304, button from 344.
    const int cx = getWidth() / 2, cy = getHeight() / 2;
    statusLabel.setBounds(cx - 136, cy - 44, 272, 40);
    progressBar.setBounds(cx - 136, cy + 20, 272, 24);
    cancelButton.setBounds(cx - 56, cy + 60, 112, 24);
}
