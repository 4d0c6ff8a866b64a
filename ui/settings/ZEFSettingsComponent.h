#pragma once

#include "ui/settings/ZefSettingsComponentBase.h"

#include <memory>
#include <vector>

/** The desktop layout's settings page: every setting at once on one page of
    1024 x 768 in three columns. It builds and places its controls, hands
    them to the base's control roles and forwards every edit to the base.

    Owners: the desktop view's settings factory and the play view create it
    with the processor, add it over their whole area and own it; the play
    view sets onClose. From the end of its constructor until the start of its
    destructor the page follows the engine's globals. Destroying it writes
    "SystemSettings.xml" and, in the standalone application, the state.
    Message thread only. */
class ZEFSettingsComponent : public ZefSettingsComponentBase,
                             public juce::Button::Listener,
                             public juce::ComboBox::Listener,
                             public juce::Slider::Listener
{
public:
    static constexpr int pageWidth = 1024, pageHeight = 768;

    explicit ZEFSettingsComponent(ZEFAudioProcessor& processor);
    ~ZEFSettingsComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void sliderValueChanged(juce::Slider* slider) override;

private:
    juce::Label& addLabel(const juce::String& text, float height, juce::Rectangle<int> bounds);
    juce::TextButton& addTextButton(const juce::String& text, juce::Rectangle<int> bounds);
    juce::ToggleButton& addToggle(const juce::String& text, juce::Rectangle<int> bounds);
    template <typename ButtonType>
    ButtonType& addButton(std::unique_ptr<ButtonType> button, juce::Rectangle<int> bounds);
    juce::ComboBox& addCombo(juce::Rectangle<int> bounds);
    juce::Slider& addSlider(juce::Rectangle<int> bounds, double minimum, double maximum, double step,
                            int textBoxWidth);

    std::vector<std::unique_ptr<juce::Label>> labels;
    std::vector<std::unique_ptr<juce::Button>> buttons;
    std::vector<std::unique_ptr<juce::ComboBox>> comboBoxes;
    std::vector<std::unique_ptr<juce::Slider>> sliders;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZEFSettingsComponent)
};
