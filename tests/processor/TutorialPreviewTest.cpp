#include "engine/ZefFactoryPrograms.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <cstring>

using vlm::test::ProcessorTest;

namespace
{
bool sameRecord(const ProgramRecord& a, const ProgramRecord& b)
{
    return std::memcmp(a.bytes(), b.bytes(), ProgramRecord::size) == 0;
}

struct Snapshot
{
    ProgramRecord edit;
    int program;
    std::string name;
};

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
    EXPECT_EQ(engine.getCurrentProgram(), 6);
    EXPECT_EQ(engine.getParameter(10), factoryBank()[2].parameters[10]);
    EXPECT_EQ(engine.getProgramName(6), factoryBank()[2].getName());

    processor->loadTutorialProgram(5, {}); // a second load changes nothing
    EXPECT_EQ(engine.getParameter(10), factoryBank()[2].parameters[10]);

    const auto storedBefore = engine.getProgram(20);
    engine.storeProgram(20);
    EXPECT_TRUE(sameRecord(engine.getProgram(20), storedBefore)) << "memory protect";

    processor->restoreProgramAfterTutorial();
    EXPECT_FALSE(processor->isTutorialProgramLoaded());
    expectSame(snapshotOf(*processor), user);
    engine.storeProgram(20);
    EXPECT_EQ(engine.getProgram(20).parameters[10], 33) << "storing works again";
}

TEST_F(ProcessorTest, APreviewTakesAWholeRecordWhateverTheIndex)
{
    auto processor = makeProcessor();
    auto record = factoryBank()[7];
    record.setName("Dumped");
    record.parameters[115] = 120; // out of range: limited on the way in
    const juce::MemoryBlock dump(record.bytes(), ProgramRecord::size);
    processor->loadTutorialProgram(99, dump);
    EXPECT_EQ(processor->getEngine().getProgramName(0), "Dumped");
    EXPECT_EQ(processor->getEngine().getParameter(115), 100);

    // An index outside the built-in programs, without a record: the user's
    // sound stays and the restore puts back the same.
    processor->restoreProgramAfterTutorial();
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
    processor->getStateInformation(saved);
    processor->restoreProgramAfterTutorial();

    processor->setCurrentProgram(9);
    processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    expectSame(snapshotOf(*processor), user);

    // Restoring a state during a preview only replaces the kept copy.
    processor->setCurrentProgram(9);
    engine.setParameter(11, 5);
    processor->loadTutorialProgram(1, {});
    const auto tutorialSound = snapshotOf(*processor);
    processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    EXPECT_EQ(engine.getCurrentProgram(), 9);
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

    struct Watcher : ZefManagerListener
    {
        int programChanges = 0;
        int value = -1;
        ZefManager* engine = nullptr;
        void programChanged() override
        {
            ++programChanges;
            value = engine->getParameter(12);
        }
    } watcher;
    watcher.engine = &processor->getEngine();
    processor->getEngine().addListener(&watcher);
    processor.reset();
    EXPECT_EQ(watcher.programChanges, 1);
    EXPECT_EQ(watcher.value, 44);
}
