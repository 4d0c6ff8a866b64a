/*
 * Tests the scope display from the bottom up: pitch detection on plain arrays, the trigger search,
 * a scope on a hand-filled tap, and the meter page on a rendering processor. A paint reads the
 * published samples, finds the lag and draws the trace; a timer tick then updates the readout or
 * asks for a repaint, so tests feed, paint and tick in that order. The waves have known periods,
 * which lets lags, columns and rows be worked out by hand.
 */
#include "ui/editors/ZefScopeComponent.h"
#include "engine/voice/ZefCaptureBuffer.h"
#include "tests/support/gui/UiTestHelpers.h"
#include "tests/ui/editors/EditorTestView.h"
#include "ui/editors/pages/ZefMobileMeterEditor.h"
#include "ui/editors/ZefPitchDetection.h"

#include <cmath>
#include <random>
#include <vector>

using namespace vlm::test;

namespace
{
constexpr double twoPi = 6.283185307179586;

// The phase starts at zero, so sample 0 is a zero that the wave rises from.
std::vector<float> sine(double frequency, double rate, int count, float amplitude = 0.8f)
{
    std::vector<float> x(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        x[static_cast<size_t>(i)] = amplitude * static_cast<float>(std::sin(twoPi * frequency * i / rate));
    return x;
}

// Ramps from -0.8 towards 0.8 and drops back once a period, so it crosses zero upwards in
// mid-ramp: at sample 50 for a period of 100.
std::vector<float> saw(double frequency, double rate, int count)
{
    std::vector<float> x(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const double phase = frequency * i / rate;
        x[static_cast<size_t>(i)] = static_cast<float>(0.8 * (2.0 * (phase - std::floor(phase)) - 1.0));
    }
    return x;
}

/** A tap whose DC blocker lets samples through unchanged, so a test names
    exactly what the scope sees. */
struct PlainTap : ZefCaptureBuffer
{
    PlainTap() { dcCoefficient = 1.0f; }
    void feed(const std::vector<float>& samples)
    {
        for (float x : samples)
            push(x);
        publish();
    }
};

/** The row of the bright trace in each column (where it is brightest
    over its dark edge), -1 where a column has none. */
std::vector<int> traceRows(const juce::Image& image)
{
    std::vector<int> rows(static_cast<size_t>(image.getWidth()), -1);
    for (int x = 0; x < image.getWidth(); ++x)
    {
        // Little red and a green above 150 mark the trace, which rules out white, grey and the dim
        // edge. The comparison is strict, so the topmost of equally bright rows wins.
        int brightest = 150;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto c = image.getPixelAt(x, y);
            if (c.getRed() < 80 && c.getGreen() > brightest)
            {
                brightest = c.getGreen();
                rows[static_cast<size_t>(x)] = y;
            }
        }
    }
    return rows;
}

juce::Image paintOf(ZefScopeComponent& scope)
{
    // Calling paint directly leaves out the child controls, so the pixels come from the scope
    // alone.
    juce::Image image(juce::Image::ARGB, scope.getWidth(), scope.getHeight(), true);
    juce::Graphics g(image);
    scope.paint(g);
    return image;
}
} // namespace

TEST(DetectPitchAmdf, FindsThePeriodOfSinesAndSawsAtEveryRate)
{
    struct Case
    {
        const char* wave;
        double frequency, rate;
    };
    const Case cases[] = {
        {"sine", 440.0, 44100.0},  {"sine", 441.0, 44100.0}, {"sine", 100.0, 48000.0},
        {"sine", 1500.0, 48000.0}, {"sine", 220.0, 96000.0}, {"sine", 3000.0, 96000.0},
        {"saw", 440.0, 44100.0},   {"saw", 110.0, 48000.0},  {"saw", 880.0, 96000.0},
        {"saw", 2000.0, 44100.0},  {"saw", 200.0, 96000.0},
    };
    for (const auto& c : cases)
    {
        const auto x =
            juce::String(c.wave) == "sine" ? sine(c.frequency, c.rate, 2048) : saw(c.frequency, c.rate, 2048);
        // The period need not be whole, but the detector returns an int: 44100 / 440 is 100.23,
        // and 100 passes. One sample of tolerance still rejects a lag of two periods.
        const double period = c.rate / c.frequency;
        const int lag = detectPitchAmdf(x.data(), 2048, 0, c.rate);
        EXPECT_LE(std::abs(lag - period), 1.0) << c.wave << " " << c.frequency << " Hz at " << c.rate;
    }
    const auto a440 = sine(440.0, 44100.0, 2048);
    EXPECT_EQ(detectPitchAmdf(a440.data(), 2048, 0, 44100.0), 100) << "whole samples";
}

