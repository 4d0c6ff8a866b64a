#include "ui/panel/view/RerComponent.h"

#include "ui/panel/view/RerComponentRuntime.h"
#include "ui/panel/view/RerPanelImages.h"

namespace
{
struct KnobSpec
{
    juce::Rectangle<int> bounds;
    double minimum, maximum, step;
    juce::Image (*strip)();
};

// In knob-table order; the runtime replaces each range by its parameter's.
const KnobSpec knobSpecs[RerComponent::numKnobs] = {
    {{175, 73, 36, 36}, -12.0, 12.0, 1.0, &RerPanelImages::redKnobStrip},      // TRANSPOSE
    {{175, 145, 36, 36}, 0.0, 100.0, 1.0, &RerPanelImages::blueKnobStrip},     // VIBRATO
    {{175, 217, 36, 36}, 0.0, 100.0, 1.0, &RerPanelImages::blueKnobStrip},     // GLIDE
    {{175, 289, 36, 36}, -100.0, 100.0, 1.0, &RerPanelImages::blueKnobStrip},  // BREATH
    {{812, 73, 36, 36}, 435.0, 445.0, 0.1, &RerPanelImages::redKnobStrip},     // TUNE
    {{812, 217, 36, 36}, 0.0, 100.0, 1.0, &RerPanelImages::creamKnobStrip},    // OUTPUT LEVEL
    {{812, 289, 36, 36}, -96.0, 12.0, 1.0, &RerPanelImages::creamKnobStrip},   // INPUT LEVEL
};

enum class KeyLook
{
    cream,
    wide,
    red
};

struct ButtonSpec
{
    juce::Rectangle<int> bounds;
    KeyLook look;
};

ButtonSpec buttonSpec(int index)
{
    if (index < 8)
        return {{402 + 45 * index, 219, 28, 28}, KeyLook::cream}; // BANK 1 to 8
    if (index < 16)
        return {{402 + 45 * (index - 8), 276, 28, 28}, KeyLook::cream}; // NUMBER 1 to 8
    const ButtonSpec others[] = {
        {{319, 219, 28, 28}, KeyLook::cream}, // EDIT
        {{319, 276, 28, 28}, KeyLook::cream}, // BACKWARD
        {{320, 152, 52, 28}, KeyLook::wide},  // VALUE DOWN
        {{390, 152, 52, 28}, KeyLook::wide},  // VALUE UP
        {{492, 152, 28, 28}, KeyLook::red},   // WRITE
        {{537, 152, 28, 28}, KeyLook::red},   // AUTO TUNE
        {{582, 152, 28, 28}, KeyLook::cream}, // MIDI
        {{627, 152, 28, 28}, KeyLook::cream}, // TAPE
        {{717, 152, 28, 28}, KeyLook::cream}, // TRANSPOSE
    };
    return others[index - 16];
}

RerPanelImages::ButtonImages imagesFor(KeyLook look)
{
    switch (look)
    {
        case KeyLook::wide:
            return RerPanelImages::wideKey();
        case KeyLook::red:
            return RerPanelImages::redKey();
        case KeyLook::cream:
            break;
    }
    return RerPanelImages::creamKey();
}

/** Images scaled into the button with their proportions kept, at full
    opacity, and the whole bounds clickable. */
std::unique_ptr<juce::ImageButton> makeImageButton(const RerPanelImages::ButtonImages& images)
{
    auto button = std::make_unique<juce::ImageButton>();
    const auto none = juce::Colours::transparentBlack;
    button->setImages(false, true, true, images[0], 1.0f, none, images[1], 1.0f, none, images[2], 1.0f, none, 0.0f);
    return button;
}

void setUpKnob(juce::Slider& knob, FilmstripSliderLookAndFeel& look, const juce::Image& strip)
{
    look.filmStrip = strip;
    look.numFrames = RerPanelImages::knobFrames;
    look.isVertical = true;
    knob.setSliderStyle(juce::Slider::Rotary);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    knob.setLookAndFeel(&look);
}
} // namespace

