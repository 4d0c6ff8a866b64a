/*
 * Hosts a page at its design size and fits it to the view by a transform alone, so the page's
 * layout never depends on the view's size.
 */
#include "ui/panel/view/PanelPageOverlay.h"

PanelPageOverlay::PanelPageOverlay(std::unique_ptr<juce::Component> hostedPage) : page(std::move(hostedPage))
{
    jassert(page != nullptr);
    addAndMakeVisible(*page);
    page->setBounds(0, 0, pageWidth, pageHeight);
}

PanelPageOverlay::~PanelPageOverlay()
{
    page.reset();
}

void PanelPageOverlay::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundArgb));
}

void PanelPageOverlay::resized()
{
    // The smaller ratio keeps the whole page visible: 1024 x 768 gives min(1.80, 2.4) = 1.80.
    const float scale =
        juce::jmin((float)getWidth() / (float)pageWidth, (float)getHeight() / (float)pageHeight);
    page->setTransform(juce::AffineTransform::scale(scale));
    page->setBounds(0, 0, pageWidth, pageHeight);
}
