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
        addAndMakeVisible(*deviceSelector);
        closeButton.toFront(false);
        resized();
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
    // Below the close button: the selector right-aligns each caption to a
    // column at a third of its width, and on a narrow panel (the portrait
    // view's) or with longer texts the first one ran under the button.
    if (deviceSelector != nullptr)
        deviceSelector->setBounds(getLocalBounds().withTrimmedTop(closeButton.getBottom()));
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
