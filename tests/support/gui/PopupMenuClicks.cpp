/*
 * Operates popup menus and combo boxes by handing mouse events to window peers and then running
 * the message loop so that the menu can react. Items are found by accessibility role and title in
 * the component tree of the modal desktop window. Choosing in a combo box clicks the combo through
 * its own peer, waits for the wanted item to appear, then takes the same path as a direct menu
 * click. That path reports success only once the menu window has been deleted.
 */
#include "tests/support/gui/PopupMenuClicks.h"

#include "tests/support/gui/ToolkitTestSupport.h"

namespace toolkittest
{
namespace
{
// Searches depth first, so the first match in child order wins. The title must be equal in full,
// case included, and root itself is not tested.
juce::Component* findItemBelow(juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* handler = child->getAccessibilityHandler();
            handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem && handler->getTitle() == text)
            return child;
        if (auto* found = findItemBelow(*child, text))
            return found;
    }
    return nullptr;
}

/** The menu window: the modal component the framework shows for a popup. */
juce::Component* shownMenuWindow()
{
    auto* modal = juce::Component::getCurrentlyModalComponent();
    // A modal component living inside another window is not on the desktop, so it is not taken for
    // a menu.
    return modal != nullptr && modal->isOnDesktop() && modal->isShowing() ? modal : nullptr;
}

// Moves the caller's time on by 50 ms per event, so a move, press and release sent in turn carry
// rising times.
void sendTo(juce::Component& window, juce::Point<float> local, juce::ModifierKeys mods, juce::int64& time)
{
    juce::ModifierKeys::currentModifiers = mods;
    window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local, mods,
                                       juce::MouseInputSource::defaultPressure,
                                       juce::MouseInputSource::defaultOrientation, time += 50);
}
} // namespace

juce::Component* findPopupMenuItem(const juce::String& text)
{
    auto* window = shownMenuWindow();
    return window != nullptr ? findItemBelow(*window, text) : nullptr;
}

bool clickPopupMenuItem(const juce::String& text)
{
    auto* window = shownMenuWindow();
    auto* item = window != nullptr ? findItemBelow(*window, text) : nullptr;
    if (item == nullptr || window->getPeer() == nullptr)
        return false;

    // The menu follows the pointer itself, on a timer: the pointer really
    // moves onto the item, which the menu takes only after it has been shown
    // for a moment.
    const auto centre = item->getScreenBounds().getCentre();
    juce::Desktop::setMousePosition(centre);
    // A menu over a scaled component is drawn at that scale: its peer
    // measures positions in scaled units.
    const auto local = window->getLocalPoint(nullptr, centre).toFloat() * window->getDesktopScaleFactor();
    juce::int64 time = juce::Time::currentTimeMillis();
    // The menu can be deleted while the loop runs, so after each pump this pointer is checked
    // before the window is used again.
    juce::Component::SafePointer<juce::Component> menu(window);
    sendTo(*window, local, {}, time);
    pump(350);
    if (menu == nullptr)
        return false;
    sendTo(*window, local, juce::ModifierKeys::leftButtonModifier, time);
    pump(30);
    if (menu == nullptr)
        return false;
    sendTo(*window, local, {}, time);
    return pumpUntil([&] { return menu == nullptr; });
}

bool chooseInComboByClicks(juce::ComboBox& combo, const juce::String& text)
{
    auto* peer = combo.getPeer();
    if (peer == nullptr)
        return false;
    // The combo may be nested deep in the window, while the peer takes positions relative to its
    // own component.
    const auto where = peer->getComponent().getLocalPoint(&combo, combo.getLocalBounds().getCentre()).toFloat();
    juce::int64 time = juce::Time::currentTimeMillis();
    juce::Desktop::setMousePosition(combo.getScreenBounds().getCentre());
    // Move, press, release: only the middle entry holds the button.
    for (const auto mods : {juce::ModifierKeys(), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                            juce::ModifierKeys()})
    {
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, where, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time += 50);
    }
    if (!pumpUntil([&] { return findPopupMenuItem(text) != nullptr; }))
        return false;
    return clickPopupMenuItem(text);
}
} // namespace toolkittest
