#pragma once

#include "tests/support/gui/XWindowDriver.h"
#include "ui/toolkit/QueuedXEventDispatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace toolkittest
{
/** What an editor is to its window: a component that holds the dispatcher,
    made before there is any window. It counts its paints. */
struct EditorLike : juce::Component
{
    EditorLike() { setOpaque(true); }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::darkslategrey);
        ++paints;
    }

    int paints = 0;
    QueuedXEventDispatcher dispatcher{*this};
};

/** A top-level window around it that does nothing on its own: no timer,
    no animation. It counts the close requests it receives. */
struct IdleWindow : juce::Component
{
    IdleWindow()
    {
        setOpaque(true);
        addAndMakeVisible(content);
        setBounds(60, 60, 320, 200);
        addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible(true);
    }
    ~IdleWindow() override { removeFromDesktop(); }

    void resized() override { content.setBounds(getLocalBounds()); }
    void userTriedToCloseWindow() override
    {
        ++closeRequests;
        if (onClose)
            onClose();
    }

    vlm::test::XWindowDriver::WindowId nativeWindow() const
    {
        return reinterpret_cast<vlm::test::XWindowDriver::WindowId>(getPeer()->getNativeHandle());
    }

    EditorLike content;
    int closeRequests = 0;
    std::function<void()> onClose;
};
} // namespace toolkittest
