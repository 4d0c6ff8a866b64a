#pragma once

#include "ui/desktop/ZefLongPress.h"
#include "ui/editors/ZefMobileEditorBase.h"
#include "ui/toolkit/ZefFileChooser.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class ZefCaptureBuffer;
class ZefScopeComponent;

/** The full desktop editor: one page of 1024 x 768 design pixels on which the
    whole instrument is edited. The view builds its controls once, at fixed
    design positions (the editor shell scales the whole view), binds them to
    their parameters in ascending flat index and hands the editor base the
    controls it drives; the base's 30 ms change pump keeps them in step with
    the engine. The view adds the oscilloscopes' PRE/POST switches, the two
    image LEDs, the on-screen keyboard and the switch to the play view, and
    paints the page behind its controls. */
class ZefMainLargeComponent : public ZefMobileEditorBase,
                              public juce::MidiKeyboardState::Listener,
                              public juce::FileDragAndDropTarget,
                              public juce::Slider::Listener,
                              public juce::Button::Listener,
                              public juce::ComboBox::Listener
{
public:
    static constexpr int designWidth = 1024, designHeight = 768;

    explicit ZefMainLargeComponent(ZEFAudioProcessor& processor);
    ~ZefMainLargeComponent() override;

    /** A popup click (right button, or Ctrl with a click) on an image LED's
        area opens its menu at once, a touch held still there after
        ZefLongPress::holdMs; the areas count whether the LEDs show or not. */
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    juce::String getLayoutName() override { return "desktop"; }

    /** Exactly one file ending in ".png", in any letter case. */
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    /** A PNG dropped on an image LED's area becomes its picture; elsewhere
        nothing happens. */
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    /** Checks the picture, stores it in the data folder (through a temporary
        file that replaces the stored one) and shows it on the breath LED
        (breath true) or the bend LED. A refused or unsaved picture changes
        nothing and is reported in the "LED PNG" message box. */
    void importLedImage(const juce::MemoryBlock& data, bool breath);
    /** The LED menu of the image LED whose area holds the position (view
        coordinates): DELETE while the LED shows, SET while no chooser is
        open. Elsewhere nothing happens. */
    void showLedMenu(juce::Point<int> position);

    /** The LED menu's items. */
    enum LedMenuItem
    {
        ledMenuDelete = 1,
        ledMenuSet = 2
    };

    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;
    void handleNoteOn(juce::MidiKeyboardState* state, int channel, int note, float velocity) override;
    void handleNoteOff(juce::MidiKeyboardState* state, int channel, int note, float velocity) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* combo) override;

    /** A ZEFSettingsComponent for the processor. */
    std::unique_ptr<ZefSettingsOverlay> createSettingsComponent(ZEFAudioProcessor& owner) override;

    /** The desktop source picker's area, below the Source 1 band. */
    juce::Rectangle<int> getExtSrcPickerBounds() override { return {32, 376, 832, 368}; }
    /** The desktop "EXT.IN SOURCE" panel, ZefExtInSelectorDesktop. */
    std::unique_ptr<juce::Component> createExtSrcPicker(ZEFAudioProcessor& owner) override;

    /** A ZefProgramListLarge in the requested mode. */
    std::unique_ptr<ZefProgramListOverlay> createProgramList(ZEFAudioProcessor& owner,
                                                             bool writeMode) override;

    /** Set by the editor shell; called by the button over the maker's name.
        The view never deletes itself. */
    std::function<void()> onViewSwitch;

    /** The transparent button over the maker's name. */
    juce::Button& getViewSwitchButton() const noexcept { return *viewSwitchButton; }

    /** One caption-and-knob pair of the page's tables. */
    struct KnobRow;

protected:
    // The LED menu and chooser go through the program's menu and chooser
    // seams (ZefPopupMenuSeam, ZefFileChooser); the message box is the
    // framework's here, and tests read it.
    virtual void showLedMessage(const juce::String& text);

    /** Where the pictures are stored: the application's data folder. */
    virtual juce::File getLedImageFolder() const;

    void ledMenuChosen(int result, bool breath);
    /** The picture the chooser gave; an empty URL when cancelled. */
    void ledImageChosen(const juce::URL& chosen, bool breath);

    /** The open "SET LED PNG" chooser, at most one. */
    std::unique_ptr<ZefFileChooser> ledImageChooser;
    ZefLongPress longPress;

    /** The panel picture that paint draws over the base layer; null draws
        the base layer alone. */
    juce::Image backgroundImage;

