#pragma once

#include "ui/editors/ZefExtInSelector.h"
#include "ui/programs/ZefExtInOptionKnobs.h"
#include "ui/programs/ZefExtInSourceButtons.h"

/** The compact "SOURCE" panel of the landscape and portrait views, 288 x 288:
    the source buttons AUDIO, NOISE and PCM, the SoundFont and preset lists
    with search and IMPORT, and the four SoundFont option knobs. The shared
    behaviour is ZefExtInSelector's; this panel owns the controls and places
    them at fixed bounds. */
class ZefMobileExtInSelectorComponent : public juce::Component,
                                        public ZefExtInSelector,
                                        public juce::Button::Listener
{
public:
    static constexpr int panelSize = 288;

    explicit ZefMobileExtInSelectorComponent(ZEFAudioProcessor& processor);
    ~ZefMobileExtInSelectorComponent() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}

    juce::Component* getSelectorComponent() override { return this; }

    void buttonClicked(juce::Button* button) override;

    int getRowHeight() override { return 32; }
    float getRowTextHeight() override { return static_cast<float>(getRowHeight()) * 0.55f - 2.0f; }
    float getStarSize() override { return static_cast<float>(getRowHeight()) * 0.44f - 2.0f; }
    juce::ListBox* getBankList() override { return &bankList; }
    juce::ListBox* getPresetList() override { return &presetList; }
    juce::Slider* getKnob(int parameterIndex) override { return optionKnobs.forParameter(parameterIndex); }
    juce::TextEditor* getSearchEditor() override { return &searchEditor; }

    juce::Button& getCloseButton() noexcept { return closeButton; }
    juce::Button& getImportButton() noexcept { return importButton; }
    q7juce::Q7Led& getSourceLed(int source) noexcept { return sourceButtons.led(source); }
    juce::Label& getSourceLabel(int source) noexcept { return sourceButtons.label(source); }
    juce::Label& getBankLabel() noexcept { return bankLabel; }
    juce::Label& getPresetLabel() noexcept { return presetLabel; }

private:
    juce::Label startLabel;
    juce::Typeface::Ptr labelTypeface;
    juce::Label crossfadeLabel, legatoStartLabel;
    ZefExtInOptionKnobs optionKnobs;
    juce::Label titleLabel;
    juce::TextButton closeButton, importButton;
    juce::Label bankLabel, presetLabel;
    juce::ListBox bankList, presetList;
    juce::TextEditor searchEditor;
    ZefExtInSourceButtons sourceButtons;
    juce::Label transposeLabel;
    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileExtInSelectorComponent)
};
