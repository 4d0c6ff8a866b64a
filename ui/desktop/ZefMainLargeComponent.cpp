/*
 * Builds the desktop synthesiser view at fixed design positions and connects it to the base class.
 * Tables give captions, places, ranges and parameter indices; the build methods turn them into
 * controls and collect bindings, which bindControls then registers in index order. The hand-over
 * methods copy pointers into the base, whose handlers receive most control events. What stays here
 * is the painted panel, the scope switches, the view switch, the two picture LEDs and the
 * long-press check. Creation order decides which control lies on top.
 */
#include "ui/desktop/ZefMainLargeComponent.h"

#include "engine/ZefManager.h"
#include "processor/ZEFAudioProcessor.h"
#include "ui/editors/ZefExtSrcCombo.h"
#include "ui/editors/ZefOnScreenKeyboardNotes.h"
#include "ui/editors/ZefScopeComponent.h"
#include "ui/programs/ZefExtInSelectorDesktop.h"
#include "ui/programs/ZefProgramListLarge.h"
#include "ui/settings/ZEFSettingsComponent.h"
#include "ui/toolkit/FramePacedKeyboard.h"
#include "ui/toolkit/tutorial/Q7TutorialPlayer.h"
#include "ui/toolkit/ZefEmbeddedTypeface.h"

#include <DesktopBinaryData.h>
#include <EditorsBinaryData.h>

#include <algorithm>

namespace
{
const juce::Colour black(0xff000000);
const juce::Colour transparent(0x00000000);
const juce::Colour blueCap(0xff00ffff);

constexpr auto centredLeft = juce::Justification::centredLeft;
constexpr auto centredRight = juce::Justification::centredRight;
constexpr auto centredBottom = juce::Justification::centredBottom;
/** The captions over the top bar's knobs share boxes that overlap and end
    beside the version line; at this size their words stay apart. */
constexpr float topBarCaptionHeight = 12.0f;

// Flat indices of parameters that are bound by hand in the build methods, not through a table row.
constexpr int extSourceIndex = 8;
constexpr int breathSmoothingModeIndex = 83;
constexpr int breathSmoothingIndex = 82;
/** Scope taps of the voice: filter inputs, filter outputs, amplifier outputs
    of Source 1 and Source 2. */
constexpr int s1FilterInput = 0, s2FilterInput = 1, s1FilterOutput = 2, s2FilterOutput = 3, s1AmpOutput = 4,
              s2AmpOutput = 5;
/** PRE and POST taps of the four scopes (S1 VCF, S2 VCF, S1 VCA, S2 VCA). */
constexpr std::array<std::array<int, 2>, 4> scopeTaps{{
    {s1FilterInput, s1FilterOutput},
    {s2FilterInput, s2FilterOutput},
    {s1FilterOutput, s1AmpOutput},
    {s2FilterOutput, s2AmpOutput},
}};

juce::Image embeddedImage(const char* data, int size)
{
    // JUCE's cache goes by the data's address, which suits embedded arrays, so a strip requested
    // by two build methods can share one picture.
    return juce::ImageCache::getFromMemory(data, size);
}

} // namespace

/** One caption-and-knob pair: caption at (x, y, 64, 24), knob at
    (x + 8, y + 24, 48, 48). */
struct ZefMainLargeComponent::KnobRow
{
    // For example {"FREQ", 32, 208, 0, -12, 24} puts its caption at (32, 208, 64, 24) and its knob
    // at (40, 232, 48, 48), with parameter 0 running from -12 to 24.
    const char* caption;
    int x, y;
    // Selects the parameter and its place in the binding order. The row's place in its table
    // decides only when its controls are created.
    int flatIndex;
    int minimum, maximum;
    /** The blue-capped strip instead of the cream one. */
    bool blueCap = false;
};

