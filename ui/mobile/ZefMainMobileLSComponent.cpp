/*
 * Builds the landscape view and joins it to the editor base, which holds the behaviour. The
 * constructor runs in a fixed order: buildControls makes and places the controls, handOverControls
 * copies their pointers into the base's members, then a page opens and the change pump starts.
 * From then on clicks and slider moves arrive in the listener callbacks and go straight to the
 * base's handlers, while the on-screen keyboard's notes travel through keyboardState to the note
 * player. The destructor cuts the timer and the listeners before it deletes a single control.
 */
#include "ui/mobile/ZefMainMobileLSComponent.h"

#include "engine/ZefManager.h"
#include "processor/ZEFAudioProcessor.h"
#include "ui/editors/ZefOnScreenKeyboardNotes.h"
#include "ui/programs/ZefProgramListLS.h"
#include "ui/settings/ZefMobileLSSettingsComponent.h"

namespace
{
using Assets = ZefMobileViewAssets;

constexpr auto left = juce::Justification::centredLeft;
constexpr auto centred = juce::Justification::centred;
constexpr auto right = juce::Justification::centredRight;
const juce::Colour black(0xff000000);
const juce::Colour white(0xffffffff);
/** Meter captions keep the look-and-feel's label colour. */
const std::optional<juce::Colour> lookAndFeelColour;

/** The page that a newly built view opens: METER, which serves both sources. */
constexpr int firstPage = 7;

/** One page of the key grid: the caption, and the LED, caption and key
    positions; every LED is 12 x 12, every caption 48 x 12, every key 64 x 32. */
struct PageCell
{
    const char* caption;
    juce::Point<int> led, label, key;
};

// The index is the page number. All three points follow the key: the LED lies 4 right and 12
// above, the caption 16 right and 13 above, so VCO's key at (8, 176) has its LED at (12, 164) and
// its caption at (24, 163). Keys step 64 across and 48 down; the upper row ends at y 208, 3 pixels
// before the lower captions at 211. Moving a key means changing all three points.
const PageCell pageGrid[8] = {
    {"VCO", {12, 164}, {24, 163}, {8, 176}},        {"VCF", {76, 164}, {88, 163}, {72, 176}},
    {"VCA", {140, 164}, {152, 163}, {136, 176}},    {"BREATH", {204, 164}, {216, 163}, {200, 176}},
    {"VIB/EFF", {12, 212}, {24, 211}, {8, 224}},    {"FX", {76, 212}, {88, 211}, {72, 224}},
    {"MASTER", {140, 212}, {152, 211}, {136, 224}}, {"METER", {204, 212}, {216, 211}, {200, 224}},
};

// The page indexes pageGrid unchecked, here and in the two functions below, so it must be 0 to 7.
juce::Rectangle<int> ledBounds(int page)
{
    return {pageGrid[page].led.x, pageGrid[page].led.y, 12, 12};
}
juce::Rectangle<int> captionBounds(int page)
{
    return {pageGrid[page].label.x, pageGrid[page].label.y, 48, 12};
}
juce::Rectangle<int> keyBounds(int page)
{
    return {pageGrid[page].key.x, pageGrid[page].key.y, 64, 32};
}
} // namespace

//==============================================================================
ZefMainMobileLSComponent::ZefMainMobileLSComponent(ZEFAudioProcessor& owner)
    : ZefMobileEditorBase(owner, 0), // SOURCE 1 first; the base joins the engine's listeners once
      uiTypeface(Assets::createUiTypeface()), lcdTypeface(Assets::createLcdTypeface()),
      sevenSegmentTypeface(Assets::createSevenSegmentTypeface())
{
    // Comes first because the pointers in controls are null until it has run. It uses uiTypeface
    // and lcdTypeface, which the initialiser list has made by now.
    buildControls();
    controls.lcdLabel->setFont(Assets::fontOf(lcdTypeface, 15.0f));
    // Must precede showSectionEditor and finishInitialisation: the base reaches the page area, the
    // page keys and the LEDs through the members filled here.
    handOverControls();
    // Replaces the placeholder text from buildControls without telling label listeners.
    controls.versionLabel->setText(processor.getVersionText(), juce::dontSendNotification);
    // The keyboard spans the full 568 pixels at y 24 to 64, right across the LCD line, so it
    // starts hidden.
    controls.keyboardComponent->setVisible(false);
    showSectionEditor(firstPage);
    finishInitialisation();
    // The first size runs resized(), which schedules the first-run tutorial.
    setSize(designWidth, designHeight);
    // The view listens to the state, not to the keyboard component: the component turns touches
    // into changes of keyboardState, which then calls handleNoteOn and handleNoteOff.
    keyboardState.addListener(this);
    startRegisteredChangePump();
}