TEST(DetectPitchAmdf, KeepsToItsLagLimitsAndFallsBackOnNothingToMeasure)
{
    // At 44.1 kHz and 2048 samples the lags run from 11 to 1024.
    const auto high = sine(8000.0, 44100.0, 2048); // a period of 5.5 samples
    // A period of 5.5 is below the shortest lag, so only a multiple can be found. The multiples
    // that are whole samples are 11, 22, 33 and so on, hence the modulo check.
    const int highLag = detectPitchAmdf(high.data(), 2048, 0, 44100.0);
    EXPECT_GE(highLag, 11);
    EXPECT_EQ(highLag % 11, 0) << "a multiple of the period within the limits";
    const auto low = sine(30.0, 44100.0, 2048); // 1470 samples
    // The true period lies beyond the longest lag, so only the range of the answer can be checked.
    const int lowLag = detectPitchAmdf(low.data(), 2048, 0, 44100.0);
    EXPECT_GE(lowLag, 11);
    EXPECT_LE(lowLag, 1024);

    const std::vector<float> silence(2048, 0.0f);
    EXPECT_EQ(detectPitchAmdf(silence.data(), 2048, 0, 44100.0), 0);
    EXPECT_EQ(detectPitchAmdf(silence.data(), 2048, 77, 44100.0), 77) << "the previous lag";
    const std::vector<float> whisper(2048, 1e-6f);
    EXPECT_EQ(detectPitchAmdf(whisper.data(), 2048, 50, 44100.0), 50) << "mean square below 1e-10";
    // Input that cannot be measured also gives back the previous lag: no data, or just 15 samples.
    // With a rate of zero, a negative previous lag comes back as 0.
    EXPECT_EQ(detectPitchAmdf(nullptr, 2048, 33, 44100.0), 33);
    EXPECT_EQ(detectPitchAmdf(high.data(), 15, 33, 44100.0), 33);
    EXPECT_EQ(detectPitchAmdf(high.data(), 2048, -4, 0.0), 0);
}

TEST(DetectPitchAmdf, HoldsThePreviousLagAgainstAJumpOfMoreThanFifteenPercentInNoise)
{
    // 294 Hz (a period of 150) with noise, so the chosen difference stays above 0.05.
    auto x = sine(294.0, 44100.0, 2048);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
    for (auto& v : x)
        v += noise(random);
    // A previous lag of 0 leaves nothing to hold on to, so this is the detector's free choice. The
    // calls below differ only in the previous lag.
    const int free = detectPitchAmdf(x.data(), 2048, 0, 44100.0);
    EXPECT_NEAR(free, 150, 1);
    EXPECT_EQ(detectPitchAmdf(x.data(), 2048, 100, 44100.0), 100) << "50 % away: held";
    EXPECT_EQ(detectPitchAmdf(x.data(), 2048, 140, 44100.0), free) << "7 % away: followed";

    // A clean signal's dip is deep: no hold.
    const auto clean = sine(294.0, 44100.0, 2048);
    EXPECT_NEAR(detectPitchAmdf(clean.data(), 2048, 100, 44100.0), 150, 1);
}

