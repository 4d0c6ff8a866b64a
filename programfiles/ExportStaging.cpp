/*
 * Prepares an export in a new folder of its own before it goes to its final place. stageExport
 * creates the folder, picks a legal file name and, in its second form, writes the content;
 * afterwards moveStagedExport brings the file to its target or discardStagedExport removes it.
 * Staging failures travel in the result as an alert, and a move that succeeds returns an empty
 * one. holdStagedExport ties the discard to the last shared owner.
 */
#include "programfiles/ExportStaging.h"

#include "programfiles/SafeFileReplacement.h"

namespace vlm::programfiles
{
namespace
{
const char* folderSuffix(ExportKind kind)
{
    switch (kind)
    {
        case ExportKind::bank:
            return ".VLMRABank";
        case ExportKind::tape:
            return ".RER2000Tape";
        case ExportKind::program:
            break;
    }
    // Placed after the switch, so the function returns a suffix whatever value it is given.
    return ".VLMRAProg";
}

FileAlert folderAlert(ExportKind kind)
{
    return {kind == ExportKind::bank ? "Unexpected Error" : "Error",
            "Error happened when creating a directory for a temporary file."};
}

FileAlert writeAlert()
{
    return {"Error", "Could not prepare a file to save, please try again. If the problem persists, please "
                     "reboot your device."};
}

FileAlert moveAlert(ExportKind kind)
{
    switch (kind)
    {
        case ExportKind::bank:
            return {"Failed to save file", "Failed to create presets backup."};
        case ExportKind::tape:
            return {"Failed to save file", "Failed to write the RER tape WAV."};
        case ExportKind::program:
            break;
    }
    return {"Error",
            "Could not save a file, please try again. If the problem persists, please reboot your device."};
}

bool isRefusedInFileNames(juce::juce_wchar c)
{
    // Control characters, both path separators and the other characters Windows refuses in names.
    return c < 0x20 || c == 0x7F || juce::String("/\\:*?\"<>|").containsChar(c);
}

/** Removes the staging folder when nothing is left in it; a folder that still
    holds anything is never touched. */
void removeIfEmpty(const juce::File& folder)
{
    if (folder.isDirectory() && folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*") == 0)
        folder.deleteFile();
}
} // namespace

juce::File defaultStagingRoot()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory);
}

juce::File createStagingFolder(ExportKind kind, const juce::File& root)
{
    // An empty root gives an empty folder, which stageExport reports as a failure to create one.
    if (root == juce::File())
        return {};
    auto& random = juce::Random::getSystemRandom();
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto candidate =
            root.getChildFile("vlm_" + juce::String::toHexString(random.nextInt64()) + folderSuffix(kind));
        // createDirectory also succeeds on a folder that already exists, so this test is what
        // keeps two exports out of the same folder. A taken name costs one of the 16 attempts.
        if (candidate.exists())
            continue;
        if (candidate.createDirectory().wasOk() && candidate.isDirectory())
            return candidate;
        // Not tried again: a fresh name under the same root would most likely fail for the same
        // reason.
        return {};
    }
    return {};
}

juce::String legalFileName(const juce::String& name, const juce::String& fallback)
{
    juce::String legal;
    // Replaced one for one, so "a/b:c" becomes "a_b_c".
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
        legal += isRefusedInFileNames(*p) ? juce::juce_wchar('_') : *p;

    // A leading dot hides the file, and "." or ".." would name a folder.
    legal = legal.trim();
    // Trimming inside the loop matters: ". .x" becomes ".x" after the first pass and "x" after the
    // second, while ".." ends up empty.
    while (legal.startsWithChar('.'))
        legal = legal.substring(1).trimStart();

    // The fallback is returned as it stands, so callers must pass a name that is already legal.
    return legal.isEmpty() ? fallback : legal;
}

juce::String exportTimestamp(juce::Time time)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // getMonth counts from 0, which matches the table. Gives for example "5 Mar 2024 9-07-03": the
    // hour is not padded, and hyphens stand where legalFileName would replace colons.
    return juce::String(time.getDayOfMonth()) + " " + months[time.getMonth()] + " " +
           juce::String(time.getYear()) + " " + juce::String(time.getHours()) + "-" +
           juce::String(time.getMinutes()).paddedLeft('0', 2) + "-" +
           juce::String(time.getSeconds()).paddedLeft('0', 2);
}

StagedExport stageExport(ExportKind kind, const juce::String& proposedName, const juce::File& root)
{
    StagedExport staged;
    staged.kind = kind;
    staged.folder = createStagingFolder(kind, root);
    if (staged.folder == juce::File())
    {
        staged.alert = folderAlert(kind);
        return staged;
    }

    // A legal name has no separator, so the file cannot lie outside its folder.
    staged.file = staged.folder.getChildFile(legalFileName(proposedName, "Export"));
    jassert(staged.file.getParentDirectory() == staged.folder);
    return staged;
}

StagedExport stageExport(ExportKind kind, const juce::String& proposedName,
                         const std::function<bool(juce::OutputStream&)>& write, const juce::File& root)
{
    auto staged = stageExport(kind, proposedName, root);
    if (staged.isReady() && !writeFileThroughTemporary(staged.file, write))
    {
        // Must run before the file is cleared, because the discard needs its path to delete
        // whatever was written.
        discardStagedExport(staged);
        staged.file = juce::File();
        staged.alert = writeAlert();
    }
    return staged;
}

FileAlert moveStagedExport(const StagedExport& staged, const juce::File& target)
{
    // After a failed move the folder is left alone here; removing it is up to the caller, through
    // discardStagedExport or the holder.
    if (!staged.isReady() || !moveFileThroughTemporary(staged.file, target))
        return moveAlert(staged.kind);
    removeIfEmpty(staged.folder);
    return {};
}

void discardStagedExport(const StagedExport& staged)
{
    // Deletes only a file lying directly in the staging folder. After a successful move the path
    // is vacant, and deleting a missing file does no harm.
    if (staged.isReady() && staged.file.getParentDirectory() == staged.folder)
        staged.file.deleteFile();
    removeIfEmpty(staged.folder);
}

std::shared_ptr<const StagedExport> holdStagedExport(StagedExport staged)
{
    // The deleter runs when the last copy of the pointer goes, whether or not the export was
    // moved. The discard comes first since it still reads the object.
    return std::shared_ptr<const StagedExport>(new StagedExport(std::move(staged)),
                                               [](const StagedExport* held)
                                               {
                                                   discardStagedExport(*held);
                                                   delete held;
                                               });
}
} // namespace vlm::programfiles
