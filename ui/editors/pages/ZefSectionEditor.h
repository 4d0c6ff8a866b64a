#pragma once

#include "ui/editors/ZefMobileEditorBase.h"

#include <memory>
#include <utility>
#include <vector>

/** What every section page shares: a ZefMobileEditorBase of its own (own
    change pump, own control registry, own listener entries) on a 288 x 288
    design-unit page, edited through the framework's slider listener.

    A page builds its children in its constructor with addChild (creation
    order is z-order, later children on top) and the style helpers below,
    registers its parameter controls with the base, and ends with
    finishPage, which titles the page for its source, runs
    finishInitialisation, sizes the page and starts its pump.

    Painting fills the page's grey and stretches the artwork over it, x and y
    scaled independently. Only the title label moves in resized; every other
    child keeps its design bounds. A slider drag is one host change gesture
    and selects its parameter for every listener (the base's handlers).

    Destruction (tearDown, which every page's destructor calls before its own
    members go): the pump stops, the page leaves the engine's listeners, the
    children are deleted in creation order; a page's look-and-feel members
    are destroyed after that. Message thread only. */
class ZefSectionEditor : public ZefMobileEditorBase, public juce::Slider::Listener
{
public:
    static constexpr int designSize = 288;
    /** The grey that shows wherever the artwork is transparent. */
    static constexpr juce::uint32 pageColour = 0xff788795;
    static constexpr juce::uint32 aquaThumbColour = 0xff00ffff;
    static constexpr int titleHeight = 24;

    ZefSectionEditor(ZEFAudioProcessor& processor, int sourceIndex);
    ~ZefSectionEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;
    void sliderValueChanged(juce::Slider* slider) override;

    /** "SOURCE <source + 1> <section>", the title of a page that edits one
        source. */
    static juce::String sourceTitle(int sourceIndex, const juce::String& section);

    /** The caption look on any label: black text in the look-and-feel's
        typeface, regular, at a height and justification, not editable,
        transparent behind its editor. */
    static juce::Label& styleCaption(juce::Label& label, float height, juce::Justification justification);

    /** The label every page creates last, titled for SOURCE 1 until finishPage. */
    juce::Label* getTitleLabel() const noexcept { return titleLabel; }

protected:
    /** Creates a child, adds it visible on top of the others and places it. */
    template <typename Control, typename... Args>
    Control& addChild(juce::Rectangle<int> bounds, Args&&... args)
    {
        auto owned = std::make_unique<Control>(std::forward<Args>(args)...);
        auto& control = *owned;
        addAndMakeVisible(control);
        control.setBounds(bounds);
        ownedChildren.push_back(std::move(owned));
        return control;
    }

    /** A caption: black text in the look-and-feel's typeface, regular,
        height 15, centred, not editable, transparent behind its editor. */
    juce::Label& addCaption(const juce::String& text, juce::Rectangle<int> bounds);
    /** A caption of height 12, centred-left. */
    juce::Label& addSmallCaption(const juce::String& text, juce::Rectangle<int> bounds);
    /** A title label, top-left, height 18. The first one made is the
        page's title, which resized places and finishPage names. */
    juce::Label& addTitleLabel(const juce::String& text);
    /** A rotary knob of minimum to maximum in steps of 1 without a text box,
        this page listening to it; it stays unnamed until it is registered. */
    ZefKnob& addKnob(juce::Rectangle<int> bounds, int minimum, int maximum);
    /** The square key (plain, lighter under the mouse, darker when down),
        not resized to its images, this page listening to it. Stretched over
        the button, or square in its middle with keepProportions. */
    juce::ImageButton& addKey(juce::Rectangle<int> bounds, bool keepProportions);

    /** A caption, then its knob of minimum to maximum, 52 x 52 and 10 units
        right of and 26 below the caption's corner: centred under a caption
        72 units wide. */
    ZefKnob& addCaptionedKnob(const juce::String& caption, juce::Rectangle<int> captionBounds, int minimum,
                              int maximum);

    /** A caption and its knob centred below it, as the knob pages set them
        out on a 72-unit grid. */
    struct CaptionedKnob
    {
        const char* caption;
        juce::Rectangle<int> captionBounds;
        int source1Index;
    };
    /** The VCF's and the VCA's SOURCE 2 parameters lie this far above
        their SOURCE 1 parameters. */
    static constexpr int filterAmpSource2Offset = 26;
    /** Creates each caption and its 0 to 100 knob (10 units right of and 26
        below the caption), registers the knob with the source's parameter
        (SOURCE 2: source1Index + source2Offset), then the title label. */
    void addCaptionedKnobs(const std::vector<CaptionedKnob>& rows, int source2Offset,
                           const juce::String& source1Title);

    /** The last steps of every page's constructor: the title for the
        source (unless empty), finishInitialisation, the page's size (its
        position kept) and its change pump. */
    void finishPage(const juce::String& section);

    /** Stops the pump, leaves the engine's listeners and deletes the
        children in creation order; safe to call more than once. */
    void tearDown();

    /** Gives a slider the aqua thumb that selects the look-and-feel's aqua
        knob strip. */
    static void makeAqua(juce::Slider& slider);

private:
    std::vector<std::unique_ptr<juce::Component>> ownedChildren;
    juce::Label* titleLabel = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefSectionEditor)
};
