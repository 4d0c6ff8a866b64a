/*
 * Checks the parameters a host sees against the engine's: their names, ranges, defaults and texts,
 * and where a change goes. A value set through the host interface reaches the engine at once, on
 * whichever thread set it. Work for the SoundFont library stays pending until the message thread
 * runs it, from the processor's timer or from a view that has taken it over. The tests therefore
 * read the engine directly but pump messages before they look at the library.
 */
#include "soundfont/library/ZefSoundFontLibrary.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <cstring>
#include <thread>

using vlm::test::ProcessorTest;

namespace
{
// Gives an empty list for a parameter that is not a choice, which the table expresses as null. One
// comparison then also catches an integer parameter that was made a choice by mistake.
juce::StringArray choicesOf(juce::RangedAudioParameter& parameter)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(&parameter))
        return choice->choices;
    return {};
}

// Takes a value in the parameter's own units and converts it, because the host interface accepts 0
// to 1. For a range of -12 to 24, the value 6 is sent as 0.5.
void setValue(juce::RangedAudioParameter& parameter, int value)
{
    parameter.setValueNotifyingHost(parameter.convertTo0to1(static_cast<float>(value)));
}
} // namespace

TEST_F(ProcessorTest, HostParametersMirrorTheEngineParameters)
{
    auto processor = makeProcessor();
    ASSERT_EQ(processor->getParameters().size(), 124);

    const struct
    {
        int index;
        const char* name;
        int minimum, maximum, defaultValue;
        const char* choices; // comma-separated, or null for an integer parameter
    } cases[] = {
        {0, "OSC-1 FREQ  ", -12, 24, 0, nullptr},
        {2, "OSC-1 WAVE ", 0, 3, 0, "SAW,TRI,PWM,S+T"},
        {5, "SYNCHRONIZE ", 0, 1, 0, "OFF,ON"},
        {8, "EXT SRC", 0, 2, 0, "INPUT,NOISE,SOUNDFONT"},
        {9, "EXT GAIN    ", -96, 12, 0, nullptr},
        {32, "OSC-2 FINE  ", -100, 100, -2, nullptr},
        {33, "OSC-2 WAVE ", 0, 3, 0, "SAW,TRI,PWM,S+T"},
        {62, "EG TRIGGER", 0, 1, 1, "SINGLE,MULTI"},
        {63, "FILTER", 0, 3, 0, nullptr},
        {64, "CHORD PLAY", 0, 1, 0, "OFF,ON"},
        {76, "CHORD B", 0, 15, 0, nullptr},
        {78, "GLIDE MODE", 0, 2, 1, "OFF,VARI,FIXED"},
        {80, "GLIDE MIN", 0, 100, 1, nullptr},
        {83, "BR SMOOTH MODE", 0, 3, 0, "GLOBAL,LPF,LINEAR,RER"},
        {88, "Reserved 11", 0, 100, 0, nullptr},
        {108, "Reserved 31", 0, 100, 0, nullptr},
        {111, "DB:TIME", 0, 100, 30, nullptr},
        {117, "RV:TIME", 0, 100, 70, nullptr},
        {123, "EQ:GAIN", -18, 18, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        auto& parameter = processor->getHostParameter(c.index);
        SCOPED_TRACE(c.index);
        // Hosts store automation and sessions under this ID, so it has to stay the plain index.
        // Another form would cut existing projects off from their parameters.
        EXPECT_EQ(parameter.getParameterID(), juce::String(c.index));
        // The length limit of 100 leaves the name whole, and the trailing spaces count in the
        // comparison.
        EXPECT_EQ(parameter.getName(100), juce::String(c.name));
        EXPECT_EQ(parameter.getVersionHint(), 1);
        EXPECT_TRUE(parameter.isAutomatable());
        EXPECT_FALSE(parameter.isMetaParameter());
        EXPECT_EQ(parameter.getLabel(), "");
        const auto& range = parameter.getNormalisableRange();
        EXPECT_EQ(range.start, static_cast<float>(c.minimum));
        EXPECT_EQ(range.end, static_cast<float>(c.maximum));
        // The default is normalised: -2 in -100 to 100 is 98 / 200 = 0.49. Converting back snaps
        // to a whole step, which the cast needs, as it would otherwise turn -1.9999 into -1.
        EXPECT_EQ(static_cast<int>(parameter.convertFrom0to1(parameter.getDefaultValue())), c.defaultValue);
        EXPECT_EQ(choicesOf(parameter), c.choices ? juce::StringArray::fromTokens(c.choices, ",", "")
                                                  : juce::StringArray());
    }
}

TEST_F(ProcessorTest, HostParameterTextsAndNormalisedValues)
{
    auto processor = makeProcessor();
    // Formats a plain value as a host would show it. Parameters 84 and 85 count in steps of ten
    // milliseconds, so 7 reads as 70 ms, while 79 shows its bare number.
    auto text = [&](int index, int value)
    {
        auto& parameter = processor->getHostParameter(index);
        return parameter.getText(parameter.convertTo0to1(static_cast<float>(value)), 100);
    };
    EXPECT_EQ(text(85, 7), "70 ms");
    EXPECT_EQ(text(85, 0), "0 ms");
    EXPECT_EQ(text(84, 100), "1000 ms");
    EXPECT_EQ(text(79, 7), "7");
    EXPECT_EQ(text(1, -5), "-5");
    EXPECT_EQ(text(8, 2), "SOUNDFONT");

    auto& freq = processor->getHostParameter(0);
    const struct
    {
        // The range spans 36 steps from -12, so 0.5 gives -12 + 18 = 6. Values just outside 0 to 1
        // must end at the limits and not beyond them.
        float normalised;
        int value;
    } freqCases[] = {{0.0f, -12}, {0.5f, 6}, {1.0f, 24}, {-0.01f, -12}, {1.02f, 24}};
    for (const auto& c : freqCases)
    {
        freq.setValueNotifyingHost(c.normalised);
        EXPECT_EQ(processor->getEngine().getParameter(0), c.value) << c.normalised;
    }

    auto& source = processor->getHostParameter(8);
    // With three choices, 0.5 is the middle index, 0.5 * 2 = 1.
    source.setValueNotifyingHost(0.5f);
    EXPECT_EQ(processor->getEngine().getParameter(8), 1);
    EXPECT_EQ(processor->getExtSourceName(), "NOISE");
}

TEST_F(ProcessorTest, ExtSourceReachesTheLibraryAndNoOtherParameterDoes)
{
    auto processor = makeProcessor();
    auto* library = processor->getSoundFontLibrary();
    const auto file = installSoundFont(*processor, vlm::test::timGm6mb);
    library->setEditAssignment({0, file.getFileName(), 0, true, false});
    library->copyProgramAssignment(0, 0);
    setValue(processor->getHostParameter(8), 0);
    ASSERT_TRUE(vlm::test::pumpUntilTimersDue(50)); // the processor's timer has run the pending work

    // Taken after the pump, so that work left over from the setup is not counted against the two
    // parameters that follow.
    const int statusBefore = library->getStatusCounter();
    setValue(processor->getHostParameter(11), 40);
    setValue(processor->getHostParameter(120), 40);
    ASSERT_TRUE(vlm::test::pumpUntilTimersDue(50));
    EXPECT_EQ(library->getStatusCounter(), statusBefore);

    setValue(processor->getHostParameter(8), 2);
    // The counterpart to the unchanged counter: the same library does react when the external
    // source changes, so the earlier silence was not just an idle library.
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return library->getLoadState() == ZefSoundFontLibrary::LoadState::Loaded; }));
    EXPECT_TRUE(library->getStatusText().startsWith("0")) << "names the preset: " << library->getStatusText();
}

