#include "ui/toolkit/Q7Label.h"

namespace q7juce
{
Q7Label::~Q7Label()
{
    if (customEditor != nullptr)
    {
        customEditor->onFocusChange = nullptr;
        customEditor->removeListener(this);
    }
}

void Q7Label::copyColoursInto(Q7TextEditor& editor) const
{
    if (auto* slider = findParentComponentOfClass<juce::Slider>())
    {
        editor.setColour(juce::TextEditor::textColourId,
                         slider->findColour(juce::Slider::textBoxTextColourId));
        editor.setColour(juce::TextEditor::backgroundColourId,
                         slider->findColour(juce::Slider::textBoxBackgroundColourId));
        editor.setColour(juce::TextEditor::highlightColourId,
                         slider->findColour(juce::Slider::textBoxHighlightColourId));
        editor.setColour(juce::TextEditor::outlineColourId,
                         slider->findColour(juce::Slider::textBoxOutlineColourId));
        editor.setColour(juce::TextEditor::focusedOutlineColourId,
                         slider->findColour(juce::Slider::textBoxOutlineColourId));
    }
    else
    {
        editor.setColour(juce::TextEditor::textColourId, findColour(juce::Label::textColourId));
        editor.setColour(juce::TextEditor::backgroundColourId, findColour(juce::Label::backgroundColourId));
        editor.setColour(juce::TextEditor::outlineColourId, findColour(juce::Label::outlineColourId));
        editor.setColour(juce::TextEditor::focusedOutlineColourId, findColour(juce::Label::outlineColourId));
    }
}

void Q7Label::startCustomEditing()
{
    if (editing)
        return;

    if (customEditor != nullptr)
        customEditor->removeListener(this);
    customEditor = std::make_unique<Q7TextEditor>();
    auto& editor = *customEditor;
    copyColoursInto(editor); // before the text: a text editor colours text as it arrives
    editor.setText(getText(), true);
    editor.setBorder(juce::BorderSize<int>(1));
    editor.addListener(this);
    editor.applyFontToAllText(getFont());
    editor.applyColourToAllText(editor.findColour(juce::TextEditor::textColourId));
    editor.setJustification(getJustificationType());

    auto* parent = getParentComponent();
    if (parent == nullptr)
        return; // stays idle until the next attempt replaces it

    parent->addAndMakeVisible(editor);
    editor.toFront(false);
    editor.setBounds(getBounds());
    editor.onFocusChange = [this, &editor](bool gained)
    {
        if (!gained)
            stopCustomEditing(!editor.cancelled);
    };
    editor.grabKeyboardFocus();
    editor.selectAll();

    setVisible(false);
    editing = true;
}

void Q7Label::stopCustomEditing(bool apply)
{
    if (!editing)
        return;

    if (apply && customEditor != nullptr)
        setText(customEditor->getText(), juce::sendNotification);

    if (customEditor != nullptr)
    {
        customEditor->removeListener(this);
        customEditor->onFocusChange = nullptr; // removing it takes its focus: no second stop
        if (auto* parent = customEditor->getParentComponent())
            parent->removeChildComponent(customEditor.get());
        // The editor may be the component whose callback is running now.
        juce::MessageManager::callAsync([editor = customEditor.release()] { delete editor; });
    }

    setVisible(true);
    editing = false;
}

bool Q7Label::mayStartEditing(const juce::MouseEvent& e) const
{
    // A pop-up-menu click is a right click or a click with control held, on
    // every platform (the framework counts control only on the Mac).
    const bool popupClick = e.mods.isPopupMenu() || e.mods.isCtrlDown();
    return isEnabled() && !popupClick && !editing;
}

void Q7Label::mouseUp(const juce::MouseEvent& e)
{
    if (editOnSingleClick && mayStartEditing(e) && !e.mouseWasDraggedSinceMouseDown() &&
        contains(e.getPosition()))
        startCustomEditing();
}

void Q7Label::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (editOnDoubleClick && mayStartEditing(e))
        startCustomEditing();
}

void Q7Label::focusGained(FocusChangeType cause)
{
    // The framework label would open its own editor here on a tab into it;
    // this label has none, so it opens its custom one instead.
    if (editOnSingleClick && isEnabled() && cause == focusChangedByTabKey)
        startCustomEditing();
}

void Q7Label::paint(juce::Graphics& g)
{
    if (!editing)
        getLookAndFeel().drawLabel(g, *this);
}
} // namespace q7juce
