#include "programfiles/tape/TapeFskScan.h"

namespace vlm::tape
{
namespace
{
constexpr std::size_t fewestCrossings = 100;
/** The start bit is looked for only after this many periods of leader. */
constexpr std::size_t earliestStart = 500;
constexpr std::size_t shortestLeader = 30;
} // namespace

TapeFskScan::TapeFskScan(int sampleRate, double threshold, int stopBits, bool inverted)
    : sampleRate(sampleRate), threshold(threshold), stopBits(stopBits), inverted(inverted),
      fromFirstPeriod(threshold, stopBits)
{
}

void TapeFskScan::addSamples(const std::int16_t* samples, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, ++nextIndex)
    {
        const int current = inverted ? -samples[i] : samples[i];
        if (nextIndex > 0 && previous < 0 && current >= 0)
        {
            // Placed between the two samples that straddle it. Double
            // precision matters: at a change of tone the 33-sample period
            // lies only 1.7 µs below the 750 µs threshold.
            const auto before = static_cast<double>(nextIndex - 1);
            addCrossing((before + -previous / (static_cast<double>(current - previous) + 1e-12)) /
                        sampleRate);
        }
        previous = current;
    }
}

void TapeFskScan::addCrossing(double time)
{
    if (crossings++ > 0)
        addPeriod(time - lastCrossing);
    lastCrossing = time;
}

void TapeFskScan::addPeriod(double period)
{
    const std::size_t index = periods++;
    fromFirstPeriod.addPeriod(period);
    if (fromStart)
    {
        fromStart->addPeriod(period);
        return;
    }

    // The start: the first long period after enough leader (periods strictly
    // between half the threshold and the threshold).
    if (index >= earliestStart && leaderRun >= shortestLeader && period > threshold)
    {
        fromStart.emplace(threshold, stopBits);
        fromStart->addPeriod(period);
        return;
    }
    const bool leaderLike = period > threshold / 2 && period < threshold;
    leaderRun = leaderLike ? leaderRun + 1 : 0;
}

TapeFramedImage TapeFskScan::result() const
{
    if (crossings < fewestCrossings)
        return {};
    if (!fromStart)
        return fromFirstPeriod.result();

    auto best = fromStart->result();
    auto first = fromFirstPeriod.result();
    if (first.found && first.score > best.score)
        return first;
    return best;
}
} // namespace vlm::tape
