// The parameter relay between the host and the hosted instrument.
#include "tests/wrapper/ParameterRecorder.h"
#include "tests/wrapper/PlayedNotes.h"
#include "tests/wrapper/WrapperTestSupport.h"
#include "wrapper/ParameterUpdateQueue.h"

#include <map>
#include <string>
#include <thread>
#include <vector>

using vlm::test::pumpFor;
using vlm::test::pumpUntil;

namespace
{
// Changes travel both ways between the wrapper's parameters and the instrument's, and these tests
// record what arrives on each side. A value set by the host waits in a bounded queue until the
// next processed block hands it to the instrument, whereas the instrument's values and gestures
// reach the host through the message loop. Tests therefore run a block to move values inwards and
// pump messages to move them outwards. Changes made while loading are kept and applied when the
// creation completes, at which point the host is also told the instrument's values. Recorders are
// attached just before the step under test, so earlier reports do not count.
class WrapperRelayTest : public vlm::test::WrapperTest
{
};

// Converts a plain parameter value to the 0 to 1 scale the host uses. The cast is unchecked, so
// the parameter must be a RangedAudioParameter, which the first test below proves for all the
// wrapper's parameters.
float normalised(const juce::AudioProcessorParameter* parameter, int value)
{
    return static_cast<const juce::RangedAudioParameter*>(parameter)->convertTo0to1(static_cast<float>(value));
}
} // namespace

TEST_F(WrapperRelayTest, TheParametersAreTheEnginesWithPlainDecimalTexts)
{
    auto wrapper = makeWrapper();
    const auto& parameters = wrapper->getParameters();
    // Asserted because the loop uses one index for both the wrapper's parameters and the engine's
    // descriptions.
    ASSERT_EQ(parameters.size(), ZefManager::numParameters);
    const ZefManager engine;
    // These show that the loop really met a negative and a three-digit value. Without such values
    // the text checks would prove little about signs or about cutting 100 down to one character.
    bool sawNegative = false, sawHundred = false;
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(parameters[i]);
        ASSERT_NE(parameter, nullptr);
        // The ID is the index in decimal, so parameter 12 has the ID "12".
        EXPECT_EQ(parameter->getParameterID(), juce::String(i));
        EXPECT_EQ(parameter->getVersionHint(), 1);
        const auto& description = engine.getParameterDescriptions()[static_cast<size_t>(i)];
        EXPECT_EQ(parameter->getName(100), juce::String::fromUTF8(description.name));
        // A description with value names must give a choice parameter. It has no integer range to
        // check, so the loop moves on after the names.
        if (description.valueNames != nullptr)
        {
            ASSERT_NE(dynamic_cast<juce::AudioParameterChoice*>(parameter), nullptr) << i;
            EXPECT_EQ(parameter->getAllValueStrings().size(), description.numValueNames);
            EXPECT_EQ(parameter->getText(0.0f, 100), juce::String::fromUTF8(description.valueNames[0]));
            continue;
        }
        ASSERT_NE(dynamic_cast<juce::AudioParameterInt*>(parameter), nullptr) << i;
        EXPECT_EQ(parameter->getNormalisableRange().start, static_cast<float>(description.minimum));
        EXPECT_EQ(parameter->getNormalisableRange().end, static_cast<float>(description.maximum));
        for (const int value : {description.minimum, description.maximum})
        {
            // Whatever length the host asks for.
            EXPECT_EQ(parameter->getText(normalised(parameter, value), 1), juce::String(value));
            sawNegative |= value == -3 || value < 0;
            sawHundred |= value == 100;
        }
        EXPECT_EQ(parameter->getDefaultValue(), normalised(parameter, description.defaultValue));
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawHundred);
}

