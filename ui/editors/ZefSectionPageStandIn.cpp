/*
 * Shows one centred title over a section page's whole area and otherwise sets itself up as an
 * ordinary section editor.
 */
#include "ui/editors/ZefSectionPageStandIn.h"

ZefSectionPageStandIn::ZefSectionPageStandIn(ZEFAudioProcessor& processor, int source, const juce::String& text)
    : ZefMobileEditorBase(processor, source)
{
    title.setText(text, juce::dontSendNotification);
    title.setColour(juce::Label::textColourId, juce::Colours::white);
    title.setFont(juce::Font(20.0f));
    title.setJustificationType(juce::Justification::centred);
    title.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(title);
    // The change of size runs resized, which stretches the title over the page.
    setSize(designSize, designSize);

    finishInitialisation();
    startChangePump();
}

void ZefSectionPageStandIn::resized()
{
    title.setBounds(getLocalBounds());
}
