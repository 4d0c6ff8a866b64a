#pragma once

#include "ui/editors/ZefMobileEditorBase.h"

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

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    juce::String getLayoutName() override { return "desktop"; }

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;
    void handleNoteOn(juce::MidiKeyboardState* state, int channel, int note, float velocity) override;
    void handleNoteOff(juce::MidiKeyboardState* state, int channel, int note, float velocity) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* combo) override;

    /** A ZEFSettingsComponent for the processor. */
    std::unique_ptr<ZefSettingsOverlay> createSettingsComponent(ZEFAudioProcessor& owner) override;
    /** A ZefProgramListLarge in the requested mode. */
    std::unique_ptr<ZefProgramListOverlay> createProgramList(ZEFAudioProcessor& owner,
                                                             bool writeMode) override;

    /** Set by the editor shell; called by the button over the maker's name.
        The view never deletes itself. */
    std::function<void()> onViewSwitch;

    /** The transparent button over the maker's name. */
    juce::Button& getViewSwitchButton() const noexcept { return *viewSwitchButton; }

protected:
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
    q7juce::Q7Led& addIndicator(const juce::Image& strip, int frames, juce::Rectangle<int> bounds);
    juce::ImageButton& addImageButton(juce::Rectangle<int> bounds, const char* const* images = nullptr,
                                      const int* sizes = nullptr, bool preserveProportions = false);
    juce::TextButton& addTextButton(const juce::String& text, juce::Rectangle<int> bounds, bool connected);

    // Construction runs, in page order.
    void buildBreathSmoothCover();
    void buildTopBarGlideCaption();
    void buildSource1OscillatorAndFilter();
    void buildProgramDisplayAndValueArea();
    void buildViewSwitchButton();
    void bindControls();
    void handOverControls();
    void applyDisplayFonts();
    void initialiseScopeSwitches();
    void initialiseImageLeds();

    /** The voice's tap that a scope shows in the given state. */
    const ZefCaptureBuffer& scopeSource(int scope, bool pre) const;
    /** Scope switch k, or -1. */
    int scopeSwitchIndex(const juce::Button* button) const;
    /** Plays an on-screen key: into the instrument and to the device. */
    void playKeyboardNote(bool on, int channel, int note, float velocity);

    std::unique_ptr<juce::FileChooser> ledImageChooser;
    bool longPressPending = false;
    juce::Point<int> longPressPosition;
    juce::uint32 longPressStartMs = 0;
    int longPressSourceIndex = -1;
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

    std::unique_ptr<juce::ImageButton> viewSwitchButton;
    juce::Typeface::Ptr panelTypeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMainLargeComponent)
};
