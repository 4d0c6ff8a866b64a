/*
 * Turns compiled-in font and image data into JUCE objects and applies one shared style to the
 * source pickers' captions, knobs and search field. A caller creates the typeface once, keeps it,
 * and passes it to the label styling, which derives the font from it. Nothing is stored here: the
 * style functions change only the control they are given.
 */
#include "ui/programs/ZefSourcePickerAssets.h"

#include "ProgramsBinaryData.h"
#include "ui/toolkit/ZefEmbeddedTypeface.h"

juce::Typeface::Ptr ZefSourcePickerAssets::createLabelTypeface()
{
    return ZefEmbeddedTypeface::create(ProgramsBinaryData::QuicksandRegular_ttf,
                                       ProgramsBinaryData::QuicksandRegular_ttfSize);
}

juce::Font ZefSourcePickerAssets::labelFont(const juce::Typeface::Ptr& typeface)
{
    // Made from the typeface itself: the system need not know the family.
    if (typeface == nullptr)
        return juce::Font(labelHeight);
    // A null typeface was dealt with above by falling back to the default face at the same height,
    // so a caption stays readable without the embedded font.
    return juce::Font(typeface).withHeight(labelHeight);
}

juce::Image ZefSourcePickerAssets::mobileBackground()
{
    // The cache finds an image by the address of its data, so repeated calls can share one decoded
    // image instead of decoding the PNG again.
    return juce::ImageCache::getFromMemory(ProgramsBinaryData::MobileSourceBackground_png,
                                           ProgramsBinaryData::MobileSourceBackground_pngSize);
}

juce::Image ZefSourcePickerAssets::desktopBackground()
{
    return juce::ImageCache::getFromMemory(ProgramsBinaryData::DesktopSourceBackground_png,
                                           ProgramsBinaryData::DesktopSourceBackground_pngSize);
}

void ZefSourcePickerAssets::styleLabel(juce::Label& label, const juce::Typeface::Ptr& typeface, juce::Colour colour,
                                       juce::Justification justification)
{
    label.setFont(labelFont(typeface));
    label.setEditable(false, false, false);
    label.setColour(juce::Label::textColourId, colour);
    label.setJustificationType(justification);
}

void ZefSourcePickerAssets::styleKnob(juce::Slider& knob, double minimum, double maximum,
                                      juce::Slider::Listener* listener)
{
    knob.setSliderStyle(juce::Slider::Rotary);
    // The 80 x 20 size has no effect while the text box is hidden.
    knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 80, 20);
    knob.setColour(juce::Slider::textBoxTextColourId, juce::Colours::black);
    // The interval of 1.0 makes values snap to whole steps from the minimum: a range of 0 to 3
    // gives 0, 1, 2 and 3.
    knob.setRange(minimum, maximum, 1.0);
    knob.addListener(listener);
}

void ZefSourcePickerAssets::styleSearchEditor(juce::TextEditor& editor)
{
    editor.setMultiLine(false);
    editor.setReturnKeyStartsNewLine(false);
    editor.setReadOnly(false);
    editor.setScrollbarsShown(true);
    editor.setCaretVisible(true);
    editor.setPopupMenuEnabled(true);
    // The hint is translated when the editor is styled, so a later change of language needs
    // another call.
    editor.setTextToShowWhenEmpty(juce::translate("Search"), juce::Colour(0xFF808080));
    editor.setText({}, false);
}
