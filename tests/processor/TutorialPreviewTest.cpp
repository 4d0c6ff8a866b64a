/*
 * Checks that a tutorial's preview sound replaces what the user hears only for a while, and that
 * the user's sound comes back exactly. The cycle is loadTutorialProgram, which keeps a copy of the
 * user's program, and restoreProgramAfterTutorial, which puts that copy back. In between, storing
 * is blocked and plug-in states read or replace the kept copy instead of the preview. The tests
 * compare snapshots from before and after, also for a processor destroyed in mid-preview and for a
 * host thread that sets states all the while.
 */
#include "engine/ZefFactoryPrograms.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using vlm::test::ProcessorTest;

namespace
{
// A byte comparison of the whole record, so the name counts as well as the parameters.
bool sameRecord(const ProgramRecord& a, const ProgramRecord& b)
{
    return std::memcmp(a.bytes(), b.bytes(), ProgramRecord::size) == 0;
}

// What must survive a preview: the unsaved sound, the program number and the name shown for that
// number.
struct Snapshot
{
    ProgramRecord edit;
    int program;
    std::string name;
};

// Holds copies, so later changes in the engine do not alter a snapshot already taken.
Snapshot snapshotOf(ZEFAudioProcessor& processor)
{
    auto& engine = processor.getEngine();
    return {engine.getEditBuffer(), engine.getCurrentProgram(), engine.getProgramName(engine.getCurrentProgram())};
}

void expectSame(const Snapshot& a, const Snapshot& b)
{
    EXPECT_TRUE(sameRecord(a.edit, b.edit));
    EXPECT_EQ(a.program, b.program);
    EXPECT_EQ(a.name, b.name);
}
} // namespace

TEST_F(ProcessorTest, APreviewPlaysTheTutorialSoundAndTheRestoreBringsBackTheUsers)
{
    auto processor = makeProcessor();
    auto& engine = processor->getEngine();
    processor->setCurrentProgram(6);
    engine.setParameter(10, 33); // an unsaved edit
    const auto user = snapshotOf(*processor);

    processor->loadTutorialProgram(2, {});
    EXPECT_TRUE(processor->isTutorialProgramLoaded());
    // The number stays at the user's 6 although the sound and the displayed name are those of
    // factory program 2.
    EXPECT_EQ(engine.getCurrentProgram(), 6);
    EXPECT_EQ(engine.getParameter(10), factoryBank()[2].parameters[10]);
    EXPECT_EQ(engine.getProgramName(6), factoryBank()[2].getName());

    processor->loadTutorialProgram(5, {}); // a second load changes nothing
    EXPECT_EQ(engine.getParameter(10), factoryBank()[2].parameters[10]);

    const auto storedBefore = engine.getProgram(20);
    // A store during the preview must do nothing, or the tutorial's sound would overwrite a user's
    // slot.
    engine.storeProgram(20);
    EXPECT_TRUE(sameRecord(engine.getProgram(20), storedBefore)) << "memory protect";

    processor->restoreProgramAfterTutorial();
    EXPECT_FALSE(processor->isTutorialProgramLoaded());
    expectSame(snapshotOf(*processor), user);
    engine.storeProgram(20);
    // The value 33 is the unsaved edit from the start, so this also shows that the restored sound
    // is what gets stored.
    EXPECT_EQ(engine.getProgram(20).parameters[10], 33) << "storing works again";
}

TEST_F(ProcessorTest, APreviewTakesAWholeRecordWhateverTheIndex)
{
    auto processor = makeProcessor();
    auto record = factoryBank()[7];
    record.setName("Dumped");
    record.parameters[115] = 120; // out of range: limited on the way in
    const juce::MemoryBlock dump(record.bytes(), ProgramRecord::size);
    // Index 99 has no built-in program, but a complete record comes with it and takes precedence.
    processor->loadTutorialProgram(99, dump);
    EXPECT_EQ(processor->getEngine().getProgramName(0), "Dumped");
    // The limit applies to the record as it is loaded: 120 becomes 100.
    EXPECT_EQ(processor->getEngine().getParameter(115), 100);

    // An index outside the built-in programs, without a record: the user's
    // sound stays and the restore puts back the same.
    processor->restoreProgramAfterTutorial();
    // The snapshot follows a restore because a load during a running preview is ignored, and the
    // next one would then prove nothing.
    const auto user = snapshotOf(*processor);
    processor->loadTutorialProgram(31, {});
    expectSame(snapshotOf(*processor), user);
    processor->restoreProgramAfterTutorial();
    expectSame(snapshotOf(*processor), user);
}

