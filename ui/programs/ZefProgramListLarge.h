#pragma once

#include "ui/programs/ZefProgramListBase.h"

/** The desktop program list, 1024 x 768: the desktop view's and the play
    view's. Its controls right of the prompt follow the right edge; the import
    and export row keeps its place. */
class ZefProgramListLarge : public ZefProgramListBase, public juce::Button::Listener
{
public:
    static constexpr int designWidth = 1024, designHeight = 768;

    ZefProgramListLarge(ZEFAudioProcessor& processor, bool writeMode);
    ~ZefProgramListLarge() override;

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
    std::unique_ptr<juce::TextButton> exportSingle, exportAll, importRer, exportRer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefProgramListLarge)
};
