/*
 * Draws the newest samples of a capture buffer as a steady waveform and shows their frequency. The
 * timer refreshes the readout and asks for a repaint when the trace may differ; paint() then
 * copies the samples, estimates the period, looks for a rising zero crossing to start at and hands
 * the window to drawTrace(). It leaves a record of what it drew for the timer to compare with, and
 * the frequency for the next readout. The timer and paint() both write into displayBuffer, so they
 * must share one thread.
 */
#include "ui/editors/ZefScopeComponent.h"

#include "engine/voice/ZefCaptureBuffer.h"
#include "ui/editors/ZefPitchDetection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
const juce::Colour readoutColour(0xff00d8d8);
constexpr float traceThickness = 3.0f;
} // namespace

ZefScopeComponent::ZefScopeComponent()
    : FrameTimer(static_cast<juce::Component&>(*this)), displayBuffer(new float[bufferCapacity]()), detectionBuffer(new float[bufferCapacity]())
{
    zoomSlider = std::make_unique<juce::Slider>(juce::String());
    addAndMakeVisible(*zoomSlider);
    zoomSlider->setRange(0.5, 4.0, 0.1);
    zoomSlider->setSliderStyle(juce::Slider::LinearVertical);
    zoomSlider->setTextBoxStyle(juce::Slider::TextBoxAbove, false, 80, 20);
    zoomSlider->setColour(juce::Slider::textBoxTextColourId, readoutColour);
    zoomSlider->setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    zoomSlider->addListener(this);

    enlargeButton = std::make_unique<juce::TextButton>("+");
    addAndMakeVisible(*enlargeButton);
    enlargeButton->addListener(this);
    enlargeButton->setBounds(0, 0, 24, 24);

    readoutLabel = std::make_unique<juce::Label>(juce::String(), "440 Hz");
    addAndMakeVisible(*readoutLabel);
    readoutLabel->setFont(juce::Font(juce::Font::getDefaultSansSerifFontName(), "Regular", 12.0f));
    readoutLabel->setJustificationType(juce::Justification::centred);
    readoutLabel->setEditable(false, false);
    readoutLabel->setColour(juce::Label::textColourId, readoutColour);
    readoutLabel->setColour(juce::TextEditor::textColourId, juce::Colours::black);
    readoutLabel->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);

    zoomSlider->setValue(gain);
    enlargeButton->setVisible(false);
    zoomSlider->setVisible(false);

    setOpaque(true);
    // Must follow the creation of the three controls: the size change calls resized(), which
    // dereferences them.
    setSize(600, 400);
    startTimer(refreshIntervalMs);
}

ZefScopeComponent::~ZefScopeComponent()
{
    // Stopped first, since a callback after the resets would use a label that is gone.
    stopTimer();
    zoomSlider.reset();
    enlargeButton.reset();
    readoutLabel.reset();
}

void ZefScopeComponent::setSource(const ZefCaptureBuffer* newSource)
{
    if (source == newSource)
        return;
    source = newSource;
    repaint();
}

//==============================================================================
int ZefScopeComponent::findTrigger(const float* x, int c, int lag, int periodCount) noexcept
{
    // A lag of 0, the detector's answer when it has no period, ends here. The product is formed in
    // 64 bits so that it cannot overflow before the comparison.
    if (x == nullptr || lag < 1 || periodCount < 1 || static_cast<std::int64_t>(periodCount) * lag > c)
        return -1;
    const int span = periodCount * lag;
    int s = c - span; // the window that ends with the newest sample
    // The search spans the one period before the latest possible start. With c = 1000, lag = 100
    // and two periods, s is 800 and j runs from 700 to 800. Without a crossing s stays at 800.
    const int lo = std::min(std::max(1, s - lag), c - 1);
    const int hi = std::max(std::min(s + 1, c), lo);
    for (int j = lo; j < hi; ++j)
        if (x[j - 1] <= 0.0f && x[j] > 0.0f)
        {
            s = j;
            break;
        }
    return s + span > c ? -1 : s;
}

