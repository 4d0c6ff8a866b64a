#pragma once

#include "ui/editors/ZefMobileEditorBase.h"
#include "ui/mobile/ZefMobileViewControls.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>
#include <optional>

/** The small-screen editor held upright, 320 x 568 design pixels, scaled as a
    whole by the editor shell. One column, top to bottom: the title row, the
    display panel (program line, source status LEDs, CPU row, four controller
    meters), the program row (program - and +, WRITE, KEYB., SETTINGS), the
    page area where the section pages open (the on-screen keyboard over its
    top, SEND and RECEIVE over its top right), the source row, two rows of
    page keys and the VALUE row.

    The view builds and owns its controls at fixed design positions and hands
    them to the editor base, whose handlers and change pump give them their
    behaviour; the view itself only paints its artwork, passes every button
    and slider event to the base and plays the on-screen keyboard. */
class ZefMainMobilePTComponent : public ZefMobileEditorBase,
                                 public juce::MidiKeyboardState::Listener,
                                 public juce::Button::Listener,
                                 public juce::Slider::Listener
{
public:
    static constexpr int designWidth = 320, designHeight = 568;

    explicit ZefMainMobilePTComponent(ZEFAudioProcessor& processor);
    ~ZefMainMobilePTComponent() override;

    /** Page colour, the LCD bezel and glass with the gloss over the bezel's
        upper half, the rules and the maker and product names. */
    void paint(juce::Graphics& g) override;
    /** Lays out the base's overlays; the first call schedules the first-run
        tutorial. The controls keep their design positions. */
    void resized() override;

    /** A ZefMobilePTSettingsComponent for the processor. */
    std::unique_ptr<ZefSettingsOverlay> createSettingsComponent(ZEFAudioProcessor& owner) override;
    /** A ZefProgramListPT in the requested mode. */
    std::unique_ptr<ZefProgramListOverlay> createProgramList(ZEFAudioProcessor& owner, bool writeMode) override;

    juce::String getLayoutName() override { return "portrait"; }

    /** The on-screen keyboard plays through the instrument and, while its
        output is open, the device. */
    void handleNoteOn(juce::MidiKeyboardState* state, int channel, int note, float velocity) override;
    void handleNoteOff(juce::MidiKeyboardState* state, int channel, int note, float velocity) override;

    /** Every button and slider goes to the base as it is. */
    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;

private:
    /** The adders make a control with the shared recipes, own it and make it
        the topmost visible child. */
    juce::Label& addLabel(const juce::String& text, juce::Rectangle<int> bounds, float height,
                          juce::Justification justification, std::optional<juce::Colour> textColour,
                          const juce::Typeface::Ptr& face = nullptr);
    /** Null images: a transparent click area. */
    juce::ImageButton& addImageButton(juce::Rectangle<int> bounds, const ZefMobileViewAssets::KeyImages* images,
                                      bool keepProportions);
    q7juce::Q7Led& addLed(const juce::Image& strip, int frames, juce::Rectangle<int> bounds);

    juce::MidiKeyboardState keyboardState;
    juce::Typeface::Ptr uiTypeface;
    juce::Typeface::Ptr sevenSegmentTypeface;

    /** Every control, in creation order: the stacking order and the order
        of deletion. */
    ZefMobileViewControls::OwnedControls controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMainMobilePTComponent)
};