namespace
{
using KnobRow = ZefMainLargeComponent::KnobRow;

// Source 1's oscillator, filter and amplifier envelope depth.
const KnobRow source1OscillatorAndFilter[] = {
    {"WAVE", 32, 128, 2, 0, 3},         {"FREQ", 32, 208, 0, -12, 24},
    {"FINE", 96, 208, 1, -100, 100},    {"PW", 96, 128, 3, 0, 100},
    {"EG DEPTH", 32, 288, 4, 0, 100},   {"FREQ", 224, 128, 10, 0, 100},
    {"RESO", 288, 128, 11, 0, 100},     {"HPF", 224, 288, 14, 0, 100},
    {"P.FOLLOW", 416, 128, 13, 0, 100}, {"FM", 352, 128, 12, 0, 100},
    {"EG DEPTH", 416, 288, 19, 0, 100}, {"ATTACK", 224, 208, 15, 0, 100},
    {"DECAY", 288, 208, 16, 0, 100},    {"SUSTAIN", 352, 208, 17, 0, 100},
    {"RELEASE", 416, 208, 18, 0, 100},  {"EG DEPTH", 672, 288, 24, 0, 100},
};

// Source 1's amplifier envelope and level, FM and EXT BAL, breath and
// vibrato routing (vibrato PW is built second, though it stands fourth).
const KnobRow source1AmplifierAndRouting[] = {
    {"ATTACK", 480, 208, 20, 0, 100},       {"DECAY", 544, 208, 21, 0, 100},
    {"SUSTAIN", 608, 208, 22, 0, 100},      {"RELEASE", 672, 208, 23, 0, 100},
    {"LEVEL", 576, 128, 25, 0, 100},        {"FM", 160, 208, 6, 0, 100},
    {"EXT BAL", 96, 288, 7, -100, 100},     {"VCO", 736, 128, 26, -100, 100},
    {"PW", 800, 128, 27, -100, 100},        {"VCF", 736, 208, 28, -100, 100},
    {"RESO", 800, 208, 29, -100, 100},      {"VCA", 736, 288, 30, -100, 100},
    {"VCO", 864, 128, 57, -100, 100, true}, {"PW", 864, 368, 58, -100, 100, true},
    {"VCF", 864, 208, 59, -100, 100, true}, {"VCA", 864, 288, 60, -100, 100, true},
};

// Source 2's oscillator and filter: Source 1's rows 256 pixels lower.
const KnobRow source2OscillatorAndFilter[] = {
    {"WAVE", 32, 384, 33, 0, 3},        {"FREQ", 32, 464, 31, -12, 24},
    {"FINE", 96, 464, 32, -100, 100},   {"PW", 96, 384, 34, 0, 100},
    {"EG DEPTH", 32, 544, 35, 0, 100},  {"FREQ", 224, 384, 36, 0, 100},
    {"RESO", 288, 384, 37, 0, 100},     {"HPF", 224, 544, 40, 0, 100},
    {"P.FOLLOW", 416, 384, 39, 0, 100}, {"FM", 352, 384, 38, 0, 100},
    {"EG DEPTH", 416, 544, 45, 0, 100}, {"ATTACK", 224, 464, 41, 0, 100},
    {"DECAY", 288, 464, 42, 0, 100},    {"SUSTAIN", 352, 464, 43, 0, 100},
    {"RELEASE", 416, 464, 44, 0, 100},  {"EG DEPTH", 672, 544, 50, 0, 100},
};

// Source 2's amplifier envelope, level and breath routing.
const KnobRow source2AmplifierAndBreath[] = {
    {"ATTACK", 480, 464, 46, 0, 100},  {"DECAY", 544, 464, 47, 0, 100},  {"SUSTAIN", 608, 464, 48, 0, 100},
    {"RELEASE", 672, 464, 49, 0, 100}, {"LEVEL", 576, 384, 51, 0, 100},  {"VCO", 736, 384, 52, -100, 100},
    {"PW", 800, 384, 53, -100, 100},   {"VCF", 736, 464, 54, -100, 100}, {"RESO", 800, 464, 55, -100, 100},
    {"VCA", 736, 544, 56, -100, 100},
};

// BEND DN has a row of its own, bendDownRow, since it is created in a later run.
const KnobRow performanceKnobs[] = {
    {"BEND UP", 928, 128, 77, 0, 24, true},
    {"FILTER", 928, 368, 63, 0, 3, true},
};

// FREQ and MIX stand side by side but are created in different build runs, so each is passed to
// addKnobRows as a table of one.
const KnobRow exciterFrequency = {"FREQ", 32, 664, 109, 0, 100, true};
const KnobRow exciterMix = {"MIX", 96, 664, 110, -100, 100, true};

// The effects row after the exciter, all blue-capped.
const KnobRow effectsRow[] = {
    {"TIME", 160, 664, 111, 0, 100, true},     {"MIX", 224, 664, 112, 0, 100, true},
    {"TIME", 288, 664, 113, 0, 100, true},     {"DAMP", 352, 664, 114, 0, 100, true},
    {"FEEDBACK", 416, 664, 115, 0, 100, true}, {"MIX", 480, 664, 116, 0, 100, true},
    {"TIME", 544, 664, 117, 0, 100, true},     {"DAMP", 608, 664, 118, 0, 100, true},
    {"WIDTH", 672, 664, 119, 0, 100, true},    {"MIX", 736, 664, 120, 0, 100, true},
    {"LOW", 800, 664, 121, -18, 18, true},     {"HIGH", 864, 664, 122, -18, 18, true},
    {"GAIN", 928, 664, 123, -18, 18, true},
};

/** A heading or side caption: bounds and font height. */
struct Heading
{
    const char* text;
    juce::Rectangle<int> bounds;
    float height;
};

const Heading sectionHeadings[] = {
    {"VCO", {40, 104, 176, 24}, 20.0f},  {"VCF", {232, 104, 240, 24}, 20.0f},
    {"VCA", {488, 104, 240, 24}, 20.0f}, {"BREATH", {744, 104, 112, 24}, 20.0f},
    {"VIB", {864, 104, 64, 24}, 20.0f},  {"MISC", {928, 104, 64, 24}, 20.0f},
};

const KnobRow bendDownRow = {"BEND DN", 928, 208, 61, 0, 24, true};
// MIN, then TIME.
const KnobRow glideKnobs[] = {
    {"MIN", 160, 544, 80, 0, 100, true},
    {"TIME", 160, 464, 79, 0, 100, true},
};
// The program's own transposition, bound to parameter 81. The TRANSPOSE knob in the top bar is a
// separate, global setting with a range of -12 to 12.
const KnobRow programTransposeRow = {"TRANS.", 96, 544, 81, -24, 24, true};
// Bound to the three-position switch made in buildGlideTransposeAndDeviceControls, with values 0
// to 2.
constexpr int glideModeIndex = 78;

const juce::Colour redCap(0xffff0000);
const juce::Colour white(0xffffffff);
} // namespace

//==============================================================================
ZefMainLargeComponent::ZefMainLargeComponent(ZEFAudioProcessor& owner)
    : ZefMobileEditorBase(owner, 0),
      panelTypeface(ZefEmbeddedTypeface::create(DesktopBinaryData::VlmSegment14Regular_ttf,
                                                DesktopBinaryData::VlmSegment14Regular_ttfSize))
{
    // The order of these runs matters: a child added later lies over earlier ones and gets the
    // mouse first. The cover comes first so that the BR SMOOTH knob ends up on top of it. Each
    // pointer used further down is stored by one of these runs.
    buildBreathSmoothCover();
    buildTopBarGlideCaption();
    buildSource1OscillatorAndFilter();
    buildSource1AmplifierAndRouting();
    buildSource2OscillatorAndFilter();
    buildSource2AmplifierAndPerformance();
    buildEffectsRow();
    buildProgramDisplayAndValueArea();
    buildGlideTransposeAndDeviceControls();
    buildViewSwitchButton();

    backgroundImage =
        embeddedImage(DesktopBinaryData::DesktopPanel_png, DesktopBinaryData::DesktopPanel_pngSize);

    // From here on the stored pointers are read, so none of these calls may move above the build
    // runs. The base's pointers are filled in before finishInitialisation runs.
    bindControls();
    handOverControls();
    bindGlobalKnobs();
    applyDisplayFonts();
    cpuMeter = cpuMeterStrip;
    cpuLabel = cpuValueLabel;
    initialiseScopeSwitches();
    initialiseImageLeds();
    sendProgramsButton = sendButton;
    receiveProgramsButton = receiveButton;
    finishInitialisation();

    // setSize calls resized() at once, so the controls and the base have to be ready before it.
    setSize(designWidth, designHeight);
    // Listening starts when the view is complete; the destructor undoes it.
    keyboardState.addListener(this);
    startRegisteredChangePump();
}

