/*
 * Shows the hosted instrument's editor inside the wrapper window, or a loading view or failure
 * text in its place. One timer does two jobs: while the loading view exists it polls the
 * processor's load state, and afterwards it waits for resizing to settle. Each resize lays out the
 * children and restarts that wait. Once it ends, the window shrinks to 4:3 and its size is stored
 * in the processor, where the next editor's constructor reads the width.
 */
#include "wrapper/YSK3_WrapperAudioProcessorEditor.h"

#include "wrapper/YSK3_WrapperAudioProcessor.h"

#include <cmath>

namespace
{
constexpr int defaultWidth = 1024;

/** To the nearest integer, halves to even (the default rounding mode). */
int roundHalfEven(float value) { return static_cast<int>(std::nearbyint(value)); }
} // namespace

juce::Rectangle<int> YSK3_WrapperAudioProcessorEditor::clampedSavedSize(int width, int height)
{
    if (width < 1 || height < 1)
        return {};
    // Both sides are limited first, so 100 x 2000 becomes 512 x 1536; that shape is far from 4:3,
    // so the height is then taken from the width, giving 512 x 384.
    const int w = juce::jlimit(minimumWidth, maximumWidth, width);
    int h = juce::jlimit(minimumHeight, maximumHeight, height);
    if (std::abs(static_cast<float>(h) - static_cast<float>(w) / aspectRatio) > 1.0f)
        h = roundHalfEven(static_cast<float>(w) / aspectRatio);
    return {w, h};
}

YSK3_WrapperAudioProcessorEditor::YSK3_WrapperAudioProcessorEditor(YSK3_WrapperAudioProcessor& processor)
    : juce::AudioProcessorEditor(processor), wrapper(processor)
{
    constrainer.setSizeLimits(minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    constrainer.setFixedAspectRatio(static_cast<double>(aspectRatio));
    setConstrainer(&constrainer);
    // The false leaves out JUCE's own corner resizer.
    setResizable(true, false);

    // Only the saved width is used; the height follows from it, so the default 1024 opens at 768.
    const int saved = wrapper.savedWrapperEditorWidth.load();
    const int width = saved >= 1 ? juce::jlimit(minimumWidth, maximumWidth, saved) : defaultWidth;
    setSize(width, roundHalfEven(static_cast<float>(width) / aspectRatio));

    switch (wrapper.getLoadState())
    {
    case YSK3_WrapperAudioProcessor::ready:
        showHostedEditor();
        resized();
        markResizePending();
        break;
    case YSK3_WrapperAudioProcessor::loading:
        loadingComponent = std::make_unique<LoadingComponent>();
        loadingComponent->setSize(1024, 768);
        addAndMakeVisible(*loadingComponent);
        resized();
        // Must come after resized(), which starts the same timer at the shorter settling interval.
        startTimer(loadingPollMs);
        break;
    default:
        break;
    }
}

YSK3_WrapperAudioProcessorEditor::~YSK3_WrapperAudioProcessorEditor()
{
    stopTimer();
    if (hostedEditor != nullptr)
    {
        // The instance forgets it as its active editor before it goes.
        if (auto* instance = wrapper.getHostedInstance())
            instance->editorBeingDeleted(hostedEditor.get());
        // Detached and deleted here while the instance, which the processor owns, still exists.
        removeChildComponent(hostedEditor.get());
        hostedEditor.reset();
    }
    loadingComponent.reset();
}

void YSK3_WrapperAudioProcessorEditor::showHostedEditor()
{
    if (auto* instance = wrapper.getHostedInstance())
        hostedEditor.reset(instance->createEditorIfNeeded());
    if (hostedEditor != nullptr)
        addAndMakeVisible(*hostedEditor);
}

void YSK3_WrapperAudioProcessorEditor::markResizePending()
{
    resizePending = true;
    startTimer(resizeCheckMs);
}

void YSK3_WrapperAudioProcessorEditor::parentHierarchyChanged() { resizerOverlay.update(); }

void YSK3_WrapperAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
    // Also true when a ready instance gives no editor. During loading the loading view covers the
    // whole area above this text.
    if (hostedEditor == nullptr)
    {
        g.setColour(juce::Colours::white);
        g.setFont(15.0f);
        g.drawFittedText(YSK3_WrapperAudioProcessor::failureMessage, getLocalBounds(), juce::Justification::centred,
                         1);
    }
}

void YSK3_WrapperAudioProcessorEditor::resized()
{
    if (loadingComponent != nullptr)
        loadingComponent->setBounds(getLocalBounds());

    if (hostedEditor != nullptr)
    {
        const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
        float areaWidth = w, areaHeight = w / aspectRatio;
        // A window too wide is bounded by its height: 1200 x 768 gives a 1024 x 768 area at x =
        // 88. Otherwise the width decides and the spare height is split above and below.
        if (w / h > aspectRatio)
        {
            areaWidth = h * aspectRatio;
            areaHeight = h;
        }
        hostedEditor->setBounds(roundHalfEven((w - areaWidth) / 2.0f), roundHalfEven((h - areaHeight) / 2.0f),
                                roundHalfEven(areaWidth), roundHalfEven(areaHeight));
    }

    resizerOverlay.update();
    lastResizeTime = juce::Time::getMillisecondCounter();
    // The settling step's own setBounds lands here too and must not start another wait.
    if (!applyingSettledSize)
        markResizePending();
}

void YSK3_WrapperAudioProcessorEditor::timerCallback()
{
    if (loadingComponent != nullptr)
    {
        const int state = wrapper.getLoadState();
        if (state == YSK3_WrapperAudioProcessor::ready && hostedEditor == nullptr)
        {
            stopTimer();
            removeChildComponent(loadingComponent.get());
            // Once this is null, later ticks go on to the settling part below.
            loadingComponent.reset();
            showHostedEditor();
            resized();
            markResizePending();
        }
        else if (state == YSK3_WrapperAudioProcessor::failed)
        {
            stopTimer();
            removeChildComponent(loadingComponent.get());
            loadingComponent.reset();
            repaint();
        }
        return;
    }

    if (!resizePending)
        return;
    // Unsigned subtraction stays right when the millisecond counter wraps round.
    if (juce::Time::getMillisecondCounter() - lastResizeTime < settleDelayMs)
        return;
    resizePending = false;
    stopTimer();

    const int W = getWidth(), H = getHeight();
    // Rounding down and the limits to H and W let the snap only shrink the window: 1200 x 768
    // gives h = 768, then w = 1024.
    int h = static_cast<int>(std::floor(static_cast<float>(W) / aspectRatio));
    h = juce::jmax(1, juce::jmin(h, H));
    const int w = static_cast<int>(std::floor(static_cast<float>(h) * aspectRatio));
    if (w < W || h != H)
    {
        applyingSettledSize = true;
        setBounds(getX(), getY(), juce::jmin(w, W), h);
        applyingSettledSize = false;
    }
    resizerOverlay.update();
    wrapper.savedWrapperEditorWidth = getWidth();
    wrapper.savedWrapperEditorHeight = getHeight();
}
