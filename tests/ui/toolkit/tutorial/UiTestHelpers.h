#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

/** Without a window manager some window properties name atoms that do not
    exist. A JUCE application installs an X error handler that ignores such
    errors; a test executable is no JUCE application, so Xlib's default
    handler would end the process. This installs an ignoring one. */
inline void ignoreXErrorsInTests()
{
    static const bool installed = []
    {
        auto* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (x11 == nullptr)
            x11 = dlopen("libX11.so.6", RTLD_LAZY);
        if (x11 == nullptr)
            return false;

        using Handler = int (*)(void*, void*);
        using SetHandler = Handler (*)(Handler);
        auto setHandler = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler"));
        if (setHandler == nullptr)
            return false;

        setHandler([](void*, void*) { return 0; });
        return true;
    }();
    juce::ignoreUnused(installed);
}

/** Presses and releases the left mouse button at a point of a window, through
    its peer, as the windowing system would. Needs a display (Xvfb). */
inline void clickInWindow(juce::Component& window, juce::Point<int> position)
{
    auto* peer = window.getPeer();
    jassert(peer != nullptr);
    const auto time = juce::Time::currentTimeMillis();
    const auto at = position.toFloat();
    using Source = juce::MouseInputSource;

    peer->handleMouseEvent(Source::InputSourceType::mouse, at, {}, Source::defaultPressure,
                           Source::defaultOrientation, time);
    peer->handleMouseEvent(Source::InputSourceType::mouse, at, juce::ModifierKeys::leftButtonModifier,
                           Source::defaultPressure, Source::defaultOrientation, time + 1);
    peer->handleMouseEvent(Source::InputSourceType::mouse, at, {}, Source::defaultPressure,
                           Source::defaultOrientation, time + 2);
}

/** Clicks the centre of a component shown in a window. */
inline void clickOn(juce::Component& window, juce::Component& target)
{
    clickInWindow(window, window.getLocalPoint(&target, target.getLocalBounds().getCentre()));
}

/** The first visible text button below root with this text, or null. */
inline juce::TextButton* findTextButton(juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            if (button->isVisible() && button->getButtonText() == text)
                return button;
        if (auto* found = findTextButton(*child, text))
            return found;
    }
    return nullptr;
}

/** Shows a component as a window of its own for the life of this object. */
struct ScopedWindow
{
    explicit ScopedWindow(juce::Component& c) : component(c)
    {
        ignoreXErrorsInTests();
        component.addToDesktop(0);
        component.setVisible(true);
    }

    ~ScopedWindow() { component.removeFromDesktop(); }

    juce::Component& component;
};
