// The stand-in's parameters report what happens to the instrument's: one
// value report per change, on the thread of the change, and the gestures.
#include "processor/ZEFAudioProcessor.h"
#include "tests/wrapper/ParameterRecorder.h"
#include "tests/wrapper/PlayedNotes.h"
#include "tests/wrapper/StandInTestSupport.h"

#include <thread>

namespace
{
class StandInParameterTest : public vlm::test::StandInTest
{
};
} // namespace

TEST_F(StandInParameterTest, AHostSetReachesTheEngineAndIsReportedOnceOnItsThread)
{
    auto instance = createInstrument();
    ASSERT_NE(instance, nullptr);
    auto& instrument = instrumentIn(*instance);
    vlm::test::ParameterRecorder recorder(*instance);

    auto* parameter = instance->getParameters()[8];
    const auto& instrumentParameter = instrument.getHostParameter(8);
    // One below the top of the range: a whole number, so that the engine's integer can be compared
    // exactly after the trip through the 0 to 1 scale.
    const int value = static_cast<int>(instrumentParameter.getNormalisableRange().getRange().getEnd()) - 1;
    const float target = instrumentParameter.convertTo0to1(static_cast<float>(value));
    std::thread::id hostThread;
    std::thread host(
        [&]
        {
            // Written on the host thread and read by the test only after the join, so it needs no
            // lock.
            hostThread = std::this_thread::get_id();
            parameter->setValue(target);
        });
    // Nothing is pumped between the join and the take: the report has to come from within setValue
    // itself, on the calling thread.
    host.join();

    const auto reports = recorder.takeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].index, 8);
    EXPECT_FLOAT_EQ(reports[0].value, target);
    EXPECT_EQ(reports[0].thread, hostThread);
    EXPECT_EQ(instrument.getEngine().getParameter(8), value);
    EXPECT_FLOAT_EQ(parameter->getValue(), target);
    EXPECT_TRUE(recorder.takeGestures().empty());
}

TEST_F(StandInParameterTest, TextsAndRangesAreTheInstrumentsOwn)
{
    auto instance = createInstrument();
    ASSERT_NE(instance, nullptr);
    auto& instrument = instrumentIn(*instance);
    for (int i = 0; i < ZefManager::numParameters; ++i)
    {
        // The parameter ID is declared in the hosted parameter class, not in the base class that
        // getParameters returns, hence the cast.
        auto* outer = dynamic_cast<juce::HostedAudioProcessorParameter*>(instance->getParameters()[i]);
        ASSERT_NE(outer, nullptr);
        const auto& inner = instrument.getHostParameter(i);
        EXPECT_EQ(outer->getParameterID(), juce::String(i));
        EXPECT_EQ(outer->getName(100), inner.getName(100));
        EXPECT_EQ(outer->getNumSteps(), inner.getNumSteps());
        EXPECT_EQ(outer->getDefaultValue(), inner.getDefaultValue());
        EXPECT_EQ(outer->getText(0.5f, 100), inner.getText(0.5f, 100));
    }
}

TEST_F(StandInParameterTest, ChangesAndGesturesMadeInsideTheInstrumentAreReportedOnceEach)
{
    auto instance = createInstrument();
    ASSERT_NE(instance, nullptr);
    auto& instrument = instrumentIn(*instance);
    vlm::test::ParameterRecorder recorder(*instance);

    // As a control of the instrument's own editor drives its host parameter.
    auto& inner = instrument.getHostParameter(12);
    // Driven from the instrument's side, the opposite direction to a host's setValue: three values
    // inside one gesture must come out as three reports, one begin and one end.
    inner.beginChangeGesture();
    for (int value : {10, 20, 30})
        inner.setValueNotifyingHost(inner.convertTo0to1(static_cast<float>(value)));
    inner.endChangeGesture();

    const auto reports = recorder.takeReports();
    ASSERT_EQ(reports.size(), 3u);
    for (size_t r = 0; r < reports.size(); ++r)
    {
        EXPECT_EQ(reports[r].index, 12);
        // Report 0 stands for 10, report 1 for 20 and report 2 for 30, so the order is checked
        // along with the values.
        EXPECT_FLOAT_EQ(reports[r].value, inner.convertTo0to1(10.0f * static_cast<float>(r + 1)));
        EXPECT_EQ(reports[r].thread, std::this_thread::get_id());
    }
    const auto gestures = recorder.takeGestures();
    ASSERT_EQ(gestures.size(), 2u);
    EXPECT_TRUE(gestures[0].starting);
    EXPECT_FALSE(gestures[1].starting);
    EXPECT_EQ(gestures[0].index, 12);
}

TEST_F(StandInParameterTest, ThreadStressParametersFromTwoThreadsWhileTheAudioThreadRenders)
{
    auto instance = createInstrument();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000.0, 256);
    vlm::test::ParameterRecorder recorder(*instance);
    std::atomic<bool> running{true};

    auto audio = vlm::test::startAudioThread(*instance, running);
    const auto setter = [&](int first)
    {
        // The index is captured by value because it is gone once setter returns, while the thread
        // runs on. The instance is captured by reference and outlives both joins.
        return std::thread(
            [&, first]
            {
                // Starting at 8 this cycles through parameters 8 to 11, starting at 20 through 20
                // to 23, so the threads never share a parameter. One parameter comes round every
                // fourth time with 0.0, 0.4, 0.8, 0.2, 0.6, so successive sets of it always
                // differ.
                for (int round = 0; round < 400; ++round)
                    instance->getParameters()[first + round % 4]->setValue(static_cast<float>(round % 10) / 10.0f);
            });
    };
    auto hostA = setter(8), hostB = setter(20);
    // The message thread: as the instrument's editor does.
    auto& inner = instrumentIn(*instance).getHostParameter(40);
    for (int round = 0; round < 100; ++round)
    {
        inner.beginChangeGesture();
        inner.setValueNotifyingHost(static_cast<float>(round % 5) / 4.0f);
        inner.endChangeGesture();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    // The setters finish before running turns false, so the audio thread renders throughout their
    // sets.
    hostA.join();
    hostB.join();
    running = false;
    audio.join();

    // Two setters with 400 sets each and 100 from the message thread make 900 reports. The 100
    // gestures give a begin and an end each, 200 in all.
    EXPECT_EQ(recorder.takeReports().size(), 900u);
    EXPECT_EQ(recorder.takeGestures().size(), 200u);
}