ZefMainLargeComponent::~ZefMainLargeComponent()
{
    // Timer and listeners stop first, so that no callback can reach a control that is already
    // gone.
    stopTimer();
    manager->removeListener(this);
    keyboardState.removeListener(this);
    // No control outlives the keyboard state or the typefaces it uses; the
    // base's lists only point at them and are not walked from here on.
    for (auto& control : controls)
        control.reset();
    // This button is held by its own pointer and not in controls, so the loop does not reach it.
    viewSwitchButton.reset();
}

//==============================================================================
// Recipes

template <typename Control, typename... Args> Control& ZefMainLargeComponent::addControl(Args&&... args)
{
    // controls owns the object on the heap, so the returned reference stays good when the vector
    // grows; it ends when the destructor resets the entry.
    auto control = std::make_unique<Control>(std::forward<Args>(args)...);
    auto& reference = *control;
    addAndMakeVisible(reference);
    controls.push_back(std::move(control));
    return reference;
}

juce::Label& ZefMainLargeComponent::addCaption(const juce::String& text, juce::Rectangle<int> bounds,
                                               float height, juce::Justification justification,
                                               std::optional<juce::Colour> textColour)
{
    auto& label = addControl<juce::Label>(juce::String(), text);
    label.setFont(juce::Font(height, juce::Font::plain).withTypefaceStyle("Regular"));
    label.setJustificationType(justification);
    label.setEditable(false, false, false);
    // Without a colour the label keeps the one its look-and-feel gives it.
    if (textColour.has_value())
        label.setColour(juce::Label::textColourId, *textColour);
    label.setColour(juce::TextEditor::textColourId, black);
    label.setColour(juce::TextEditor::backgroundColourId, transparent);
    label.setBounds(bounds);
    return label;
}

ZefKnob& ZefMainLargeComponent::addParameterKnobControl(juce::Rectangle<int> bounds, int minimum, int maximum,
                                                        int flatIndex, std::optional<juce::Colour> thumb)
{
    auto& knob = addKnobControl(bounds, minimum, maximum, thumb);
    // Nothing is attached yet: the entry waits for bindControls, and the pointer in it does not
    // own the knob.
    bindings.push_back({flatIndex, Binding::Kind::knob, &knob, nullptr});
    return knob;
}

// Makes a knob without a binding. The four global knobs in the top bar come straight from here and
// are registered by bindGlobalKnobs instead.
ZefKnob& ZefMainLargeComponent::addKnobControl(juce::Rectangle<int> bounds, int minimum, int maximum,
                                               std::optional<juce::Colour> thumb)
{
    auto& knob = addControl<ZefKnob>(juce::String());
    // The step of 1.0 restricts the knob to whole numbers.
    knob.setRange(minimum, maximum, 1.0);
    knob.setSliderStyle(juce::Slider::Rotary);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 80, 20);
    if (thumb.has_value())
        knob.setColour(juce::Slider::thumbColourId, *thumb);
    knob.addListener(this);
    knob.setBounds(bounds);
    return knob;
}

// Takes a pointer and a count so that a single row can be passed as (&row, 1). Each row yields a
// caption and then its knob.
void ZefMainLargeComponent::addKnobRows(const KnobRow* rows, size_t count)
{
    for (const auto* row = rows; row != rows + count; ++row)
    {
        addCaption(row->caption, {row->x, row->y, 64, 24});
        addParameterKnobControl({row->x + 8, row->y + 24, 48, 48}, row->minimum, row->maximum, row->flatIndex,
                                row->blueCap ? std::optional<juce::Colour>(blueCap) : std::nullopt);
    }
}

// The caller adds the binding. Combo needs a default constructor and must derive from
// juce::ComboBox, because bindControls casts the stored pointer to that type.
template <typename Combo> Combo& ZefMainLargeComponent::addParameterComboControl(juce::Rectangle<int> bounds)
{
    auto& combo = addControl<Combo>();
    combo.setEditableText(false);
    combo.setJustificationType(centredLeft);
    combo.setTextWhenNothingSelected({});
    combo.setTextWhenNoChoicesAvailable(juce::translate("(no choices)"));
    combo.addListener(this);
    combo.setBounds(bounds);
    return combo;
}

// frames is the number of pictures in strip and must match the image: 101 for the meters, 11 for
// the lamps. The two picture LEDs start with a null image and one frame.
q7juce::Q7Led& ZefMainLargeComponent::addIndicator(const juce::Image& strip, int frames,
                                                   juce::Rectangle<int> bounds)
{
    auto& led = addControl<q7juce::Q7Led>(strip, frames);
    led.setBounds(bounds);
    return led;
}

juce::ImageButton& ZefMainLargeComponent::addImageButton(juce::Rectangle<int> bounds,
                                                         const char* const* images, const int* sizes,
                                                         bool preserveProportions)
{
    auto& button = addControl<juce::ImageButton>(juce::String());
    button.addListener(this);
    // images and sizes hold three entries each, in the order normal, over, down. A null images
    // leaves all three shades empty, which makes a button that shows nothing but still takes
    // clicks.
    juce::Image shades[3];
    if (images != nullptr)
        for (int i = 0; i < 3; ++i)
            shades[i] = embeddedImage(images[i], sizes[i]);
    // The first false keeps the button from resizing itself to the picture, and the threshold of
    // 0.0 at the end makes the whole rectangle clickable, transparent pixels included.
    button.setImages(false, true, preserveProportions, shades[0], 1.0f, transparent, shades[1], 1.0f,
                     transparent, shades[2], 1.0f, transparent, 0.0f);
    button.setBounds(bounds);
    return button;
}

