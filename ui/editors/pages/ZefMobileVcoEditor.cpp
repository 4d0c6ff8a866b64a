/*
 * Builds one oscillator page that serves both sources by creating the controls of both, then
 * binding and showing only those the opened source needs. Several controls share the same place,
 * so hiding the unused set is what makes the layout work. Knob presses select a parameter through
 * the manager, while key and combo events go to the base's handlers. The destructor has to release
 * the children before this class's look-and-feel member is destroyed.
 */
#include "ui/editors/pages/ZefMobileVcoEditor.h"

#include "engine/ZefManager.h"
#include "ui/editors/ZefExtSrcCombo.h"

namespace
{
/** Flat parameter indices of the page's controls on SOURCE 1 and SOURCE 2. */
struct Binding
{
    int source1, source2;
    // Index 0 is SOURCE 1; any other value is taken as SOURCE 2.
    int forSource(int source) const noexcept { return source == 0 ? source1 : source2; }
};
// In each pair the second index lies 31 above the first, so wave.forSource(1) gives 33. The filter
// and amplifier pages use an offset of 26 instead, so the two must not be mixed.
constexpr Binding wave{2, 33}, pulseWidth{3, 34}, frequency{0, 31}, fine{1, 32}, egDepth{4, 35};
// These exist for one source only and therefore need no pair: this line serves SOURCE 1, the next
// SOURCE 2.
constexpr int synchronize = 5, oscillatorFm = 6, extBalance = 7, extSource = 8, extGain = 9;
constexpr int glideMode = 78, glideTime = 79, glideMin = 80, transpose = 81;

constexpr float lcdFontHeight = 9.0f;

// Hidden controls stay owned by the page and keep their listeners, but they are neither drawn nor
// clickable.
void hide(std::initializer_list<juce::Component*> controls)
{
    for (auto* control : controls)
        control->setVisible(false);
}
} // namespace

