#pragma once

#include "ui/programs/ZefProgramListBase.h"

/** The portrait program list, 320 x 568: the portrait view's. Its reorder
    and write rows follow the right edge; the import and export rows keep
    their place. In write mode the list box takes the import rows' room. */
class ZefProgramListPT : public ZefProgramListBase, public juce::Button::Listener
{
public:
    static constexpr int designWidth = 320, designHeight = 568;

    ZefProgramListPT(ZEFAudioProcessor& processor, bool writeMode);
    ~ZefProgramListPT() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    std::unique_ptr<juce::TextButton> closeControl;
    std::unique_ptr<juce::ListBox> listControl;
    std::unique_ptr<juce::Label> prompt;
    std::unique_ptr<juce::TextButton> moveUp, moveDown;
    std::unique_ptr<juce::Label> reorderCaption;
    std::unique_ptr<juce::TextButton> write;
    std::unique_ptr<juce::TextEditor> name;
    std::unique_ptr<juce::Label> nameCaption;
    std::unique_ptr<juce::MidiKeyboardComponent> keys;
    std::unique_ptr<juce::TextButton> importSingle;
    std::unique_ptr<juce::Label> importCaption;
    std::unique_ptr<juce::TextButton> importAll;
    std::unique_ptr<juce::Label> exportCaption;
    std::unique_ptr<juce::TextButton> exportSingle, exportAll, importRer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefProgramListPT)
};