TEST_F(ProcessorTest, StatesDuringAPreviewKeepTheUsersProgram)
{
    auto processor = makeProcessor();
    auto& engine = processor->getEngine();
    processor->setCurrentProgram(4);
    engine.setParameter(11, 21);
    const auto user = snapshotOf(*processor);

    processor->loadTutorialProgram(1, {});
    juce::MemoryBlock saved;
    // Taken while the tutorial sound plays, yet it must contain program 4 with parameter 11 at 21.
    processor->getStateInformation(saved);
    processor->restoreProgramAfterTutorial();

    // Moves away first, so that coming back to program 4 can only be the work of the state.
    processor->setCurrentProgram(9);
    processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    expectSame(snapshotOf(*processor), user);

    // Restoring a state during a preview only replaces the kept copy.
    processor->setCurrentProgram(9);
    // Gives the current program a value of its own: 5 here against 21 in the saved state. The
    // final check can then tell which of the two was kept.
    engine.setParameter(11, 5);
    processor->loadTutorialProgram(1, {});
    const auto tutorialSound = snapshotOf(*processor);
    processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    EXPECT_EQ(engine.getCurrentProgram(), 9);
    // The preview goes on sounding; the state has only changed what the restore will bring back.
    EXPECT_EQ(engine.getParameter(11), tutorialSound.edit.parameters[11]);
    processor->restoreProgramAfterTutorial();
    EXPECT_EQ(engine.getCurrentProgram(), 4);
    EXPECT_EQ(engine.getParameter(11), 21);
}

TEST_F(ProcessorTest, DestroyingDuringAPreviewEndsItFirst)
{
    auto processor = makeProcessor();
    processor->setCurrentProgram(3);
    processor->getEngine().setParameter(12, 44);
    processor->loadTutorialProgram(0, {});

    // Stays registered until the processor is gone, which works because it outlives the reset
    // below.
    struct Watcher : ZefManagerListener
    {
        int programChanges = 0;
        int value = -1;
        ZefManager* engine = nullptr;
        void programChanged() override
        {
            ++programChanges;
            // Read inside the callback, as the engine no longer exists once the reset has
            // returned.
            value = engine->getParameter(12);
        }
    } watcher;
    watcher.engine = &processor->getEngine();
    // Added after the preview has started, so the single change counted is the one that ends it.
    processor->getEngine().addListener(&watcher);
    processor.reset();
    EXPECT_EQ(watcher.programChanges, 1);
    EXPECT_EQ(watcher.value, 44);
}

TEST_F(ProcessorTest, ThreadStressStatesFromAHostThreadWhilePreviewsStartAndEndAreNeverLost)
{
    auto processor = makeProcessor();
    auto& engine = processor->getEngine();
    juce::MemoryBlock base;
    processor->getStateInformation(base);
    // State k names its program "S<k>".
    const auto numberedState = [&base](int k)
    {
        juce::MemoryBlock state(base);
        // The edit buffer's record starts 10 bytes into the state. It goes through a ProgramRecord
        // so that setName writes the name in the record's own format.
        auto* bytes = static_cast<std::uint8_t*>(state.getData()) + 10;
        ProgramRecord record;
        std::memcpy(record.bytes(), bytes, ProgramRecord::size);
        record.setName(("S" + std::to_string(k)).c_str());
        std::memcpy(bytes, record.bytes(), ProgramRecord::size);
        return state;
    };
    // -1 for any other name.
    const auto numberInEditBuffer = [&]
    {
        // The digits after the S are the state's number, so S12 gives 12.
        const auto name = engine.getEditBuffer().getName();
        return name.size() > 1 && name[0] == 'S' ? std::atoi(name.c_str() + 1) : -1;
    };
    const auto first = numberedState(0);
    processor->setStateInformation(first.getData(), static_cast<int>(first.getSize()));
    ASSERT_EQ(numberInEditBuffer(), 0);

    // The views take a moment to show a program change.
    struct SlowView : ZefManagerListener
    {
        // The delay stretches every program change, which gives the host thread more chance to set
        // a state in the middle of one.
        void programChanged() override { std::this_thread::sleep_for(std::chrono::microseconds(300)); }
    } view;
    engine.addListener(&view);

    // The host sets state after state; between two of them the test looks.
    std::mutex hostTurn;
    int lastSet = 0;
    std::atomic<bool> stop{false};
    std::thread host(
        [&]
        {
            for (int k = 1; !stop.load(); ++k)
            {
                const auto state = numberedState(k);
                {
                    // The state and lastSet change under one lock, so the test never sees one
                    // without the other. Loading and restoring a preview do not take this lock, so
                    // a state can arrive during either.
                    const std::lock_guard<std::mutex> turn(hostTurn);
                    processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
                    lastSet = k;
                }
                std::this_thread::yield();
            }
        });

    int lost = 0;
    for (int preview = 0; preview < 400; ++preview)
    {
        processor->loadTutorialProgram(preview % ZefManager::numFactoryPrograms, {});
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        processor->restoreProgramAfterTutorial();
        // The last state set plays, whenever the host set it.
        const std::lock_guard<std::mutex> turn(hostTurn);
        // Reading under the lock keeps the host from setting a new state between the two values.
        // Misses are counted, so a failure tells how many of the 400 rounds lost a state.
        if (numberInEditBuffer() != lastSet)
            ++lost;
    }
    stop.store(true);
    host.join();
    // The view is declared after the processor and destroyed before it, so it has to be removed
    // while it still exists.
    engine.removeListener(&view);
    EXPECT_EQ(lost, 0);
    EXPECT_FALSE(processor->isTutorialProgramLoaded());
    // The host thread has been joined, so lastSet can be read without the lock.
    EXPECT_EQ(numberInEditBuffer(), lastSet);
}