TEST_F(WrapperRelayTest, TheQueueHoldsAtMost1023AndServesSeveralWriters)
{
    ParameterUpdateQueue queue;
    int accepted = 0;
    for (int i = 0; i < 1100; ++i)
        accepted += queue.push({i % 124, 0.5f}) ? 1 : 0;
    // A full queue refuses the newest change instead of overwriting an old one: of 1100 pushes the
    // last 77 fail.
    EXPECT_EQ(accepted, 1023);
    std::vector<int> order;
    EXPECT_EQ(queue.drain([&](const ParameterUpdate& u) { order.push_back(u.index); }), 1023);
    ASSERT_EQ(order.size(), 1023u);
    // The drained changes are the oldest 1023 in pushing order, so the last one has index 1022 %
    // 124 = 30.
    for (size_t i = 0; i < order.size(); ++i)
        ASSERT_EQ(order[i], static_cast<int>(i % 124));

    // Four writers and the reader at once: nothing lost or doubled, each
    // writer's changes in its own order.
    std::atomic<bool> writing{true};
    // Each update carries its writer's number as the index and its sequence number as the value,
    // and a float holds integers up to 4999 exactly. Starting at -1 lets sequence 0 pass the first
    // comparison. Neither this vector nor the counter needs a lock, because the reader alone
    // touches them until it is joined.
    std::vector<int> lastSeen(4, -1);
    int received = 0;
    std::thread reader(
        [&]
        {
            const auto take = [&](const ParameterUpdate& u)
            {
                const int writer = u.index;
                const int sequence = static_cast<int>(u.value);
                // A strictly rising sequence rules out both reordering and duplicates within a
                // writer. A loss would leave the total below 4 * 5000 = 20000.
                EXPECT_GT(sequence, lastSeen[static_cast<size_t>(writer)]);
                lastSeen[static_cast<size_t>(writer)] = sequence;
                ++received;
            };
            while (writing)
                queue.drain(take);
            // Changes may arrive between the last drain in the loop and the moment the flag is
            // seen to be false, so one more drain is needed.
            queue.drain(take);
        });
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back(
            [&queue, w]
            {
                for (int n = 0; n < 5000; ++n)
                    while (!queue.push({w, static_cast<float>(n)}))
                        std::this_thread::yield();
            });
    for (auto& writer : writers)
        writer.join();
    // Cleared after all the writers have been joined, so that the reader's final drain finds
    // everything that was pushed.
    writing = false;
    reader.join();
    EXPECT_EQ(received, 20000);
}

TEST_F(WrapperRelayTest, HostAutomationReachesTheEngineInTheNextBlockAndDoesNotComeBack)
{
    auto wrapper = makeReadyWrapper();
    wrapper->prepareToPlay(48000.0, 256);
    vlm::test::ParameterRecorder recorder(*wrapper);
    auto& engine = instrumentOf(*wrapper).getEngine();

    auto* parameter = wrapper->getParameters()[12];
    const auto& range = static_cast<juce::RangedAudioParameter*>(parameter)->getNormalisableRange();
    // Two below the top leaves room for a different value, one lower, in the second half of the
    // test.
    const int value = static_cast<int>(range.end) - 2;
    parameter->setValueNotifyingHost(normalised(parameter, value));
    // Setting the host's parameter only queues the change, and the engine keeps its old value
    // until a block runs.
    EXPECT_NE(engine.getParameter(12), value);
    runBlock(*wrapper);
    EXPECT_EQ(engine.getParameter(12), value);
    // Gives an echo the chance to reach the host before the reports are counted. Without it the
    // count could be 1 merely because the echo was still waiting.
    vlm::test::flushMessages();
    // Only the host's own change: the instrument's report was its echo.
    EXPECT_EQ(recorder.takeReports().size(), 1u);

    // An echo flag absorbs one report: the next change the instrument makes
    // of the same parameter goes to the host.
    auto& inner = instrumentOf(*wrapper).getHostParameter(12);
    inner.setValueNotifyingHost(inner.convertTo0to1(static_cast<float>(value - 1)));
    // The result is left unchecked because the comparison below fails with both values if the
    // change never arrived.
    pumpUntil([&] { return parameter->getValue() == inner.getValue(); });
    EXPECT_FLOAT_EQ(parameter->getValue(), inner.getValue());
}

TEST_F(WrapperRelayTest, A1100ChangeBurstBetweenTwoBlocksRelays1023)
{
    auto wrapper = makeReadyWrapper();
    vlm::test::ParameterRecorder instrumentReports(*wrapper->getHostedInstance());
    // The burst covers parameters 9 to 108, eleven times each. As 100 is a multiple of 5, a
    // parameter gets the same value each time: number 10 is set to 0.25 in all eleven rounds. Such
    // repeats are neither merged nor skipped, and each takes a place in the queue.
    for (int i = 0; i < 1100; ++i)
        wrapper->getParameters()[9 + i % 100]->setValueNotifyingHost(static_cast<float>(i % 5) / 4.0f);
    runBlock(*wrapper);
    EXPECT_EQ(instrumentReports.takeReports().size(), 1023u);
    // The 77 refused changes were dropped, not put aside, so a second block has nothing to relay.
    runBlock(*wrapper);
    EXPECT_TRUE(instrumentReports.takeReports().empty());
}

