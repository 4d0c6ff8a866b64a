#pragma once

#include "ui/settings/ZefSettingsComponentBase.h"

#include <array>

/** The frame of the small-screen settings menus: a close button, a title, a
    page area and the tabs MIDI, AUDIO, TUNING, UI, RESET, CLOUD, MISC and
    TEST. The base shows one page at a time at the page area's corner (on the
    menu itself, not inside the area) and switches pages when a tab is
    pressed; a new menu shows its MIDI page. The MISC tab is hidden by the
    base. The landscape and portrait menus differ only in their bounds and
    in the order in which they create their controls.

    The menu does not follow the engine: its pages do. Message thread only. */
class ZefMobileSettingsMenu : public ZefSettingsComponentBase, public juce::Button::Listener
{
public:
    /** The menu's controls, in the order of the layout's bounds. */
    enum class Control
    {
        close,
        title,
        area,
        midiTab,
        audioTab,
        tuningTab,
        uiTab,
        resetTab,
        cloudTab,
        miscTab,
        testTab
    };
    static constexpr size_t numControls = 11;

    /** The tabs stand in a grid, filled row by row in the order of Control
        from the cell at the top left. */
    struct TabGrid
    {
        juce::Rectangle<int> first;
        int columns, columnStep, rowStep;
    };

    /** What tells the landscape and portrait menus apart. */
    struct Layout
    {
        juce::Rectangle<int> close, title, area;
        TabGrid tabs;
        /** The order in which the controls are created and added. */
        std::array<Control, numControls> creationOrder;
        int width, height;
    };

    ~ZefMobileSettingsMenu() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

protected:
    ZefMobileSettingsMenu(ZEFAudioProcessor& processor, const Layout& layout);

private:
    juce::TextButton closeTextButton{"X"};
    juce::Label title{{}, "placeholder"};
    juce::Component area;
    juce::TextButton midiTab{"MIDI"};
    juce::TextButton audioTab{"AUDIO"};
    juce::TextButton tuningTab{"TUNING"};
    juce::TextButton uiTab{"UI"};
    juce::TextButton resetTab{"RESET"};
    juce::TextButton cloudTab{"CLOUD"};
    juce::TextButton miscTab{"MISC"};
    juce::TextButton testTab{"TEST"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileSettingsMenu)
};
