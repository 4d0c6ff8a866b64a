#pragma once

#include "ui/editors/pages/ZefEditorsAssets.h"
#include "ui/editors/pages/ZefSectionEditor.h"
#include "ui/toolkit/ZefThreeStateSwitchLookAndFeel.h"

class ZefExtSrcCombo;

/** The section page "vco": the oscillator of SOURCE 1 or SOURCE 2.

    Both sources: WAVE, FREQ, FINE, PW and EG DEPTH (SOURCE 1 parameters 2,
    0, 1, 3, 4; SOURCE 2 33, 31, 32, 34, 35). SOURCE 1 adds FM (6), SYNC (5:
    a key and its LED) and the external source: the EXT SRC display (8), the
    external gain knob below it (9) and EXT BAL (7). SOURCE 2 adds GLIDE
    (78, a three-position switch: OFF at the bottom, VARI, FIXED at the
    top), TIME (79), MIN (80) and TRANS. (81), drawn with the aqua knobs.
    The controls of the other source exist but stay hidden and unbound.

    The EXT SRC display is three controls stacked at one place: the LCD
    window, the source's name in the LCD face, and on top an invisible
    ZefExtSrcCombo whose click opens the source picker. */
class ZefMobileVcoEditor : public ZefSectionEditor,
                           public juce::Button::Listener,
                           public juce::ComboBox::Listener
{
public:
    ZefMobileVcoEditor(ZEFAudioProcessor& processor, int sourceIndex);
    ~ZefMobileVcoEditor() override;

    std::unique_ptr<juce::Drawable> getBackgroundImage() override;
    /** Selects the knob's program parameter for every listener; unnamed
        knobs and names beyond the last parameter select nothing. */
    void knobPressed(ZefKnob* knob) override;

    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* combo) override;

    juce::ImageComponent* getExtSrcBackground() const noexcept { return extSrcBackground; }
    juce::Label* getExtSrcNameLabel() const noexcept { return extSrcNameLabel; }
    ZefExtSrcCombo* getExtSrcCombo() const noexcept { return extSrcCombo; }
    juce::ImageButton* getSyncButton() const noexcept { return syncButton; }
    q7juce::Q7Led* getSyncLed() const noexcept { return syncLed; }
    ZefKnob* getGlideModeSwitch() const noexcept { return glideModeSwitch; }

private:
    // Destroyed after the children (tearDown), which use it.
    ZefThreeStateSwitchLookAndFeel glideModeLookAndFeel;
    juce::SharedResourcePointer<ZefEditorsAssets::LcdFace> lcdFace;

    juce::ImageComponent* extSrcBackground = nullptr;
    juce::Label* extSrcNameLabel = nullptr;
    juce::ImageButton* syncButton = nullptr;
    q7juce::Q7Led* syncLed = nullptr;
    ZefExtSrcCombo* extSrcCombo = nullptr;
    ZefKnob* glideModeSwitch = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileVcoEditor)
};
