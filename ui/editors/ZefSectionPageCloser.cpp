/*
 * Turns presses and Escape inside a watched view into calls of one callback and leaves the closing
 * to its owner. Both components are held through pointers that become null when they are deleted,
 * which the handlers and the destructor test first.
 */
#include "ui/editors/ZefSectionPageCloser.h"

ZefSectionPageCloser::ZefSectionPageCloser(juce::Component& viewToWatch, juce::Component& pageToClose,
                                           std::function<void()> onCloseRequested,
                                           std::function<bool(const juce::Component&)> ignoredPresses)
    : view(&viewToWatch), page(&pageToClose), onClose(std::move(onCloseRequested)),
      ignores(std::move(ignoredPresses))
{
    // With true, presses on nested children arrive too, and originalComponent in mouseDown names
    // the child actually hit.
    viewToWatch.addMouseListener(this, true);
    viewToWatch.addKeyListener(this);

    pageToClose.setWantsKeyboardFocus(true);
    if (pageToClose.isShowing())
        pageToClose.grabKeyboardFocus();
}

ZefSectionPageCloser::~ZefSectionPageCloser()
{
    if (view != nullptr)
    {
        view->removeMouseListener(this);
        view->removeKeyListener(this);
    }
}

void ZefSectionPageCloser::mouseDown(const juce::MouseEvent& e)
{
    auto* pressed = e.originalComponent;
    if (page == nullptr || pressed == nullptr || pressed == page.getComponent() || page->isParentOf(pressed))
        return;
    if (ignores && ignores(*pressed))
        return;
    if (onClose)
        onClose();
}

bool ZefSectionPageCloser::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    if (key != juce::KeyPress::escapeKey || page == nullptr)
        return false;
    if (onClose)
        onClose();
    // The key counts as used whenever the page still exists, even with no callback set.
    return true;
}