juce::TextButton& ZefMainLargeComponent::addTextButton(const juce::String& text, juce::Rectangle<int> bounds,
                                                       bool connected)
{
    auto& button = addControl<juce::TextButton>(juce::String());
    button.setButtonText(text);
    // Marks all four sides as joined to neighbours, which lets the look-and-feel square off the
    // corners.
    if (connected)
        button.setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight |
                                 juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    button.addListener(this);
    button.setBounds(bounds);
    return button;
}

//==============================================================================
// Construction runs

void ZefMainLargeComponent::buildBreathSmoothCover()
{
    auto& cover = addControl<juce::ImageComponent>();
    cover.setImage(
        embeddedImage(DesktopBinaryData::BreathSmoothCover_png, DesktopBinaryData::BreathSmoothCover_pngSize),
        juce::RectanglePlacement::centred);
    // Large enough to enclose the BR SMOOTH knob, which is added later at (808, 312, 48, 48) and
    // so lies over it.
    cover.setBounds(806, 310, 56, 56);
    breathSmoothCover = &cover;
}

void ZefMainLargeComponent::buildTopBarGlideCaption()
{
    addCaption("GLIDE", {856, 24, 80, 16}, topBarCaptionHeight);
}

void ZefMainLargeComponent::buildSource1OscillatorAndFilter()
{
    addKnobRows(source1OscillatorAndFilter, std::size(source1OscillatorAndFilter));
}

void ZefMainLargeComponent::buildSource1AmplifierAndRouting()
{
    addKnobRows(source1AmplifierAndRouting, std::size(source1AmplifierAndRouting));
    addCaption("1", {0, 216, 32, 64}, 25.0f);
}

void ZefMainLargeComponent::buildSource2OscillatorAndFilter()
{
    addKnobRows(source2OscillatorAndFilter, std::size(source2OscillatorAndFilter));
}

void ZefMainLargeComponent::buildSource2AmplifierAndPerformance()
{
    addKnobRows(source2AmplifierAndBreath, std::size(source2AmplifierAndBreath));
    addCaption("2", {0, 472, 32, 64}, 25.0f);
    addKnobRows(performanceKnobs, std::size(performanceKnobs));
    addCaption("SYNC", {160, 128, 64, 24});
    addCaption("TRIGGER", {928, 288, 64, 24});
    addKnobRows(&exciterFrequency, 1);
    for (const auto& heading : sectionHeadings)
        addCaption(heading.text, heading.bounds, heading.height);
}

void ZefMainLargeComponent::buildEffectsRow()
{
    addKnobRows(&exciterMix, 1);
    addCaption("EXCITER", {40, 640, 112, 24}, 20.0f);
    addKnobRows(effectsRow, std::size(effectsRow));

    addCaption("OUTPUT LEVEL", {920, 24, 80, 16}, topBarCaptionHeight);
    // A global knob: it gets no entry in bindings and is registered in bindGlobalKnobs.
    outputLevelKnob = &addKnobControl({936, 40, 48, 48}, 0, 100, redCap);

    using namespace DesktopBinaryData;
    const char* const keyboardIcon[] = {KeyboardIconNormal_png, KeyboardIconOver_png, KeyboardIconDown_png};
    const int keyboardIconSizes[] = {KeyboardIconNormal_pngSize, KeyboardIconOver_pngSize,
                                     KeyboardIconDown_pngSize};
    const char* const gearIcon[] = {GearIconNormal_png, GearIconOver_png, GearIconDown_png};
    const int gearIconSizes[] = {GearIconNormal_pngSize, GearIconOver_pngSize, GearIconDown_pngSize};
    // With no pictures this is an unseen click area over the second name that paint writes, at x
    // 272.
    titleButton = &addImageButton({272, 4, 232, 24}, nullptr, nullptr, true);
    keyboardToggle = &addImageButton({888, 584, 32, 32}, keyboardIcon, keyboardIconSizes, true);
    settingsGear = &addImageButton({944, 584, 32, 32}, gearIcon, gearIconSizes, true);

    addCaption("DOUBLING", {168, 640, 112, 24}, 20.0f);
    addCaption("FX", {0, 672, 32, 32}, 25.0f);
}

