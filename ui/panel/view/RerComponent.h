#pragma once

#include "ui/panel/view/FilmstripSliderLookAndFeel.h"
#include "ui/panel/view/ScaledImageCache.h"
#include "ui/panel/view/ValueSliderLookAndFeel.h"
#include "ui/toolkit/Q7CharacterLcd.h"
#include "ui/toolkit/Q7Led.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

/** The RER2000 front panel, 1024 x 384 units at the top of the play view:
    the faceplate with seven film-strip knobs, the LCD-contrast knob, 25
    panel buttons, the VALUE fader, the 16-character LCD, four lamps,
    SETTINGS, the POWER switch (no function) and an invisible view-switch
    button over the printed logo. Every child keeps its place whatever the
    view's size; the owner scales the view as a whole.

    The view itself draws the faceplate, turns the contrast knob into LCD
    colours and offers three hooks; what the buttons do and what the LCD,
    lamps and knobs show is the business of the runtime bound to it. */
class RerComponent : public juce::Component, public juce::Slider::Listener, public juce::Button::Listener
{
public:
    static constexpr int designWidth = 1024, designHeight = 384;
    static constexpr int numPanelButtons = 25;
    static constexpr int numKnobs = 7;

    class Runtime;

    RerComponent();
    ~RerComponent() override;

    /** Called when the logo (the view-switch button) is clicked; empty does nothing. */
    std::function<void()> onViewSwitchClicked;
    /** Called when SETTINGS is clicked; empty leaves it to the runtime. */
    std::function<void()> onSettingsClicked;
    /** Called by the runtime when the LCD is clicked. */
    std::function<void()> onLcdClicked;

    /** Binds a runtime, destroying the one bound before; null unbinds. */
    void setRuntime(std::unique_ptr<Runtime> newRuntime);
    Runtime* getRuntime() const noexcept { return runtime.get(); }

    /** The knobs in the order TRANSPOSE, VIBRATO, GLIDE, BREATH, TUNE, OUTPUT
        LEVEL, INPUT LEVEL, with their look-and-feel objects. */
    juce::Slider& getKnob(int index) const { return **knobs[(size_t)index]; }
    FilmstripSliderLookAndFeel& getKnobLookAndFeel(int index) { return *knobLooks[(size_t)index]; }
    /** The panel buttons by button index (BANK 1 is 0, TRANSPOSE 24). */
    juce::ImageButton& getPanelButton(int index) const { return *panelButtons[(size_t)index]; }
    juce::Slider& getDataFader() const { return *dataFader; }
    juce::Slider& getContrastKnob() const { return *contrastKnob; }
    FilmstripSliderLookAndFeel& getContrastKnobLookAndFeel() { return FilmstripSliderLookAndFeel8; }
    ValueSliderLookAndFeel& getValueSliderLookAndFeel() { return *valueSliderLookAndFeel; }
    juce::ImageButton& getViewSwitchButton() const { return *viewSwitchButton; }
    q7juce::Q7CharacterLcd& getLcd() const { return *lcd; }
    q7juce::Q7Led& getSource1Led() const { return *source1Led; }
    q7juce::Q7Led& getSource2Led() const { return *source2Led; }
    q7juce::Q7Led& getWriteLed() const { return *writeLed; }
    q7juce::Q7Led& getTransposeLed() const { return *transposeLed; }
    juce::ImageButton& getSettingsButton() const { return *settingsButton; }
    juce::ImageButton& getPowerButton() const { return *powerButton; }
    const juce::Image& getFaceplate() const noexcept { return faceplate.getSource(); }

    /** The computer key of each panel button by button index, as the
        framework reports key codes; 0 for AUTO TUNE, which has none. */
    static const std::array<int, numPanelButtons>& panelKeyCodes();

    void paint(juce::Graphics& g) override;
    /** Consumes the panel's keys while a runtime is bound. */
    bool keyPressed(const juce::KeyPress& key) override;
    /** Presses and releases the buttons whose keys went down or up, while
        the panel itself holds the focus (its own controls never take it). */
    bool keyStateChanged(bool isKeyDown) override;
    /** Releases the buttons held by keys; those held by the mouse stay. */
    void focusLost(FocusChangeType cause) override;
    /** Takes the keyboard focus, and with it the panel's keys, back from a
        page or alert over the panel that is about to go, if it holds it. */
    void reclaimFocusFrom(juce::Component& leaving);
    /** Moves nothing: every child keeps its design bounds. */
    void resized() override;

    /** The contrast knob sets the LCD's colours; other sliders are the runtime's. */
    void sliderValueChanged(juce::Slider* slider) override;
    /** The view-switch button and SETTINGS; the panel buttons are the runtime's. */
    void buttonClicked(juce::Button* button) override;

    /** Lit and unlit dot colours for a contrast from 0 to 100: black, more
        opaque the higher the contrast. */
    static std::pair<juce::Colour, juce::Colour> lcdColoursForContrast(double contrast);

private:
    std::unique_ptr<ValueSliderLookAndFeel> valueSliderLookAndFeel;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<juce::Slider> transposeKnob;
    FilmstripSliderLookAndFeel FilmstripSliderLookAndFeel1;
    std::unique_ptr<juce::Slider> vibratoKnob;
    FilmstripSliderLookAndFeel FilmstripSliderLookAndFeel2;
    std::unique_ptr<juce::Slider> glideKnob;
    FilmstripSliderLookAndFeel FilmstripSliderLookAndFeel3;
    std::unique_ptr<juce::Slider> breathKnob;
    FilmstripSliderLookAndFeel FilmstripSliderLookAndFeel4;
    std::unique_ptr<juce::Slider> tuneKnob;
    FilmstripSliderLookAndFeel FilmstripSliderLookAndFeel5;
    std::unique_ptr<juce::Slider> outputLevelKnob;
    FilmstripSliderLookAndFeel FilmstripSliderLookAndFeel6;
    std::unique_ptr<juce::Slider> inputLevelKnob;
    FilmstripSliderLookAndFeel FilmstripSliderLookAndFeel7;
    std::array<std::unique_ptr<juce::ImageButton>, numPanelButtons> panelButtons;
    std::unique_ptr<juce::Slider> dataFader;
    std::unique_ptr<juce::Slider> contrastKnob;
    FilmstripSliderLookAndFeel FilmstripSliderLookAndFeel8;
    std::unique_ptr<juce::ImageButton> viewSwitchButton;
    std::unique_ptr<q7juce::Q7CharacterLcd> lcd;
    std::unique_ptr<q7juce::Q7Led> source1Led, source2Led, writeLed, transposeLed;
    std::unique_ptr<juce::ImageButton> settingsButton;
    std::unique_ptr<juce::ImageButton> powerButton;
    ScaledImageCache faceplate; // under every control's repaint: resampled once per scale

    // Index views of the members above, in knob-table order.
    std::array<std::unique_ptr<juce::Slider>*, numKnobs> knobs{};
    std::array<FilmstripSliderLookAndFeel*, numKnobs> knobLooks{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RerComponent)
};