RerComponent::RerComponent()
    : knobs{&transposeKnob, &vibratoKnob, &glideKnob, &breathKnob, &tuneKnob, &outputLevelKnob, &inputLevelKnob},
      knobLooks{&FilmstripSliderLookAndFeel1, &FilmstripSliderLookAndFeel2, &FilmstripSliderLookAndFeel3,
                &FilmstripSliderLookAndFeel4, &FilmstripSliderLookAndFeel5, &FilmstripSliderLookAndFeel6,
                &FilmstripSliderLookAndFeel7}
{
    for (int i = 0; i < numKnobs; ++i)
    {
        const auto& spec = knobSpecs[i];
        auto& knob = *knobs[(size_t)i];
        knob = std::make_unique<juce::Slider>();
        setUpKnob(*knob, *knobLooks[(size_t)i], spec.strip());
        knob->setRange(spec.minimum, spec.maximum, spec.step);
        knob->setBounds(spec.bounds);
        addAndMakeVisible(*knob);
    }

    for (int i = 0; i < numPanelButtons; ++i)
    {
        const auto spec = buttonSpec(i);
        panelButtons[(size_t)i] = makeImageButton(imagesFor(spec.look));
        panelButtons[(size_t)i]->setBounds(spec.bounds);
        addAndMakeVisible(*panelButtons[(size_t)i]);
    }

    dataFader = std::make_unique<juce::Slider>(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    dataFader->setRange(0.0, 10.0);
    dataFader->setBounds(254, 70, 24, 132);
    addAndMakeVisible(*dataFader);

    contrastKnob = std::make_unique<juce::Slider>();
    setUpKnob(*contrastKnob, FilmstripSliderLookAndFeel8, RerPanelImages::contrastKnobStrip());
    contrastKnob->setRange(0.0, 100.0, 1.0);
    contrastKnob->setBounds(695, 75, 32, 32);
    contrastKnob->addListener(this);
    addAndMakeVisible(*contrastKnob);

    // No images: it only makes the printed logo clickable.
    viewSwitchButton = std::make_unique<juce::ImageButton>();
    viewSwitchButton->setBounds(72, 32, 104, 24);
    viewSwitchButton->addListener(this);
    addAndMakeVisible(*viewSwitchButton);

    lcd = std::make_unique<q7juce::Q7CharacterLcd>();
    lcd->setBounds(528, 82, 125, 16);
    addAndMakeVisible(*lcd);

    const auto lamps = RerPanelImages::lampStrip();
    const std::pair<std::unique_ptr<q7juce::Q7Led>*, juce::Rectangle<int>> leds[] = {
        {&source1Led, {403, 78, 8, 8}},
        {&source2Led, {403, 93, 8, 8}},
        {&writeLed, {463, 155, 12, 4}},
        {&transposeLed, {689, 155, 12, 4}},
    };
    for (const auto& [led, bounds] : leds)
    {
        *led = std::make_unique<q7juce::Q7Led>(lamps, RerPanelImages::lampFrames);
        (*led)->setBounds(bounds);
        addAndMakeVisible(**led);
    }

    settingsButton = makeImageButton(RerPanelImages::gearButton());
    settingsButton->setBounds(87, 291, 35, 35);
    settingsButton->addListener(this);
    addAndMakeVisible(*settingsButton);

    powerButton = makeImageButton(RerPanelImages::powerSwitch());
    powerButton->setBounds(86, 66, 38, 50);
    addAndMakeVisible(*powerButton);

    faceplate.setSource(RerPanelImages::faceplate());
    setSize(designWidth, designHeight);

    valueSliderLookAndFeel = std::make_unique<ValueSliderLookAndFeel>();
    valueSliderLookAndFeel->thumbImage = RerPanelImages::faderCap();
    dataFader->setLookAndFeel(valueSliderLookAndFeel.get());

    contrastKnob->setName("LCD contrast");
    contrastKnob->setTooltip("LCD contrast");

    // The computer keyboard plays the panel while the panel holds the focus.
    // None of its own controls takes the focus: a click on one hands it to
    // the panel (once a runtime makes the panel want it), so no click on the
    // panel silences its keys. Pages and alerts put over the panel later do
    // take the focus, and their keys with it.
    for (auto* control : getChildren())
        control->setWantsKeyboardFocus(false);

    // Last, so that the LCD has its contrast colours before it is first shown.
    contrastKnob->setValue(50.0, juce::sendNotificationSync);
}

RerComponent::~RerComponent()
{
    // The runtime first: its timer, callbacks and LCD listener end while
    // every child still exists. Then every slider leaves its look-and-feel
    // before that goes.
    runtime.reset();
    dataFader->setLookAndFeel(nullptr);
    for (auto* knob : knobs)
    {
        (*knob)->setLookAndFeel(nullptr);
        knob->reset();
    }
    for (auto& button : panelButtons)
        button.reset();
    dataFader.reset();
    contrastKnob->setLookAndFeel(nullptr);
    contrastKnob.reset();
    viewSwitchButton.reset();
    lcd.reset();
    source1Led.reset();
    source2Led.reset();
    writeLed.reset();
    transposeLed.reset();
    settingsButton.reset();
    powerButton.reset();
}

void RerComponent::setRuntime(std::unique_ptr<Runtime> newRuntime)
{
    runtime = std::move(newRuntime);
}

void RerComponent::paint(juce::Graphics& g)
{
    faceplate.draw(g, {0, 0, designWidth, designHeight});
}

const std::array<int, RerComponent::numPanelButtons>& RerComponent::panelKeyCodes()
{
    // By button index; letters as the framework reports them, in capitals.
    static const std::array<int, numPanelButtons> codes = {
        '1', '2', '3', '4', '5', '6', '7', '8', 'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'E', 'B',
        juce::KeyPress::downKey, juce::KeyPress::upKey, 'W',
        0, // AUTO TUNE has no key
        'M', 'T', 'X'};
    return codes;
}

bool RerComponent::keyPressed(const juce::KeyPress& key)
{
    // Without a runtime the keys belong to the rest of the window. Presses
    // and releases themselves come from keyStateChanged.
    if (runtime == nullptr)
        return false;
    const int code = key.getKeyCode();
    for (const int panelCode : panelKeyCodes())
        if (panelCode != 0 && panelCode == code)
            return true;
    return false;
}

bool RerComponent::keyStateChanged(bool)
{
    // Key-state changes also arrive from a focused child (an alert or a page
    // over the panel) that takes only the key presses: those keys are its
    // own, and must not press the buttons behind it.
    if (runtime == nullptr || !hasKeyboardFocus(false))
        return false;
    bool reported = false;
    for (int i = 0; i < numPanelButtons; ++i)
    {
        const int code = panelKeyCodes()[(size_t)i];
        if (code == 0)
            continue;
        const bool down = juce::KeyPress::isKeyCurrentlyDown(code);
        if (down == runtime->keyHeld[(size_t)i])
            continue;
        runtime->keyHeld[(size_t)i] = down;
        // A button held by the mouse stays pressed until the mouse lets go too.
        runtime->getModel().setButton(i, down || Runtime::isHeldByMouse(*runtime->buttons[(size_t)i]), *runtime);
        reported = true;
    }
    if (!reported)
        return false;
    runtime->refreshDisplay();
    repaint();
    return true;
}

void RerComponent::focusLost(FocusChangeType)
{
    if (runtime == nullptr)
        return;
    for (int i = 0; i < numPanelButtons; ++i)
    {
        runtime->keyHeld[(size_t)i] = false;
        runtime->getModel().setButton(i, Runtime::isHeldByMouse(*runtime->buttons[(size_t)i]), *runtime);
    }
    runtime->refreshDisplay();
    repaint();
}

void RerComponent::reclaimFocusFrom(juce::Component& leaving)
{
    // Deleting a page while a control inside it has the focus leaves the
    // focus with nobody, and the panel's keys dead until the next click.
    if (leaving.hasKeyboardFocus(true) && isShowing())
        grabKeyboardFocus();
}

void RerComponent::resized() {}

std::pair<juce::Colour, juce::Colour> RerComponent::lcdColoursForContrast(double contrast)
{
    const float c = juce::jlimit(0.0f, 1.0f, (float)contrast * 0.01f);
    const float lit = c <= 0.5f ? 1.5f * c : 0.6f + 0.3f * c;
    const float unlit = c <= 0.5f ? 0.3f * c : 1.1f * c - 0.4f;
    return {juce::Colours::black.withAlpha(lit), juce::Colours::black.withAlpha(unlit)};
}

void RerComponent::sliderValueChanged(juce::Slider* slider)
{
    if (slider != contrastKnob.get())
        return;
    const auto [lit, unlit] = lcdColoursForContrast(slider->getValue());
    lcd->setLitColour(lit);
    lcd->setUnlitColour(unlit);
    // Clear, so that the artwork's green window shows through and the dots darken it.
    lcd->setBackgroundColour(juce::Colours::transparentBlack);
    lcd->repaint();
}

void RerComponent::buttonClicked(juce::Button* button)
{
    if (button == viewSwitchButton.get())
    {
        if (onViewSwitchClicked)
            onViewSwitchClicked();
    }
    else if (button == settingsButton.get())
    {
        if (onSettingsClicked)
            onSettingsClicked();
        else if (runtime != nullptr)
            runtime->showSettings();
    }
}