ZefMainMobileLSComponent::~ZefMainMobileLSComponent()
{
    // Nothing may reach a control while or after it goes.
    stopTimer();
    manager->removeListener(this);
    keyboardState.removeListener(this);
    // The controls go here, while the members still live, because the MidiKeyboardComponent
    // deregisters from keyboardState in its own destructor. The base is destroyed after this body,
    // so its teardown cannot count on the controls.
    ZefMobileViewControls::deleteInOrder(*this, ownedControls);
}

//==============================================================================
// Construction

juce::Label* ZefMainMobileLSComponent::addLabel(const juce::String& text, juce::Rectangle<int> bounds,
                                                float height, juce::Justification justification,
                                                std::optional<juce::Colour> textColour,
                                                const juce::Typeface::Ptr& face)
{
    // Ownership goes to ownedControls; the returned pointer is for use, not for deletion. The same
    // holds for the two helpers below.
    return add(ZefMobileViewControls::makeLabel(text, bounds, height, justification, textColour, face));
}

juce::ImageButton* ZefMainMobileLSComponent::addImageButton(juce::Rectangle<int> bounds,
                                                            const ZefMobileViewAssets::KeyImages* images,
                                                            bool keepProportions)
{
    // Passing *this makes the view the button's listener, so clicks end in buttonClicked. Null
    // images serve the buttons that lie over something already shown: the product box, the LCD
    // line and the SOURCE captions.
    return add(ZefMobileViewControls::makeImageButton(bounds, images, keepProportions, *this));
}

q7juce::Q7Led* ZefMainMobileLSComponent::addLed(const juce::Image& strip, int frames,
                                                juce::Rectangle<int> bounds)
{
    return add(ZefMobileViewControls::makeLed(strip, frames, bounds));
}