void ZefMainLargeComponent::buildProgramDisplayAndValueArea()
{
    using namespace DesktopBinaryData;
    const auto oneSidedMeter = embeddedImage(MeterOneSided_png, MeterOneSided_pngSize);
    const auto centredMeter = embeddedImage(MeterCentred_png, MeterCentred_pngSize);
    const auto squareLamp = embeddedImage(SquareLamp_png, SquareLamp_pngSize);
    const auto barLamp = embeddedImage(EditorsBinaryData::LedRed_png, EditorsBinaryData::LedRed_pngSize);

    // Placeholder text. The monospaced font set next stays only when applyDisplayFonts cannot load
    // the LCD typeface.
    auto& display = addCaption("0123456789ABCDEF", {472, 48, 248, 32}, 15.0f, centredLeft);
    display.setFont(juce::Font(juce::Font::getDefaultMonospacedFontName(), 30.0f, juce::Font::plain)
                        .withTypefaceStyle("Regular"));
    valueDisplay = &display;

    addCaption("PROGRAM", {32, 28, 176, 16});
    addCaption("DELAY", {304, 640, 224, 24}, 20.0f);
    addCaption("REVERB", {560, 640, 224, 24}, 20.0f);
    addCaption("EQ", {816, 640, 160, 24}, 20.0f);
    addCaption("SOURCE 1", {398, 47, 64, 12}, 12.0f, centredLeft, std::nullopt);
    addCaption("SOURCE 2", {398, 67, 64, 12}, 12.0f, centredLeft, std::nullopt);

    // This slider has no fixed parameter: it stays out of bindings and goes to the base as
    // valueSlider.
    auto& slider = addControl<juce::Slider>(juce::String());
    slider.setRange(0.0, 100.0, 1.0);
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 80, 20);
    slider.addListener(this);
    slider.setBounds(872, 528, 120, 24);
    valueEntrySlider = &slider;
    addCaption("VALUE", {872, 448, 120, 24}, 15.0f, centredBottom);

    // No picture of their own: a user's picture shows them.
    breathLed = &addIndicator({}, 1, {648, 128, 80, 80});
    bendLed = &addIndicator({}, 1, {648, 384, 80, 80});

    breathMeter = &addIndicator(oneSidedMeter, 101, {272, 46, 104, 6});
    addCaption("BREATH", {232, 37, 40, 24}, 10.0f, centredLeft, std::nullopt);
    bendMeter = &addIndicator(centredMeter, 101, {272, 56, 104, 6});
    addCaption("P.BEND", {232, 47, 40, 24}, 10.0f, centredLeft, std::nullopt);
    glideMeter = &addIndicator(oneSidedMeter, 101, {272, 66, 104, 6});
    addCaption("GLIDE", {232, 57, 40, 24}, 10.0f, centredLeft, std::nullopt);

    versionLine = &addCaption("VER. 0.0.0", {560, 16, 176, 16}, 15.0f, centredRight);

    // The returned pointer does not own the scope; controls does. The view gives the scopes their
    // sources later, in initialiseScopeSwitches.
    const auto addScope = [this](juce::Rectangle<int> bounds)
    {
        auto& scope = addControl<ZefScopeComponent>();
        scope.setBounds(bounds);
        return &scope;
    };
    s1VcaScope = addScope({544, 288, 120, 72});
    // Playing on the keyboard changes keyboardState, which calls back handleNoteOn and
    // handleNoteOff here.
    keyboard = &addControl<FramePacedKeyboard>(keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard);
    // It spans y 620 to 668 and is added after the headings at y 640, so it lies over them
    // whenever it is visible.
    keyboard->setBounds(32, 620, 960, 48);
    s2VcaScope = addScope({544, 544, 120, 72});
    s1VcfScope = addScope({288, 288, 120, 72});
    s2VcfScope = addScope({288, 544, 120, 72});

    addCaption("DOWN", {872, 472, 60, 16}, 12.0f);
    addCaption("UP", {932, 472, 60, 16}, 12.0f);

    // Each switch sits in the lower left corner of its scope and is made after it, or the scope
    // would cover it. POST is a placeholder until initialiseScopeSwitches sets the real word.
    s1VcfScopeSwitch = &addTextButton("POST", {288, 344, 32, 16}, true);
    s2VcfScopeSwitch = &addTextButton("POST", {288, 600, 32, 16}, true);
    s1VcaScopeSwitch = &addTextButton("POST", {544, 344, 32, 16}, true);
    s2VcaScopeSwitch = &addTextButton("POST", {544, 600, 32, 16}, true);

    const char* const redKey[] = {RedKeyNormal_png, RedKeyOver_png, RedKeyDown_png};
    const int redKeySizes[] = {RedKeyNormal_pngSize, RedKeyOver_pngSize, RedKeyDown_pngSize};
    const char* const wideKey[] = {WideKeyNormal_png, WideKeyOver_png, WideKeyDown_png};
    const int wideKeySizes[] = {WideKeyNormal_pngSize, WideKeyOver_pngSize, WideKeyDown_pngSize};
    const char* const valueKey[] = {ValueKeyNormal_png, ValueKeyOver_png, ValueKeyDown_png};
    const int valueKeySizes[] = {ValueKeyNormal_pngSize, ValueKeyOver_pngSize, ValueKeyDown_pngSize};
    const char* const toggleKey[] = {ToggleKeyNormal_png, ToggleKeyOver_png, ToggleKeyDown_png};
    const int toggleKeySizes[] = {ToggleKeyNormal_pngSize, ToggleKeyOver_pngSize, ToggleKeyDown_pngSize};

    writeKey = &addImageButton({176, 56, 32, 32}, redKey, redKeySizes, true);
    addCaption("WRITE", {168, 40, 48, 16}, 12.0f);
    programUpKey = &addImageButton({97, 56, 64, 32}, wideKey, wideKeySizes);
    addCaption("UP", {97, 40, 64, 16}, 12.0f);
    programDownKey = &addImageButton({31, 56, 64, 32}, wideKey, wideKeySizes);
    addCaption("DOWN", {31, 40, 64, 16}, 12.0f);
    valueDownKey = &addImageButton({871, 488, 60, 32}, valueKey, valueKeySizes);
    valueUpKey = &addImageButton({933, 488, 60, 32}, valueKey, valueKeySizes);
    triggerKey = &addImageButton({938, 321, 43, 28}, toggleKey, toggleKeySizes);
    triggerLed = &addIndicator(barLamp, 11, {952, 309, 16, 6});
    syncKey = &addImageButton({170, 162, 43, 28}, toggleKey, toggleKeySizes);
    syncLed = &addIndicator(barLamp, 11, {184, 149, 16, 6});
    // Button and lamp share one entry, so bindControls registers them together for the same
    // parameter.
    bindings.push_back({5, Binding::Kind::buttonAndLed, syncKey, syncLed});
    bindings.push_back({62, Binding::Kind::buttonAndLed, triggerKey, triggerLed});
    source1Led = &addIndicator(squareLamp, 11, {386, 48, 12, 12});
    source2Led = &addIndicator(squareLamp, 11, {386, 68, 12, 12});

    extSrcNameLabel = &addCaption("NAME", {160, 288, 64, 24}, 15.0f, centredLeft);
    // It has no caption of its own: the name label above stands where one would be. The place
    // equals that of a table row at (160, 288), and parameter 9 runs from -96 to 12.
    addParameterKnobControl({168, 312, 48, 48}, -96, 12, 9);

    // It lies over the VALUE display and takes its clicks.
    programNameButton = &addImageButton({464, 48, 264, 32});
    vibMeter = &addIndicator(centredMeter, 101, {272, 76, 104, 6});
}