private:
    /** What a binding step does with its control(s). */
    struct Binding
    {
        enum class Kind
        {
            knob,
            buttonAndLed,
            comboAndLabel,
            breathSmoothCover
        };
        int index;
        Kind kind;
        juce::Component* first;
        juce::Component* second;
    };

    /** Owns a new control, adds it as the last visible child and returns it. */
    template <typename Control, typename... Args> Control& addControl(Args&&... args);
    juce::Label& addCaption(const juce::String& text, juce::Rectangle<int> bounds, float height = 15.0f,
                            juce::Justification justification = juce::Justification::centred,
                            std::optional<juce::Colour> textColour = juce::Colours::black);
    ZefKnob& addParameterKnobControl(juce::Rectangle<int> bounds, int minimum, int maximum, int flatIndex,
                                     std::optional<juce::Colour> thumb = std::nullopt);
    /** A knob bound to nothing yet (the global knobs). */
    ZefKnob& addKnobControl(juce::Rectangle<int> bounds, int minimum, int maximum,
                            std::optional<juce::Colour> thumb);
    /** Caption-and-knob pairs, each caption before its knob. */
    void addKnobRows(const KnobRow* rows, size_t count);
    /** A combo that shows its value through the label under it. */
    template <typename Combo> Combo& addParameterComboControl(juce::Rectangle<int> bounds);
    q7juce::Q7Led& addIndicator(const juce::Image& strip, int frames, juce::Rectangle<int> bounds);
    juce::ImageButton& addImageButton(juce::Rectangle<int> bounds, const char* const* images = nullptr,
                                      const int* sizes = nullptr, bool preserveProportions = false);
    juce::TextButton& addTextButton(const juce::String& text, juce::Rectangle<int> bounds, bool connected);

    // Construction runs, in page order.
    void buildBreathSmoothCover();
    void buildTopBarGlideCaption();
    void buildSource1OscillatorAndFilter();
    void buildSource1AmplifierAndRouting();
    void buildSource2OscillatorAndFilter();
    void buildSource2AmplifierAndPerformance();
    void buildEffectsRow();
    void buildProgramDisplayAndValueArea();
    void buildGlideTransposeAndDeviceControls();
    void buildViewSwitchButton();
    void bindControls();
    void handOverControls();
    void bindGlobalKnobs();
    void applyDisplayFonts();
    void initialiseScopeSwitches();
    void initialiseImageLeds();

    /** The voice's tap that a scope shows in the given state. */
    const ZefCaptureBuffer& scopeSource(int scope, bool pre) const;
    /** Scope switch k, or -1. */
    int scopeSwitchIndex(const juce::Button* button) const;
    /** The image LED whose area holds the point (breath LED first), or null. */
    q7juce::Q7Led* ledAt(juce::Point<int> position) const;
    void loadStoredLedImages();

    juce::MidiKeyboardState keyboardState;
    /** S1 VCF, S2 VCF, S1 VCA, S2 VCA: PRE (true) or POST. */
    std::array<bool, 4> scopeShowsPre{true, true, false, false};

    /** Every control of the page, in construction order (the child order). */
    std::vector<std::unique_ptr<juce::Component>> controls;
    /** Registrations of step 7, run in ascending flat index. */
    std::vector<Binding> bindings;

    // Controls the view itself refers to (owned through controls).
    juce::ImageComponent* breathSmoothCover = nullptr;
    juce::Label* valueDisplay = nullptr;
    juce::Label* versionLine = nullptr;
    juce::Label* extSrcNameLabel = nullptr;
    juce::Slider* valueEntrySlider = nullptr;
    q7juce::Q7Led* breathLed = nullptr;
    q7juce::Q7Led* bendLed = nullptr;
    q7juce::Q7Led* breathMeter = nullptr;
    q7juce::Q7Led* bendMeter = nullptr;
    q7juce::Q7Led* glideMeter = nullptr;
    q7juce::Q7Led* source1Led = nullptr;
    q7juce::Q7Led* source2Led = nullptr;
    q7juce::Q7Led* syncLed = nullptr;
    q7juce::Q7Led* triggerLed = nullptr;
    ZefScopeComponent* s1VcaScope = nullptr;
    ZefScopeComponent* s2VcaScope = nullptr;
    ZefScopeComponent* s1VcfScope = nullptr;
    ZefScopeComponent* s2VcfScope = nullptr;
    juce::MidiKeyboardComponent* keyboard = nullptr;
    juce::TextButton* s1VcfScopeSwitch = nullptr;
    juce::TextButton* s2VcfScopeSwitch = nullptr;
    juce::TextButton* s1VcaScopeSwitch = nullptr;
    juce::TextButton* s2VcaScopeSwitch = nullptr;
    juce::ImageButton* writeKey = nullptr;
    juce::ImageButton* programUpKey = nullptr;
    juce::ImageButton* programDownKey = nullptr;
    juce::ImageButton* valueDownKey = nullptr;
    juce::ImageButton* valueUpKey = nullptr;
    juce::ImageButton* triggerKey = nullptr;
    juce::ImageButton* syncKey = nullptr;
    juce::ImageButton* programNameButton = nullptr;
    juce::ImageButton* titleButton = nullptr;
    juce::ImageButton* keyboardToggle = nullptr;
    juce::ImageButton* settingsGear = nullptr;
    q7juce::Q7Led* vibMeter = nullptr;
    q7juce::Q7Led* cpuMeterStrip = nullptr;
    juce::Label* cpuValueLabel = nullptr;
    juce::TextButton* sendButton = nullptr;
    juce::TextButton* receiveButton = nullptr;
    ZefKnob* glideModeSwitch = nullptr;
    ZefKnob* outputLevelKnob = nullptr;
    ZefKnob* transposeKnob = nullptr;
    ZefKnob* vibratoKnob = nullptr;
    ZefKnob* glideKnob = nullptr;
    ZefKnob* brSmoothKnob = nullptr;
    juce::ComboBox* extSrcCombo = nullptr;
    juce::ComboBox* brSmoothModeCombo = nullptr;
    juce::Label* brSmoothModeLabel = nullptr;

    std::unique_ptr<juce::ImageButton> viewSwitchButton;
    juce::Typeface::Ptr panelTypeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMainLargeComponent)
};
