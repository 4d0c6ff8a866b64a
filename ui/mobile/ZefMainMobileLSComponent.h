#pragma once

#include "ui/editors/ZefMobileEditorBase.h"
#include "ui/mobile/ZefMobileViewArtwork.h"
#include "ui/mobile/ZefMobileViewControls.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <memory>
#include <optional>

/** The editor for small screens held sideways, 568 x 320 design pixels (the
    editor shell scales the whole view). One screen shows the LCD line, four
    controller meters, program stepping and writing, the SOURCE 1 / SOURCE 2
    choice, eight page keys with their LEDs, VALUE data entry, the CPU load,
    the version, KEYB. and SETTINGS, and SEND and RECEIVE for the device; the
    page area on the right shows the chosen section page.

    The view owns and places its controls; the editor base gives them their
    behaviour through the control members the constructor fills, and its
    30 ms change pump keeps them current. Every button and slider goes to the
    base's handlers; the on-screen keyboard plays notes with breath. */
class ZefMainMobileLSComponent : public ZefMobileEditorBase,
                                 public juce::MidiKeyboardState::Listener,
                                 public juce::Button::Listener,
                                 public juce::Slider::Listener
{
public:
    static constexpr int designWidth = 568, designHeight = 320;

    /** Builds the view on the METER page, the keyboard hidden. The
        processor outlives the view. */
    explicit ZefMainMobileLSComponent(ZEFAudioProcessor& processor);
    ~ZefMainMobileLSComponent() override;

    void paint(juce::Graphics& g) override;
    /** Lays out the overlays; the first call schedules the first-run
        tutorial. The controls keep their design positions. */
    void resized() override;

    /** A ZefMobileLSSettingsComponent for the processor. */
    std::unique_ptr<ZefSettingsOverlay> createSettingsComponent(ZEFAudioProcessor& owner) override;
    /** A ZefProgramListLS in the requested mode. */
    std::unique_ptr<ZefProgramListOverlay> createProgramList(ZEFAudioProcessor& owner,
                                                             bool writeMode) override;

    juce::String getLayoutName() override { return "landscape"; }

    /** Note and breath into the instrument and to the device. */
    void handleNoteOn(juce::MidiKeyboardState* state, int channel, int note, float velocity) override;
    void handleNoteOff(juce::MidiKeyboardState* state, int channel, int note, float velocity) override;
    /** Every button goes to the base's handleButton, unfiltered. */
    void buttonClicked(juce::Button* button) override;
    /** The slider goes to the base's handleSlider. Drags begin and end no
        host change gesture. */
    void sliderValueChanged(juce::Slider* slider) override;

    /** The picture behind the controls. */
    static const ZefMobileViewArtwork& artwork();

    /** The view's controls by name; the view owns them (ownedControls). */
    struct Controls
    {
        juce::Label* versionLabel = nullptr;
        juce::Label* fxLabel = nullptr;
        juce::Label* vibEffLabel = nullptr;
        juce::ImageButton* titleButton = nullptr;
        juce::Label* lcdLabel = nullptr;
        juce::ImageButton* keyboardButton = nullptr;
        juce::ImageButton* settingsButton = nullptr;
        juce::Component* pageArea = nullptr;
        juce::ImageButton* valueUpButton = nullptr;
        juce::Label* valueUpLabel = nullptr;
        juce::ImageButton* valueDownButton = nullptr;
        juce::Label* valueDownLabel = nullptr;
        juce::Slider* valueSlider = nullptr;
        juce::Label* valueLabel = nullptr;
        /** Page LEDs, index = page: VCO, VCF, VCA, BREATH, VIB/EFF, FX,
            MASTER, METER. */
        std::array<q7juce::Q7Led*, 8> pageLeds{};
        juce::ImageButton* writeButton = nullptr;
        juce::Label* writeLabel = nullptr;
        juce::ImageButton* nextProgramButton = nullptr;
        juce::ImageButton* previousProgramButton = nullptr;
        juce::Label* keyboardLabel = nullptr;
        juce::Label* settingsLabel = nullptr;
        juce::Label* source1Label = nullptr;
        juce::Label* source2Label = nullptr;
        q7juce::Q7Led* source1Led = nullptr;
        q7juce::Q7Led* source2Led = nullptr;
        q7juce::Q7Led* breathMeter = nullptr;
        juce::Label* breathMeterLabel = nullptr;
        q7juce::Q7Led* pitchBendMeter = nullptr;
        juce::Label* pitchBendMeterLabel = nullptr;
        q7juce::Q7Led* glideMeter = nullptr;
        juce::Label* vibratoMeterLabel = nullptr;
        q7juce::Q7Led* vibratoMeter = nullptr;
        juce::Label* glideMeterLabel = nullptr;
        juce::Label* source1StatusLabel = nullptr;
        juce::Label* source2StatusLabel = nullptr;
        q7juce::Q7Led* source1StatusLed = nullptr;
        q7juce::Q7Led* source2StatusLed = nullptr;
        juce::MidiKeyboardComponent* keyboardComponent = nullptr;
        juce::ImageButton* programListButton = nullptr;
        juce::Label* editLabel = nullptr;
        juce::Label* cpuValueLabel = nullptr;
        q7juce::Q7Led* cpuMeter = nullptr;
        /** Page keys, index = page; captions likewise. */
        std::array<juce::ImageButton*, 8> pageButtons{};
        std::array<juce::Label*, 8> pageLabels{};
        juce::Label* cpuLabel = nullptr;
        juce::ImageButton* source2Button = nullptr;
        juce::ImageButton* source1Button = nullptr;
        juce::Label* previousProgramLabel = nullptr;
        juce::Label* nextProgramLabel = nullptr;
        juce::Label* programLabel = nullptr;
        juce::TextButton* sendButton = nullptr;
        juce::TextButton* receiveButton = nullptr;
    };

    const Controls& getControls() const noexcept { return controls; }

private:
    /** Makes every control, in stacking order. */
    void buildControls();
    /** Points the editor base's control members at the controls. */
    void handOverControls();

    template <typename Control> Control* add(std::unique_ptr<Control> made)
    {
        return ZefMobileViewControls::adopt(*this, ownedControls, std::move(made));
    }
    juce::Label* addLabel(const juce::String& text, juce::Rectangle<int> bounds, float height,
                          juce::Justification justification, std::optional<juce::Colour> textColour,
                          const juce::Typeface::Ptr& face = nullptr);
    juce::ImageButton* addImageButton(juce::Rectangle<int> bounds,
                                      const ZefMobileViewAssets::KeyImages* images, bool keepProportions);
    q7juce::Q7Led* addLed(const juce::Image& strip, int frames, juce::Rectangle<int> bounds);

    juce::MidiKeyboardState keyboardState;

    juce::Typeface::Ptr uiTypeface;
    juce::Typeface::Ptr lcdTypeface;
    juce::Typeface::Ptr sevenSegmentTypeface;

    Controls controls;
    ZefMobileViewControls::OwnedControls ownedControls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMainMobileLSComponent)
};