bool ZefScopeComponent::isLevel(const float* x, int n) noexcept
{
    if (n < minimumSamples)
        return false;
    // The comparison is exact, so the smallest variation makes the stretch count as moving.
    return std::all_of(x + 1, x + n, [first = x[0]](float v) { return v == first; });
}

bool ZefScopeComponent::traceMayHaveChanged()
{
    // A record that is not valid, or that belongs to another source, offers nothing to compare
    // with.
    if (!painted.valid || painted.source != source)
        return true;
    if (source == nullptr)
        return false;
    std::uint64_t end = 0;
    const int n = source->copyNewest(displayBuffer.get(), std::min(bufferCapacity, maxSamples), end);
    if (end == painted.end)
        return false;
    // One level throughout, as drawn last time, draws the same straight line.
    return !(painted.level && isLevel(displayBuffer.get(), n) && displayBuffer[0] == painted.levelValue);
}

void ZefScopeComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
    // Cleared before the early returns, so that the record never describes an older drawing. In a
    // view under 2 pixels wide or high it is not marked valid, and the timer keeps asking.
    painted = {};
    painted.source = source;
    if (getWidth() < 2 || getHeight() < 2)
        return;
    painted.valid = true;
    if (source == nullptr)
        return;

    const int capacity = std::min(bufferCapacity, maxSamples);
    std::uint64_t end = 0;
    const int n = source->copyNewest(displayBuffer.get(), capacity, end);
    painted.end = end;
    painted.level = isLevel(displayBuffer.get(), n);
    painted.levelValue = n > 0 ? displayBuffer[0] : 0.0f;
    if (n < minimumSamples)
        return;

    // The linked tap, copied over the same stretch of time as the shown one
    // so that a crossing found in it lies at the same place in the trace.
    const float* detection = displayBuffer.get();
    int detectionCount = n;
    bool onLinked = false;
    const ZefCaptureBuffer* linked = source->triggerSource;
    if (linked != nullptr && linked != source)
    {
        const int m = linked->copyEndingAtCount(detectionBuffer.get(), capacity, end);
        if (m >= minimumSamples)
        {
            detection = detectionBuffer.get();
            detectionCount = m;
            onLinked = true;
        }
    }

    const float tapRate = source->sampleRate;
    const double sampleRate = tapRate > 0.0f ? static_cast<double>(tapRate) : fallbackSampleRate;
    const int periodCount = std::max(1, juce::roundToInt(periods));

    int lag = detectPitchAmdf(detection, detectionCount, lastLag, sampleRate);
    int start = findTrigger(detection, detectionCount, lag, periodCount);
    // The linked tap may give no window, for instance when its lag is 0; the search then runs once
    // more on the shown samples. lastLag is still untouched, so both attempts start from the same
    // previous period.
    if (start < 0 && onLinked)
    {
        onLinked = false;
        lag = detectPitchAmdf(displayBuffer.get(), n, lastLag, sampleRate);
        start = findTrigger(displayBuffer.get(), n, lag, periodCount);
    }

    int span = 0;
    if (start >= 0)
    {
        // Stored only on success, so a failed frame does not lose the last good period. At 48000
        // Hz a lag of 100 reads as 480 Hz.
        lastLag = lag;
        frequency = sampleRate > 0.0 ? static_cast<float>(sampleRate / lag) : 0.0f;
        span = periodCount * lag;
        // With n = 2000 and 1500 linked samples, a start of 300 moves to 800. A linked copy longer
        // than the shown one can push start below 0, which leads to the untriggered drawing below.
        if (onLinked)
            start += n - detectionCount; // both copies end with the same sample
        if (span < 2 || (onLinked && start + span > n))
            start = -1;
    }
    else
    {
        // Zero makes timerCallback() derive the readout from the source's note instead.
        frequency = 0.0f;
    }
    if (start < 0)
    {
        // Without a trigger the copy is drawn from its first sample, unaligned.
        span = std::min(n, bufferCapacity - 1);
        if (span < 2)
            return;
        start = 0;
    }
    drawTrace(g, start, span, n);
}

float ZefScopeComponent::displaySample(int j, int n) const noexcept
{
    // Needs n of at least 1; an index past the copy repeats its last sample.
    return displayBuffer[static_cast<size_t>(juce::jlimit(0, n - 1, j))];
}