TEST_F(WrapperRelayTest, AKnobOfTheInstrumentReachesTheHostAndGoesBackOnce)
{
    auto wrapper = makeReadyWrapper();
    vlm::test::ParameterRecorder hostSide(*wrapper);
    vlm::test::ParameterRecorder instrumentSide(*wrapper->getHostedInstance());
    auto& inner = instrumentOf(*wrapper).getHostParameter(20);

    // As the instrument's editor drives its parameter.
    inner.beginChangeGesture();
    inner.setValueNotifyingHost(inner.convertTo0to1(7.0f));
    inner.endChangeGesture();
    ASSERT_TRUE(pumpUntil([&] { return wrapper->getParameters()[20]->getValue() == inner.getValue(); }));
    // The wait ends as soon as the value matches, when the end of the gesture may still be on its
    // way.
    vlm::test::flushMessages();
    const auto hostReports = hostSide.takeReports();
    ASSERT_EQ(hostReports.size(), 1u);
    EXPECT_EQ(hostReports[0].index, 20);
    const auto gestures = hostSide.takeGestures();
    ASSERT_EQ(gestures.size(), 2u);
    EXPECT_TRUE(gestures[0].starting);
    EXPECT_FALSE(gestures[1].starting);

    // Back to the instrument once, with the same value, and no further.
    const auto back = takeRelayedBack(*wrapper, hostSide, instrumentSide);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_FLOAT_EQ(back[0].value, inner.getValue());
}

TEST_F(WrapperRelayTest, TheInstrumentsValuesReachTheHostInsideTheirGestures)
{
    using Events = std::vector<std::string>;
    auto wrapper = makeReadyWrapper();
    vlm::test::ParameterRecorder hostSide(*wrapper);
    auto& inner = instrumentOf(*wrapper).getHostParameter(20);
    // Compares only the values, so it can become true before a gesture has ended. Each use after
    // an end is therefore followed by a flush.
    const auto settled = [&] { return wrapper->getParameters()[20]->getValue() == inner.getValue(); };

    // A front-panel edit: the whole gesture in one pass of the message loop.
    inner.beginChangeGesture();
    inner.setValueNotifyingHost(inner.convertTo0to1(7.0f));
    inner.endChangeGesture();
    ASSERT_TRUE(pumpUntil(settled));
    vlm::test::flushMessages();
    // Events are compared as one list, because separate lists of values and gestures could not
    // show a value that fell outside its gesture.
    EXPECT_EQ(hostSide.takeEvents(), (Events{"begin 20", "value 20", "end 20"}));

    // A drag whose last step comes with its end.
    inner.beginChangeGesture();
    inner.setValueNotifyingHost(inner.convertTo0to1(9.0f));
    // Pumping in the middle of the gesture lets 9 reach the host before 11 is set, which gives two
    // value events between begin and end.
    ASSERT_TRUE(pumpUntil(settled));
    inner.setValueNotifyingHost(inner.convertTo0to1(11.0f));
    inner.endChangeGesture();
    ASSERT_TRUE(pumpUntil(settled));
    vlm::test::flushMessages();
    EXPECT_EQ(hostSide.takeEvents(), (Events{"begin 20", "value 20", "value 20", "end 20"}));

    // From another thread, gestures and values keep their order too.
    std::thread other(
        [&]
        {
            inner.beginChangeGesture();
            inner.setValueNotifyingHost(inner.convertTo0to1(3.0f));
            inner.endChangeGesture();
        });
    // All three calls have been made before this thread pumps again, so their order has to survive
    // the wait for the message loop.
    other.join();
    ASSERT_TRUE(pumpUntil(settled));
    vlm::test::flushMessages();
    EXPECT_EQ(hostSide.takeEvents(), (Events{"begin 20", "value 20", "end 20"}));
}

