/*
 * Builds the portrait view and joins it to the editor base. The constructor does it in one pass:
 * helpers make each control and leave its ownership with the controls member, local references
 * keep those that need behaviour, and their addresses then go into the base's members before the
 * METER page opens and the change pump starts. Fixed captions are added without keeping a
 * reference. Afterwards button and slider events pass to the base's handlers, and on-screen notes
 * go to the note player. The destructor stops the timer and the listeners first and deletes the
 * controls last.
 */
#include "ui/mobile/ZefMainMobilePTComponent.h"

#include "engine/ZefManager.h"
#include "ui/editors/ZefOnScreenKeyboardNotes.h"
#include "ui/programs/ZefProgramListPT.h"
#include "ui/settings/ZefMobilePTSettingsComponent.h"
#include "ui/mobile/ZefMobileViewArtwork.h"

namespace
{
using Assets = ZefMobileViewAssets;
using Recipes = ZefMobileViewControls;

const juce::Colour black(0xff000000);
const juce::Colour white(0xffffffff);
/** A label drawn in the look-and-feel's own label colour. */
const std::optional<juce::Colour> defaultColour = std::nullopt;

constexpr auto centred = juce::Justification::centred;
constexpr auto centredLeft = juce::Justification::centredLeft;
constexpr auto centredRight = juce::Justification::centredRight;

/** Page i's key (72 x 32) at x, y; its caption and LED lie above it. */
struct PageKey
{
    const char* caption;
    int x, y;
};
/** VCO to METER, index = page. */
constexpr PageKey pageKeys[] = {
    {"VCO", 16, 432},     {"VCF", 88, 432}, {"VCA", 160, 432},    {"BREATH", 232, 432},
    {"VIB/EFF", 16, 480}, {"FX", 88, 480},  {"MASTER", 160, 480}, {"METER", 232, 480},
};
// Must equal the number of entries in pageKeys, because the caption loop starts at numPages - 1.
// meterPage is METER's index in the same table.
constexpr int numPages = 8;
constexpr int meterPage = 7;

juce::Rectangle<int> pageCaptionBounds(const PageKey& key)
{
    // The caption is as wide as its key and ends 1 pixel above it: VCO's key at (16, 432) gives
    // (16, 419, 72, 12).
    return {key.x, key.y - 13, 72, 12};
}

juce::Rectangle<int> pageLedBounds(const PageKey& key)
{
    // Lies inside the left end of the caption's box: for VCO at (20, 420). The captions are made
    // before the LEDs, so an LED stays on top where they overlap.
    return {key.x + 4, key.y - 12, 12, 12};
}

/** The portrait picture: a shallow LCD window whose bezel is glossed over
    its upper half, and three rules. */
const ZefMobileViewArtwork& artwork()
{
    static const auto picture = []
    {
        ZefMobileViewArtwork a;
        a.bezel = {16, 16, 288, 40};
        // The same rectangle as the LCD label and the button over it in the constructor; the three
        // have to move together.
        a.glass = {40, 28, 168, 24};
        a.glassColour = juce::Colour(0xff2ae000);
        a.gloss = {16, 16, 288, 20};
        // Each rule runs at half height of a caption row: two at y 560 beside the "+" between "-"
        // and VALUE, one at y 64 between the program "+" and WRITE.
        a.rules = {{112, 560, 88, 1}, {56, 560, 24, 1}, {132, 64, 32, 1}};
        a.makerBox = {8, 0, 104, 16};
        a.productBox = {116, 0, 108, 16};
        return a;
    }();
    return picture;
}
} // namespace

