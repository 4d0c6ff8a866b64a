/*
 * Wraps a generator's render callback in the shared start-up: argument check, framework set-up and
 * output folders, with the outcome as exit code.
 */
#include "tools/art-common/ArtGeneratorMain.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace artdrawing
{
int runGenerator(int argc, char** argv, const char* programName,
                 const std::function<bool(const juce::File& output, const juce::File& preview)>& render)
{
    // The program's name counts as an argument, so one folder makes argc 2 and a preview makes it
    // 4.
    if (argc != 2 && !(argc == 4 && juce::String(argv[2]) == "--preview"))
    {
        std::cerr << "usage: " << programName << " <output folder> [--preview <folder>]" << std::endl;
        return 2;
    }
    // A local object, so the framework stays up until render has returned.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const juce::File folder = cwd.getChildFile(argv[1]);
    folder.createDirectory();
    juce::File previewFolder;
    if (argc == 4)
    {
        previewFolder = cwd.getChildFile(argv[3]);
        previewFolder.createDirectory();
    }
    return render(folder, previewFolder) ? 0 : 1;
}
} // namespace artdrawing