TEST(ZefScopeTrigger, StartsAtTheEarliestRisingCrossingWithinAPeriodOfTheNewestWindow)
{
    // 40 samples of period 10 that rise between 2 and 3 (and every 10 after).
    std::vector<float> x(40);
    // Samples 3 to 7 are high and 8 to 12 low, so the rises come at 3, 13, 23 and 33.
    for (int i = 0; i < 40; ++i)
        x[static_cast<size_t>(i)] = (i + 7) % 10 < 5 ? 1.0f : -1.0f;
    ASSERT_LE(x[2], 0.0f);
    ASSERT_GT(x[3], 0.0f);

    struct Case
    {
        int count, lag, periods, start;
    };
    // The newest window starts at count - lag * periods, and the search reaches back one lag from
    // there. In the last row it begins at 3, which counts as a crossing because sample 2 is not
    // above zero.
    const Case cases[] = {
        {40, 10, 2, 13}, // newest window starts at 20; earliest crossing from 10 on
        {40, 10, 1, 23}, // window at 30, search from 20
        {40, 10, 4, 0},  // the whole array: no room to search, the window stays
        {40, 20, 2, 0},  // exactly fits
        {40, 10, 5, -1}, // does not fit
        {40, 0, 2, -1},  // no period
        {33, 10, 2, 3},  // window at 13, search 3 to 13
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZefScopeComponent::findTrigger(x.data(), c.count, c.lag, c.periods), c.start)
            << c.count << " samples, lag " << c.lag << " x " << c.periods;

    // Without a crossing the newest window stays.
    const std::vector<float> rising(40, 1.0f);
    // The array stays at 1, so it never rises from zero or below. The result is 40 - 2 * 10 = 20
    // and not -1, which the table expects for a window that does not fit or a missing period.
    EXPECT_EQ(ZefScopeComponent::findTrigger(rising.data(), 40, 10, 2), 20);
}

TEST(ZefScopeComponent, WithoutATapPaintsBlackAndKeepsItsReadout)
{
    ZefScopeComponent scope;
    EXPECT_EQ(scope.getBounds(), juce::Rectangle<int>(0, 0, 600, 400));
    EXPECT_EQ(scope.getReadoutLabel().getText(), "440 Hz");
    EXPECT_FALSE(scope.getZoomSlider().isVisible());
    EXPECT_FALSE(scope.getEnlargeButton().isVisible());
    EXPECT_EQ(scope.getEnlargeButton().getButtonText(), "+");
    EXPECT_EQ(scope.getZoomSlider().getMinimum(), 0.5);
    EXPECT_EQ(scope.getZoomSlider().getMaximum(), 4.0);
    EXPECT_EQ(scope.getZoomSlider().getValue(), 1.0);
    EXPECT_TRUE(scope.isTimerRunning());
    EXPECT_EQ(scope.getTimerInterval(), 33);

    scope.setSize(272, 112);
    const auto image = paintOf(scope);
    EXPECT_EQ(toolkittest::countPixels(image, image.getBounds(), juce::Colours::black), 272 * 112);
    scope.timerCallback();
    EXPECT_EQ(scope.getReadoutLabel().getText(), "440 Hz");
}

TEST(ZefScopeComponent, ReadoutShowsTheDetectedFrequencyOrTheNotesWhenNoneIsFound)
{
    struct Case
    {
        double frequency;
        const char* readout;
    };
    // The readout follows the whole-sample lag, not the true frequency: 440 Hz gives a lag of 100,
    // and 44100 / 100 is 441.0. For 1500 Hz the period is 29.4, and a lag of 29 gives 1520.7,
    // shown as 1.5 kHz. The leading space keeps both texts seven characters long.
    for (const auto& c : {Case{440.0, "441.0Hz"}, Case{1500.0, " 1.5kHz"}})
    {
        PlainTap tap;
        tap.sampleRate = 44100.0f;
        tap.feed(sine(c.frequency, 44100.0, 4096));
        ZefScopeComponent scope;
        scope.setSize(272, 112);
        scope.setSource(&tap);
        // The paint measures the lag that the tick turns into text, so it has to come first.
        paintOf(scope);
        scope.timerCallback();
        EXPECT_EQ(scope.getReadoutLabel().getText(), c.readout);
    }

    // Silence from the start: no period, so the note's frequency.
    PlainTap quiet;
    quiet.feed(std::vector<float>(4096, 0.0f));
    // Note 81 is an octave above note 69, which is 440 Hz, so the fallback reads 880.0.
    quiet.note = 81.0f;
    ZefScopeComponent scope;
    scope.setSize(272, 112);
    scope.setSource(&quiet);
    paintOf(scope);
    EXPECT_EQ(scope.getFrequency(), 0.0f);
    scope.timerCallback();
    EXPECT_EQ(scope.getReadoutLabel().getText(), "880.0Hz");
}