// The order of the calls is the stacking order, later controls lying over earlier ones, so
// regrouping them can change which control is seen or clicked.
void ZefMainMobileLSComponent::buildControls()
{
    const auto smallKey = Assets::smallPanelButtonImage();
    const auto pageKey = Assets::pageButtonImage();
    const auto writeKey = Assets::writeButtonImage();
    const auto keyboardIcon = Assets::keyboardIcon();
    const auto settingsIcon = Assets::settingsIcon();
    const auto redLed = Assets::redLedStrip();
    const auto levelBar = Assets::levelBarStrip();
    const auto positionBar = Assets::positionBarStrip();
    constexpr int ledFrames = Assets::redLedFrames, barFrames = Assets::barFrames;
    auto& c = controls;

    c.versionLabel = addLabel("VER. 0.0.0", {232, 0, 120, 15}, 12.0f, left, black, uiTypeface);
    // These two labels have two names each: fxLabel is also pageLabels[5] and vibEffLabel is also
    // pageLabels[4]. That is why pageCaption is not called for pages 4 and 5 further down; a
    // second call would add a duplicate caption.
    c.pageLabels[5] = c.fxLabel = addLabel(pageGrid[5].caption, captionBounds(5), 12.0f, left, black);
    c.pageLabels[4] = c.vibEffLabel = addLabel(pageGrid[4].caption, captionBounds(4), 12.0f, left, black);
    c.titleButton = addImageButton({118, 0, 104, 16}, nullptr, true);
    c.titleButton->setButtonText("new button");
    c.lcdLabel = addLabel("0123456789ABCDEF", {24, 32, 216, 32}, 15.0f, left, black, lcdTypeface);
    c.keyboardButton = addImageButton({176, 104, 32, 32}, &keyboardIcon, true);
    c.settingsButton = addImageButton({224, 104, 32, 32}, &settingsIcon, true);
    c.pageArea = add(std::make_unique<juce::Component>());
    // The place for the section pages. It ends at (560, 304), which leaves 8 pixels on the right
    // and 16 below.
    c.pageArea->setBounds(272, 16, 288, 288);
    c.valueUpButton = addImageButton({60, 272, 52, 32}, &smallKey, false);
    c.valueUpLabel = addLabel("+", {64, 256, 48, 16}, 12.0f, centred, black);
    c.valueDownButton = addImageButton({8, 272, 52, 32}, &smallKey, false);
    c.valueDownLabel = addLabel("-", {8, 256, 48, 16}, 12.0f, centred, black);
    c.valueSlider = add(ZefMobileViewControls::makeValueSlider({120, 272, 144, 32}, *this));
    c.valueLabel = addLabel("VALUE", {120, 256, 144, 16}, 12.0f, centred, black);
    for (int page = 0; page < 8; ++page)
        c.pageLeds[static_cast<size_t>(page)] = addLed(redLed, ledFrames, ledBounds(page));
    c.writeButton = addImageButton({128, 104, 32, 32}, &writeKey, true);
    c.writeLabel = addLabel("WRITE", {120, 88, 48, 16}, 12.0f, centred, black);
    c.nextProgramButton = addImageButton({60, 104, 52, 32}, &smallKey, false);
    c.previousProgramButton = addImageButton({8, 104, 52, 32}, &smallKey, false);
    c.keyboardLabel = addLabel("KEYB.", {168, 88, 48, 16}, 12.0f, centred, black);
    c.settingsLabel = addLabel("SETTINGS", {208, 88, 64, 16}, 12.0f, centred, black);
    c.source1Label = addLabel("SOURCE 1", {52, 143, 64, 12}, 12.0f, left, black);
    c.source2Label = addLabel("SOURCE 2", {124, 143, 64, 12}, 12.0f, left, black);
    c.source1Led = addLed(redLed, ledFrames, {40, 144, 12, 12});
    c.source2Led = addLed(redLed, ledFrames, {112, 144, 12, 12});
    // The four meters stand in two columns under the glass, at y 68 and 78: BREATH over VIB at x
    // 48, GLIDE over P.BEND at x 168. Breath and glide use the level bar, pitch bend and vibrato
    // the centred meter with the position bar.
    c.breathMeter = addLed(levelBar, barFrames, {48, 68, 80, 6});
    c.breathMeterLabel = addLabel("BREATH", {8, 64, 40, 15}, 10.0f, left, lookAndFeelColour);
    c.pitchBendMeter = add(ZefMobileViewControls::makeCentredMeter(positionBar, barFrames, {168, 78, 80, 6}));
    c.pitchBendMeterLabel = addLabel("P.BEND", {128, 74, 40, 15}, 10.0f, left, lookAndFeelColour);
    c.glideMeter = addLed(levelBar, barFrames, {168, 68, 80, 6});
    c.vibratoMeterLabel = addLabel("VIB", {8, 74, 40, 16}, 10.0f, left, lookAndFeelColour);
    c.vibratoMeter = add(ZefMobileViewControls::makeCentredMeter(positionBar, barFrames, {48, 78, 80, 6}));
    c.glideMeterLabel = addLabel("GLIDE", {128, 64, 40, 14}, 10.0f, left, lookAndFeelColour);
    c.source1StatusLabel = addLabel("SOURCE 1", {28, 18, 56, 12}, 12.0f, left, white);
    c.source2StatusLabel = addLabel("SOURCE 2", {100, 18, 56, 12}, 12.0f, left, white);
    c.source1StatusLed = addLed(redLed, ledFrames, {16, 18, 12, 12});
    c.source2StatusLed = addLed(redLed, ledFrames, {88, 18, 12, 12});
    c.keyboardComponent = add(ZefMobileViewControls::makeKeyboard(keyboardState, {0, 24, 568, 40}));
    // Has the same bounds as lcdLabel and is made after it, so it takes the clicks on the program
    // line.
    c.programListButton = addImageButton({24, 32, 216, 32}, nullptr, true);
    c.editLabel = addLabel("EDIT", {8, 143, 32, 12}, 12.0f, left, black);
    c.cpuValueLabel = addLabel("100%", {216, 18, 40, 12}, 12.0f, right, white);
    c.cpuMeter = addLed(levelBar, barFrames, {176, 22, 48, 6});

    // The page keys and the captions not made yet, in the panel's order.
    const auto pageKeyAt = [&](int page)
    { c.pageButtons[static_cast<size_t>(page)] = addImageButton(keyBounds(page), &pageKey, false); };
    // Both lambdas store into the slot of their page number, so the calls can come in any order
    // without mixing up pages. Together with the two early captions they fill each of the eight
    // slots once.
    const auto pageCaption = [&](int page)
    {
        c.pageLabels[static_cast<size_t>(page)] =
            addLabel(pageGrid[page].caption, captionBounds(page), 12.0f, left, black);
    };
    pageKeyAt(0);
    pageCaption(0);
    pageKeyAt(1);
    pageCaption(1);
    pageKeyAt(2);
    pageKeyAt(3);
    pageCaption(2);
    pageCaption(3);
    pageKeyAt(4);
    pageKeyAt(5);
    pageKeyAt(6);
    pageCaption(6);
    pageKeyAt(7);
    pageCaption(7);

    // 12 points would not fit its box even squeezed.
    c.cpuLabel = addLabel("CPU", {152, 18, 24, 12}, 10.0f, left, white);
    // The two SOURCE buttons come after their LEDs and captions so that a click on either reaches
    // the button. This one covers x 112 to 176: the LED from 112 to 124 and most of the caption
    // behind it.
    c.source2Button = addImageButton({112, 142, 64, 16}, nullptr, true);
    c.source1Button = addImageButton({40, 142, 64, 16}, nullptr, true);
    c.previousProgramLabel = addLabel("-", {16, 88, 16, 16}, 12.0f, centred, black);
    c.nextProgramLabel = addLabel("+", {88, 88, 16, 16}, 12.0f, centred, black);
    c.programLabel = addLabel("PROGRAM", {32, 88, 56, 16}, 12.0f, centred, black);
    c.sendButton = add(ZefMobileViewControls::makeTextButton("SEND", {408, 32, 72, 24}, *this));
    c.receiveButton = add(ZefMobileViewControls::makeTextButton("RECEIVE", {488, 32, 72, 24}, *this));
}

