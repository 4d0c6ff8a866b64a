#include "processor/editor/ZEFAudioProcessorEditor.h"

#include "processor/ZEFAudioProcessor.h"
#include "ui/desktop/ZefMainLargeComponent.h"
#include "ui/mobile/ZefMainMobileLSComponent.h"
#include "ui/mobile/ZefMainMobilePTComponent.h"
#include "ui/panel/view/PlayComponent.h"
#include "ui/toolkit/Q7UiScale.h"

namespace
{
constexpr int defaultWidth = 1024, defaultHeight = 768;
/** The small-screen views are shown larger on a desktop display. */
constexpr double smallScreenScale = 1.5;
constexpr juce::uint32 backgroundColour = 0xff404040;
} // namespace

ZEFAudioProcessorEditor::ZEFAudioProcessorEditor(ZEFAudioProcessor& owner)
    : juce::AudioProcessorEditor(owner), processor(owner)
{
}

ZEFAudioProcessorEditor::~ZEFAudioProcessorEditor()
{
    // Whoever made it active (a host, or an instance hosting the instrument
    // that only hears of its own editor's end), the instrument forgets it.
    processor.editorBeingDeleted(this);
    portraitView.reset();
    landscapeView.reset();
    fullEditor.reset();
    playView.reset();
}

//==============================================================================
void ZEFAudioProcessorEditor::setUIType(int type, bool resize)
{
    q7juce::uiScale = type == desktop ? 1.5f : 1.0f;

    if (type == landscape || type == portrait)
    {
        dropView(playView);
        dropView(fullEditor);
        if (type == landscape)
            dropView(portraitView);
        else
            dropView(landscapeView);

        juce::Component* created = nullptr;
        if (type == landscape && landscapeView == nullptr)
            created = (landscapeView = std::make_unique<ZefMainMobileLSComponent>(processor)).get();
        if (type == portrait && portraitView == nullptr)
            created = (portraitView = std::make_unique<ZefMainMobilePTComponent>(processor)).get();
        if (created != nullptr)
        {
            addAndMakeVisible(*created);
            fitToView(*created, resize);
            // A new view is scaled even when the editor's size stays the same.
            resized();
        }
    }
    else if (type == desktop)
    {
        dropView(landscapeView);
        dropView(portraitView);
        showDesktopView();
        fitToView(*getCurrentView(), resize);
        resized();
    }

    processor.savedUiType.store(getLayout());
}

void ZEFAudioProcessorEditor::showDesktopView()
{
    juce::Component::SafePointer<ZEFAudioProcessorEditor> self(this);
    // The hooks only post the switch: the view that calls one is deleted by
    // it, and must not be while its click is being handled.
    const auto postSwitch = [self](std::uint8_t uiMode)
    {
        return [self, uiMode]
        {
            juce::MessageManager::callAsync(
                [self, uiMode]
                {
                    if (auto* editor = self.getComponent())
                        editor->switchDesktopView(uiMode);
                });
        };
    };

    if (processor.uiModeFlag.load() != 0)
    {
        dropView(playView);
        if (fullEditor == nullptr)
        {
            fullEditor = std::make_unique<ZefMainLargeComponent>(processor);
            fullEditor->onViewSwitch = postSwitch(0);
            addAndMakeVisible(*fullEditor);
        }
    }
    else
    {
        dropView(fullEditor);
        if (playView == nullptr)
        {
            playView = std::make_unique<PlayComponent>();
            playView->bindProcessor(processor);
            playView->getPanel().onViewSwitchClicked = postSwitch(1);
            addAndMakeVisible(*playView);
        }
    }
}

void ZEFAudioProcessorEditor::switchDesktopView(std::uint8_t uiMode)
{
    processor.uiModeFlag.store(uiMode);
    setUIType(desktop, false);
}

template <typename View> void ZEFAudioProcessorEditor::dropView(std::unique_ptr<View>& view)
{
    if (view == nullptr)
        return;
    // The keyboard focus of a view that goes goes with it. Left to the
    // framework, it would move on to the first control it finds around the
    // editor (the window's notice button, which Space would then press), and
    // keep the view shown next from taking it.
    if (view->hasKeyboardFocus(true))
        view->giveAwayKeyboardFocus();
    removeChildComponent(view.get());
    view.reset();
}

void ZEFAudioProcessorEditor::fitToView(juce::Component& view, bool resize)
{
    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio(static_cast<double>(view.getWidth()) / view.getHeight());
    if (resize)
    {
        int width = 0, height = 0;
        getPreferredSize(width, height);
        setBounds(getX(), getY(), width, height);

        // The window grows after its content asked to be repainted, and on
        // X that request was clipped to the old window size: what the larger
        // window adds stayed unpainted until the next mouse move. Once the
        // window has its new size, everything is painted again.
        juce::Component::SafePointer<juce::Component> window(getTopLevelComponent());
        juce::MessageManager::callAsync(
            [window]
            {
                if (auto* component = window.getComponent())
                    component->repaint();
            });
    }
}

