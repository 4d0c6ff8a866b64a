#include "processor/app/ZefStandaloneWindow.h"

#include "processor/app/WindowManagerRequests.h"
#include "ui/settings/ZefAudioDeviceNotice.h"

namespace
{
/** The framework's keys of the window's place in the holder's settings. */
constexpr const char* placeKeyX = "windowX";
constexpr const char* placeKeyY = "windowY";
} // namespace

ZefStandaloneWindow::~ZefStandaloneWindow()
{
    if (notice != nullptr)
        notice->removeComponentListener(this);
    recordPlaceWithFrame();
}

void ZefStandaloneWindow::showAtStart()
{
    // Each size and place the window took while it was built went to the
    // display as a request of its own. A window manager answers them one by
    // one while it takes the new window in, and an answer can come after the
    // window has moved on to a later size: the window took that older size
    // for the player's resize, its view followed and kept it as its size, and
    // the next start opened smaller. Put on the screen anew, the window asks
    // for its final size and place only.
    removeFromDesktop();

    // Where the frame was left, or centred at the first start. Before a
    // window manager has taken the window in, no frame is known and the
    // frame's top left goes where the window asks to be.
    if (const auto place = recordedPlace())
        setTopLeftPosition(*place);
    else
        centreWithSize(getWidth(), getHeight());
    keepOnScreen();
    const auto place = getPosition();

    addToDesktop();
    // A frame known already (the window manager may still hold one for a
    // window of the same identifier, just closed): the framework then asks
    // for the place of the window's own area, inside the frame.
    if (auto* peer = getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            setTopLeftPosition(place + juce::Point<int>(frame->getLeft(), frame->getTop()));
    setVisible(true);

    // A window manager may place a new window by a policy of its own all the
    // same, as openbox now and then does: asked once it has taken the window
    // in, it puts the frame where the window asked for it.
    if (auto* peer = getPeer(); peer != nullptr && vlm::askWindowManagerToPlaceFrame(*peer, place))
        framePlaceAskedFor = place;
}

std::optional<juce::Point<int>> ZefStandaloneWindow::recordedPlace() const
{
    auto* settings = pluginHolder != nullptr ? pluginHolder->settings.get() : nullptr;
    if (settings == nullptr || !settings->containsKey(placeKeyX) || !settings->containsKey(placeKeyY))
        return std::nullopt;
    return juce::Point<int>(settings->getIntValue(placeKeyX), settings->getIntValue(placeKeyY));
}

void ZefStandaloneWindow::recordPlaceWithFrame()
{
    // The framework's window records getX() and getY() as it goes: the top
    // left of its own area. At the next start it asks for that place before
    // any frame is known, and a window manager puts the frame's top left
    // there: the window would come back lower and further right by its title
    // bar and border at every start. Taken off the screen first, the window
    // moves nowhere when its position becomes the frame's.
    auto* peer = isOnDesktop() ? getPeer() : nullptr;
    if (peer == nullptr || pluginHolder == nullptr || pluginHolder->settings == nullptr)
        return;
    auto place = getPosition();
    if (const auto frame = peer->getFrameSizeIfPresent())
        place -= juce::Point<int>(frame->getLeft(), frame->getTop());
    removeFromDesktop();
    setTopLeftPosition(place);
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
    settleOnceTheFrameIsKnown();
}

void ZefStandaloneWindow::moved()
{
    juce::StandaloneFilterWindow::moved();
    settleOnceTheFrameIsKnown();
}

void ZefStandaloneWindow::componentVisibilityChanged(juce::Component& component)
{
    if (&component == notice.get())
        fitAroundNotice();
}

juce::AudioProcessorEditor* ZefStandaloneWindow::getEditor() const
{
    auto* processor = getAudioProcessor();
    auto* editor = processor != nullptr ? processor->getActiveEditor() : nullptr;
    return editor != nullptr && !editor->getBounds().isEmpty() ? editor : nullptr;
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

juce::Rectangle<int> ZefStandaloneWindow::fittingEditorBounds(juce::Rectangle<int> wanted)
{
    auto* editor = getEditor();
    const auto screen = availableScreenArea();
    if (editor == nullptr || screen.isEmpty() || wanted.isEmpty())
        return wanted;
    // Around the editor: the window's border with the notice's strip, and
    // above the editor the framework's own notification when it shows.
    const auto border = getContentComponentBorder();
    const int roomWidth = juce::jmax(1, screen.getWidth() - border.getLeftAndRight());
    const int roomHeight = juce::jmax(1, screen.getHeight() - border.getTopAndBottom() - editor->getY());
    if (wanted.getWidth() <= roomWidth && wanted.getHeight() <= roomHeight)
        return wanted;

    // The view's own proportions where the editor keeps them, else the
    // wanted size's. The shorter side is chosen and the longer one rounded
    // from it: the editor's own constrainer then rounds it back to the same
    // size, and a size the window comes back with stays as it is.
    auto* constrainer = editor->getConstrainer();
    const double ratio = constrainer != nullptr && constrainer->getFixedAspectRatio() > 0.0
                             ? constrainer->getFixedAspectRatio()
                             : static_cast<double>(wanted.getWidth()) / wanted.getHeight();
    const int widthLimit = juce::jmin(roomWidth, wanted.getWidth()),
              heightLimit = juce::jmin(roomHeight, wanted.getHeight());
    if (ratio >= 1.0)
    {
        const int height = juce::jmax(1, juce::jmin(heightLimit, static_cast<int>(widthLimit / ratio)));
        return wanted.withSize(juce::jmax(1, juce::roundToInt(height * ratio)), height);
    }
    const int width = juce::jmax(1, juce::jmin(widthLimit, static_cast<int>(heightLimit * ratio)));
    return wanted.withSize(width, juce::jmax(1, juce::roundToInt(width / ratio)));
}

void ZefStandaloneWindow::fitAroundNotice()
{
    auto* content = getContentComponent();
    if (content == nullptr)
        return;

    // The view is as large as it was before a notice made it smaller (unless
    // the player has resized the window since), as far as the screen allows.
    // It keeps its proportions; the content and the window follow the editor.
    // Sized first, so that the window asks for its new size once, and never
    // for one larger than the screen.
    if (auto* editor = getEditor())
    {
        if (shrunkForNotice && editor->getBounds() != shrunkForNotice->shrunk)
            shrunkForNotice.reset();
        const auto wanted = shrunkForNotice ? shrunkForNotice->before : editor->getBounds();
        const auto fitting = fittingEditorBounds(wanted);
        shrunkForNotice.reset();
        if (editor->getBounds() != fitting)
            editor->setBounds(fitting);
        if (fitting != wanted)
            shrunkForNotice = ShrunkView{wanted, fitting};
    }

    // The window takes its content's size and the border, with the strip or
    // without it.
    const auto border = getContentComponentBorder();
    setSize(content->getWidth() + border.getLeftAndRight(), content->getHeight() + border.getTopAndBottom());
    keepOnScreen();
    resized(); // places the notice when the window's size stayed the same
}

void ZefStandaloneWindow::childBoundsChanged(juce::Component* child)
{
    const bool contentChanged = child != nullptr && child == getContentComponent() && isOnDesktop();
    // The content has followed the editor, which may have grown past what
    // the screen holds: by the framework's proportions kept from a wider
    // window, or after an old size that a window manager still reported.
    // The view is made smaller before the window asks for a size: a window
    // manager would cut a window larger than the screen down, and the
    // answers going back and forth would leave it at either size. The editor
    // brings the content back here at its new size.
    if (contentChanged && fitEditorToScreen())
        return;
    juce::StandaloneFilterWindow::childBoundsChanged(child);
    // The window has followed its content's new size (a layout switch, say),
    // growing from its top left corner: it may now run past the screen.
    if (contentChanged)
        keepOnScreen();
}

void ZefStandaloneWindow::settleOnceTheFrameIsKnown()
{
    // Until a window manager has taken the window in, the window knows
    // nothing of its frame: it was placed and sized as if it had none.
    auto* peer = isOnDesktop() && isVisible() ? getPeer() : nullptr;
    const auto frame =
        peer != nullptr ? peer->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize();
    if (settledWithFrame || !frame)
        return;
    // The window asks for its place with every size it asks for: until it
    // knows it stands where the window manager was asked to put it, a new
    // size would take it back to where it stood before.
    if (framePlaceAskedFor &&
        getPosition() != *framePlaceAskedFor + juce::Point<int>(frame->getLeft(), frame->getTop()))
        return;
    settledWithFrame = true;
    framePlaceAskedFor.reset();

    fitEditorToScreen();
    keepOnScreen();
}

bool ZefStandaloneWindow::fitEditorToScreen()
{
    auto* editor = getEditor();
    if (editor == nullptr)
        return false;
    const auto fitting = fittingEditorBounds(editor->getBounds());
    if (fitting == editor->getBounds())
        return false;
    editor->setBounds(fitting);
    return true;
}

void ZefStandaloneWindow::keepOnScreen()
{
    const auto screen = availableScreenArea();
    if (!screen.isEmpty())
        setTopLeftPosition(
            juce::jlimit(screen.getX(), juce::jmax(screen.getX(), screen.getRight() - getWidth()), getX()),
            juce::jlimit(screen.getY(), juce::jmax(screen.getY(), screen.getBottom() - getHeight()), getY()));
}
