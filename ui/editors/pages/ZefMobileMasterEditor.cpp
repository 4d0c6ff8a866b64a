/*
 * Builds a page with two kinds of knob and keeps them on separate paths. The upper row is bound to
 * program parameters and uses the base's drag handling; the lower row is bound to globals and is
 * told apart here by pointer comparison. The constructor creates the controls, registers them,
 * then calls finishPage, which sets the page's size and so brings resized into play.
 */
#include "ui/editors/pages/ZefMobileMasterEditor.h"

#include "engine/ZefManager.h"
#include "ui/editors/pages/ZefEditorsAssets.h"

namespace
{
/** The master equaliser is the engine's last module. */
constexpr int equaliserModule = 5;
constexpr int outputLevelGlobal = 0, vibratoDepthGlobal = 24, glideDepthGlobal = 25;
// 176 plus the title height of 24 gives 200, where the captions of the lower row begin.
constexpr int masterTitleY = 176;
} // namespace

ZefMobileMasterEditor::ZefMobileMasterEditor(ZEFAudioProcessor& owner, int source)
    : ZefSectionEditor(owner, source)
{
    // Ranges set here, not taken from the parameters: LOW in tenths.
    const auto knob = [this](juce::Rectangle<int> bounds, double minimum, double maximum, double interval,
                             juce::uint32 thumb) -> ZefKnob&
    {
        // addKnob takes whole limits and a step of 1, so 0 to 1 is only a filler that setRange
        // replaces, for LOW with -18 to 18 in steps of 0.1.
        auto& created = addKnob(bounds, 0, 1);
        created.setRange(minimum, maximum, interval);
        created.setColour(juce::Slider::thumbColourId, juce::Colour(thumb));
        return created;
    };

    addCaption("LOW", {16, 24, 64, 24});
    lowKnob = &knob({22, 50, 52, 52}, -18.0, 18.0, 0.1, aquaThumbColour);
    lowKnob->stepSize = 0.1f;
    addCaption("HIGH", {112, 24, 64, 24});
    auto& highKnob = knob({118, 50, 52, 52}, -18.0, 18.0, 1.0, aquaThumbColour);
    addCaption("GAIN", {208, 24, 64, 24});
    auto& gainKnob = knob({214, 50, 52, 52}, -18.0, 18.0, 1.0, aquaThumbColour);
    eqTitle = &addTitleLabel("EQ");
    addCaption("OUTPUT LEVEL", {192, 200, 96, 24});
    outputKnob = &knob({214, 226, 52, 52}, 0.0, 100.0, 1.0, redThumbColour);
    masterTitle = &addTitleLabel("MASTER");
    // The page may have no width yet; resized places this label again when finishPage sets the
    // size.
    masterTitle->setBounds(0, masterTitleY, getWidth(), titleHeight);
    addCaption("GLIDE", {96, 200, 96, 24});
    glideKnob = &knob({118, 226, 52, 52}, 0.0, 100.0, 1.0, redThumbColour);
    addCaption("VIBRATO", {0, 200, 96, 24});
    vibratoKnob = &knob({22, 226, 52, 52}, 0.0, 100.0, 1.0, redThumbColour);

    // Indices count from the start of the module, so LOW, HIGH and GAIN must stay its first three
    // parameters, in this order.
    const int first = manager->moduleStart[equaliserModule];
    addParameterKnob(lowKnob, first);
    addParameterKnob(&highKnob, first + 1);
    addParameterKnob(&gainKnob, first + 2);

    outputLevelSlider = outputKnob;
    vibDepthSlider = vibratoKnob;
    glideDepthSlider = glideKnob;
    addGlobalKnob(outputKnob, outputLevelGlobal);
    addGlobalKnob(vibratoKnob, vibratoDepthGlobal);
    addGlobalKnob(glideKnob, glideDepthGlobal);

    finishPage({}); // the titles name no source
}

std::unique_ptr<juce::Drawable> ZefMobileMasterEditor::getBackgroundImage()
{
    return ZefEditorsAssets::pageBackground(ZefEditorsAssets::PageArt::master);
}

void ZefMobileMasterEditor::resized()
{
    if (eqTitle != nullptr)
        eqTitle->setBounds(0, 0, getWidth(), titleHeight);
    if (masterTitle != nullptr)
        masterTitle->setBounds(0, masterTitleY, getWidth(), titleHeight);
}

// Setting the knob without notification keeps sliderValueChanged from firing, so a change that
// came from the engine is not sent back to it.
void ZefMobileMasterEditor::globalParameterChanged(int index, float value)
{
    // Not the base's: no global of this page waits for the pump.
    if (index == outputLevelGlobal && outputKnob != nullptr)
        outputKnob->setValue(value, juce::dontSendNotification);
}

void ZefMobileMasterEditor::sliderDragStarted(juce::Slider* slider)
{
    if (slider == nullptr)
        return;
    if (slider->getName().isNotEmpty())
    {
        // A named knob carries its parameter index as its name; a negative one selects nothing and
        // never reaches the global selection below.
        if (slider->getName().getIntValue() >= 0)
            ZefSectionEditor::sliderDragStarted(slider);
        return;
    }
    // Stays -1 for an unnamed slider that is none of the three, which then selects nothing.
    int global = -1;
    if (slider == outputKnob)
        global = outputLevelGlobal;
    else if (slider == vibratoKnob)
        global = vibratoDepthGlobal;
    else if (slider == glideKnob)
        global = glideDepthGlobal;
    if (global >= 0)
        manager->selectGlobalParameter(global); // global first, then parameter -1, to every listener
}
