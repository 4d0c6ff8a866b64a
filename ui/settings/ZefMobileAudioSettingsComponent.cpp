/*
 * Builds an audio page with nothing but an empty viewport, hands it to the base for set-up and
 * keeps it registered with the engine, the constructor's last step being matched by the
 * destructor's only one.
 */
#include "ui/settings/ZefMobileAudioSettingsComponent.h"

#include "engine/ZefManager.h"
#include "processor/ZEFAudioProcessor.h"
#include "ui/settings/SettingsPageControls.h"

ZefMobileAudioSettingsComponent::ZefMobileAudioSettingsComponent(ZEFAudioProcessor& p)
    : ZefSettingsComponentBase(p)
{
    addAndMakeVisible(viewport);
    initialiseSettingsControls();
    setSize(pageSize, pageSize);
    processor.getEngine().addListener(this);
}

ZefMobileAudioSettingsComponent::~ZefMobileAudioSettingsComponent()
{
    processor.getEngine().removeListener(this);
}

void ZefMobileAudioSettingsComponent::paint(juce::Graphics& g)
{
    g.fillAll(vlm::settings::pageFill);
}

void ZefMobileAudioSettingsComponent::resized()
{
    // The width is fixed at 320 and only the height follows the page.
    viewport.setBounds(0, 0, pageSize, getHeight());
}