//==============================================================================
ZefMainMobilePTComponent::ZefMainMobilePTComponent(ZEFAudioProcessor& owner)
    : ZefMobileEditorBase(owner, 0),
      uiTypeface(Assets::createUiTypeface()),
      sevenSegmentTypeface(Assets::createSevenSegmentTypeface())
{
    const auto pageKey = Assets::pageButtonImage(), smallPanelKey = Assets::smallPanelButtonImage(),
               writeKeyImage = Assets::writeButtonImage(), keyboardIcon = Assets::keyboardIcon(),
               settingsIcon = Assets::settingsIcon();
    const auto led = Assets::redLedStrip(), levelBar = Assets::levelBarStrip(),
               positionBar = Assets::positionBarStrip();
    constexpr int ledFrames = Assets::redLedFrames, barFrames = Assets::barFrames;

    // The section captions come first, METER to VCO.
    for (int page = numPages - 1; page >= 0; --page)
        addLabel(pageKeys[page].caption, pageCaptionBounds(pageKeys[page]), 12.0f, centred, black);

    // adopt leaves the component with controls and returns a plain pointer, so the reference stays
    // good until the destructor deletes the controls. Storing the addresses in the base's members
    // further down relies on this.
    auto& pageArea = *Recipes::adopt(*this, controls, std::make_unique<juce::Component>());
    // The keyboard, SEND and RECEIVE also start at y 112. They are made later and so lie above
    // this area.
    pageArea.setBounds(16, 112, 288, 288);

    auto& titleButton = addImageButton({112, 0, 112, 16}, nullptr, true);
    titleButton.setButtonText("new button");

    auto& lcdLabel = addLabel("0123456789ABCDEF", {40, 28, 168, 24}, 12.0f, centredLeft, black);
    auto& keyboardToggle = addImageButton({224, 72, 32, 32}, &keyboardIcon, true);
    auto& settingsGear = addImageButton({268, 72, 32, 32}, &settingsIcon, true);
    auto& writeKey = addImageButton({172, 72, 32, 32}, &writeKeyImage, true);
    addLabel("WRITE", {164, 56, 48, 16}, 12.0f, centred, black);
    // The two program keys meet at x 88, previous from 16 to 88 and next from 88 to 160, with "-",
    // PROGRAM and "+" in one row above them.
    auto& nextProgramKey = addImageButton({88, 72, 72, 32}, &pageKey, false);
    addLabel("+", {112, 56, 16, 16}, 12.0f, centred, black);
    auto& previousProgramKey = addImageButton({16, 72, 72, 32}, &pageKey, false);
    addLabel("-", {40, 56, 16, 16}, 12.0f, centred, black);
    // The line is 8 pixels high: a taller face would be cut at its edges.
    auto& versionLine = addLabel("VER. 0.0.0", {224, 4, 88, 8}, 8.0f, centredLeft, black, uiTypeface);

    // The four meters share x 244 and step 10 pixels down: breath 18, pitch bend 28, glide 38,
    // vibrato 48. Each caption box starts 4 pixels above its meter, so GLIDE at 34 belongs to the
    // meter at 38, though it is added much later.
    auto& breathMeter = addLed(levelBar, barFrames, {244, 18, 56, 6});
    addLabel("BREATH", {208, 14, 40, 14}, 10.0f, centredLeft, defaultColour);
    auto& pitchBendMeter =
        *Recipes::adopt(*this, controls, Recipes::makeCentredMeter(positionBar, barFrames, {244, 28, 56, 6}));
    addLabel("P.BEND", {208, 24, 40, 14}, 10.0f, centredLeft, defaultColour);
    auto& glideMeter = addLed(levelBar, barFrames, {244, 38, 56, 6});
    addLabel("VIB", {208, 44, 40, 14}, 10.0f, centredLeft, defaultColour);

    addLabel("SOURCE 1", {60, 403, 64, 12}, 12.0f, centredLeft, black);
    addLabel("SOURCE 2", {132, 403, 64, 12}, 12.0f, centredLeft, black);
    auto& source1Led = addLed(led, ledFrames, {48, 404, 12, 12});
    auto& source2Led = addLed(led, ledFrames, {120, 404, 12, 12});
    // push_back gives an LED the index of its page only because the loop follows pageKeys and the
    // list is empty before it; an LED added earlier would shift them all.
    for (const auto& key : pageKeys)
        pageLeds.push_back(&addLed(led, ledFrames, pageLedBounds(key)));

    auto& valueUpKey = addImageButton({68, 520, 52, 32}, &smallPanelKey, false);
    addLabel("+", {72, 552, 48, 16}, 12.0f, centred, black);
    auto& valueDownKey = addImageButton({16, 520, 52, 32}, &smallPanelKey, false);
    addLabel("-", {16, 552, 48, 16}, 12.0f, centred, black);
    auto& valueEntry = *Recipes::adopt(*this, controls, Recipes::makeValueSlider({128, 520, 174, 32}, *this));
    addLabel("VALUE", {136, 552, 168, 16}, 12.0f, centred, black);

    // Draws and changes keyboardState, which reports the notes to this view once the listener is
    // added below.
    auto& keyboard = *Recipes::adopt(*this, controls, Recipes::makeKeyboard(keyboardState, {16, 112, 288, 40}));
    addLabel("KEYB.", {216, 56, 48, 16}, 12.0f, centred, black);
    addLabel("SETTINGS", {256, 56, 56, 16}, 12.0f, centred, black);
    // Over the program line, so that it takes the line's clicks.
    auto& programLineButton = addImageButton({40, 28, 168, 24}, nullptr, true);
    auto& vibratoMeter =
        *Recipes::adopt(*this, controls, Recipes::makeCentredMeter(positionBar, barFrames, {244, 48, 56, 6}));
    addLabel("GLIDE", {208, 34, 40, 14}, 10.0f, centredLeft, defaultColour);
    addLabel("EDIT", {16, 403, 40, 12}, 12.0f, centredLeft, black);

    // The status LEDs are 10 pixels wide instead of 12 and stand one above the other, in the strip
    // of the bezel between x 16 and the glass at 40.
    auto& source1StatusLed = addLed(led, ledFrames, {26, 28, 10, 10});
    auto& source2StatusLed = addLed(led, ledFrames, {26, 42, 10, 10});
    addLabel("1", {13, 27, 16, 12}, 8.0f, centred, defaultColour);
    addLabel("2", {13, 41, 16, 12}, 8.0f, centred, defaultColour);
    // Over their LEDs and captions.
    auto& source1Key = addImageButton({48, 402, 64, 16}, nullptr, true);
    auto& source2Key = addImageButton({120, 402, 64, 16}, nullptr, true);

    // The CPU row fills the bezel above the glass: caption from x 100, bar from 124 to 180, and
    // the number set to the right so that it ends at 212 whatever its length.
    auto& cpuPercent = addLabel("100%", {176, 14, 36, 14}, 10.0f, centredRight, white);
    auto& cpuBar = addLed(levelBar, barFrames, {124, 18, 56, 6});
    addLabel("PROGRAM", {56, 56, 56, 16}, 12.0f, centred, black);
    addLabel("CPU", {100, 14, 24, 14}, 10.0f, centredLeft, white);

    // The bound is the size of the base's array while the index also reads pageKeys, so that array
    // may not have more than the table's eight entries.
    for (size_t page = 0; page < pageButtons.size(); ++page)
        pageButtons[page] = &addImageButton({pageKeys[page].x, pageKeys[page].y, 72, 32}, &pageKey, false);

    // SEND and RECEIVE leave 8 pixels between them, and RECEIVE ends at x 304, flush with the page
    // area.
    auto& sendKey = *Recipes::adopt(*this, controls, Recipes::makeTextButton("SEND", {152, 112, 72, 24}, *this));
    auto& receiveKey =
        *Recipes::adopt(*this, controls, Recipes::makeTextButton("RECEIVE", {232, 112, 72, 24}, *this));

    // This typeface is made on the spot, while the other two are members: one is used by the
    // version line, the other in paint.
    lcdLabel.setFont(Assets::fontOf(Assets::createLcdTypeface(), 12.0f));

    // The base's handlers and pump know the controls through these.
    pickerAnchor = &pageArea;
    headerButton = &titleButton;
    displayLabel = &lcdLabel;
    keyboardButton = &keyboardToggle;
    settingsButton = &settingsGear;
    programWriteButton = &writeKey;
    nextProgramButton = &nextProgramKey;
    previousProgramButton = &previousProgramKey;
    versionLabel = &versionLine;
    // The position decides which controller a meter shows: breath, glide, pitch bend, vibrato. On
    // screen pitch bend stands above glide, so the two orders differ.
    controllerIndicators = {&breathMeter, &glideMeter, &pitchBendMeter, &vibratoMeter};
    sourceSelectLeds = {&source1Led, &source2Led};
    valueUpButton = &valueUpKey;
    valueDownButton = &valueDownKey;
    valueSlider = &valueEntry;
    onScreenKeyboard = &keyboard;
    programListButton = &programLineButton;
    sourceActiveLeds = {&source1StatusLed, &source2StatusLed};
    // Index 0 is SOURCE 1 and index 1 is SOURCE 2, as in both LED pairs.
    sourceButtons = {&source1Key, &source2Key};
    cpuLabel = &cpuPercent;
    cpuMeter = &cpuBar;
    sendProgramsButton = &sendKey;
    receiveProgramsButton = &receiveKey;

    // Once before the METER page opens and once after it, so that the page's
    // arrival leaves the view exactly as finished as before.
    finishInitialisation();
    // Needs the page area, page keys and LEDs in the base's members, so it cannot move above the
    // block of assignments.
    showSectionEditor(meterPage);
    finishInitialisation();

    // Setting the first size calls resized() at once, and with it the overlay layout and the
    // tutorial's scheduling, when the controls and the first page are in place.
    setSize(designWidth, designHeight);
    keyboardState.addListener(this);
    // The base listens to the engine once already; the pump adds no second
    // registration.
    startRegisteredChangePump();
}

