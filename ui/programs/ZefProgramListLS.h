#pragma once

#include "ui/programs/ZefProgramListBase.h"
#include "ui/toolkit/Q7TextEditor.h"

/** The landscape program list, 568 x 320: the landscape view's and the
    front panel's. The list box takes the left side, the commands the right;
    the NAME caption has no width, and the background stays the play colour
    in write mode. */
class ZefProgramListLS : public ZefProgramListBase, public juce::Button::Listener
{
public:
    static constexpr int designWidth = 568, designHeight = 320;

    ZefProgramListLS(ZEFAudioProcessor& processor, bool writeMode);
    ~ZefProgramListLS() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    std::unique_ptr<juce::TextButton> closeControl;
    std::unique_ptr<juce::Label> prompt;
    std::unique_ptr<juce::TextButton> moveUp, moveDown;
    std::unique_ptr<juce::Label> reorderCaption;
    std::unique_ptr<juce::TextButton> write;
    std::unique_ptr<q7juce::Q7TextEditor> name;
    std::unique_ptr<juce::Label> nameCaption;
    std::unique_ptr<juce::TextButton> importSingle;
    std::unique_ptr<juce::Label> importCaption;
    std::unique_ptr<juce::TextButton> importAll;
    std::unique_ptr<juce::Label> exportCaption;
    std::unique_ptr<juce::TextButton> exportSingle, exportAll;
    std::unique_ptr<juce::ListBox> listControl;
    std::unique_ptr<juce::MidiKeyboardComponent> keys;
    std::unique_ptr<juce::TextButton> importRer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefProgramListLS)
};
