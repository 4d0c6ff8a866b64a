/*
 * Builds a dialog as a child of the component it covers and steers it through mouse clicks and key
 * presses. Both paths end in dismiss(), which hands the 1-based button number to the callback and
 * then calls close(), which queues the deletion. The layout in resized() depends on the button
 * count and the progress bar flag, so the constructor sets both before giving the alert its
 * bounds. As a listener on the covered component, the alert follows its size and is deleted along
 * with it.
 */
#include "ui/toolkit/Q7AlertComponent.h"

#include "ui/toolkit/Q7UiScale.h"

namespace q7juce
{
namespace
{
const juce::Colour dimColour(0xc0000000);
const juce::Colour panelColour(0xff323e44);
const juce::Colour focusedButtonColour(0xff3c69aa);
const juce::Colour otherButtonColour(0xff808080);
constexpr float titleFontHeight = 20.0f;
constexpr float messageFontHeight = 15.0f;

// True when no modifier is held. Command is the same flag as Ctrl except on Apple systems, so both
// are asked for.
bool isPlain(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return !(mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown());
}
} // namespace

Q7AlertComponent::Q7AlertComponent(juce::Component* parent, const juce::String& title,
                                   const juce::String& message, const juce::StringArray& buttonTexts,
                                   int buttonCount, bool withProgressBar,
                                   std::function<void(int)> resultCallback)
    : parentComponent(parent), onResult(std::move(resultCallback)), showProgressBar(withProgressBar)
{
    jassert(parent != nullptr);

    titleLabel.setFont(juce::Font(titleFontHeight));
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    titleLabel.setEditable(false);
    messageLabel.setFont(juce::Font(messageFontHeight));
    messageLabel.setJustificationType(juce::Justification::topLeft);
    messageLabel.setEditable(false);
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(messageLabel);
    for (auto& button : buttons)
    {
        // The alert keeps the keyboard focus, so every key reaches it.
        button.setWantsKeyboardFocus(false);
        button.addListener(this);
        addAndMakeVisible(button);
    }
    addAndMakeVisible(progressBar);

    if (parent != nullptr)
        parent->addAndMakeVisible(this);
    titleLabel.setText(title, juce::dontSendNotification);
    messageLabel.setText(message, juce::dontSendNotification);
    // Callers ask for one to three buttons; anything else is held to that.
    numButtons = juce::jlimit(1, 3, buttonCount);
    // The smaller count guards both arrays: a missing text leaves its button without a caption,
    // and surplus texts are ignored.
    for (int i = 0; i < juce::jmin(numButtons, buttonTexts.size()); ++i)
        buttons[i].setButtonText(buttonTexts[i]);

    if (showProgressBar)
    {
        progressBar.setColour(juce::ProgressBar::foregroundColourId, juce::Colours::white);
        progressBar.setColour(juce::ProgressBar::backgroundColourId, juce::Colours::transparentBlack);
    }
    else
    {
        progressBar.setVisible(false);
    }

    // This runs resized(), which reads numButtons and showProgressBar, so it has to come after
    // both are set.
    if (parent != nullptr)
        setBounds(parent->getLocalBounds());

    setWantsKeyboardFocus(true);
    // Called by hand because the hierarchy callback from joining the parent came before the alert
    // wanted the focus, and so did nothing.
    takeFocusWhenShowing();

    focusedButton = 1;
    colourButtons();

    if (uiScale > 1.0f)
    {
        titleLabel.setFont(juce::Font(titleFontHeight * uiScale));
        messageLabel.setFont(juce::Font(messageFontHeight * uiScale));
    }

    if (parent != nullptr)
        parent->addComponentListener(this);
}

Q7AlertComponent::~Q7AlertComponent()
{
    // Null once the covered component has gone, in which case there is no listener left to remove.
    if (auto* parent = parentComponent.getComponent())
        parent->removeComponentListener(this);
    for (auto& button : buttons)
        button.removeListener(this);
    onResult = nullptr;
}

void Q7AlertComponent::showMessage(juce::Component* parent, const juce::String& title,
                                   const juce::String& message, std::function<void(int)> onResult)
{
    // With a single button, a click, Enter, Space and Escape all give 1.
    new Q7AlertComponent(parent, title, message, {"OK"}, 1, false, std::move(onResult));
}

void Q7AlertComponent::showYesNo(juce::Component* parent, const juce::String& title,
                                 const juce::String& message, std::function<void(int)> onResult)
{
    // Escape gives 2 here, the same as "No".
    new Q7AlertComponent(parent, title, message, {"Yes", "No"}, 2, false, std::move(onResult));
}

void Q7AlertComponent::showYesNoCancel(juce::Component* parent, const juce::String& title,
                                       const juce::String& message, std::function<void(int)> onResult)
{
    // Escape gives 3, so callers can tell "Cancel" from "No".
    new Q7AlertComponent(parent, title, message, {"Yes", "No", "Cancel"}, 3, false, std::move(onResult));
}

Q7AlertComponent* Q7AlertComponent::showProgress(juce::Component* parent, const juce::String& title,
                                                 const juce::String& message,
                                                 std::function<void(int)> onResult, double initialProgress)
{
    auto* alert = new Q7AlertComponent(parent, title, message, {"Cancel"}, 1, true, std::move(onResult));
    alert->setProgress(initialProgress);
    return alert;
}

void Q7AlertComponent::close()
{
    // The flag lets only the first call queue a deletion.
    if (closed)
        return;
    closed = true;

    // Deferred: close() may be called from one of the alert's own callbacks.
    // Without a message loop the call is dropped and the alert goes with its
    // parent.
    juce::MessageManager::callAsync(
        [self = juce::Component::SafePointer<Q7AlertComponent>(this)]
        {
            if (auto* alert = self.getComponent())
            {
                if (auto* parent = alert->getParentComponent())
                    parent->removeChildComponent(alert);
                delete alert;
            }
        });
}

void Q7AlertComponent::dismiss(int result)
{
    // The callback is moved to a local first. A second dismiss() made while it runs then finds
    // onResult empty and delivers nothing, and the function object outlives the alert if the
    // callback causes the alert's deletion. The explicit null is needed because a moved-from
    // std::function is not guaranteed to be empty.
    const juce::Component::SafePointer<Q7AlertComponent> self(this);
    auto callback = std::move(onResult);
    onResult = nullptr;

    if (callback)
        callback(result);

    // The callback may have deleted the covered component and with it this
    // alert: touch nothing of it unless it still exists.
    if (auto* alert = self.getComponent())
        alert->close();
}

void Q7AlertComponent::takeFocusWhenShowing()
{
    // Not before the constructor has made it want the focus.
    if (!closed && getWantsKeyboardFocus() && isShowing() && !hasKeyboardFocus(true))
        grabKeyboardFocus();
}

void Q7AlertComponent::parentHierarchyChanged()
{
    takeFocusWhenShowing();
}

void Q7AlertComponent::visibilityChanged()
{
    takeFocusWhenShowing();
}

void Q7AlertComponent::paint(juce::Graphics& g)
{
    // Twice, so the covered view shows through at about a sixteenth.
    g.fillAll(dimColour);
    g.fillAll(dimColour);
    g.setColour(panelColour);
    g.fillRect(panelBounds);
}

// Places everything from the top down out of a remaining height ch. The title is served first,
// then the block of bar and buttons is reserved, and the message gets what is left, possibly
// nothing. Example at scale 1, 320 x 240, two buttons, no bar: margins 16, panel 288 x 208,
// content 240 x 168. The title takes 32 and the gap 10, the stacked buttons reserve 28 + 10 + 28 =
// 66, and the message keeps 60.
void Q7AlertComponent::resized()
{
    const float s = juce::jmax(uiScale, 1.0f);
    const auto r = [s](float x) { return juce::roundToInt(x * s); };
    const int W = getWidth(), H = getHeight();

    const int cap = r(16.0f);
    const int mx = juce::jmin(W / 8, cap), my = juce::jmin(H / 8, cap);
    const int innerW = W - 2 * mx, innerH = H - 2 * my;
    // Reached only when the alert has no width or no height; the children then keep their former
    // bounds.
    if (innerW <= 0 || innerH <= 0)
    {
        panelBounds = {};
        return;
    }

    const int pw = juce::jmin(innerW, r(520.0f));
    const int ph = juce::jmin(innerH, showProgressBar ? r(250.0f) : r(220.0f));
    panelBounds = {mx + innerW / 2 - pw / 2, my + innerH / 2 - ph / 2, pw, ph};

    // The limits stop these sizes growing with the scale: at scale 2 a button would be 56 high but
    // is held to 34, and the title's 64 is cut to 40 below.
    const int insetX = juce::jlimit(12, 28, r(24.0f));
    const int insetY = juce::jlimit(10, 24, r(20.0f));
    const int titleH = juce::jmax(24, r(32.0f));
    const int gap = juce::jlimit(6, 14, r(10.0f));
    const int buttonH = juce::jlimit(24, 34, r(28.0f));
    const int barH = showProgressBar ? juce::jlimit(12, 24, cap) : 0;

    int x = panelBounds.getX() + insetX, y = panelBounds.getY() + insetY;
    const int cw = juce::jmax(pw - 2 * insetX, 0);
    int ch = juce::jmax(ph - 2 * insetY, 0);

    const int n = juce::jlimit(1, 3, numButtons);
    // Below 260 units of content width, two or three buttons are stacked instead of sharing a row.
    const bool column = numButtons >= 2 && cw < 260;
    const int rows = column ? n : 1;
    int blockH = rows * buttonH + (rows - 1) * gap;
    if (showProgressBar)
        blockH += barH + gap;

    const int th = juce::jmin(titleH, ch, 40);
    titleLabel.setBounds(x, y, cw, th);
    y += th;
    ch -= th;
    int g = juce::jmin(gap, ch);
    y += g;
    ch -= g;

    int b = juce::jmin(blockH, ch);
    ch -= b;
    messageLabel.setBounds(x, y, cw, ch);
    y += ch;

    progressBar.setVisible(showProgressBar);
    if (showProgressBar)
    {
        // The bar takes its height out of the reserved block before the buttons do, so in a short
        // panel the buttons shrink first.
        const int p = juce::jmin(b, barH);
        progressBar.setBounds(x, y, cw, p);
        y += p;
        b -= p;
        g = juce::jmin(gap, b);
        y += g;
        b -= g;
    }

    buttons[0].setVisible(true);
    buttons[1].setVisible(numButtons >= 2);
    buttons[2].setVisible(numButtons >= 3);

    if (n == 1)
    {
        const int width = juce::jmin(cw, 120);
        buttons[0].setBounds(x + (cw - width) / 2, y, width, juce::jmin(b, buttonH));
    }
    else if (column)
    {
        // Each button and gap takes only what remains, so the stack cannot leave the panel. With
        // 40 left for two buttons of 28 and a gap of 10, the second one is 2 high.
        int remaining = b;
        for (int i = 0; i < n; ++i)
        {
            const int h = juce::jmin(remaining, buttonH);
            buttons[i].setBounds(x, y, cw, h);
            remaining -= h;
            g = juce::jmin(remaining, gap);
            y += h + g;
            remaining -= g;
        }
    }
    else
    {
        // Rounds down: a content width of 472 with three buttons and gaps of 10 gives 150 each,
        // leaving 2 units unused at the right.
        const int bw = (cw - (n - 1) * gap) / n;
        const int h = juce::jmin(b, buttonH);
        int remainingWidth = cw;
        for (int i = 0; i < n; ++i)
        {
            const int w = juce::jmin(remainingWidth, bw);
            buttons[i].setBounds(x, y, w, h);
            x += w;
            remainingWidth -= w;
            g = juce::jmin(remainingWidth, gap);
            x += g;
            remainingWidth -= g;
        }
    }
}

bool Q7AlertComponent::keyPressed(const juce::KeyPress& key)
{
    // A key with a modifier does nothing here but still counts as handled, so the covered view
    // does not receive it.
    if (!isPlain(key))
        return true;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
    {
        dismiss(focusedButton); // may delete this alert: nothing of it is touched afterwards
    }
    else if (code == juce::KeyPress::escapeKey)
    {
        // The last button's number equals the button count.
        dismiss(numButtons);
    }
    else if (code == juce::KeyPress::rightKey || code == juce::KeyPress::leftKey)
    {
        // The choice wraps at both ends: with three buttons, right from 3 goes to 1 and left from
        // 1 goes to 3. With one button it stays at 1.
        if (code == juce::KeyPress::rightKey)
            focusedButton = focusedButton < numButtons ? focusedButton + 1 : 1;
        else
            focusedButton = focusedButton <= 1 ? numButtons : focusedButton - 1;
        colourButtons();
        repaint();
    }
    return true; // nothing reaches the covered view
}

void Q7AlertComponent::componentMovedOrResized(juce::Component& component, bool, bool wasResized)
{
    // Moves need no action, since a child's position is relative to its parent.
    if (wasResized)
        setBounds(component.getLocalBounds());
}

void Q7AlertComponent::componentBeingDeleted(juce::Component& component)
{
    // No result is delivered on this path. Clearing parentComponent keeps the destructor away from
    // the dying component, and a deletion already queued by close() finds its SafePointer null and
    // does nothing.
    component.removeComponentListener(this);
    parentComponent = nullptr;
    closed = true;
    delete this;
}

void Q7AlertComponent::buttonClicked(juce::Button* button)
{
    for (int i = 0; i < 3; ++i)
        if (button == &buttons[i])
        {
            // The alert may be gone after this call, so the loop must not go on to compare further
            // buttons.
            dismiss(i + 1);
            return;
        }
}

// The buttons refuse the real keyboard focus, so this colour is what shows which one Enter or
// Space will choose. Call it after each change of focusedButton.
void Q7AlertComponent::colourButtons()
{
    for (int i = 0; i < 3; ++i)
        buttons[i].setColour(juce::TextButton::buttonColourId,
                             i + 1 == focusedButton ? focusedButtonColour : otherButtonColour);
}
} // namespace q7juce