ZefMainMobilePTComponent::~ZefMainMobilePTComponent()
{
    // Nothing reaches the view any more before its controls go.
    stopTimer();
    manager->removeListener(this);
    keyboardState.removeListener(this);
    // Comes last in the body but before the members go: the keyboard component deregisters from
    // keyboardState when it is deleted, so the state must still exist.
    Recipes::deleteInOrder(*this, controls);
}

//==============================================================================
juce::Label& ZefMainMobilePTComponent::addLabel(const juce::String& text, juce::Rectangle<int> bounds,
                                                float height, juce::Justification justification,
                                                std::optional<juce::Colour> textColour,
                                                const juce::Typeface::Ptr& face)
{
    // The reference is only for use, since controls owns the label. Callers that never change a
    // caption simply drop it.
    return *Recipes::adopt(*this, controls, Recipes::makeLabel(text, bounds, height, justification, textColour, face));
}

juce::ImageButton& ZefMainMobilePTComponent::addImageButton(juce::Rectangle<int> bounds,
                                                            const ZefMobileViewAssets::KeyImages* images,
                                                            bool keepProportions)
{
    // With *this as the listener each click arrives in buttonClicked. Null images serve the title
    // button and the buttons laid over the program line and the SOURCE captions.
    return *Recipes::adopt(*this, controls, Recipes::makeImageButton(bounds, images, keepProportions, *this));
}

