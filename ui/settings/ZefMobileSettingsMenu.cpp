/*
 * Turns a layout into a working menu: it computes the bounds of each control, adds the controls in
 * the layout's order and binds them to the base. The base then opens the first page and handles
 * each press passed on by buttonClicked. The layout is read only during construction, and later
 * size changes move nothing.
 */
#include "ui/settings/ZefMobileSettingsMenu.h"

#include "ui/settings/SettingsPageControls.h"

namespace
{
using Control = ZefMobileSettingsMenu::Control;

// Gives the bounds indexed by Control. Close, title and page area are copied from the layout; the
// tabs are computed from the grid, so a new tab must follow midiTab in the enum.
std::array<juce::Rectangle<int>, ZefMobileSettingsMenu::numControls>
boundsOf(const ZefMobileSettingsMenu::Layout& layout)
{
    std::array<juce::Rectangle<int>, ZefMobileSettingsMenu::numControls> bounds{layout.close, layout.title,
                                                                                layout.area};
    const auto firstTab = static_cast<size_t>(Control::midiTab);
    for (auto index = firstTab; index < bounds.size(); ++index)
    {
        // For example, resetTab has index 7 and so is cell 4. In the portrait grid of three
        // columns that is column 1, row 1: (16 + 100, 432 + 40) = (116, 472).
        const auto cell = static_cast<int>(index - firstTab);
        bounds[index] = layout.tabs.first.translated(cell % layout.tabs.columns * layout.tabs.columnStep,
                                                     cell / layout.tabs.columns * layout.tabs.rowStep);
    }
    return bounds;
}
} // namespace

ZefMobileSettingsMenu::ZefMobileSettingsMenu(ZEFAudioProcessor& p, const Layout& layout)
    : ZefSettingsComponentBase(p)
{
    const auto bounds = boundsOf(layout);
    // Listed in the order of Control, not of creation, because the loop below uses the enum value
    // as index here and in bounds. Changing the enum means changing this list too.
    const std::array<juce::Component*, numControls> controls{&closeTextButton, &title,     &area,      &midiTab,
                                                             &audioTab,        &tuningTab, &uiTab,     &resetTab,
                                                             &cloudTab,        &miscTab,   &testTab};
    // The order added is also the stacking order, later controls lying in front.
    for (const auto which : layout.creationOrder)
    {
        auto* control = controls[static_cast<size_t>(which)];
        control->setBounds(bounds[static_cast<size_t>(which)]);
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

    // The base must have these before initialiseSettingsControls, which already needs the title
    // and the page area.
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
    // The close button and the eight tabs are all the buttons the constructor listened to.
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
