#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** The road of every export: the file is first written into a new folder of
    its own in the temporary folder, the user then chooses where it goes, and
    the move there replaces an existing file only once the new one is whole.
    The program list opens the chooser and shows the alerts these return. */
namespace vlm::programfiles
{
/** The three exports; each has its own folder suffix and its own texts. */
enum class ExportKind
{
    program, // a single program, ".vlmraprog"
    bank,    // all programs, ".vlmrabank"
    tape     // half the bank as RER2000 tape audio, ".wav"
};

/** What to tell the user: a title and a message; empty when all went well. */
struct FileAlert
{
    juce::String title;
    juce::String message;

    bool isEmpty() const { return title.isEmpty() && message.isEmpty(); }
};

/** A file named (and usually written) inside its own new temporary folder. */
struct StagedExport
{
    ExportKind kind = ExportKind::program;
    juce::File folder;
    /** Inside folder; empty when staging failed. */
    juce::File file;
    /** Why staging failed. */
    FileAlert alert;

    bool isReady() const { return file != juce::File(); }
};

/** The system's temporary folder, where the staging folders are made. */
juce::File defaultStagingRoot();

/** A new folder inside root whose random name ends in ".VLMRAProg",
    ".VLMRABank" or ".RER2000Tape" (drawn again while the name exists); an
    empty File when none can be made. */
juce::File createStagingFolder(ExportKind kind, const juce::File& root);

/** One legal file name made from a name that may come from anywhere (a
    program name from a device dump, a file or a tape): path separators,
    control characters and the characters file systems refuse become "_",
    surrounding spaces and leading dots go, and fallback stands in when
    nothing is left. */
juce::String legalFileName(const juce::String& name, const juce::String& fallback);

/** The local date and time as exports name them: "5 Mar 2026 9-07-03". */
juce::String exportTimestamp(juce::Time time);

/** Makes the staging folder and names the file in it, without writing it. */
StagedExport stageExport(ExportKind kind, const juce::String& proposedName, const juce::File& root);

/** Makes the staging folder and writes the file in it. When the file cannot
    be opened or write returns false, no file is left and the alert says the
    file could not be prepared. */
StagedExport stageExport(ExportKind kind, const juce::String& proposedName,
                         const std::function<bool(juce::OutputStream&)>& write, const juce::File& root);

/** Moves the staged file to the target the user chose. An existing target is
    replaced only once the new file is complete beside it; when the move fails
    the target is as it was, the staged file stays, and the kind's alert comes
    back. The staging folder goes once it is empty. */
FileAlert moveStagedExport(const StagedExport& staged, const juce::File& target);

/** Deletes the staged file and its folder, when they are still there. */
void discardStagedExport(const StagedExport& staged);

/** The staged export, shared by whatever may still finish it (a worker's
    callback, a chooser's answer); when the last of them lets go, whatever
    is left of it is discarded, so that no path (done, cancelled, failed or
    abandoned) leaves a staging folder behind. */
std::shared_ptr<const StagedExport> holdStagedExport(StagedExport staged);
} // namespace vlm::programfiles