ZefMobileVcoEditor::ZefMobileVcoEditor(ZEFAudioProcessor& owner, int source) : ZefSectionEditor(owner, source)
{
    // The children, bottom to top.
    extSrcBackground = &addChild<juce::ImageComponent>({114, 202, 60, 20});
    extSrcBackground->setImagePlacement(juce::RectanglePlacement::centred);
    addCaption("WAVE", {16, 24, 64, 24});
    auto& waveKnob = addKnob({22, 50, 52, 52}, 0, 3);
    addCaption("FREQ", {16, 112, 64, 24});
    auto& freqKnob = addKnob({22, 138, 52, 52}, -12, 24);
    addCaption("FINE", {112, 112, 64, 24});
    auto& fineKnob = addKnob({118, 138, 52, 52}, -100, 100);
    addCaption("PW", {112, 24, 64, 24});
    auto& pwKnob = addKnob({118, 50, 52, 52}, 0, 100);
    addCaption("EG DEPTH", {16, 200, 64, 24});
    auto& egKnob = addKnob({22, 226, 52, 52}, 0, 100);
    auto& fmCaption = addCaption("FM", {208, 112, 64, 24});
    auto& fmKnob = addKnob({214, 138, 52, 52}, 0, 100);
    extSrcNameLabel = &addCaption("NAME", {112, 200, 64, 24});
    extSrcNameLabel->setJustificationType(juce::Justification::centredLeft);
    // The source's name stands above it: no caption of its own.
    auto& gainKnob = addKnob({118, 226, 52, 52}, -96, 12);
    auto& balanceCaption = addCaption("EXT BAL", {208, 200, 64, 24});
    auto& balanceKnob = addKnob({214, 226, 52, 52}, -100, 100);
    auto& syncCaption = addCaption("SYNC", {208, 24, 64, 24});

    // The key's images are stretched to its full 48 x 32, unlike a key made with keepProportions.
    syncButton = &addKey({216, 64, 48, 32}, false); // stretched over the key
    syncLed =
        &addChild<q7juce::Q7Led>({232, 53, 16, 6}, ZefEditorsAssets::ledStrip(), ZefEditorsAssets::ledFrames);

    // Has the same bounds as the name label and is created after it, so it lies on top and
    // receives the clicks.
    extSrcCombo = &addChild<ZefExtSrcCombo>({112, 200, 64, 24});
    extSrcCombo->setEditableText(false);
    extSrcCombo->setJustificationType(juce::Justification::centredLeft);
    extSrcCombo->setTextWhenNothingSelected({});
    extSrcCombo->setTextWhenNoChoicesAvailable(juce::translate("(no choices)"));
    extSrcCombo->addListener(this);

    // From here on, controls reuse places already taken: MIN has the bounds of the EXT BAL knob,
    // TIME those of FM and TRANS. those of the external gain. Only one of each pair may be
    // visible.
    auto& minCaption = addCaption("MIN", {204, 200, 72, 24});
    auto& minKnob = addKnob({214, 226, 52, 52}, 0, 100);
    makeAqua(minKnob);
    auto& timeCaption = addCaption("TIME", {204, 112, 72, 24});
    auto& timeKnob = addKnob({214, 138, 52, 52}, 0, 100);
    makeAqua(timeKnob);
    auto& glideCaption = addCaption("GLIDE", {204, 24, 72, 24});

    glideModeSwitch = &addChild<ZefKnob>({212, 48, 24, 56}, juce::String());
    glideModeSwitch->setSliderStyle(juce::Slider::LinearVertical);
    glideModeSwitch->setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    // Three whole positions: 0 at the bottom of the vertical slider, 1 in the middle and 2 at the
    // top, matching the small captions beside it.
    glideModeSwitch->setRange(0.0, 2.0, 1.0);
    makeAqua(*glideModeSwitch);
    glideModeSwitch->addListener(this);

    // Beside the switch's positions: OFF at the bottom, FIXED at the top.
    auto& offCaption = addSmallCaption("OFF", {240, 88, 48, 16});
    auto& variCaption = addSmallCaption("VARI", {240, 68, 48, 16});
    auto& fixedCaption = addSmallCaption("FIXED", {240, 48, 48, 16});
    addTitleLabel(sourceTitle(0, "VCO"));
    auto& transCaption = addCaption("TRANS.", {112, 200, 64, 24});
    auto& transKnob = addKnob({118, 226, 52, 52}, -24, 24);
    makeAqua(transKnob);

    // The controls bound by the source.
    addParameterKnob(&waveKnob, wave.forSource(sourceIndex));
    addParameterKnob(&pwKnob, pulseWidth.forSource(sourceIndex));
    addParameterKnob(&freqKnob, frequency.forSource(sourceIndex));
    addParameterKnob(&fineKnob, fine.forSource(sourceIndex));
    addParameterKnob(&egKnob, egDepth.forSource(sourceIndex));
    // The two branches mirror each other: whatever one binds, the other hides. A control added for
    // one source needs an entry in both, or it shows up on the other source's page over the
    // control that shares its place.
    if (sourceIndex == 0)
    {
        addParameterKnob(&fmKnob, oscillatorFm);
        addParameterKnob(&gainKnob, extGain);
        addParameterKnob(&balanceKnob, extBalance);
        // The LED and the key are registered for the same parameter, so both show one state. The
        // combo and the name label below share a parameter in the same way.
        addParameterLed(syncLed, synchronize);
        addParameterButton(syncButton, synchronize);
        addParameterCombo(extSrcCombo, extSource);
        addParameterLabel(extSrcNameLabel, extSource);
        hide({&minCaption, &minKnob, &timeCaption, &timeKnob, &glideCaption, glideModeSwitch, &offCaption,
              &variCaption, &fixedCaption, &transCaption, &transKnob});
    }
    else
    {
        addParameterKnob(glideModeSwitch, glideMode);
        addParameterKnob(&timeKnob, glideTime);
        addParameterKnob(&minKnob, glideMin);
        addParameterKnob(&transKnob, transpose);
        hide({extSrcBackground, &fmCaption, &fmKnob, extSrcNameLabel, &gainKnob, &balanceCaption,
              &balanceKnob, &syncCaption, syncButton, syncLed, extSrcCombo});
        // The slider keeps only a pointer to this member, so the switch must be gone before the
        // member is.
        glideModeSwitch->setLookAndFeel(&glideModeLookAndFeel);
    }

    // The LCD display of the source's name, on both pages.
    extSrcNameLabel->setFont(lcdFace->font(lcdFontHeight));
    extSrcBackground->setImage(ZefEditorsAssets::lcdWindow());

    finishPage("VCO");
}

// This class's members are destroyed before the base destructor runs, so the base's own tearDown
// would come too late for the switch. Calling it here deletes the children first; the base's
// second call then finds none left.
ZefMobileVcoEditor::~ZefMobileVcoEditor()
{
    // The switch lets go of its look-and-feel before that goes.
    tearDown();
}

std::unique_ptr<juce::Drawable> ZefMobileVcoEditor::getBackgroundImage()
{
    // Unlike the filter and amplifier pages, each source has artwork of its own, because the
    // right-hand controls differ.
    return ZefEditorsAssets::pageBackground(sourceIndex == 0 ? ZefEditorsAssets::PageArt::vcoSource1
                                                             : ZefEditorsAssets::PageArt::vcoSource2);
}

void ZefMobileVcoEditor::knobPressed(ZefKnob* knob)
{
    if (knob == nullptr)
        return;
    // The index comes from the knob's name, so FREQ registered for SOURCE 2 selects 31. A negative
    // result means the knob is not bound and nothing is selected.
    const int index = parameterIndexFromName(*knob);
    if (index >= 0)
        manager->selectParameter(index); // every listener hears it, the global selection ends
}

// Reached by the SYNC key, which addKey connects because this class is a button listener.
void ZefMobileVcoEditor::buttonClicked(juce::Button* button)
{
    handleButton(button);
}

void ZefMobileVcoEditor::comboBoxChanged(juce::ComboBox* combo)
{
    handleComboBox(combo);
}
