/*
 * Supplies the building blocks of the section pages: it creates and owns their child controls,
 * gives them a common style, paints the background and passes slider events to the base's
 * handlers. A page's constructor adds children, registers them and calls finishPage last. The
 * children live in one list that also fixes their order of deletion, while pages keep plain
 * pointers into it. Those pointers are valid only until tearDown.
 */
#include "ui/editors/pages/ZefSectionEditor.h"

#include "engine/ZefManager.h"
#include "ui/editors/pages/ZefEditorsAssets.h"

ZefSectionEditor::ZefSectionEditor(ZEFAudioProcessor& owner, int source) : ZefMobileEditorBase(owner, source)
{
}

// Repeats the call for pages that have no destructor of their own; where a page has already made
// it, the child list is empty and nothing is deleted twice.
ZefSectionEditor::~ZefSectionEditor()
{
    tearDown();
}

void ZefSectionEditor::tearDown()
{
    // The timer and the listener entries go first, so that no callback can reach a child that is
    // being deleted.
    stopTimer();
    manager->removeListener(this); // every entry
    // Front to back: the creation order.
    for (auto& child : ownedChildren)
        child.reset();
    // The loop above sets the order of deletion, which clear alone would not promise; clearing
    // then leaves a second call nothing to do.
    ownedChildren.clear();
    titleLabel = nullptr;
}