TEST(ZefScopeComponent, TracesTwoPeriodsFromARisingCrossingAndHoldsThePeriodThroughSilence)
{
    PlainTap tap;
    tap.sampleRate = 44100.0f;
    tap.feed(sine(440.0, 44100.0, 1000));
    ZefScopeComponent scope;
    // Two periods of 100 samples fill the 200 columns one to one, so column numbers double as
    // sample offsets. Zero lies at row 50, and 0.8 of the half height puts the peak at row 10.
    scope.setSize(200, 100);
    scope.setSource(&tap);
    const auto image = paintOf(scope);
    EXPECT_EQ(scope.getLastLag(), 100);
    EXPECT_FLOAT_EQ(scope.getFrequency(), 441.0f);

    // 200 samples over 200 columns: one sample a column, starting at the crossing.
    const auto rows = traceRows(image);
    EXPECT_NEAR(rows[0], 50, 3) << "starts at zero";
    EXPECT_LT(rows[10], rows[0]) << "rising";
    EXPECT_NEAR(rows[100], 50, 4) << "one period on: zero again";
    EXPECT_LT(rows[110], rows[100]);
    EXPECT_NEAR(*std::min_element(rows.begin(), rows.end()), 10, 3) << "0.8 reaches 10 % from the top";

    // The zoom slider is the gain: 2 clips the peaks to the edges.
    scope.getZoomSlider().setValue(2.0, juce::sendNotificationSync);
    // The synchronous notification has already reached the scope here. A peak of 0.8 * 2 = 1.6 is
    // past full scale, so it is cut at the top edge.
    EXPECT_EQ(scope.getGain(), 2.0f);
    const auto zoomed = traceRows(paintOf(scope));
    EXPECT_LE(*std::min_element(zoomed.begin(), zoomed.end()), 2);
    scope.getZoomSlider().setValue(1.0, juce::sendNotificationSync);

    // Silence after: the last lag is kept and still fits, so the newest
    // two periods of it are drawn: flat.
    tap.feed(std::vector<float>(4096, 0.0f));
    const auto flat = traceRows(paintOf(scope));
    EXPECT_EQ(scope.getLastLag(), 100);
    for (int x = 0; x < 200; x += 20)
        EXPECT_NEAR(flat[static_cast<size_t>(x)], 50, 2);
}

TEST(ZefScopeComponent, DetectsOnTheLinkedTapOverTheSameStretchOfTime)
{
    // The shown tap is a square that lags the linked sine by a quarter
    // period: the trace starts where the linked signal rises, not where
    // the shown one does.
    PlainTap shown, linked;
    shown.sampleRate = 48000.0f;
    linked.sampleRate = 48000.0f;
    shown.triggerSource = &linked;
    const auto reference = sine(480.0, 48000.0, 3000); // period 100
    // After its first 25 samples the square is high where the sine was positive 25 samples before.
    // Levels of 0.5 and -0.5 land near rows 25 and 75.
    std::vector<float> delayed(reference.size());
    for (size_t i = 0; i < reference.size(); ++i)
        delayed[i] = i < 25 ? 0.0f : (reference[i - 25] > 0.0f ? 0.5f : -0.5f);
    // Pushing to both taps in step makes equal sample counts mean equal time.
    for (size_t i = 0; i < reference.size(); ++i)
    {
        shown.push(delayed[i]);
        linked.push(reference[i]);
    }
    linked.publish();
    shown.publish();
    // The linked tap runs ahead (published later than the scope's copy).
    for (int i = 0; i < 37; ++i)
        linked.push(0.3f);
    // Now the linked tap is 37 samples ahead. Lining up the newest samples of both would start the
    // trace 37 columns off, so the scope has to match them by time.
    linked.publish();

    ZefScopeComponent scope;
    scope.setSize(200, 100);
    scope.setSource(&shown);
    const auto rows = traceRows(paintOf(scope));
    EXPECT_EQ(scope.getLastLag(), 100);
    // One sample a column: the square rises 25 columns in and falls at 75.
    EXPECT_GT(rows[5], 60) << "low before the square rises";
    EXPECT_LT(rows[40], 40) << "high after it rose 25 samples in";
    EXPECT_GT(rows[80], 60);

    // A linked tap with too few samples: detection on the shown signal.
    PlainTap young;
    shown.triggerSource = &young;
    young.feed(std::vector<float>(10, 0.5f));
    // The changed link takes effect at this paint without another setSource. The square now
    // triggers itself, so its high half fills the first 50 columns.
    const auto own = traceRows(paintOf(scope));
    EXPECT_EQ(scope.getLastLag(), 100);
    EXPECT_LT(own[3], 40) << "starts where the square itself rises";
}

