/*
 * Builds the desktop source panel and turns its mouse, key and button events into calls on the
 * shared selector and the processor. The constructor adds every control at absolute coordinates,
 * registers the source buttons and finishes with the base class's setup, which therefore meets a
 * complete panel. Presses on the on-screen keys travel from the keyboard component through
 * keyboardState to the note callbacks and on to playKey. The ways of closing the panel end in
 * onCloseRequested, which may be unset.
 */
#include "ui/programs/ZefExtInSelectorDesktop.h"

#include "processor/ZEFAudioProcessor.h"
#include "ui/editors/ZefOnScreenKeyboardNotes.h"
#include "ui/programs/ZefSourcePickerAssets.h"

namespace
{
const juce::Colour black(0xFF000000);
// The two boxes share 8 pixels: LEGATO START ends at 648 + 80 = 728, while LEGATO X-FADE begins at
// 720.
constexpr float legatoCaptionHeight = 13.0f;
} // namespace

ZefExtInSelectorDesktop::ZefExtInSelectorDesktop(ZEFAudioProcessor& owner)
    : ZefExtInSelector(owner)
{
    // Created before the first caption, because the label helper and sourceButtons.place both hand
    // it on.
    labelTypeface = ZefSourcePickerAssets::createLabelTypeface();
    const auto place = [this](juce::Component& c, juce::Rectangle<int> bounds)
    {
        addAndMakeVisible(c);
        c.setBounds(bounds);
    };
    const auto label = [this, &place](juce::Label& l, const char* text, juce::Rectangle<int> bounds,
                                      juce::Justification justification)
    {
        l.setText(juce::translate(text), juce::dontSendNotification);
        ZefSourcePickerAssets::styleLabel(l, labelTypeface, black, justification);
        place(l, bounds);
    };
    const auto knob = [this, &place](ZefKnob& k, juce::Rectangle<int> bounds, double minimum, double maximum)
    {
        ZefSourcePickerAssets::styleKnob(k, minimum, maximum, this);
        place(k, bounds);
    };
    const auto button = [this, &place](juce::TextButton& b, const char* text, juce::Rectangle<int> bounds)
    {
        b.setButtonText(juce::translate(text));
        // 15 sets all four edge flags (1 + 2 + 4 + 8), so the look draws the button with square
        // corners.
        b.setConnectedEdges(15);
        b.addListener(this);
        place(b, bounds);
    };
    const auto centred = juce::Justification::centred;
    const auto left = juce::Justification::centredLeft;

    // The lists span x 8 to 280 and 288 to 824 and end at y 320, 8 pixels above the keyboard.
    place(bankList, {8, 80, 272, 240});
    place(presetList, {288, 80, 536, 240});
    label(titleLabel, "EXT.IN SOURCE", {40, 7, 96, 24}, left);
    // IMPORT stands on the light strip beside the black captions.
    importButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0x00000000));
    importButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0x40000000));
    importButton.setColour(juce::TextButton::textColourOffId, black);
    importButton.setColour(juce::TextButton::textColourOnId, black);
    button(importButton, "IMPORT", {176, 48, 104, 24});
    closeButton.setName("new button");
    button(closeButton, "X", {8, 8, 24, 24});
    label(bankLabel, "INSTALLED SOUND FONT", {8, 48, 168, 24}, left);
    label(presetLabel, "SOUND", {288, 48, 96, 24}, left);
    label(startLabel, "START", {576, 0, 64, 24}, centred);
    label(crossfadeLabel, "LEGATO X-FADE", {720, 0, 96, 24}, centred);
    label(legatoStartLabel, "LEGATO START", {648, 0, 80, 24}, centred);
    // Their boxes overlap: smaller, the two captions keep a word's space
    // between them.
    for (auto* legato : {&crossfadeLabel, &legatoStartLabel})
        legato->setFont(legato->getFont().withHeight(legatoCaptionHeight));
    // Each knob is centred under its caption: here 584 + 24 = 608, and the START box gives 576 +
    // 32 = 608. Keep the pairs together when moving one.
    knob(optionKnobs.start, {584, 24, 48, 48}, 0.0, 100.0);
    knob(optionKnobs.legatoStart, {664, 24, 48, 48}, 0.0, 100.0);
    knob(optionKnobs.crossfade, {744, 24, 48, 48}, 0.0, 100.0);

    keyboard.setMidiChannel(keyboardChannel);
    // Registered by hand, so the destructor has to take it off again.
    keyboardState.addListener(this);
    place(keyboard, {8, 328, 816, 32});

    ZefSourcePickerAssets::styleSearchEditor(searchEditor);
    place(searchEditor, {344, 48, 136, 24});

    // The LEDs start at 136, where the title's box ends (40 + 96), and follow at 200 and 264.
    sourceButtons.place(*this, 136, labelTypeface);

    knob(optionKnobs.transpose, {504, 24, 48, 48}, -24.0, 24.0);
    label(transposeLabel, "TRANSPOSE", {496, 0, 64, 24}, centred);

    background = ZefSourcePickerAssets::desktopBackground();
    // One pixel narrower than the view's picker area; the view sets the width.
    setSize(panelWidth, panelHeight);

    sourceButtons.attachTo(*this);
    // JUCE's stock look takes a text button's outline from the combo box outline colour, so this
    // removes the frame around IMPORT.
    importButton.setColour(juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    // Stays last: the lists, knobs and search editor behind the virtual getters are built, styled
    // and placed by now.
    initialiseSelector();
}

