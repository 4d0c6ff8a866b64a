#include "processor/app/ZefStandaloneWindow.h"

#include "ui/settings/ZefAudioDeviceNotice.h"

ZefStandaloneWindow::~ZefStandaloneWindow()
{
    if (notice != nullptr)
        notice->removeComponentListener(this);
}

void ZefStandaloneWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

ZefAudioDeviceNotice& ZefStandaloneWindow::showAudioDeviceNotice()
{
    if (notice != nullptr)
        return *notice;
    notice = std::make_unique<ZefAudioDeviceNotice>(getDeviceManager());
    notice->onOpenSettings = [this] { pluginHolder->showAudioSettingsDialog(); };
    // Beside the content, not inside it: past the window's check, which
    // expects every other child in the content.
    juce::Component::addChildComponent(*notice);
    notice->addComponentListener(this);
    fitAroundNotice();
    return *notice;
}

juce::BorderSize<int> ZefStandaloneWindow::getContentComponentBorder()
{
    auto border = juce::StandaloneFilterWindow::getContentComponentBorder();
    if (notice != nullptr && notice->isVisible())
        border.setBottom(border.getBottom() + ZefAudioDeviceNotice::barHeight);
    return border;
}

void ZefStandaloneWindow::resized()
{
    juce::StandaloneFilterWindow::resized();
    if (notice != nullptr)
    {
        auto inside = juce::StandaloneFilterWindow::getContentComponentBorder().subtractedFrom(getLocalBounds());
        notice->setBounds(inside.removeFromBottom(ZefAudioDeviceNotice::barHeight));
    }
}

void ZefStandaloneWindow::componentVisibilityChanged(juce::Component& component)
{
    if (&component == notice.get())
        fitAroundNotice();
}

juce::Rectangle<int> ZefStandaloneWindow::availableScreenArea() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect(getScreenBounds());
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display == nullptr)
        return {};
    auto area = display->userArea;
    if (auto* peer = getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            area = frame->subtractedFrom(area);
    return area;
}

void ZefStandaloneWindow::fitAroundNotice()
{
    auto* content = getContentComponent();
    if (content == nullptr)
        return;

    // The window takes its content's size and the border, with the strip or
    // without it.
    const auto border = getContentComponentBorder();
    setSize(content->getWidth() + border.getLeftAndRight(), content->getHeight() + border.getTopAndBottom());

    // The view is as large as it was before a notice made it smaller (unless
    // the player has resized the window since), as far as the screen allows.
    // It keeps its proportions; the content and the window follow the editor.
    auto* editor = getAudioProcessor() != nullptr ? getAudioProcessor()->getActiveEditor() : nullptr;
    const auto screen = availableScreenArea();
    if (editor != nullptr && editor->getWidth() > 0 && editor->getHeight() > 0)
    {
        if (shrunkForNotice && editor->getBounds() != shrunkForNotice->shrunk)
            shrunkForNotice.reset();
        const auto wanted = shrunkForNotice ? shrunkForNotice->before : editor->getBounds();
        const int around = getHeight() - editor->getHeight();
        const int height = screen.isEmpty() ? wanted.getHeight()
                                            : juce::jlimit(1, wanted.getHeight(), screen.getHeight() - around);
        if (height != editor->getHeight())
            editor->setBounds(wanted.withSize(
                juce::roundToInt(wanted.getWidth() * static_cast<double>(height) / wanted.getHeight()), height));
        shrunkForNotice.reset();
        if (editor->getBounds() != wanted)
            shrunkForNotice = ShrunkView{wanted, editor->getBounds()};
    }

    keepOnScreen();
    resized(); // places the notice when the window's size stayed the same
}

void ZefStandaloneWindow::childBoundsChanged(juce::Component* child)
{
    juce::StandaloneFilterWindow::childBoundsChanged(child);
    // The window has followed its content's new size (a layout switch, say),
    // growing from its top left corner: it may now run past the screen.
    if (child != nullptr && child == getContentComponent() && isOnDesktop())
        keepOnScreen();
}

void ZefStandaloneWindow::keepOnScreen()
{
    const auto screen = availableScreenArea();
    if (!screen.isEmpty())
        setTopLeftPosition(
            juce::jlimit(screen.getX(), juce::jmax(screen.getX(), screen.getRight() - getWidth()), getX()),
            juce::jlimit(screen.getY(), juce::jmax(screen.getY(), screen.getBottom() - getHeight()), getY()));
}