void ZefMainLargeComponent::buildGlideTransposeAndDeviceControls()
{
    const auto oneSidedMeter =
        embeddedImage(DesktopBinaryData::MeterOneSided_png, DesktopBinaryData::MeterOneSided_pngSize);
    addCaption("VIB", {232, 67, 40, 24}, 10.0f, centredLeft, std::nullopt);
    addKnobRows(&bendDownRow, 1);
    addCaption("KEYBOARD", {872, 568, 60, 16}, 12.0f);
    addCaption("SETTINGS", {932, 568, 60, 16}, 12.0f);
    addCaption("VIBRATO", {792, 24, 80, 16}, topBarCaptionHeight);
    transposeKnob = &addKnobControl({744, 40, 48, 48}, -12, 12, redCap);

    // Over the name label, so that it takes the label's clicks.
    extSrcCombo = &addParameterComboControl<ZefExtSrcCombo>({160, 288, 64, 24});
    bindings.push_back({extSourceIndex, Binding::Kind::comboAndLabel, extSrcCombo, extSrcNameLabel});

    addKnobRows(glideKnobs, std::size(glideKnobs));
    addCaption("GLIDE", {160, 384, 64, 24});
    // Made as a knob, then turned into a vertical slider with three stops. Its top is the maximum,
    // so 2 stands beside FIXED, 1 beside VARI and 0 beside OFF.
    auto& glideSwitch = addParameterKnobControl({168, 408, 16, 48}, 0, 2, glideModeIndex, blueCap);
    glideSwitch.setSliderStyle(juce::Slider::LinearVertical);
    glideModeSwitch = &glideSwitch;
    addCaption("OFF", {184, 440, 48, 16}, 12.0f, centredLeft);
    addCaption("VARI", {184, 424, 48, 16}, 12.0f, centredLeft);
    addCaption("FIXED", {184, 408, 48, 16}, 12.0f, centredLeft);

    cpuValueLabel = &addCaption("100%", {686, 32, 40, 14}, 12.0f, centredRight, white);
    cpuMeterStrip = &addIndicator(oneSidedMeter, 101, {620, 37, 72, 6});
    addCaption("CPU", {588, 32, 32, 14}, 12.0f, centredLeft, white);
    vibratoKnob = &addKnobControl({808, 40, 48, 48}, 0, 100, redCap);
    glideKnob = &addKnobControl({872, 40, 48, 48}, 0, 100, redCap);

    sendButton = &addTextButton("SEND", {24, 96, 72, 24}, false);
    receiveButton = &addTextButton("RECEIVE", {160, 96, 72, 24}, false);

    addKnobRows(&programTransposeRow, 1);
    // Lies over the cover from buildBreathSmoothCover. Both are bound under index 82, which lets
    // bindControls put them next to each other.
    brSmoothKnob = &addParameterKnobControl({808, 312, 48, 48}, 0, 100, breathSmoothingIndex, blueCap);
    brSmoothModeLabel = &addCaption("NAME", {800, 288, 64, 24}, 15.0f, centredLeft);
    // Added after its label at the same bounds, so the combo receives the clicks.
    brSmoothModeCombo = &addParameterComboControl<juce::ComboBox>({800, 288, 64, 24});
    bindings.push_back(
        {breathSmoothingModeIndex, Binding::Kind::comboAndLabel, brSmoothModeCombo, brSmoothModeLabel});
    addCaption("TRANSPOSE", {728, 24, 80, 16}, topBarCaptionHeight);
}

void ZefMainLargeComponent::buildViewSwitchButton()
{
    // Kept in its own member, by which buttonClicked recognises it; being made last, it lies above
    // the controls built before it.
    viewSwitchButton = std::make_unique<juce::ImageButton>(juce::String());
    addAndMakeVisible(*viewSwitchButton);
    viewSwitchButton->setButtonText("new button");
    // Three null images: the button is an unseen click area over the first name paint writes.
    viewSwitchButton->setImages(false, true, true, {}, 1.0f, transparent, {}, 1.0f, transparent, {}, 1.0f,
                                transparent, 0.0f);
    viewSwitchButton->addListener(this);
    viewSwitchButton->setBounds(32, 5, 224, 24);
}

void ZefMainLargeComponent::bindControls()
{
    // The cover goes to the base right before the BR SMOOTH knob is bound,
    // whose binding applies the breath-smoothing rule to both.
    bindings.push_back({breathSmoothingIndex, Binding::Kind::breathSmoothCover, breathSmoothCover, nullptr});
    // Sorts by parameter index, so that registration does not depend on the order of creation. The
    // sort is stable: entries that compare equal stay in the order they were added.
    std::stable_sort(bindings.begin(), bindings.end(),
                     [](const Binding& a, const Binding& b)
                     {
                         if (a.index != b.index)
                             return a.index < b.index;
                         // Only the cover jumps ahead among equal indices. For index 82 the knob
                         // was pushed first and the cover last, yet the cover comes out in front.
                         return a.kind == Binding::Kind::breathSmoothCover && b.kind != a.kind;
                     });
    for (const auto& binding : bindings)
    {
        // The casts are not checked at run time. kind alone tells which types first and second
        // hold, so each push_back must pair them as they are read here; second is null for knobs
        // and the cover.
        switch (binding.kind)
        {
            case Binding::Kind::knob:
                addParameterKnob(static_cast<ZefKnob*>(binding.first), binding.index);
                break;
            case Binding::Kind::buttonAndLed:
                addParameterButton(static_cast<juce::Button*>(binding.first), binding.index);
                addParameterLed(static_cast<q7juce::Q7Led*>(binding.second), binding.index);
                break;
            case Binding::Kind::comboAndLabel:
                addParameterCombo(static_cast<juce::ComboBox*>(binding.first), binding.index);
                addParameterLabel(static_cast<juce::Label*>(binding.second), binding.index);
                break;
            case Binding::Kind::breathSmoothCover:
                breathSmoothPlaceholder = binding.first;
                break;
        }
    }
}

