#pragma once

#include "ui/mobile/ZefMobileViewAssets.h"
#include "ui/toolkit/Q7Led.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>
#include <optional>
#include <vector>

/** How the small-screen main views make their controls, so that the two
    layouts build alike: captions, image keys, film-strip LEDs and meters,
    text keys, the data-entry slider and the on-screen keyboard. Each recipe
    returns the control configured and placed but not yet a child; the view
    adopts it with adopt(), which makes it visible and puts it above every
    earlier child, so the order of making is the stacking order. */
struct ZefMobileViewControls
{
    /** A caption without a component name, not editable, in the face (the
        default sans-serif face when null) at the height, style Regular.
        Without a colour it keeps the look-and-feel's label text colour. Its
        text editor, should one ever open, shows black on transparent. */
    static std::unique_ptr<juce::Label> makeLabel(const juce::String& text, juce::Rectangle<int> bounds,
                                                  float height, juce::Justification justification,
                                                  std::optional<juce::Colour> textColour,
                                                  const juce::Typeface::Ptr& face = nullptr);

    /** An image key without a component name: the three pictures at full
        opacity without overlay colours, stretched over the bounds or kept in
        proportion; the whole rectangle takes the mouse, also where a picture
        is transparent or missing. Null images: an invisible key that only
        takes clicks (over a label or an LCD line). */
    static std::unique_ptr<juce::ImageButton> makeImageButton(juce::Rectangle<int> bounds,
                                                              const ZefMobileViewAssets::KeyImages* images,
                                                              bool keepProportions,
                                                              juce::Button::Listener& listener);

    /** A film-strip indicator at value 0. */
    static std::unique_ptr<q7juce::Q7Led> makeLed(const juce::Image& strip, int frames,
                                                  juce::Rectangle<int> bounds);

    /** The same for a position bar, which draws its centre mark at any size. */
    static std::unique_ptr<q7juce::Q7Led> makeCentredMeter(const juce::Image& strip, int frames,
                                                           juce::Rectangle<int> bounds);

    /** A text key in the look-and-feel's style, without a component name. */
    static std::unique_ptr<juce::TextButton>
    makeTextButton(const juce::String& text, juce::Rectangle<int> bounds, juce::Button::Listener& listener);

    /** The VALUE slider: horizontal, no text box, range 0 to 10 without an
        interval until the editor base sets the selected value's range. */
    static std::unique_ptr<juce::Slider> makeValueSlider(juce::Rectangle<int> bounds,
                                                         juce::Slider::Listener& listener);

    /** The framework's horizontal piano keyboard over the state, with its
        defaults (notes 0 to 127, channel 1). */
    static std::unique_ptr<juce::MidiKeyboardComponent> makeKeyboard(juce::MidiKeyboardState& state,
                                                                     juce::Rectangle<int> bounds);

    /** The view's controls in the order they were made: the view deletes
        them in that order, before anything else of it goes. */
    using OwnedControls = std::vector<std::unique_ptr<juce::Component>>;

    /** Takes the control into the view's list and makes it the parent's
        topmost visible child. */
    template <typename Control>
    static Control* adopt(juce::Component& parent, OwnedControls& owned, std::unique_ptr<Control> made)
    {
        auto* control = made.get();
        owned.push_back(std::move(made));
        parent.addAndMakeVisible(*control);
        return control;
    }

    /** Deletes the controls one by one in the order they were made. The
        focus leaves them first: deleting a focused control would hand the
        focus to a sibling that is about to go. */
    static void deleteInOrder(juce::Component& parent, OwnedControls& owned);
};