//==============================================================================
juce::Label& ZefSectionEditor::styleCaption(juce::Label& label, float height,
                                            juce::Justification justification)
{
    label.setFont(juce::Font(juce::Font::getDefaultSansSerifFontName(), "Regular", height));
    label.setJustificationType(justification);
    label.setEditable(false, false);
    label.setColour(juce::Label::textColourId, juce::Colours::black);
    label.setColour(juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    return label;
}

juce::Label& ZefSectionEditor::addCaption(const juce::String& text, juce::Rectangle<int> bounds)
{
    return styleCaption(addChild<juce::Label>(bounds, juce::String(), text), 15.0f,
                        juce::Justification::centred);
}

juce::Label& ZefSectionEditor::addSmallCaption(const juce::String& text, juce::Rectangle<int> bounds)
{
    return styleCaption(addChild<juce::Label>(bounds, juce::String(), text), 12.0f,
                        juce::Justification::centredLeft);
}

juce::Label& ZefSectionEditor::addTitleLabel(const juce::String& text)
{
    // The width is whatever the page has now, possibly 0 during construction; resized corrects it
    // for the page's title only, so a page with a second title must place that one itself.
    auto& label = styleCaption(addChild<juce::Label>({0, 0, getWidth(), titleHeight}, juce::String(), text),
                               18.0f, juce::Justification::topLeft);
    if (titleLabel == nullptr)
        titleLabel = &label;
    return label;
}

ZefKnob& ZefSectionEditor::addKnob(juce::Rectangle<int> bounds, int minimum, int maximum)
{
    auto& knob = addChild<ZefKnob>(bounds, juce::String());
    knob.setRange(minimum, maximum, 1.0);
    knob.setSliderStyle(juce::Slider::Rotary);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    knob.addListener(this);
    return knob;
}

juce::ImageButton& ZefSectionEditor::addKey(juce::Rectangle<int> bounds, bool keepProportions)
{
    auto& key = addChild<juce::ImageButton>(bounds, juce::String());
    // The cast finds the listener only if the page's class derives from it and its constructor
    // body is already running. Called from this class's own constructor it would yield null, and
    // the key would stay unconnected.
    if (auto* listener = dynamic_cast<juce::Button::Listener*>(this))
        key.addListener(listener);
    // The transparent overlays leave the images untinted. The final threshold of 0 makes the whole
    // button clickable, including the strips beside a square image.
    key.setImages(false, true, keepProportions, ZefEditorsAssets::keyNormal(), 1.0f,
                  juce::Colours::transparentBlack, ZefEditorsAssets::keyOver(), 1.0f,
                  juce::Colours::transparentBlack, ZefEditorsAssets::keyDown(), 1.0f,
                  juce::Colours::transparentBlack, 0.0f);
    return key;
}

void ZefSectionEditor::makeAqua(juce::Slider& slider)
{
    slider.setColour(juce::Slider::thumbColourId, juce::Colour(aquaThumbColour));
}

ZefKnob& ZefSectionEditor::addCaptionedKnob(const juce::String& caption, juce::Rectangle<int> captionBounds,
                                           int minimum, int maximum)
{
    addCaption(caption, captionBounds);
    // The 10 units on either side of a 52-unit knob add up to the 72-unit caption: 10 + 52 + 10.
    return addKnob({captionBounds.getX() + 10, captionBounds.getY() + 26, 52, 52}, minimum, maximum);
}

void ZefSectionEditor::addCaptionedKnobs(const std::vector<CaptionedKnob>& rows, int source2Offset,
                                         const juce::String& source1Title)
{
    // Keeps the knobs in row order, so that created[i] belongs to rows[i] when they are registered
    // after the title is made.
    std::vector<ZefKnob*> created;
    for (const auto& row : rows)
        created.push_back(&addCaptionedKnob(row.caption, row.captionBounds, 0, 100));
    addTitleLabel(source1Title);

    // A row with index 20 and an offset of 26 binds parameter 20 for source 0 and 46 for the other
    // source.
    for (size_t i = 0; i < rows.size(); ++i)
        addParameterKnob(created[i], rows[i].source1Index + (sourceIndex == 0 ? 0 : source2Offset));
}

void ZefSectionEditor::finishPage(const juce::String& section)
{
    // An empty section keeps the title the page gave itself, as pages that name no source need.
    if (titleLabel != nullptr && section.isNotEmpty())
        titleLabel->setText(sourceTitle(sourceIndex, section), juce::dontSendNotification);
    finishInitialisation();
    // Runs the page's own resized, which gives the title labels their width. The pump starts only
    // after this, on a complete page.
    setSize(designSize, designSize);
    startChangePump();
}

juce::String ZefSectionEditor::sourceTitle(int source, const juce::String& section)
{
    // Sources count from 0 but are shown from 1, so source 1 with "VCF" gives "SOURCE 2 VCF".
    return "SOURCE " + juce::String(source + 1) + " " + section;
}

//==============================================================================
void ZefSectionEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(pageColour));
    g.setColour(juce::Colours::black);
    if (background == nullptr)
        return;
    const auto bounds = background->getDrawableBounds();
    // Artwork without an area would cause a division by zero in the scaling, so it is drawn
    // unscaled instead.
    if (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f)
    {
        // The artwork's origin is moved to 0 after scaling. With bounds 576 wide starting at x 10
        // on a 288-unit page, sx is 0.5, and the left edge lands at 10 * 0.5 - 5 = 0.
        const float sx = static_cast<float>(getWidth()) / bounds.getWidth();
        const float sy = static_cast<float>(getHeight()) / bounds.getHeight();
        background->draw(
            g, 1.0f,
            juce::AffineTransform::scale(sx, sy).translated(-bounds.getX() * sx, -bounds.getY() * sy));
    }
    else
    {
        background->draw(g, 1.0f);
    }
}

void ZefSectionEditor::resized()
{
    // There is no title before the page adds one or after tearDown, so a resize at those times
    // changes nothing.
    if (titleLabel != nullptr)
        titleLabel->setBounds(0, 0, getWidth(), titleHeight);
}

void ZefSectionEditor::sliderDragStarted(juce::Slider* slider)
{
    handleSliderDragStarted(slider);
}

void ZefSectionEditor::sliderDragEnded(juce::Slider* slider)
{
    handleSliderDragEnded(slider);
}

void ZefSectionEditor::sliderValueChanged(juce::Slider* slider)
{
    handleSlider(slider);
}