void ZefMainMobileLSComponent::handOverControls()
{
    const auto& c = controls;
    headerButton = c.titleButton;
    programListButton = c.programListButton;
    programWriteButton = c.writeButton;
    previousProgramButton = c.previousProgramButton;
    nextProgramButton = c.nextProgramButton;
    keyboardButton = c.keyboardButton;
    settingsButton = c.settingsButton;
    // Index 0 is SOURCE 1 and index 1 is SOURCE 2, as in both LED pairs at the end.
    sourceButtons = {c.source1Button, c.source2Button};
    valueDownButton = c.valueDownButton;
    valueUpButton = c.valueUpButton;
    sendProgramsButton = c.sendButton;
    receiveProgramsButton = c.receiveButton;
    valueSlider = c.valueSlider;
    versionLabel = c.versionLabel;
    displayLabel = c.lcdLabel;
    // The base writes the load in percent into its cpuLabel.
    cpuLabel = c.cpuValueLabel;
    cpuMeter = c.cpuMeter;
    // Position decides which controller a meter shows: breath, glide, pitch bend, vibrato. This is
    // not the order in which buildControls makes them.
    controllerIndicators = {c.breathMeter, c.glideMeter, c.pitchBendMeter, c.vibratoMeter};
    onScreenKeyboard = c.keyboardComponent;
    pickerAnchor = c.pageArea;
    for (size_t page = 0; page < c.pageButtons.size(); ++page)
        pageButtons[page] = c.pageButtons[page];
    pageLeds.assign(c.pageLeds.begin(), c.pageLeds.end());
    sourceSelectLeds = {c.source1Led, c.source2Led};
    sourceActiveLeds = {c.source1StatusLed, c.source2StatusLed};
}

//==============================================================================
const ZefMobileViewArtwork& ZefMainMobileLSComponent::artwork()
{
    // Built on the first call and then shared by all views of this class.
    static const ZefMobileViewArtwork picture = []
    {
        ZefMobileViewArtwork landscape;
        // The bezel spans y 16 to 88 and holds three rows: source LEDs and CPU load from 18, the
        // glass from 32 to 64, the meters from 68 to 84.
        landscape.bezel = {8, 16, 248, 72};
        landscape.glass = {16, 32, 232, 32};
        landscape.glassColour = juce::Colour(0xff4cdb00);
        // Both rules run at half height of the VALUE caption row (y 256 to 272): one from "+"
        // towards VALUE, the other between "-" and "+".
        landscape.rules = {{100, 264, 72, 1}, {40, 264, 36, 1}};
        landscape.makerBox = {10, 0, 104, 16};
        landscape.productBox = {118, 0, 108, 16};
        return landscape;
    }();
    return picture;
}

void ZefMainMobileLSComponent::paint(juce::Graphics& g)
{
    artwork().paint(g, sevenSegmentTypeface);
}

void ZefMainMobileLSComponent::resized()
{
    // The constructor's setSize leads here before the keyboard listener and the change pump are in
    // place, so neither call may depend on them.
    layoutOverlays();
    scheduleFirstRunTutorial();
}

std::unique_ptr<ZefSettingsOverlay>
ZefMainMobileLSComponent::createSettingsComponent(ZEFAudioProcessor& owner)
{
    return std::make_unique<ZefMobileLSSettingsComponent>(owner);
}

std::unique_ptr<ZefProgramListOverlay> ZefMainMobileLSComponent::createProgramList(ZEFAudioProcessor& owner,
                                                                                   bool writeMode)
{
    return std::make_unique<ZefProgramListLS>(owner, writeMode);
}

//==============================================================================
void ZefMainMobileLSComponent::handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    // The flag is what tells a note-on from a note-off; handleNoteOff makes the same call with
    // false.
    ZefOnScreenKeyboardNotes::play(processor, true, channel, note, velocity);
}

void ZefMainMobileLSComponent::handleNoteOff(juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    ZefOnScreenKeyboardNotes::play(processor, false, channel, note, velocity);
}

void ZefMainMobileLSComponent::buttonClicked(juce::Button* button)
{
    // A new button needs a member set in handOverControls as well as a line in buildControls,
    // since the base knows the buttons through its members.
    handleButton(button);
}

void ZefMainMobileLSComponent::sliderValueChanged(juce::Slider* slider)
{
    handleSlider(slider);
}