TEST(ZefScopeComponent, KeepsItsSliderAndReadoutOutsideAndEnlargesToItsParent)
{
    ZefScopeComponent scope;
    for (const auto& size : {juce::Point<int>(272, 112), {120, 72}, {1024, 768}})
    {
        scope.setSize(size.x, size.y);
        const auto local = scope.getLocalBounds();
        EXPECT_FALSE(scope.getZoomSlider().getBounds().intersects(local)) << size.toString();
        EXPECT_FALSE(scope.getReadoutLabel().getBounds().intersects(local)) << size.toString();
        EXPECT_EQ(scope.getEnlargeButton().getBounds(), juce::Rectangle<int>(0, 0, 24, 24));
    }
    scope.setSize(272, 112);
    // The offsets from the right edge, the middle and the bottom carry both controls to negative
    // coordinates: the slider to (-760, -491) and the readout to (-938, -968), where the scope
    // clips them.
    EXPECT_EQ(scope.getZoomSlider().getBounds(), juce::Rectangle<int>(272 - 1032, 56 - 19 - 528, 24, 39));
    EXPECT_EQ(scope.getReadoutLabel().getBounds(), juce::Rectangle<int>(136 - 43 - 1031, 112 - 1080, 86, 14));

    juce::Component parent;
    parent.setSize(500, 400);
    parent.addChildComponent(scope);
    scope.setBounds(10, 20, 272, 112);
    // The first call must keep the old bounds before it fills the parent, since the second call
    // has to restore them exactly.
    scope.buttonClicked(&scope.getEnlargeButton());
    EXPECT_TRUE(scope.isMaximised());
    EXPECT_EQ(scope.getBounds(), juce::Rectangle<int>(0, 0, 500, 400));
    scope.buttonClicked(&scope.getEnlargeButton());
    EXPECT_FALSE(scope.isMaximised());
    EXPECT_EQ(scope.getBounds(), juce::Rectangle<int>(10, 20, 272, 112));
    // The parent is declared after the scope and is destroyed first, so the two are separated
    // while both exist.
    parent.removeChildComponent(&scope);
}

TEST(ZefScopeComponent, RepaintsOnlyWhenNewSamplesChangeItsTrace)
{
    PlainTap tap;
    tap.sampleRate = 44100.0f;
    ZefScopeComponent scope;
    scope.setSize(272, 112);
    auto& repaints = toolkittest::RepaintCounter::attachTo(scope);
    // Clears the earlier count, then ticks five times; a repaint request from any of the ticks is
    // enough.
    const auto ticksRepaint = [&]
    {
        repaints.reset();
        for (int i = 0; i < 5; ++i)
            scope.timerCallback();
        return repaints.count > 0;
    };

    paintOf(scope);
    EXPECT_FALSE(ticksRepaint()) << "without a tap";
    scope.setSource(&tap);
    EXPECT_TRUE(ticksRepaint()) << "a new tap, not drawn yet";
    paintOf(scope);
    EXPECT_FALSE(ticksRepaint()) << "an empty tap";

    struct Step
    {
        const char* what;
        std::vector<float> samples;
        bool repaints;
    };
    // The steps build on each other, each starting from the trace the last one left painted. The
    // quiet note moves the trace by only 0.01 * 56, about half a row, and must still cause a
    // repaint.
    const Step steps[] = {
        {"a note starts", sine(440.0, 44100.0, 2048), true},
        {"nothing new", {}, false},
        {"the note goes on", sine(440.0, 44100.0, 64), true},
        {"silence after it", std::vector<float>(4096, 0.0f), true},
        {"more silence over the flat trace", std::vector<float>(512, 0.0f), false},
        {"a quiet note", sine(440.0, 44100.0, 64, 0.01f), true},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        if (!step.samples.empty())
            tap.feed(step.samples);
        EXPECT_EQ(ticksRepaint(), step.repaints);
        // Brings the drawn trace up to date, so the next step measures only its own change.
        paintOf(scope);
    }
}