void ZefScopeComponent::drawTrace(juce::Graphics& g, int s, int span, int n) const
{
    const int width = getWidth();
    const float height = static_cast<float>(getHeight());
    // Returns a share of the height, measured from the top: 1 gives 0, silence 0.5 and -1 gives 1.
    // Samples that exceed 1 after the gain flatten at the edge.
    const auto toY = [this](float value) { return 0.5f - 0.5f * juce::jlimit(-1.0f, 1.0f, value * gain); };

    const float step = static_cast<float>(span) / static_cast<float>(width);
    float y0 = toY(displaySample(s, n));
    float pos = 0.0f;
    for (int i = 0; i < width; ++i)
    {
        pos += step;
        const float p = juce::jlimit(0.0f, static_cast<float>(span - 1), pos);
        int k = static_cast<int>(p);
        // Keeps k + 1 inside the window. With a span of 200 the last position is 199, so k becomes
        // 198 and fraction 1, which lands on the last sample. The span must be at least 2, or k
        // would turn negative.
        if (k >= span - 1)
            k = span - 2;
        const int j = k + s;
        const float fraction = p - static_cast<float>(k);
        const float a = displaySample(j, n), b = displaySample(j + 1, n);
        const float y1 = toY(a + (b - a) * fraction);
        const juce::Line<float> line(static_cast<float>(i), y0 * height, static_cast<float>(i + 1),
                                     y1 * height);
        // The thick line goes first, or it would cover the thin one of the same segment.
        g.setColour(juce::Colour(traceShadowColour));
        g.drawLine(line, traceThickness);
        g.setColour(juce::Colour(traceColour));
        g.drawLine(line, 1.0f);
        y0 = y1;
    }
}

//==============================================================================
void ZefScopeComponent::timerCallback()
{
    float f = frequency;
    // Note 69 gives an exponent of 0 and thus 440 Hz; note 57 gives -1 and 220 Hz.
    if (!(f > 0.0f) && source != nullptr)
        f = 440.0f * std::pow(2.0f, source->note.load() / 12.0f - 5.75f);
    // With no frequency from either way, the label keeps its former text.
    if (f > 0.0f)
    {
        const auto text = f >= 1000.0f ? juce::String::formatted("%4.1fkHz", static_cast<double>(f) * 0.001)
                                       : juce::String::formatted("%4.1fHz", static_cast<double>(f));
        readoutLabel->setText(text, juce::dontSendNotification);
    }
    if (traceMayHaveChanged())
        repaint();
}

void ZefScopeComponent::sliderValueChanged(juce::Slider* slider)
{
    if (slider != zoomSlider.get())
        return;
    gain = static_cast<float>(slider->getValue());
    // traceMayHaveChanged() does not look at the gain, so a new one has to ask for its own
    // repaint.
    repaint();
}

void ZefScopeComponent::buttonClicked(juce::Button* button)
{
    if (button != enlargeButton.get())
        return;
    if (maximised)
    {
        setBounds(savedBounds);
        maximised = false;
        return;
    }
    // Saved before the bounds change, since the next press restores them.
    savedBounds = getBounds();
    if (auto* parent = getParentComponent())
        setBounds(0, 0, parent->getWidth(), parent->getHeight());
    else if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        setBounds(0, 0, display->userArea.getWidth(), display->userArea.getHeight());
    maximised = true;
}

void ZefScopeComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    // Far outside for every size the views use: only the trace is seen.
    const int sliderHeight = juce::roundToInt(h * 0.3472);
    // At 600 x 400 the slider is 139 high and lies at x -432, y -397; the label lies at x -826, y
    // -680.
    zoomSlider->setBounds(w - 1032, h / 2 - sliderHeight / 2 - 528, 24, sliderHeight);
    const int labelWidth = juce::roundToInt(w * 0.3167);
    readoutLabel->setBounds(w / 2 - labelWidth / 2 - 1031, h - 1080, labelWidth, 14);
    enlargeButton->setBounds(0, 0, 24, 24);
}
