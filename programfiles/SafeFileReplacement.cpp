/*
 * Writes or moves a file through a juce::TemporaryFile and then swaps it in for the target. Both
 * ways first refuse an empty path or a folder as the target, and the temporary file is deleted
 * when its object goes out of scope.
 */
#include "programfiles/SafeFileReplacement.h"

namespace vlm::programfiles
{
bool writeFileThroughTemporary(const juce::File& target,
                               const std::function<bool(juce::OutputStream&)>& write)
{
    if (target == juce::File() || target.isDirectory())
        return false;
    const juce::TemporaryFile temporary(target); // deleted whatever happens
    {
        // This scope closes the stream before the swap, since Windows generally refuses to replace
        // a file that is still open.
        juce::FileOutputStream out(temporary.getFile(), 32768);
        if (!out.openedOk() || !write(out))
            return false;
        // Buffered bytes may reach the disk only here, so the status is read after the flush.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

bool writeFileThroughTemporary(const juce::File& target, const juce::MemoryBlock& bytes)
{
    // An empty block counts as success and yields an empty file.
    return writeFileThroughTemporary(
        target, [&bytes](juce::OutputStream& out)
        { return bytes.getSize() == 0 || out.write(bytes.getData(), bytes.getSize()); });
}

bool moveFileThroughTemporary(const juce::File& source, const juce::File& target)
{
    if (!source.existsAsFile() || target == juce::File() || target.isDirectory())
        return false;
    const juce::TemporaryFile temporary(target);
    if (!source.moveFileTo(temporary.getFile()))
    {
        temporary.getFile().deleteFile(); // a copy that failed half-way
        return false;
    }
    if (temporary.overwriteTargetFileWithTemporary())
        return true;
    // The content goes back where it came from, so the user may try again.
    temporary.getFile().moveFileTo(source);
    return false;
}
} // namespace vlm::programfiles