//==============================================================================
ZEFAudioProcessorEditor::Layout ZEFAudioProcessorEditor::getLayout() const noexcept
{
    if (landscapeView != nullptr)
        return landscape;
    if (portraitView != nullptr)
        return portrait;
    return desktop;
}

juce::Component* ZEFAudioProcessorEditor::getCurrentView() const noexcept
{
    if (playView != nullptr)
        return playView.get();
    if (fullEditor != nullptr)
        return fullEditor.get();
    if (landscapeView != nullptr)
        return landscapeView.get();
    return portraitView.get();
}

juce::Rectangle<int> ZEFAudioProcessorEditor::displayArea()
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;
    return {defaultWidth, defaultHeight};
}

void ZEFAudioProcessorEditor::getPreferredSize(int& width, int& height)
{
    auto* view = getCurrentView();
    const int viewWidth = view != nullptr ? view->getWidth() : getWidth();
    const int viewHeight = view != nullptr ? view->getHeight() : getHeight();
    const double ratio = viewWidth > 0 && viewHeight > 0 ? static_cast<double>(viewWidth) / viewHeight
                                                         : static_cast<double>(defaultWidth) / defaultHeight;

    juce::Point<int> preferred(defaultWidth, defaultHeight);
    if (view != nullptr)
    {
        const bool smallScreenView = view == landscapeView.get() || view == portraitView.get();
        const double scale = smallScreenView ? smallScreenScale : 1.0;
        preferred = {static_cast<int>(view->getWidth() * scale), static_cast<int>(view->getHeight() * scale)};
    }

    auto available = displayArea();
    if (auto* window = getTopLevelComponent(); window != nullptr && window->isOnDesktop())
    {
        if (auto* peer = window->getPeer())
            if (const auto frame = peer->getFrameSizeIfPresent()) // a missing frame counts as none
                available = frame->subtractedFrom(available);
        // The window around the editor keeps what it adds (title bar, the
        // framework's and the application's notice bars) at the new size too.
        const auto shown = window->getLocalArea(this, getLocalBounds());
        available = juce::BorderSize<int>(shown.getY(), shown.getX(), window->getHeight() - shown.getBottom(),
                                          window->getWidth() - shown.getRight())
                        .subtractedFrom(available);
    }

    juce::Point<int> fit;
    if (available.getHeight() <= 0 ||
        ratio > static_cast<double>(available.getWidth()) / available.getHeight())
        fit = {available.getWidth(), static_cast<int>(available.getWidth() / ratio)};
    else
        fit = {static_cast<int>(ratio * available.getHeight()), available.getHeight()};

    const bool preferredFits = preferred.x < fit.x || preferred.y < fit.y;
    width = preferredFits ? preferred.x : fit.x;
    height = preferredFits ? preferred.y : fit.y;
}

juce::Point<int> ZEFAudioProcessorEditor::sizeForSaved(int savedWidth, int savedHeight, int savedLayout)
{
    const auto area = displayArea();
    if (savedLayout <= desktop && savedWidth > 0 && savedHeight > 0 && savedWidth <= area.getWidth() &&
        savedHeight <= area.getHeight())
        return {savedWidth, savedHeight};
    int width = 0, height = 0;
    getPreferredSize(width, height);
    return {width, height};
}

void ZEFAudioProcessorEditor::refreshAfterStateLoad()
{
    if (getLayout() != desktop)
        return;
    // Read before the switch: resizing the editor records its own size.
    const int savedWidth = processor.savedEditorWidth.load(),
              savedHeight = processor.savedEditorHeight.load(), savedLayout = processor.savedUiType.load();
    setUIType(desktop, false);
    const auto size = sizeForSaved(savedWidth, savedHeight, savedLayout);
    setBounds(getX(), getY(), size.x, size.y);
}

//==============================================================================
void ZEFAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));
}

void ZEFAudioProcessorEditor::resized()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return; // not sized yet: nothing to scale, and no size worth keeping
    if (auto* view = getCurrentView(); view != nullptr && view->getWidth() > 0)
        view->setTransform(juce::AffineTransform::scale(static_cast<float>(getWidth()) / view->getWidth()));
    processor.savedEditorWidth.store(getWidth());
    processor.savedEditorHeight.store(getHeight());
    processor.savedUiType.store(getLayout());
}
