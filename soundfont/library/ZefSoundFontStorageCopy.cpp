/*
 * Copies a SoundFont library between storage roots in a fixed order: list the source files, wait
 * for iCloud to deliver them, add up their sizes, copy each through its own replacing writer, then
 * write the assignments text. The listing resolves iCloud placeholders to the names they stand
 * for, so the later stages work with real file names. One cancel test serves the stages and the
 * writers, and a progress tracker turns the writers' byte counts into fractions. The first failure
 * ends the copy.
 */
#include "soundfont/library/ZefSoundFontStorageCopy.h"

#include "soundfont/JuceSoundFontSource.h"
#include "soundfont/library/ZefReplacingFileWriter.h"
#include "soundfont/library/ZefSoundFontFileFilter.h"
#include "soundfont/library/ZefSoundFontImporter.h"
#include "platform/ICloudFiles.h"
#include "platform/WorkerPool.h"

namespace
{
/** Reports the fraction copied when it reaches 1 or has grown by 0.01. */
class ProgressTracker
{
public:
    // The callback is held by reference, so it must outlive the tracker; in copy() it is a
    // parameter and does.
    ProgressTracker(juce::int64 totalBytes, const std::function<void(double)>& callback)
        : total(totalBytes), progress(callback)
    {
    }

    void add(juce::int64 bytes)
    {
        // Nothing copied is no progress: an empty assignment text must not
        // report a second 0.
        if (bytes <= 0 || total <= 0)
            return;

        copied += bytes;

        // Sizes are read before copying, so a file that has grown since could push the ratio past
        // 1; the limit holds it there.
        const auto fraction = juce::jlimit(0.0, 1.0, (double)copied / (double)total);

        if (fraction >= 1.0 || fraction - lastReported >= 0.01)
        {
            lastReported = fraction;
            report(fraction);
        }
    }

    void report(double fraction) const
    {
        if (progress)
            progress(fraction);
    }

private:
    juce::int64 total, copied = 0;
    double lastReported = -1.0;
    const std::function<void(double)>& progress;
};

// The file a placeholder stands for, beside it in the same folder. An empty File means the entry
// is no SoundFont placeholder, and filesToCopy() then takes the entry itself.
juce::File placeholderTarget(const juce::File& file)
{
    const auto itemName = vlm::iCloudItemNameOfPlaceholder(file.getFileName());
    return ZefSoundFontImporter::hasSoundFontExtension(itemName) ? file.getSiblingFile(itemName)
                                                                 : juce::File();
}
} // namespace

juce::Array<juce::File> ZefSoundFontStorageCopy::filesToCopy(const juce::File& folder,
                                                             bool includePlaceholders)
{
    juce::Array<juce::File> files;

    // A missing folder counts as an empty library, not a failure: copy() goes on to write the
    // assignments alone.
    if (!folder.isDirectory())
        return files;

    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
    {
        // What the library lists: no temporary or hidden files, no pipes, no
        // names that lead out of the folder.
        const auto file = entry.getFile();

        if (!ZefSoundFontFileFilter().isFileSuitable(file))
            continue;

        // A file and its own placeholder may both be present and give one entry. When placeholders
        // are not included, they are passed over entirely.
        if (const auto target = placeholderTarget(file); target == juce::File())
            files.addIfNotAlreadyThere(file);
        else if (includePlaceholders)
            files.addIfNotAlreadyThere(target);
    }

    return files;
}

juce::Result ZefSoundFontStorageCopy::copy(const juce::File& sourceRoot, const juce::File& destinationRoot,
                                           bool sourceIsICloud, const juce::String& assignmentsJson,
                                           const std::atomic<bool>& cancel,
                                           const std::function<void(double)>& progress)
{
    const std::function<bool()> cancelled = [&cancel]
    { return cancel.load() || vlm::WorkerPool::currentJobShouldStop(); };
    const auto cancelledResult = juce::Result::fail("Cancelled");

    if (sourceRoot == juce::File())
        return juce::Result::fail("The source storage is not available");

    if (destinationRoot == juce::File())
        return juce::Result::fail("The destination storage is not available");

    const auto destinationFolder = destinationRoot.getChildFile("SoundFonts");
    const auto files = filesToCopy(sourceRoot.getChildFile("SoundFonts"), sourceIsICloud);

    // Files still in iCloud are part of the library too: wait for them.
    if (sourceIsICloud)
    {
        for (const auto& file : files)
        {
            if (cancelled())
                return cancelledResult;

            // False covers both a failed download and a cancelled wait, so the cancel test runs
            // again to choose the message.
            if (!vlm::iCloudWaitForDownload(juce::URL(file), downloadTimeoutMs, &cancel))
                return cancelled()
                           ? cancelledResult
                           : juce::Result::fail("Could not download " + file.getFileName() + " from iCloud");
        }
    }

    if (cancelled())
        return cancelledResult;

    const auto jsonBytes = (juce::int64)assignmentsJson.getNumBytesAsUTF8();
    // Empty text and empty files each count as 1 byte, which keeps the total above 0. Files of 300
    // and 0 bytes with 100 bytes of text give 300 + 1 + 100 = 401, of which the copy adds 400.
    juce::int64 total = juce::jmax((juce::int64)1, jsonBytes);

    // Measured after the downloads, since a placeholder's file has no size until it arrives.
    for (const auto& file : files)
        total += juce::jmax((juce::int64)1, file.getSize());

    ProgressTracker tracker(total, progress);
    tracker.report(0.0);

    for (const auto& source : files)
    {
        if (cancelled())
            return cancelledResult;

        const auto destination = destinationFolder.getChildFile(source.getFileName());

        // Made inside the loop, so a library without files creates no SoundFonts folder.
        if (const auto made = destinationFolder.createDirectory(); made.failed())
            return made;

        ZefReplacingFileWriter writer(destination);
        // A placeholder's file, downloaded above, is checked only now.
        juce::FileInputStream in(vlm::JuceSoundFontSource::isRegularFile(source) ? source : juce::File());

        // A source that is no regular file was swapped for an empty File, which does not open, so
        // it fails here before the writer is opened.
        if (!in.openedOk())
            return juce::Result::fail("Could not read " + source.getFileName());

        if (const auto opened = writer.open(); opened.failed())
            return opened;

        if (const auto copied = writer.copyFrom(in, source.getFileName(), cancelled,
                                                [&tracker](juce::int64 n) { tracker.add(n); });
            copied.failed())
            return copied;

        if (const auto committed = writer.commit(cancelled); committed.failed())
            return committed;
    }

    // The assignments go last, so a failed copy never points them at files
    // that did not arrive.
    const auto assignmentsFile = destinationRoot.getChildFile("UserPresets.soundfonts.json");

    if (cancelled())
        return cancelledResult;

    // With no files to copy, the loop above has not made the root folder.
    if (const auto made = destinationRoot.createDirectory(); made.failed())
        return made;

    ZefReplacingFileWriter writer(assignmentsFile);

    if (const auto opened = writer.open(); opened.failed())
        return opened;

    if (jsonBytes > 0)
    {
        if (const auto written = writer.write(assignmentsJson.toRawUTF8(), (size_t)jsonBytes);
            written.failed())
            return written;
    }

    tracker.add(jsonBytes);

    if (const auto committed = writer.commit(cancelled); committed.failed())
        return committed;

    // Brings the fraction to 1 where empty files or text left the added bytes short of the total,
    // as with 400 of 401.
    tracker.report(1.0);
    return juce::Result::ok();
}