void ZefMainLargeComponent::handOverControls()
{
    // The names on the left are the base's plain pointers to the controls; ownership stays with
    // the controls vector.
    headerButton = titleButton;
    keyboardButton = keyboardToggle;
    settingsButton = settingsGear;
    controllerIndicators[3] = vibMeter;
    threeStateSwitch = glideModeSwitch;
    versionLabel = versionLine;
    displayLabel = valueDisplay;
    // The slots are breath, glide, bend and vibrato, in that order, which is not the order on
    // screen: there bend stands above glide.
    controllerIndicators[0] = breathMeter;
    controllerIndicators[1] = glideMeter;
    controllerIndicators[2] = bendMeter;
    sourceActiveLeds = {source1Led, source2Led};
    programListButton = programNameButton;
    // The DOWN key steps to the previous program and the UP key to the next.
    previousProgramButton = programDownKey;
    nextProgramButton = programUpKey;
    programWriteButton = writeKey;
    onScreenKeyboard = keyboard;
    valueSlider = valueEntrySlider;
    valueDownButton = valueDownKey;
    valueUpButton = valueUpKey;
}

void ZefMainLargeComponent::bindGlobalKnobs()
{
    // Each knob is registered under a ZefGlobals identifier, not a flat index, and is then also
    // stored in the base's own pointer for that control.
    addGlobalKnob(outputLevelKnob, ZefGlobals::outputLevel);
    addGlobalKnob(transposeKnob, ZefGlobals::globalTranspose);
    addGlobalKnob(vibratoKnob, ZefGlobals::vibratoDepth);
    addGlobalKnob(glideKnob, ZefGlobals::glideAmount);
    outputLevelSlider = outputLevelKnob;
    transposeSlider = transposeKnob;
    vibDepthSlider = vibratoKnob;
    glideDepthSlider = glideKnob;
}

void ZefMainLargeComponent::applyDisplayFonts()
{
    const auto lcd =
        ZefEmbeddedTypeface::create(EditorsBinaryData::Lcd5x7_otf, EditorsBinaryData::Lcd5x7_otfSize);
    // Without the typeface the fonts set at creation stay in place.
    if (lcd == nullptr)
        return;
    valueDisplay->setFont(juce::Font(lcd).withHeight(17.0f));
    extSrcNameLabel->setFont(juce::Font(lcd).withHeight(9.0f));
    brSmoothModeLabel->setFont(juce::Font(lcd).withHeight(9.0f));
}

void ZefMainLargeComponent::initialiseScopeSwitches()
{
    // Filter scopes start with the filter's input and amplifier scopes with the amplifier's
    // output. The four slots follow scopeTaps: S1 VCF, S2 VCF, S1 VCA, S2 VCA.
    scopeShowsPre = {true, true, false, false};
    // This order must match scopeTaps, scopes below and the lists in scopeSwitchIndex and
    // buttonClicked; if one differs, a switch changes the wrong scope.
    const std::array<juce::TextButton*, 4> switches{s1VcfScopeSwitch, s2VcfScopeSwitch, s1VcaScopeSwitch,
                                                    s2VcaScopeSwitch};
    const std::array<ZefScopeComponent*, 4> scopes{s1VcfScope, s2VcfScope, s1VcaScope, s2VcaScope};
    for (int k = 0; k < 4; ++k)
    {
        const auto slot = static_cast<size_t>(k);
        switches[slot]->setButtonText(scopeShowsPre[slot] ? "PRE" : "POST");
        // For k = 2 with pre false this is scopeTaps[2][1], the output of Source 1's amplifier.
        scopes[slot]->setSource(&scopeSource(k, scopeShowsPre[slot]));
    }
}

void ZefMainLargeComponent::initialiseImageLeds()
{
    for (auto* led : {breathLed, bendLed})
    {
        // Hidden first, because loadLedImage makes an LED visible once it has a good picture;
        // without one it stays hidden.
        led->setVisible(false);
        // Neither the LED nor its children take the mouse, so clicks land on the view itself.
        led->setInterceptsMouseClicks(false, false);
    }
    loadStoredLedImages();
}

//==============================================================================
const ZefCaptureBuffer& ZefMainLargeComponent::scopeSource(int scope, bool pre) const
{
    // Expects scope from 0 to 3; column 0 of scopeTaps is PRE and column 1 is POST.
    return manager->getScopeBuffer(scopeTaps[static_cast<size_t>(scope)][pre ? 0 : 1]);
}

int ZefMainLargeComponent::scopeSwitchIndex(const juce::Button* button) const
{
    const std::array<const juce::Button*, 4> switches{s1VcfScopeSwitch, s2VcfScopeSwitch, s1VcaScopeSwitch,
                                                      s2VcaScopeSwitch};
    // The position found is the scope's row in scopeTaps; -1 tells buttonClicked that another
    // button was pressed.
    for (size_t k = 0; k < switches.size(); ++k)
        if (button == switches[k])
            return static_cast<int>(k);
    return -1;
}