q7juce::Q7Led& ZefMainMobilePTComponent::addLed(const juce::Image& strip, int frames, juce::Rectangle<int> bounds)
{
    return *Recipes::adopt(*this, controls, Recipes::makeLed(strip, frames, bounds));
}

//==============================================================================
void ZefMainMobilePTComponent::paint(juce::Graphics& g)
{
    // Uses the typeface made in the constructor, so a repaint does not have to create one.
    artwork().paint(g, sevenSegmentTypeface);
}

void ZefMainMobilePTComponent::resized()
{
    layoutOverlays();
    scheduleFirstRunTutorial();
}

//==============================================================================
std::unique_ptr<ZefSettingsOverlay> ZefMainMobilePTComponent::createSettingsComponent(ZEFAudioProcessor& owner)
{
    return std::make_unique<ZefMobilePTSettingsComponent>(owner);
}

std::unique_ptr<ZefProgramListOverlay> ZefMainMobilePTComponent::createProgramList(ZEFAudioProcessor& owner,
                                                                                   bool writeMode)
{
    return std::make_unique<ZefProgramListPT>(owner, writeMode);
}

//==============================================================================
void ZefMainMobilePTComponent::handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    // Channel, note and velocity pass through unchanged; true marks the note-on, and handleNoteOff
    // makes the same call with false.
    ZefOnScreenKeyboardNotes::play(processor, true, channel, note, velocity);
}

void ZefMainMobilePTComponent::handleNoteOff(juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    ZefOnScreenKeyboardNotes::play(processor, false, channel, note, velocity);
}

void ZefMainMobilePTComponent::buttonClicked(juce::Button* button)
{
    // The base knows the buttons through the members set in the constructor, so a new button needs
    // its address stored there too.
    handleButton(button);
}

void ZefMainMobilePTComponent::sliderValueChanged(juce::Slider* slider)
{
    handleSlider(slider);
}