ZefExtInSelectorDesktop::~ZefExtInSelectorDesktop()
{
    // The lists may ask their models while they go, and the keyboard state
    // must not call back into a half-destroyed panel.
    bankList.setModel(nullptr);
    presetList.setModel(nullptr);
    keyboardState.removeListener(this);
}


void ZefExtInSelectorDesktop::paint(juce::Graphics& g)
{
    // Shows wherever the image leaves a margin, and alone when there is no image.
    g.fillAll(juce::Colour(0xFF323E44));
    // The image takes the opacity of the current colour.
    g.setColour(black);
    // An empty image has size 0, which would also make the divisions below meaningless.
    if (background.getWidth() <= 0 || background.getHeight() <= 0)
        return;
    constexpr float areaWidth = 832.0f, areaHeight = 368.0f;
    const auto w = static_cast<float>(background.getWidth());
    const auto h = static_cast<float>(background.getHeight());
    // The smaller ratio keeps the whole image inside the area at its own proportions. An 832 x 736
    // image gets min(1, 0.5) = 0.5, is drawn 416 wide and starts at x 416 - 208 = 208.
    const float scale = std::min(areaWidth / w, areaHeight / h);
    g.drawImageTransformed(background, juce::AffineTransform::scale(scale).translated(
                                           areaWidth / 2.0f - w * scale / 2.0f, areaHeight / 2.0f - h * scale / 2.0f));
}

void ZefExtInSelectorDesktop::mouseDown(const juce::MouseEvent& e)
{
    // Passes on the component that was pressed, from which the base class can tell a source
    // caption from the bare panel.
    handleSourceLabelClick(e.eventComponent);
}

void ZefExtInSelectorDesktop::mouseDoubleClick(const juce::MouseEvent&)
{
    if (onCloseRequested)
        onCloseRequested();
}

bool ZefExtInSelectorDesktop::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown() && !mods.isCommandDown();
    // Return or Escape with a modifier, such as Shift+Return, is left for other components to
    // handle.
    if (!plain || (code != juce::KeyPress::returnKey && code != juce::KeyPress::escapeKey))
        return false;
    if (onCloseRequested)
        onCloseRequested();
    // The key counts as used even when no close callback is set.
    return true;
}

void ZefExtInSelectorDesktop::buttonClicked(juce::Button* button)
{
    if (button == &importButton)
        chooseImportFile();
    else if (button == &closeButton && onCloseRequested)
        onCloseRequested();
}




void ZefExtInSelectorDesktop::handleNoteOn(juce::MidiKeyboardState* state, int channel, int note, float velocity)
{
    // Notes from any other keyboard state are ignored; velocity arrives here as JUCE's 0 to 1
    // float.
    if (state == &keyboardState)
        playKey(true, channel, note, velocity);
}

void ZefExtInSelectorDesktop::handleNoteOff(juce::MidiKeyboardState* state, int channel, int note, float velocity)
{
    if (state == &keyboardState)
        playKey(false, channel, note, velocity);
}

void ZefExtInSelectorDesktop::playKey(bool noteOn, int channel, int note, float velocity)
{
    // This panel addresses the device with the keyboard's channel number in
    // the status byte's low bits (channel 1 sends 0x91), unlike the views'
    // own keyboards.
    ZefOnScreenKeyboardNotes::play(processor, noteOn, channel, note, velocity,
                                   ZefOnScreenKeyboardNotes::DeviceStatus::statusOrChannel);
}