//==============================================================================
void ZefMainLargeComponent::paint(juce::Graphics& g)
{
    const juce::Colour page(0xfff0ede4), panel(0xff788795), green(0xff5ddb00), makerRed(0xffae2222);
    // The flat shapes come first and serve alone if the background picture is not valid; a valid
    // one is drawn over them.
    g.fillAll(page);
    g.setColour(panel);
    g.fillRect(32, 96, 832, 272);
    g.fillRect(32, 376, 832, 248);
    g.fillRect(32, 632, 960, 112);
    g.setColour(page);
    // Dividers between the VCO, VCF, VCA and BREATH sections, at the same x for both sources: y
    // 384 to 616 for Source 2 and y 104 to 360 for Source 1.
    for (const int x : {223, 479, 735})
    {
        g.fillRect(x, 384, 2, 232);
        g.fillRect(x, 104, 2, 256);
    }
    for (const int x : {159, 287, 543, 799})
        g.fillRect(x, 640, 2, 96);
    g.setColour(panel);
    g.fillRect(872, 96, 120, 352);
    g.setColour(black);
    g.fillRect(224, 32, 512, 56);
    g.setColour(green);
    // The field behind the value display, whose label spans x 472 to 720; the green runs from 457
    // to 721.
    g.fillRect(457, 47, 264, 32);
    g.setColour(black);

    if (backgroundImage.isValid())
        g.drawImage(backgroundImage, juce::Rectangle<float>(0.0f, 0.0f, 1024.0f, 768.0f),
                    juce::RectanglePlacement::centred);

    // A null typeface falls back to JUCE's default font, so the names still appear. They are drawn
    // after the picture and stay on top of it.
    const auto nameFont = panelTypeface != nullptr ? juce::Font(panelTypeface) : juce::Font();
    g.setFont(nameFont.withHeight(40.0f));
    g.setColour(makerRed);
    g.drawText("ORIVANTE", juce::Rectangle<int>(32, 0, 236, 32), centredLeft, true);
    g.setColour(black);
    g.drawText("VELMORA", juce::Rectangle<int>(272, 0, 268, 32), centredLeft, true);
}

void ZefMainLargeComponent::resized()
{
    // The controls keep their design positions: the editor shell scales the
    // whole view. Only the base's overlays follow its size.
    if (sectionEditor != nullptr && sectionEditor->isVisible())
        sectionEditor->setBounds(getLocalBounds());
    // The overlay can be absent while the player exists, hence the two checks.
    if (tutorialPlayer != nullptr)
        if (auto* overlay = tutorialPlayer->getOverlay())
            overlay->setBounds(getLocalBounds());
    // Reached on every resize, the constructor's setSize included.
    scheduleFirstRunTutorial();
}

void ZefMainLargeComponent::timerCallback()
{
    ZefMobileEditorBase::timerCallback();

    // expire has to stand first: it uses up the press even when the view is not showing, so no
    // menu appears late. The position is still good afterwards, since expire clears only the
    // pending flag.
    if (longPress.expire(juce::Time::getMillisecondCounter()) && isShowing())
        showLedMenu(longPress.getPosition());

    const auto live = manager->getLiveValues();
    const auto update = [](q7juce::Q7Led* led, float value)
    {
        // Skips setValue when the value is unchanged, since this runs on every timer tick.
        if (led != nullptr && led->getValue() != value)
            led->setValue(value);
    };
    update(breathLed, juce::jlimit(0.0f, 1.0f, live.breath));
    // Maps -1..1 to 0..1: full down gives 0, rest 0.5 and full up 1. The limits catch values
    // outside that range.
    update(bendLed, juce::jlimit(0.0f, 1.0f, live.pitchBend * 0.5f + 0.5f));
}

//==============================================================================
// Input

void ZefMainLargeComponent::handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    // true marks a note that starts and false, in handleNoteOff, one that ends; channel, note and
    // velocity are passed on unchanged.
    ZefOnScreenKeyboardNotes::play(processor, true, channel, note, velocity);
}

void ZefMainLargeComponent::handleNoteOff(juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    ZefOnScreenKeyboardNotes::play(processor, false, channel, note, velocity);
}

void ZefMainLargeComponent::sliderValueChanged(juce::Slider* slider)
{
    // Every slider made here reports to this one method, from the parameter knobs to the VALUE
    // slider, so the base's handler needs the pointer to tell which one moved.
    handleSlider(slider);
}

void ZefMainLargeComponent::sliderDragStarted(juce::Slider* slider)
{
    handleSliderDragStarted(slider);
}

void ZefMainLargeComponent::sliderDragEnded(juce::Slider* slider)
{
    handleSliderDragEnded(slider);
}

void ZefMainLargeComponent::comboBoxChanged(juce::ComboBox* combo)
{
    handleComboBox(combo);
}

void ZefMainLargeComponent::buttonClicked(juce::Button* button)
{
    // Scope switches and the view switch are settled here and return; any other button goes on to
    // the base's handler.
    if (const int k = scopeSwitchIndex(button); k >= 0)
    {
        const auto slot = static_cast<size_t>(k);
        const bool wasPre = scopeShowsPre[slot];
        scopeShowsPre[slot] = !wasPre;
        // The word names the tap now shown: a press on PRE turns it to POST and moves the scope to
        // the second entry of its scopeTaps row.
        button->setButtonText(wasPre ? "POST" : "PRE");
        const std::array<ZefScopeComponent*, 4> scopes{s1VcfScope, s2VcfScope, s1VcaScope, s2VcaScope};
        scopes[slot]->setSource(&scopeSource(k, !wasPre));
        return;
    }
    if (button == viewSwitchButton.get())
    {
        // With no callback set, the click does nothing.
        if (onViewSwitch)
            onViewSwitch();
        return;
    }
    handleButton(button);
}

std::unique_ptr<ZefSettingsOverlay> ZefMainLargeComponent::createSettingsComponent(ZEFAudioProcessor& owner)
{
    // This and the two create methods after it choose the desktop version of each overlay; the
    // caller receives ownership of the result.
    return std::make_unique<ZEFSettingsComponent>(owner);
}

std::unique_ptr<ZefProgramListOverlay> ZefMainLargeComponent::createProgramList(ZEFAudioProcessor& owner,
                                                                                bool writeMode)
{
    return std::make_unique<ZefProgramListLarge>(owner, writeMode);
}

std::unique_ptr<juce::Component> ZefMainLargeComponent::createExtSrcPicker(ZEFAudioProcessor& owner)
{
    return std::make_unique<ZefExtInSelectorDesktop>(owner);
}
