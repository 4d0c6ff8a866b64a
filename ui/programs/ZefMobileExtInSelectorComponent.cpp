/*
 * Builds the compact square source panel and passes its clicks to the shared selector. The
 * constructor places every control at fixed coordinates, registers the source buttons and only
 * then runs the base class's setup. Painting lays a black field under the lists and their
 * captions, which is why the controls there are transparent with aqua text. The close button ends
 * in onCloseRequested, if one is set, and IMPORT in the base class's file chooser.
 */
#include "ui/programs/ZefMobileExtInSelectorComponent.h"

#include "ui/programs/ZefSourcePickerAssets.h"

namespace
{
const juce::Colour black(0xFF000000);
const juce::Colour aqua(0xFF00FFFF);
} // namespace

ZefMobileExtInSelectorComponent::ZefMobileExtInSelectorComponent(ZEFAudioProcessor& owner)
    : ZefExtInSelector(owner)
{
    // Needed by each caption below and by the source buttons, so it is created first.
    labelTypeface = ZefSourcePickerAssets::createLabelTypeface();
    const auto label = [this](juce::Label& l, const char* text, juce::Rectangle<int> bounds, juce::Colour colour,
                              juce::Justification justification)
    {
        l.setText(juce::translate(text), juce::dontSendNotification);
        ZefSourcePickerAssets::styleLabel(l, labelTypeface, colour, justification);
        addAndMakeVisible(l);
        l.setBounds(bounds);
    };
    const auto knob = [this](ZefKnob& k, juce::Rectangle<int> bounds, double minimum, double maximum)
    {
        ZefSourcePickerAssets::styleKnob(k, minimum, maximum, this);
        addAndMakeVisible(k);
        k.setBounds(bounds);
    };
    const auto centred = juce::Justification::centred;
    const auto left = juce::Justification::centredLeft;

    // The four captions share the width in columns of 72 pixels, starting at 0, 72, 144 and 216. A
    // knob of 52 sits centred in its column: 72 + (72 - 52) / 2 = 82.
    label(startLabel, "START", {72, 204, 72, 24}, black, centred);
    label(crossfadeLabel, "LEG X-FADE", {216, 204, 72, 24}, black, centred);
    label(legatoStartLabel, "LEG START", {144, 204, 72, 24}, black, centred);
    knob(optionKnobs.start, {82, 226, 52, 52}, 0.0, 100.0);
    knob(optionKnobs.legatoStart, {154, 226, 52, 52}, 0.0, 100.0);
    knob(optionKnobs.crossfade, {226, 226, 52, 52}, 0.0, 100.0);
    label(titleLabel, "SOURCE", {40, 7, 56, 24}, black, left);

    closeButton.setButtonText(juce::translate("X"));
    closeButton.setName("new button");
    importButton.setButtonText(juce::translate("IMPORT"));
    importButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0x00000000));
    importButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0x8000FFFF));
    importButton.setColour(juce::TextButton::textColourOffId, aqua);
    importButton.setColour(juce::TextButton::textColourOnId, juce::Colour(0xFF00C0C0));
    // The first element spells out the pair type, from which the type of the whole braced list is
    // deduced; the second can then stay in plain braces. Pointers are used because components
    // cannot be copied.
    for (auto [button, bounds] : {std::pair<juce::TextButton*, juce::Rectangle<int>>{&closeButton, {8, 8, 24, 24}},
                                  {&importButton, {56, 32, 88, 24}}})
    {
        button->setConnectedEdges(15);
        button->addListener(this);
        addAndMakeVisible(button);
        button->setBounds(bounds);
    }

    label(bankLabel, "SF2", {8, 32, 48, 24}, aqua, left);
    label(presetLabel, "SOUND", {144, 32, 48, 24}, aqua, left);
    addAndMakeVisible(bankList);
    // At the panel's row height of 32, a list 152 high shows four whole rows and part of a fifth.
    bankList.setBounds(8, 56, 136, 152);
    addAndMakeVisible(presetList);
    presetList.setBounds(144, 56, 136, 152);

    ZefSourcePickerAssets::styleSearchEditor(searchEditor);
    // Set after styleSearchEditor so that these colours win. Background and outline have alpha 0,
    // which lets the black field painted behind show through.
    searchEditor.setColour(juce::TextEditor::textColourId, aqua);
    searchEditor.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00263238));
    searchEditor.setColour(juce::TextEditor::outlineColourId, juce::Colour(0x008E989B));
    addAndMakeVisible(searchEditor);
    searchEditor.setBounds(192, 32, 88, 24);

    // The LEDs start at 96, 160 and 224; the last caption runs from 240 to 288, exactly the
    // panel's right edge.
    sourceButtons.place(*this, 96, labelTypeface);

    knob(optionKnobs.transpose, {10, 226, 52, 52}, -24.0, 24.0);
    label(transposeLabel, "TRANS", {0, 204, 72, 24}, black, centred);

    background = ZefSourcePickerAssets::mobileBackground();
    setSize(panelSize, panelSize);

    sourceButtons.attachTo(*this);
    // JUCE's stock look draws a text button's outline in this combo box colour; transparent, it
    // leaves IMPORT without a frame.
    importButton.setColour(juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    initialiseSelector();
}

ZefMobileExtInSelectorComponent::~ZefMobileExtInSelectorComponent()
{
    // The lists may ask their models while they go.
    bankList.setModel(nullptr);
    presetList.setModel(nullptr);
}


void ZefMobileExtInSelectorComponent::paint(juce::Graphics& g)
{
    // Remains visible where no valid image covers it.
    g.fillAll(juce::Colour(0xFF788795));
    g.setColour(black);
    if (background.isValid())
        g.drawImage(background, 0, 0, panelSize, panelSize, 0, 0, background.getWidth(), background.getHeight());
    // Drawn over the image: from y 32 to 208 it backs both the caption strip and the lists below
    // it.
    g.fillRect(8, 32, 272, 176);
    g.setColour(juce::Colour(0xFF004040));
    // One pixel at y 55, the last line above the lists, which begin at 56.
    g.fillRect(10, 55, 268, 1);
}

void ZefMobileExtInSelectorComponent::mouseDown(const juce::MouseEvent& e)
{
    // The pressed component goes along, so the base class can tell which caption was hit.
    handleSourceLabelClick(e.eventComponent);
}

void ZefMobileExtInSelectorComponent::buttonClicked(juce::Button* button)
{
    if (button == &closeButton)
    {
        if (onCloseRequested)
            onCloseRequested();
    }
    else if (button == &importButton)
        chooseImportFile();
}