TEST_F(ProcessorTest, AGestureChangesNothing)
{
    auto processor = makeProcessor();
    const auto before = processor->getEngine().getEditBuffer();
    auto& parameter = processor->getHostParameter(10);
    parameter.beginChangeGesture();
    parameter.endChangeGesture();
    const auto after = processor->getEngine().getEditBuffer();
    EXPECT_EQ(0, std::memcmp(before.bytes(), after.bytes(), ProgramRecord::size));
}

TEST_F(ProcessorTest, HostAutomationFromAnotherThreadReachesTheLibraryOnTheMessageThreadOnly)
{
    // Meaningful under ThreadSanitizer as well: the host's thread writes the
    // engine under its threading rule and never touches the library.
    auto processor = makeProcessor();
    auto* library = processor->getSoundFontLibrary();
    const auto file = installSoundFont(*processor, vlm::test::timGm6mb);
    library->setEditAssignment({0, file.getFileName(), 0, true, false});
    library->copyProgramAssignment(0, 0);

    std::thread host(
        [&]
        {
            // Round 199 leaves 98 and 1, so the closing writes of 77 and 2 are real changes and
            // the outcome does not depend on the loop.
            for (int round = 0; round < 200; ++round)
            {
                setValue(processor->getHostParameter(10), round % 101);
                setValue(processor->getHostParameter(8), round % 3);
            }
            setValue(processor->getHostParameter(10), 77);
            setValue(processor->getHostParameter(8), 2);
        });
    // The message thread waits here and runs no messages, so a setter that waited for it would
    // hang the test. The library's work happens in the pump below.
    host.join();

    EXPECT_EQ(processor->getEngine().getParameter(10), 77);
    EXPECT_EQ(processor->getEngine().getParameter(8), 2);
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return library->getLoadState() == ZefSoundFontLibrary::LoadState::Loaded; }));
    EXPECT_TRUE(library->getStatusText().startsWith("0")) << library->getStatusText();
}

TEST_F(ProcessorTest, AViewThatRunsThePendingWorkTakesItOverFromTheProcessorsTimerAndHandsItBack)
{
    auto processor = makeProcessor();
    auto* library = processor->getSoundFontLibrary();
    const auto file = installSoundFont(*processor, vlm::test::timGm6mb);
    library->setEditAssignment({0, file.getFileName(), 0, true, false});
    library->copyProgramAssignment(0, 0);
    // Joins before it returns, so the engine already has the new source when the caller goes on
    // and just the library's part is still open.
    const auto automateFromAnotherThread = [&](int source)
    {
        std::thread host([&] { setValue(processor->getHostParameter(8), source); });
        host.join();
    };
    const auto loaded = [&] { return library->getLoadState() == ZefSoundFontLibrary::LoadState::Loaded; };

    processor->pendingWorkRunByView();
    const int statusBefore = library->getStatusCounter();
    automateFromAnotherThread(2);
    // Three times the wait that the external source test gives the timer to finish its work, so an
    // unchanged counter means that the timer did not act.
    ASSERT_TRUE(vlm::test::pumpUntilTimersDue(150));
    EXPECT_EQ(library->getStatusCounter(), statusBefore) << "the processor's own timer rests while a view runs the work";
    // Stands for the view's own call. The change made while the timer rested must still be
    // pending, or the load would never begin.
    processor->runPendingWork();
    ASSERT_TRUE(vlm::test::pumpUntil(loaded));

    processor->pendingWorkNoLongerRunByView();
    automateFromAnotherThread(0); // no SoundFont: the reload shows no status
    // The library was Loaded before, so reaching None shows that the new change was carried out,
    // this time without a call to runPendingWork.
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return library->getLoadState() == ZefSoundFontLibrary::LoadState::None; }))
        << "the processor's timer runs the work again";
}
