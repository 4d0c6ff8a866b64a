#include "ui/settings/ZefRaspiAudioSettingsLSComponent.h"

ZefRaspiAudioSettingsLSComponent::ZefRaspiAudioSettingsLSComponent(juce::AudioDeviceManager* deviceManager)
{
    closeButton.setBounds(16, 16, 32, 32);
    closeButton.addListener(this);
    addAndMakeVisible(closeButton);
    setSize(defaultWidth, defaultHeight);

    if (deviceManager != nullptr)
    {
        deviceSelector = std::make_unique<juce::AudioDeviceSelectorComponent>(
            *deviceManager, 2, 2, 2, 2, true, true, true, false);
        deviceSelector->setBounds(getLocalBounds());
        addAndMakeVisible(*deviceSelector);
        closeButton.toFront(false);
    }
}

ZefRaspiAudioSettingsLSComponent::~ZefRaspiAudioSettingsLSComponent()
{
    closeButton.removeListener(this);
}

void ZefRaspiAudioSettingsLSComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff323e44));
}

void ZefRaspiAudioSettingsLSComponent::resized()
{
    if (deviceSelector != nullptr)
        deviceSelector->setBounds(getLocalBounds());
}

void ZefRaspiAudioSettingsLSComponent::buttonClicked(juce::Button* button)
{
    if (button != &closeButton)
        return;
    juce::MessageManager::callAsync([panel = SafePointer<ZefRaspiAudioSettingsLSComponent>(this)] {
        if (panel != nullptr && panel->onCloseRequested)
            panel->onCloseRequested();
    });
}

juce::Component* findBufferSizeControl(juce::Component* root)
{
    if (root == nullptr)
        return nullptr;
    if (auto* label = dynamic_cast<juce::Label*>(root))
        if (label->getText().containsIgnoreCase("buffer"))
            if (auto* attached = label->getAttachedComponent())
                return attached;
    for (auto* child : root->getChildren())
        if (auto* found = findBufferSizeControl(child))
            return found;
    return nullptr;
}