namespace
{
/** Meter pages on a processor that renders real notes. */
class MeterPageTest : public EditorTest
{
protected:
    /** A held A4 at full breath, rendered in blocks of 256. */
    void holdNote(int blocks)
    {
        // Breath goes in ahead of the note at the same sample. Only the first block carries events
        // and no note-off follows, so the note sounds on through later renderBlocks calls. At
        // least one block is rendered, even if blocks is 0.
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 2, 127), 0);
        midi.addEvent(juce::MidiMessage::noteOn(1, 69, 0.8f), 0);
        render(*processor, 256, midi);
        renderBlocks(blocks - 1);
    }
    void renderBlocks(int blocks)
    {
        for (int k = 0; k < blocks; ++k)
            render(*processor, 256, {});
    }
};
} // namespace

TEST_F(MeterPageTest, TwoScopesShowTheSourcesAfterTheirAmplifiersWhateverTheSource)
{
    for (int source : {0, 1})
    {
        ZefMobileMeterEditor page(*processor, source);
        EXPECT_EQ(page.getBounds(), juce::Rectangle<int>(0, 0, 288, 288));
        EXPECT_EQ(page.getSource1Scope().getBounds(), juce::Rectangle<int>(8, 24, 272, 112));
        EXPECT_EQ(page.getSource2Scope().getBounds(), juce::Rectangle<int>(8, 168, 272, 112));
        // Both rounds expect buffers 4 and 5, whichever source number the page was given.
        EXPECT_EQ(page.getSource1Scope().getSource(), &engine().getScopeBuffer(4));
        EXPECT_EQ(page.getSource2Scope().getSource(), &engine().getScopeBuffer(5));
        // Scopes and captions alternate, which puts the captions at 1 and 3. The count is asserted
        // first because the indices below rely on it.
        const auto& children = page.getChildren();
        ASSERT_EQ(children.size(), 4);
        EXPECT_EQ(children[0], &page.getSource1Scope());
        EXPECT_EQ(children[2], &page.getSource2Scope());
        for (int k : {1, 3})
        {
            auto* caption = dynamic_cast<juce::Label*>(children[k]);
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->getText(), k == 1 ? "SOURCE 1" : "SOURCE 2");
            EXPECT_EQ(caption->getBounds(), juce::Rectangle<int>(8, k == 1 ? 8 : 152, 272, 16));
            EXPECT_EQ(caption->getFont().getHeight(), 15.0f);
        }
        EXPECT_FALSE(page.isTimerRunning()) << "no change pump of its own";
        EXPECT_EQ(listenerEntries(engine(), &page), 1) << "the base's entry only";
        EXPECT_EQ(page.getBackgroundImage(), nullptr);

        const auto image = toolkittest::snapshot(page);
        EXPECT_EQ(image.getPixelAt(2, 2), juce::Colour(0xff788795));
        EXPECT_EQ(image.getPixelAt(100, 30), juce::Colours::black) << "a quiet scope";
    }
}

