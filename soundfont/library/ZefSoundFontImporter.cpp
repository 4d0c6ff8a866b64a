#include "soundfont/library/ZefSoundFontImporter.h"

#include "soundfont/JuceSoundFontSource.h"
#include "soundfont/SoundFont.h"

#include <filesystem>

juce::Result ZefSoundFontImporter::importFile(const juce::File& folder, const juce::File& source,
                                              bool moveSource)
{
    if (!source.existsAsFile())
        return juce::Result::fail("File does not exist");

    if (!hasSoundFontExtension(source.getFileName()))
        return juce::Result::fail("Not a SoundFont 2 or DLS file");

    std::string message;

    if (vlm::SoundFont::listPresets(vlm::JuceSoundFontSource(source), message).empty())
        return juce::Result::fail(message.empty() ? juce::String("No presets found") : juce::String(message));

    if (folder == juce::File())
        return juce::Result::fail("Could not copy SoundFont to " + source.getFileName());

    auto destination = folder.getChildFile(source.getFileName());

    if (destination.existsAsFile() && !isSameFile(destination, source))
    {
        const auto stem = source.getFileNameWithoutExtension();
        const auto extension = source.getFileExtension();

        for (int n = 2; destination.existsAsFile(); ++n)
            destination = folder.getChildFile(stem + " " + juce::String(n) + extension);
    }

    // Copying a file onto itself would empty it.
    if (isSameFile(destination, source))
        return juce::Result::ok();

    const bool stored = moveSource ? source.moveFileTo(destination) : source.copyFileTo(destination);

    if (!stored)
        return juce::Result::fail("Could not copy SoundFont to " + destination.getFullPathName());

    return juce::Result::ok();
}

juce::Result ZefSoundFontImporter::importUrl(const juce::File& folder, const juce::URL& url)
{
    const auto localFile = url.isLocalFile() ? url.getLocalFile() : juce::File();

    if (localFile.existsAsFile())
        return importFile(folder, localFile, false);

    auto stream = url.createInputStream(
        juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress).withNumRedirectsToFollow(5));

    if (stream == nullptr)
        return juce::Result::fail("File does not exist");

    auto name = localFile != juce::File() ? localFile.getFileName() : url.getFileName();

    if (name.isEmpty())
        name = "Download"; // fails the name check below, as it should

    const auto temporary = temporaryFolder().getChildFile(name);
    temporaryFolder().createDirectory();
    temporary.deleteFile();

    juce::int64 written = 0;
    {
        juce::FileOutputStream out(temporary);

        if (out.openedOk())
            written = out.writeFromInputStream(*stream, -1);
    }

    if (written <= 0)
    {
        temporary.deleteFile();
        return juce::Result::fail("Could not read " + name);
    }

    const auto result = importFile(folder, temporary, true);
    temporary.deleteFile();
    return result;
}

juce::File ZefSoundFontImporter::temporaryFolder()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("ZefSoundFontImport");
}

bool ZefSoundFontImporter::hasSoundFontExtension(const juce::String& fileName)
{
    return fileName.endsWithIgnoreCase(".sf2") || fileName.endsWithIgnoreCase(".dls");
}

bool ZefSoundFontImporter::isSameFile(const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;

    std::error_code error;
    return std::filesystem::equivalent(a.getFullPathName().toStdString(), b.getFullPathName().toStdString(),
                                       error);
}