TEST_F(WrapperRelayTest, ChangesWhileLoadingAreReplayedWithTheirValueAtReplay)
{
    auto wrapper = makeLoadingWrapper();
    auto* three = wrapper->getParameters()[3];
    auto* five = wrapper->getParameters()[5];
    three->setValueNotifyingHost(0.1f);
    five->setValueNotifyingHost(1.0f);
    // Parameter 3 is set twice, with 5 in between. The replay must use the value it holds at the
    // release, which is 1, and not the earlier 0.1.
    three->setValueNotifyingHost(normalised(three, 1));
    AudioUnitStandInFormat::releaseHeldCreations();
    ASSERT_EQ(wrapper->getLoadState(), YSK3_WrapperAudioProcessor::ready);

    const auto& hosted = wrapper->getHostedInstance()->getParameters();
    EXPECT_FLOAT_EQ(hosted[3]->getValue(), three->getValue());
    EXPECT_FLOAT_EQ(hosted[5]->getValue(), five->getValue());
    auto& instrument = instrumentOf(*wrapper);
    EXPECT_EQ(instrument.getEngine().getParameter(3), 1);
    // The others keep the instrument's own.
    const ZefManager fresh;
    // Parameter 4 was not touched while loading, so the replay must leave it at the value a new
    // engine starts with.
    EXPECT_EQ(instrument.getEngine().getParameter(4), fresh.getParameter(4));
}

TEST_F(WrapperRelayTest, AStateKeptWhileLoadingWinsOverEarlierChanges)
{
    auto donor = makeReadyWrapper();
    juce::MemoryBlock instrumentState;
    // Taken from the hosted instance and not from the wrapper around it, so this also shows that
    // the wrapper accepts the instrument's own state.
    donor->getHostedInstance()->getStateInformation(instrumentState);
    const int donorValue = instrumentOf(*donor).getEngine().getParameter(30);

    auto wrapper = makeLoadingWrapper();
    auto* parameter = wrapper->getParameters()[30];
    // Moves to the opposite end of the range, so that the change is a real one whichever half the
    // value was in.
    parameter->setValueNotifyingHost(parameter->getValue() > 0.5f ? 0.0f : 1.0f);
    wrapper->setStateInformation(instrumentState.getData(), static_cast<int>(instrumentState.getSize()));
    auto* later = wrapper->getParameters()[31];
    // Set after the state was handed over, this change must still be applied on top of it, while
    // the earlier one to parameter 30 gives way.
    later->setValueNotifyingHost(normalised(later, 2));
    AudioUnitStandInFormat::releaseHeldCreations();
    ASSERT_EQ(wrapper->getLoadState(), YSK3_WrapperAudioProcessor::ready);
    runBlock(*wrapper);
    EXPECT_EQ(instrumentOf(*wrapper).getEngine().getParameter(30), donorValue);
    EXPECT_EQ(instrumentOf(*wrapper).getEngine().getParameter(31), 2);
}

TEST_F(WrapperRelayTest, AfterAStateKeptWhileLoadingTheHostHearsEveryValueOfTheInstrument)
{
    auto donor = makeReadyWrapper();
    auto& donorParameter = instrumentOf(*donor).getHostParameter(3);
    // Moves the donor away from its starting value, so that its state differs from what a new
    // wrapper shows.
    donorParameter.setValueNotifyingHost(donorParameter.convertTo0to1(3.0f));
    juce::MemoryBlock instrumentState;
    donor->getHostedInstance()->getStateInformation(instrumentState);

    auto wrapper = makeLoadingWrapper();
    // Without this difference the test could pass even if the state never reached the host.
    ASSERT_NE(wrapper->getParameters()[3]->getValue(), donorParameter.getValue());
    wrapper->setStateInformation(instrumentState.getData(), static_cast<int>(instrumentState.getSize()));
    // Attached after the state is set and before the release, so it hears just the hand-over.
    vlm::test::ParameterRecorder hostSide(*wrapper);
    AudioUnitStandInFormat::releaseHeldCreations();
    ASSERT_EQ(wrapper->getLoadState(), YSK3_WrapperAudioProcessor::ready);

    EXPECT_EQ(instrumentOf(*wrapper).getEngine().getParameter(3), 3);
    std::vector<int> heard(ZefManager::numParameters, 0);
    // No messages are pumped before this, so the hand-over must have told the host during the
    // release itself. A tally of 0 means a parameter went unheard, and 2 or more that it was told
    // repeatedly.
    for (const auto& report : hostSide.takeReports())
        ++heard[static_cast<size_t>(report.index)];
    const auto& hosted = wrapper->getHostedInstance()->getParameters();
    // Indices are collected instead of checked in the loop, so that a failure lists all the
    // parameters concerned at once.
    std::vector<int> stale, notHeardOnce;
    for (int i = 0; i < ZefManager::numParameters; ++i)
    {
        if (wrapper->getParameters()[i]->getValue() != hosted[i]->getValue())
            stale.push_back(i);
        if (heard[static_cast<size_t>(i)] != 1)
            notHeardOnce.push_back(i);
    }
    EXPECT_EQ(stale, std::vector<int>{});
    EXPECT_EQ(notHeardOnce, std::vector<int>{});

    // The instrument holds these values already: none goes back.
    vlm::test::ParameterRecorder instrumentSide(*wrapper->getHostedInstance());
    runBlockOnAudioThread(*wrapper);
    EXPECT_TRUE(instrumentSide.takeReports().empty());
}

