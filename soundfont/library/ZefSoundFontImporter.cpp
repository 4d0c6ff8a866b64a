/*
 * Checks a candidate file step by step, cheapest tests first, and then places it in the SoundFont
 * folder. A URL is reduced to the same path: its local file is copied in, or its download lands in
 * a temporary folder and is moved in. The destination name is chosen just before storing, so it
 * reflects what the folder holds at that moment. Failures come back as a juce::Result with a text
 * for the user, and the functions keep no state between calls.
 */
#include "soundfont/library/ZefSoundFontImporter.h"

#include "soundfont/JuceSoundFontSource.h"
#include "soundfont/library/ZefReplacingFileWriter.h"
#include "soundfont/library/ZefSoundFontFileFilter.h"
#include "soundfont/library/ZefSoundFontPresetRef.h"
#include "soundfont/SoundFont.h"

#include <filesystem>

juce::Result ZefSoundFontImporter::importFile(const juce::File& folder, const juce::File& source,
                                              bool moveSource, const std::function<bool()>& cancelled)
{
    if (!source.existsAsFile())
        return juce::Result::fail("File does not exist");

    // A named pipe would hold the import up until someone writes to it.
    if (!hasSoundFontExtension(source.getFileName()) || !vlm::JuceSoundFontSource::isRegularFile(source))
        return juce::Result::fail("Not a SoundFont 2 or DLS file");

    if (!hasUsableName(source.getFileName()))
        return unusableNameResult(source.getFileName());

    // One reader serves both checks below, so the listing and the full parse look at the same
    // path.
    const vlm::JuceSoundFontSource reader(source);
    std::string message;

    if (vlm::SoundFont::listPresets(reader, message).empty())
        return juce::Result::fail(message.empty() ? juce::String("No presets found") : juce::String(message));

    // The listing reads only the preset names: a file whose later records
    // are damaged would list, import and then never load.
    if (vlm::SoundFont::load(reader, message) == nullptr)
        return juce::Result::fail(message);

    // An invalid folder means that no storage root could be found or created. Without this test
    // the destination would be built from an invalid path.
    if (folder == juce::File())
        return juce::Result::fail("Could not copy SoundFont to " + source.getFileName());

    const auto destination = destinationFor(folder, source);

    // Copying a file onto itself would empty it.
    if (isSameFile(destination, source))
        return juce::Result::ok();

    if (!store(
            source, destination, moveSource, cancelled ? cancelled : [] { return false; }))
        return juce::Result::fail("Could not copy SoundFont to " + destination.getFullPathName());

    return juce::Result::ok();
}

bool ZefSoundFontImporter::store(const juce::File& source, const juce::File& destination, bool moveSource,
                                 const std::function<bool()>& cancelled)
{
    if (moveSource)
    {
        // The paths' own bytes, which need not be valid UTF-8.
        std::error_code error;
        // The overload with an error code reports a failure instead of throwing, so a move between
        // file systems simply falls through to the copy.
        std::filesystem::rename(std::filesystem::path(source.getFullPathName().toRawUTF8()),
                                std::filesystem::path(destination.getFullPathName().toRawUTF8()), error);
        if (!error)
            return true; // another file system, or a folder in the way: copied below
    }

    juce::FileInputStream in(source);
    ZefReplacingFileWriter writer(destination);

    // The order matters and the first failure ends the chain: the target name is taken by the
    // commit at the very end, after the whole source has been copied.
    if (!in.openedOk() || writer.open().failed() ||
        writer.copyFrom(in, source.getFileName(), cancelled).failed() || writer.commit(cancelled).failed())
        return false;

    // A move done by copying also has to remove the source before it counts as done.
    return !moveSource || source.deleteFile();
}

juce::Result ZefSoundFontImporter::importUrl(const juce::File& folder, const juce::URL& url,
                                             ZefCancellableDownload& download,
                                             const std::function<bool()>& cancelled)
{
    const auto localFile = url.isLocalFile() ? url.getLocalFile() : juce::File();

    if (localFile.existsAsFile())
        return importFile(folder, localFile, false, cancelled);

    // A URL that names a local file which is not there fails here instead of being handed to the
    // download.
    if (localFile != juce::File())
        return juce::Result::fail("File does not exist");

    auto name = url.getFileName();

    if (name.isEmpty())
        name = "Download"; // fails the name check below, as it should

    // Checked before the download: the name places it in the temporary folder.
    if (!hasUsableName(name))
        return unusableNameResult(name);

    const auto temporary = temporaryFolder().getChildFile(name);
    temporaryFolder().createDirectory();
    // A leftover of an earlier import under the same name must not be taken for this download.
    temporary.deleteFile();

    if (download.downloadTo(url, temporary) <= 0)
    {
        temporary.deleteFile();
        return juce::Result::fail("Could not read " + name);
    }

    const auto result = importFile(folder, temporary, true, cancelled);
    // After a rename the file is already gone and this does nothing; after a refused or failed
    // import it removes the download.
    temporary.deleteFile();
    return result;
}

juce::File ZefSoundFontImporter::destinationFor(const juce::File& folder, const juce::File& source)
{
    auto destination = folder.getChildFile(source.getFileName());

    if (destination.existsAsFile() && !isSameFile(destination, source))
    {
        const auto stem = source.getFileNameWithoutExtension();
        const auto extension = source.getFileExtension();

        // The number is added to the source's own stem, so suffixes do not pile up. With
        // "Piano.sf2" and "Piano 2.sf2" in the folder, n = 2 gives a taken name and n = 3 gives
        // "Piano 3.sf2", which ends the loop.
        for (int n = 2; destination.existsAsFile(); ++n)
            destination = folder.getChildFile(stem + " " + juce::String(n) + extension);
    }
    return destination;
}

juce::File ZefSoundFontImporter::temporaryFolder()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("ZefSoundFontImport");
}

bool ZefSoundFontImporter::hasSoundFontExtension(const juce::String& fileName)
{
    return fileName.endsWithIgnoreCase(".sf2") || fileName.endsWithIgnoreCase(".dls");
}

bool ZefSoundFontImporter::hasUsableName(const juce::String& fileName)
{
    return ZefSoundFontPresetRef::isPlainFileName(ZefSoundFontFileFilter::readableName(fileName));
}

juce::Result ZefSoundFontImporter::unusableNameResult(const juce::String& fileName)
{
    // The readable form is used because the name itself may not be valid UTF-8 and the message is
    // shown as text.
    return juce::Result::fail("The name " + ZefSoundFontFileFilter::readableName(fileName).quoted() +
                              " cannot be used for a SoundFont: rename the file and import it again");
}

bool ZefSoundFontImporter::isSameFile(const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;

    std::error_code error;
    // If a path cannot be examined, for example because the destination does not exist yet, the
    // call sets the error and answers false, so the two count as different files.
    return std::filesystem::equivalent(a.getFullPathName().toStdString(), b.getFullPathName().toStdString(),
                                       error);
}