TEST_F(MeterPageTest, AHeldNoteStandsStillOnTheScopeFromARisingCrossing)
{
    ZefMobileMeterEditor page(*processor, 0);
    auto& scope = page.getSource1Scope();
    holdNote(40);

    std::vector<std::vector<int>> frames;
    juce::Image first;
    // The signal moves on by about 7.04 periods between frames. Without a trigger the last frame
    // would be some 13 samples out of place, about 16 columns.
    for (int frame = 0; frame < 4; ++frame)
    {
        const auto image = toolkittest::snapshot(scope);
        if (frame == 0)
            first = toolkittest::snapshot(page);
        frames.push_back(traceRows(image));
        renderBlocks(3); // 768 samples: not a whole number of periods
    }
    // 48 kHz / 440 Hz: a period of 109 samples.
    EXPECT_NEAR(scope.getLastLag(), 109, 2);
    scope.timerCallback();
    EXPECT_TRUE(scope.getReadoutLabel().getText().endsWith("Hz"));
    // Lags of 107 to 111 give 448.6 to 432.4 Hz, so a tolerance of 9 Hz matches the two samples
    // allowed above.
    EXPECT_NEAR(scope.getReadoutLabel().getText().getFloatValue(), 440.0f, 9.0f);

    const auto& rows = frames[0];
    ASSERT_GE(rows[0], 0);
    EXPECT_NEAR(rows[0], 56, 8) << "starts near zero";
    EXPECT_LE(rows[6], rows[0]) << "rising";
    for (size_t f = 1; f < frames.size(); ++f)
    {
        // Averages over the columns where both frames have a trace. More than 200 of the 272 must
        // qualify, so nearly empty images cannot pass.
        double difference = 0.0;
        int columns = 0;
        for (size_t x = 0; x < rows.size(); ++x)
            if (rows[x] >= 0 && frames[f][x] >= 0)
            {
                difference += std::abs(rows[x] - frames[f][x]);
                ++columns;
            }
        ASSERT_GT(columns, 200);
        EXPECT_LT(difference / columns, 2.0) << "frame " << f << " stands where the first stood";
    }
    toolkittest::savePreview(first, "MeterPage.png");
}

// Means most under ThreadSanitizer (CI runs it there).
TEST_F(MeterPageTest, StressNotesRenderWhileScopesPaintAndTheMeterPageComesAndGoes)
{
    // The audio thread plays its 600 blocks and then goes on until the pages
    // have come and gone a few times: on a loaded machine either side can be
    // the slow one, and the stress needs both running at once.
    constexpr int wantedPaints = 4;
    // Each thread watches the other: the audio loop runs on until paints reaches wantedPaints, and
    // the painting loop runs on until done is set.
    std::atomic<bool> done{false};
    std::atomic<int> paints{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            midi.ensureSize(256);
            for (int k = 0; k < 600 || paints.load() < wantedPaints; ++k)
            {
                midi.clear();
                // A note starts every 40 blocks and stops 30 blocks later. Since k / 40 is the
                // same at both points, the note-off matches its note-on: at k = 40 and k = 70 both
                // use note 49.
                if (k % 40 == 0)
                {
                    midi.addEvent(juce::MidiMessage::controllerEvent(1, 2, 100), 0);
                    midi.addEvent(juce::MidiMessage::noteOn(1, 48 + (k / 40) % 24, 0.8f), 10);
                }
                if (k % 40 == 30)
                    midi.addEvent(juce::MidiMessage::noteOff(1, 48 + (k / 40) % 24), 0);
                buffer.clear();
                processor->processBlock(buffer, midi);
                if (k % 4 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            done.store(true);
        });

    // These scopes last the whole run while pages come and go. Buffer 5 also feeds each page's
    // second scope, so two scopes read one tap while the audio thread renders.
    ZefScopeComponent first, second;
    first.setSize(120, 72);
    second.setSize(272, 112);
    first.setSource(&engine().getScopeBuffer(2));
    second.setSource(&engine().getScopeBuffer(5));
    while (!done.load())
    {
        auto page = std::make_unique<ZefMobileMeterEditor>(*processor, paints.load() % 2);
        toolkittest::snapshot(*page);
        toolkittest::snapshot(first);
        toolkittest::snapshot(second);
        first.timerCallback();
        // The page goes before messages are pumped, so whatever it left in the queue is handled
        // after its end.
        page.reset();
        toolkittest::pump(5);
        ++paints;
    }
    // The lambda uses this function's locals by reference, so the thread must end before they do.
    // Destroying a std::thread that is still joinable would also end the program.
    audio.join();
    // What this finds, it finds under the sanitizers (a race, a freed tap);
    // here it only checks that the pages kept painting while notes played.
    EXPECT_GE(paints.load(), wantedPaints);
}
