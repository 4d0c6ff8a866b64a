#include "ui/editors/ZefScopeComponent.h"

#include "engine/voice/ZefCaptureBuffer.h"

#include <cmath>

namespace
{
const juce::Colour screenColour(0xff0b1410);
const juce::Colour gridColour(0x3038ff9c);
const juce::Colour traceColour(0xff5dff9c);
} // namespace

ZefScopeComponent::ZefScopeComponent() : work(static_cast<size_t>(workSize), 0.0f)
{
    setOpaque(true);
    startTimer(refreshIntervalMs);
}

ZefScopeComponent::~ZefScopeComponent()
{
    stopTimer();
}

void ZefScopeComponent::setSource(const ZefCaptureBuffer* newSource)
{
    if (source == newSource)
        return;
    source = newSource;
    repaint();
}

void ZefScopeComponent::timerCallback()
{
    if (source != nullptr && isShowing())
        repaint();
}

int ZefScopeComponent::sweepLength() const
{
    const float rate = source->sampleRate.load();
    const float frequency = 440.0f * std::pow(2.0f, (source->note.load() - 69.0f) / 12.0f);
    if (!(rate > 0.0f) || !(frequency > 0.0f) || !std::isfinite(rate / frequency))
        return workSize;
    return juce::jlimit(16, workSize, static_cast<int>(periodsShown * rate / frequency));
}

void ZefScopeComponent::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.fillAll(screenColour);
    g.setColour(gridColour);
    for (int i = 1; i < 4; ++i)
        g.drawHorizontalLine(juce::roundToInt(bounds.getHeight() * (float)i / 4.0f), 0.0f, bounds.getWidth());
    for (int i = 1; i < 6; ++i)
        g.drawVerticalLine(juce::roundToInt(bounds.getWidth() * (float)i / 6.0f), 0.0f, bounds.getHeight());

    if (source == nullptr)
        return;
    const auto sweep = source->copySweep(work.data(), sweepLength());
    if (sweep.count < 2)
        return;
    const float middle = bounds.getCentreY(), halfHeight = bounds.getHeight() * 0.45f;
    juce::Path trace;
    for (int i = 0; i < sweep.count; ++i)
    {
        const float x = bounds.getWidth() * (float)i / (float)(sweep.count - 1);
        const float y = middle - juce::jlimit(-1.0f, 1.0f, work[static_cast<size_t>(i)]) * halfHeight;
        if (i == 0)
            trace.startNewSubPath(x, y);
        else
            trace.lineTo(x, y);
    }
    g.setColour(traceColour);
    g.strokePath(trace, juce::PathStrokeType(1.2f));
}
