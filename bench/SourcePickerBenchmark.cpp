// The small-screen source picker over "[All]" of a large library: 50 files,
// 25 hard links each to TimGM6mb.sf2 (136 presets) and FluidR3_GS.sf2
// (33 presets), 4,225 rows, the program assigned to the last row. Both run
// on the message thread, with the picker in a window:
// - one pass of the view's change pump, syncWithCurrentProgram (false),
//   when nothing changed; it runs every 30 ms: goal at most 0.5 ms;
// - the search filter after one typed character: goal at most 5 ms.
// Only the call is timed, not the repaint it asks for. Needs a display (run
// under xvfb-run).

#include "engine/ZefManager.h"
#include "engine/voice/ZefCoreParameters.h"
#include "processor/ZEFAudioProcessor.h"
#include "tests/support/CloudStandInFolders.h"
#include "tests/support/gui/ToolkitTestSupport.h"
#include "ui/programs/ZefMobileExtInSelectorComponent.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace
{
const juce::File timGm6mb("/usr/share/sounds/sf2/TimGM6mb.sf2");
const juce::File fluidR3Gs("/usr/share/sounds/sf2/FluidR3_GS.sf2");
constexpr int linksPerFile = 25;
constexpr int allRows = linksPerFile * (136 + 33);

/** A processor on temporary folders whose SoundFont folder holds the hard
    links, and the picker showing "[All]" in a window. */
class LargeLibraryPicker
{
    // The message manager and the folders outlive what the fixture makes.
    const juce::ScopedJuceInitialiser_GUI gui;
    vlm::test::CloudStandInFolders folders;
    juce::String savedHome;
    juce::String error; // the setup's failure, or empty
    std::unique_ptr<ZEFAudioProcessor> processor;
    toolkittest::TestWindow window{400, 400};

public:
    LargeLibraryPicker()
    {
        const char* oldHome = std::getenv("HOME");
        savedHome = oldHome != nullptr ? oldHome : "";
        setenv("HOME", folders.data().getFullPathName().toRawUTF8(), 1);

        processor = std::make_unique<ZEFAudioProcessor>();
        auto& library = *processor->getSoundFontLibrary();
        const auto folder = library.getSoundFontFolder();
        for (int i = 1; i <= linksPerFile; ++i)
            for (const auto& [prefix, source] : {std::pair{"Fluid ", fluidR3Gs}, std::pair{"Tim ", timGm6mb}})
            {
                const auto target = folder.getChildFile(prefix + juce::String(i).paddedLeft('0', 2) + ".sf2");
                if (::link(source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
                    error = "cannot link " + target.getFullPathName();
            }
        library.rescanSoundFontFolder();
        if (!toolkittest::pumpUntil([&] { return library.getInstalledFiles().size() == 2 * linksPerFile; }, 30000))
            error = "the library did not list the 50 files";

        auto& source = processor->getHostParameter(ZefCoreParameters::extSource);
        source.setValueNotifyingHost(source.convertTo0to1(2.0f));
        picker = std::make_unique<ZefMobileExtInSelectorComponent>(*processor);
        window.content().addAndMakeVisible(*picker);
        picker->getBankList()->selectRow(0); // "[All]", as a click chooses it
        if (!toolkittest::pumpUntil([&] { return picker->getVisiblePresets().size() == allRows; }, 120000))
            error = "\"[All]\" did not list " + juce::String(allRows) + " rows";

        // The program gets the last row: the pass's search for the assigned
        // row goes through every row.
        const auto last = picker->getVisiblePresets().getLast();
        library.setProgramAssignment(processor->getEngine().getCurrentProgram(), {last.file, last.index});
        library.currentProgramChanged();
        const auto settled = [&]
        {
            picker->syncWithCurrentProgram(false);
            return library.getLoadState() == ZefSoundFontLibrary::LoadState::Loaded
                   && picker->getVisiblePresets().size() == allRows && selectedPresetRow() == allRows - 1;
        };
        if (error.isEmpty() && !toolkittest::pumpUntil(settled, 60000))
            error = "the assigned preset was not loaded and selected";
        window.peer().performAnyPendingRepaintsNow();
        toolkittest::pump(50);
    }

    ~LargeLibraryPicker()
    {
        picker.reset();
        processor.reset();
        toolkittest::pump(30);
        setenv("HOME", savedHome.toRawUTF8(), 1);
    }

    int selectedPresetRow() const
    {
        const auto rows = picker->getPresetList()->getSelectedRows();
        return rows.isEmpty() ? -1 : rows[0];
    }

    /** False, with the benchmark marked failed, when the setup failed. */
    bool readyFor(benchmark::State& state) const
    {
        if (error.isNotEmpty())
            state.SkipWithError(error.toRawUTF8());
        return error.isEmpty();
    }

    std::unique_ptr<ZefMobileExtInSelectorComponent> picker;
};

void sourcePickerSyncUnchanged(benchmark::State& state)
{
    LargeLibraryPicker fixture;
    if (!fixture.readyFor(state))
        return;
    auto& picker = *fixture.picker;

    for (auto _ : state)
        picker.syncWithCurrentProgram(false);

    // A pass that reloaded anything would have emptied the list until its
    // listing came back.
    if (picker.getVisiblePresets().size() != allRows || fixture.selectedPresetRow() != allRows - 1)
        state.SkipWithError("a pass changed the lists");
    state.counters["rows"] = allRows;
}

void sourcePickerSearchOneCharacter(benchmark::State& state)
{
    LargeLibraryPicker fixture;
    if (!fixture.readyFor(state))
        return;
    auto& picker = *fixture.picker;
    auto& search = *picker.getSearchEditor();
    // "a" keeps 2,700 of the rows, "q" 25.
    const juce::String typed = state.range(0) == 0 ? "a" : "q";

    for (auto _ : state)
    {
        state.PauseTiming();
        search.setText({}, false);
        picker.applyPresetFilter();
        search.setText(typed, false);
        state.ResumeTiming();

        picker.applyPresetFilter();
    }

    state.counters["rows"] = picker.getVisiblePresets().size();
    state.SetLabel(("\"" + typed + "\"").toStdString());
    if (picker.getVisiblePresets().isEmpty() || picker.getVisiblePresets().size() >= allRows)
        state.SkipWithError("the filter kept no row or every row");
}
} // namespace

BENCHMARK(sourcePickerSyncUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(sourcePickerSearchOneCharacter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
