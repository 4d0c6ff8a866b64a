#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The user's ways of closing a section page that lies over an editing view
    (a view without a page area of its own): Escape pressed anywhere in the
    view, or a press anywhere in the view outside the page.

    It watches the view for as long as it exists and calls onClose for each
    such request; the view closes the page (best after the event has been
    delivered) and deletes the closer. Presses on components for which
    ignores returns true do not count (the tutorial's card, the page buttons).
    The page takes the keyboard focus when it is shown, so that Escape works
    at once. Message thread only. */
class ZefSectionPageCloser : private juce::MouseListener, private juce::KeyListener
{
public:
    ZefSectionPageCloser(juce::Component& view, juce::Component& page, std::function<void()> onClose,
                         std::function<bool(const juce::Component&)> ignores);
    ~ZefSectionPageCloser() override;

private:
    void mouseDown(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;

    juce::Component::SafePointer<juce::Component> view;
    juce::Component::SafePointer<juce::Component> page;
    std::function<void()> onClose;
    std::function<bool(const juce::Component&)> ignores;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefSectionPageCloser)
};
