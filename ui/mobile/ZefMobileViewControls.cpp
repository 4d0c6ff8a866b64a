/*
 * Builds the controls of the small-screen views and takes them down again. Each maker configures
 * one control, places it at its design bounds and hands over ownership. The view then passes it to
 * adopt(), and at the end deleteInOrder() empties the list that adopt() filled. Listeners and the
 * keyboard state are only referred to, so they must outlive the controls.
 */
#include "ui/mobile/ZefMobileViewControls.h"

#include "ui/toolkit/FramePacedKeyboard.h"
#include "ui/toolkit/Q7CentredMeter.h"

std::unique_ptr<juce::Label> ZefMobileViewControls::makeLabel(const juce::String& text,
                                                              juce::Rectangle<int> bounds, float height,
                                                              juce::Justification justification,
                                                              std::optional<juce::Colour> textColour,
                                                              const juce::Typeface::Ptr& face)
{
    // The first argument is the component name, left empty, and the second is the caption.
    auto label = std::make_unique<juce::Label>(juce::String(), text);
    label->setFont(ZefMobileViewAssets::fontOf(face, height));
    label->setJustificationType(justification);
    label->setEditable(false, false, false);
    if (textColour.has_value())
        label->setColour(juce::Label::textColourId, *textColour);
    label->setColour(juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    label->setBounds(bounds);
    return label;
}

std::unique_ptr<juce::ImageButton>
ZefMobileViewControls::makeImageButton(juce::Rectangle<int> bounds,
                                       const ZefMobileViewAssets::KeyImages* images, bool keepProportions,
                                       juce::Button::Listener& listener)
{
    auto button = std::make_unique<juce::ImageButton>(juce::String());
    const auto none = juce::Colours::transparentBlack;
    // Without images the three pictures are null and the button draws nothing, yet it still goes
    // through the same setup as a visible key.
    const ZefMobileViewAssets::KeyImages pictures =
        images != nullptr ? *images : ZefMobileViewAssets::KeyImages{};
    // The first flag stops the button from resizing itself to the picture, and the second scales
    // the pictures to the button. The closing 0.0f is the alpha threshold: at zero, transparent
    // pixels count as hits, which the invisible click areas depend on.
    button->setImages(false, true, keepProportions, pictures.normal, 1.0f, none, pictures.over, 1.0f, none,
                      pictures.down, 1.0f, none, 0.0f);
    // The button keeps a plain pointer to the listener, so it has to be deleted before the
    // listener goes.
    button->addListener(&listener);
    button->setBounds(bounds);
    return button;
}

std::unique_ptr<q7juce::Q7Led> ZefMobileViewControls::makeLed(const juce::Image& strip, int frames,
                                                              juce::Rectangle<int> bounds)
{
    auto led = std::make_unique<q7juce::Q7Led>(strip, frames);
    led->setBounds(bounds);
    return led;
}

std::unique_ptr<q7juce::Q7Led> ZefMobileViewControls::makeCentredMeter(const juce::Image& strip, int frames,
                                                                       juce::Rectangle<int> bounds)
{
    // Handed out as a plain Q7Led, so the views can hold and drive it like the other strips.
    auto meter =
        std::make_unique<q7juce::Q7CentredMeter>(strip, frames, ZefMobileViewAssets::positionBarMarkWidth);
    meter->setBounds(bounds);
    return meter;
}

std::unique_ptr<juce::TextButton> ZefMobileViewControls::makeTextButton(const juce::String& text,
                                                                        juce::Rectangle<int> bounds,
                                                                        juce::Button::Listener& listener)
{
    // A TextButton takes its constructor argument as both name and text. Passing an empty one and
    // setting the text afterwards keeps the component name empty.
    auto button = std::make_unique<juce::TextButton>(juce::String());
    button->setButtonText(text);
    button->addListener(&listener);
    button->setBounds(bounds);
    return button;
}

std::unique_ptr<juce::Slider> ZefMobileViewControls::makeValueSlider(juce::Rectangle<int> bounds,
                                                                     juce::Slider::Listener& listener)
{
    auto slider = std::make_unique<juce::Slider>(juce::String());
    slider->setRange(0.0, 10.0, 0.0);
    slider->setSliderStyle(juce::Slider::LinearHorizontal);
    slider->setTextBoxStyle(juce::Slider::NoTextBox, false, 80, 20);
    // Added after the range and style are set, so that nothing in the setup can reach the view as
    // a slider change.
    slider->addListener(&listener);
    slider->setBounds(bounds);
    return slider;
}

std::unique_ptr<juce::MidiKeyboardComponent>
ZefMobileViewControls::makeKeyboard(juce::MidiKeyboardState& state, juce::Rectangle<int> bounds)
{
    // The keyboard registers itself with the state and leaves it on deletion, so the state must
    // still exist then. The portrait view ensures this by declaring its keyboardState before its
    // controls.
    auto keyboard =
        std::make_unique<FramePacedKeyboard>(state, juce::MidiKeyboardComponent::horizontalKeyboard);
    keyboard->setBounds(bounds);
    return keyboard;
}

void ZefMobileViewControls::deleteInOrder(juce::Component& parent, OwnedControls& owned)
{
    // The argument true includes the children, so this also catches focus that sits deep inside
    // one of the controls.
    if (parent.hasKeyboardFocus(true))
        juce::Component::unfocusAllComponents();
    // Resetting one by one fixes the order from first to last, since the standard does not say in
    // which order clear() destroys elements. The list keeps its length meanwhile, with null
    // entries for what has gone.
    for (auto& control : owned)
        control.reset();
    owned.clear();
}