TEST_F(WrapperRelayTest, AValueTheHostSetsDuringTheHandOverWinsOnBothSides)
{
    // A host that sets parameters while it hears of the new instance: one
    // while it is told that the display changed, and three while it is told
    // the instrument's value of one of them (one told before it, that one
    // itself, and one still to be told).
    struct MeddlingHost : juce::AudioProcessorListener
    {
        explicit MeddlingHost(YSK3_WrapperAudioProcessor& p) : wrapper(p) {}
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override
        {
            // The instance is tested first, so a notification that comes before there is one does
            // not use up the flag.
            if (wrapper.getHostedInstance() != nullptr && std::exchange(displayPending, false))
                set(20);
        }
        void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
        {
            // The flag is cleared before the calls are made. Setting parameter 31 from inside its
            // own notification calls this listener again, and with the flag still up that would
            // recurse without end.
            if (index == 31 && std::exchange(toldPending, false))
            {
                set(30);
                set(31);
                set(32);
            }
        }
        // The other end of the range from the instrument's value.
        void set(int index)
        {
            // Read from the instrument, because the wrapper's own value may not have been brought
            // up to date yet during the hand-over. A value of 0.3 gives 1, and 0.5 gives 0.
            const float value = wrapper.getHostedInstance()->getParameters()[index]->getValue() < 0.5f ? 1.0f : 0.0f;
            wrapper.getParameters()[index]->setValueNotifyingHost(value);
            values[index] = value;
        }
        YSK3_WrapperAudioProcessor& wrapper;
        bool displayPending = true, toldPending = true;
        std::map<int, float> values;
    };

    auto wrapper = makeLoadingWrapper();
    MeddlingHost host(*wrapper);
    wrapper->addListener(&host);
    AudioUnitStandInFormat::releaseHeldCreations();
    ASSERT_EQ(wrapper->getLoadState(), YSK3_WrapperAudioProcessor::ready);
    wrapper->removeListener(&host);
    // Parameters 20, 30, 31 and 32: this proves that both notifications came and the host really
    // interfered.
    ASSERT_EQ(host.values.size(), 4u);
    // The block carries the host's values to the instrument, and pumping then lets anything coming
    // back arrive. An old instrument value that overwrote the host's would show up below.
    runBlockOnAudioThread(*wrapper);
    pumpFor(50);

    const auto& hosted = wrapper->getHostedInstance()->getParameters();
    for (const auto& [index, value] : host.values)
    {
        EXPECT_FLOAT_EQ(wrapper->getParameters()[index]->getValue(), value) << "host, parameter " << index;
        EXPECT_FLOAT_EQ(hosted[index]->getValue(), value) << "instrument, parameter " << index;
    }
}

TEST_F(WrapperRelayTest, AGestureOnAnotherThreadReachesTheHostInOrderOnTheMessageThread)
{
    auto wrapper = makeReadyWrapper();
    vlm::test::ParameterRecorder hostSide(*wrapper);
    std::thread other(
        [&]
        {
            // Called directly on the wrapper, so what is tested is the passing between threads,
            // without the instrument taking part.
            wrapper->AUParameterGestureChanged(40, true);
            wrapper->AUParameterGestureChanged(40, false);
            wrapper->AUParameterGestureChanged(41, true);
            wrapper->AUParameterGestureChanged(41, false);
        });
    other.join();
    // The other thread has finished, yet the host has heard nothing, because gestures wait for the
    // message loop.
    EXPECT_TRUE(hostSide.takeGestures().empty());
    vlm::test::flushMessages();
    const auto gestures = hostSide.takeGestures();
    ASSERT_EQ(gestures.size(), 4u);
    const std::pair<int, bool> expected[] = {{40, true}, {40, false}, {41, true}, {41, false}};
    for (size_t g = 0; g < 4; ++g)
    {
        EXPECT_EQ(gestures[g].index, expected[g].first);
        EXPECT_EQ(gestures[g].starting, expected[g].second);
        // The test itself runs on the message thread, so its ID is the one expected.
        EXPECT_EQ(gestures[g].thread, std::this_thread::get_id());
    }
    // Host gestures stay with the host.
    vlm::test::ParameterRecorder instrumentSide(*wrapper->getHostedInstance());
    wrapper->getParameters()[40]->beginChangeGesture();
    wrapper->getParameters()[40]->endChangeGesture();
    EXPECT_TRUE(instrumentSide.takeGestures().empty());
}

