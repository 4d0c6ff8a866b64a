#include "ui/settings/ZefMobileSettingsMenu.h"

#include "ui/settings/SettingsPageControls.h"

ZefMobileSettingsMenu::ZefMobileSettingsMenu(ZEFAudioProcessor& p, const Layout& layout)
    : ZefSettingsComponentBase(p)
{
    const std::array<juce::Component*, numControls> controls{&closeTextButton, &title,     &area,      &midiTab,
                                                             &audioTab,        &tuningTab, &uiTab,     &resetTab,
                                                             &cloudTab,        &miscTab,   &testTab};
    for (const auto which : layout.creationOrder)
    {
        auto* control = controls[static_cast<size_t>(which)];
        control->setBounds(layout.bounds[static_cast<size_t>(which)]);
        addAndMakeVisible(control);
    }

    // Square-cornered segments of one grid.
    for (auto* tab : {&midiTab, &audioTab, &tuningTab, &uiTab, &resetTab, &cloudTab, &miscTab, &testTab})
    {
        tab->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                               | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
        tab->addListener(this);
    }
    closeTextButton.addListener(this);

    title.setFont(juce::Font(20.0f, juce::Font::plain).withTypefaceStyle("Regular"));
    title.setJustificationType(juce::Justification::centredLeft);
    title.setEditable(false, false, false);

    closeButton = &closeTextButton;
    titleLabel = &title;
    pageArea = &area;
    midiTabButton = &midiTab;
    audioTabButton = &audioTab;
    tuningTabButton = &tuningTab;
    uiTabButton = &uiTab;
    resetTabButton = &resetTab;
    cloudTabButton = &cloudTab;
    miscTabButton = &miscTab;
    testTabButton = &testTab;

    // Opens the MIDI page and titles the menu before it is first shown.
    initialiseSettingsControls();
    setSize(layout.width, layout.height);
}

ZefMobileSettingsMenu::~ZefMobileSettingsMenu()
{
    for (auto* button : {&closeTextButton, &midiTab, &audioTab, &tuningTab, &uiTab, &resetTab, &cloudTab, &miscTab,
                         &testTab})
        button->removeListener(this);
}

void ZefMobileSettingsMenu::paint(juce::Graphics& g)
{
    g.fillAll(vlm::settings::pageFill);
}

void ZefMobileSettingsMenu::resized()
{
}

void ZefMobileSettingsMenu::buttonClicked(juce::Button* button)
{
    handleButton(button);
}
