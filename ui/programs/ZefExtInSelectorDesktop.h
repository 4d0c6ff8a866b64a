#pragma once

#include "ui/editors/ZefExtInSelector.h"
#include "ui/programs/ZefExtInOptionKnobs.h"
#include "ui/programs/ZefExtInSourceButtons.h"
#include "ui/toolkit/FramePacedKeyboard.h"

#include <juce_audio_utils/juce_audio_utils.h>

/** The desktop view's "EXT.IN SOURCE" panel, 831 x 368 (the view shows it at
    832 x 368): the source buttons AUDIO, NOISE and PCM, the SoundFont and
    preset lists with search and IMPORT, the four SoundFont option knobs and
    an on-screen keyboard to audition the chosen sound. The shared behaviour
    is ZefExtInSelector's; this panel owns the controls and their fixed
    layout, and closes on Return, Escape, its X button or a double-click on
    its background. Message thread only. */
class ZefExtInSelectorDesktop : public juce::Component,
                                public ZefExtInSelector,
                                public juce::Button::Listener,
                                public juce::MidiKeyboardState::Listener
{
public:
    static constexpr int panelWidth = 831, panelHeight = 368;
    /** The keyboard's MIDI channel. */
    static constexpr int keyboardChannel = 1;

    explicit ZefExtInSelectorDesktop(ZEFAudioProcessor& processor);
    ~ZefExtInSelectorDesktop() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override {}

    juce::Component* getSelectorComponent() override { return this; }
    /** The panel covers the view's keyboard band. */
    bool hidesSourceButton() override { return true; }

    void buttonClicked(juce::Button* button) override;
    void handleNoteOn(juce::MidiKeyboardState* state, int channel, int note, float velocity) override;
    void handleNoteOff(juce::MidiKeyboardState* state, int channel, int note, float velocity) override;

    juce::ListBox* getBankList() override { return &bankList; }
    juce::ListBox* getPresetList() override { return &presetList; }
    juce::Slider* getKnob(int parameterIndex) override { return optionKnobs.forParameter(parameterIndex); }
    juce::TextEditor* getSearchEditor() override { return &searchEditor; }

    juce::Button& getCloseButton() noexcept { return closeButton; }
    juce::Button& getImportButton() noexcept { return importButton; }
    juce::MidiKeyboardComponent& getKeyboard() noexcept { return keyboard; }
    q7juce::Q7Led& getSourceLed(int source) noexcept { return sourceButtons.led(source); }
    juce::Label& getSourceLabel(int source) noexcept { return sourceButtons.label(source); }

private:
    /** A key of the on-screen keyboard: the note and the breath controller. */
    void playKey(bool noteOn, int channel, int note, float velocity);

    juce::ListBox bankList, presetList;
    juce::Label titleLabel;
    juce::Typeface::Ptr labelTypeface;
    juce::TextButton importButton, closeButton;
    juce::Label bankLabel, presetLabel;
    juce::Label startLabel, crossfadeLabel, legatoStartLabel;
    ZefExtInOptionKnobs optionKnobs;
    juce::MidiKeyboardState keyboardState;
    FramePacedKeyboard keyboard{keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard};
    juce::TextEditor searchEditor;
    ZefExtInSourceButtons sourceButtons;
    juce::Label transposeLabel;
    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefExtInSelectorDesktop)
};