TEST_F(WrapperRelayTest, ThreadStressHostAutomationDuringTheHandOverEndsTheSameOnBothSides)
{
    // The host's automation sets parameters from the moment the instance is
    // ready, while the hand-over tells the host the instrument's values and
    // the audio thread relays.
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        std::atomic<bool> running{true};
        auto wrapper = makeLoadingWrapper();
        wrapper->prepareToPlay(48000.0, 256);
        // The audio thread is already running while the instance is still loading, so blocks are
        // processed across the change to ready.
        auto audio = vlm::test::startAudioThread(*wrapper, running);
        std::thread automation(
            [&]
            {
                while (wrapper->getLoadState() != YSK3_WrapperAudioProcessor::ready)
                    std::this_thread::yield();
                // Goes down from 108 to 9 while the hand-over tells the host the values in rising
                // order, so the two can meet on the same parameter.
                for (int i = 108; i >= 9; --i)
                {
                    auto* parameter = wrapper->getParameters()[i];
                    parameter->setValueNotifyingHost(parameter->getValue() < 0.5f ? 1.0f : 0.0f);
                }
            });
        // The hand-over runs on this thread inside the call, at the same time as the automation
        // and the audio thread.
        AudioUnitStandInFormat::releaseHeldCreations();
        automation.join();
        const auto apart = [&]
        {
            const auto& hosted = wrapper->getHostedInstance()->getParameters();
            std::vector<int> indices;
            for (int i = 0; i < ZefManager::numParameters; ++i)
                if (wrapper->getParameters()[i]->getValue() != hosted[i]->getValue())
                    indices.push_back(i);
            return indices;
        };
        // The result is not checked here, since the check that counts comes after both threads
        // have stopped.
        pumpUntil([&] { return apart().empty(); });
        running = false;
        // The audio thread must be gone before this thread runs a block of its own, or two threads
        // would be processing at once.
        audio.join();
        // Whatever was still on its way.
        runBlock(*wrapper);
        vlm::test::flushMessages();
        ASSERT_EQ(apart(), std::vector<int>{});
    }
}

TEST_F(WrapperRelayTest, ThreadStressHostAudioAndInstrumentThreadsAtOnce)
{
    std::atomic<bool> running{true};
    auto wrapper = makeReadyWrapper();
    wrapper->prepareToPlay(48000.0, 256);
    auto& inner = instrumentOf(*wrapper).getHostParameter(50);
    auto audio = vlm::test::startAudioThread(*wrapper, running);
    std::thread host(
        [&]
        {
            // The host uses parameters 9 to 38 and the instrument parameter 50, so the threads
            // compete for the relay and not for a parameter.
            for (int i = 0; i < 2000; ++i)
                wrapper->getParameters()[9 + i % 30]->setValueNotifyingHost(static_cast<float>(i % 9) / 8.0f);
        });
    std::thread instrumentThread(
        [&]
        {
            for (int i = 0; i < 300; ++i)
            {
                inner.beginChangeGesture();
                inner.setValueNotifyingHost(static_cast<float>(i % 4) / 3.0f);
                inner.endChangeGesture();
            }
        });
    // Another processor destroyed while its creation is held.
    AudioUnitStandInFormat::setCreationMode(AudioUnitStandInFormat::CreationMode::hold);
    auto held = makeWrapper();
    // Waits until the creation is really held, so that the destruction below meets a pending
    // completion and not a creation yet to start.
    pumpUntil([] { return AudioUnitStandInFormat::countHeldCreations() == 1; });
    std::thread destroyer([&] { held.reset(); });
    // Keeps the message loop turning for roughly 100 ms while the other threads work, so that
    // deliveries to the host overlap with them.
    for (int i = 0; i < 50; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    // The thread refers to the local pointer, so it must end before the test returns.
    destroyer.join();
    host.join();
    instrumentThread.join();
    pumpFor(50);
    running = false;
    // Joined before the wrapper goes out of scope, because the audio thread is still using it
    // until then.
    audio.join();
    EXPECT_EQ(AudioUnitStandInFormat::countHeldCreations(), 0);
    EXPECT_EQ(wrapper->getLoadState(), YSK3_WrapperAudioProcessor::ready);
}
