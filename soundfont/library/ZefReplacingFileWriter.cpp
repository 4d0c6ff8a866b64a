/*
 * Puts new content into a temporary file next to the target and swaps it in at the end. The calls
 * must come in the order open(), then write() or copyFrom(), then one commit(), because they share
 * an output stream that open() creates and commit() destroys. Until the swap the target keeps its
 * old content, so a caller can give up at any step.
 */
#include "soundfont/library/ZefReplacingFileWriter.h"

ZefReplacingFileWriter::ZefReplacingFileWriter(const juce::File& target)
    : destination(target), temporary(target, juce::TemporaryFile::useHiddenFile)
{
}

juce::Result ZefReplacingFileWriter::open()
{
    out = std::make_unique<juce::FileOutputStream>(temporary.getFile(), 32768);
    return out->openedOk() ? juce::Result::ok() : fail("Could not create ");
}

juce::Result ZefReplacingFileWriter::write(const void* data, size_t size)
{
    return out->write(data, size) ? juce::Result::ok() : fail("Could not write ");
}

juce::Result ZefReplacingFileWriter::copyFrom(juce::InputStream& in, const juce::String& sourceName,
                                              const std::function<bool()>& cancelled,
                                              const std::function<void(juce::int64)>& progress)
{
    juce::HeapBlock<char> buffer((size_t)blockSize);

    while (!in.isExhausted())
    {
        if (cancelled())
            return juce::Result::fail("Cancelled");

        const auto bytesRead = in.read(buffer.get(), blockSize);

        if (bytesRead <= 0)
            return juce::Result::fail("Could not read " + sourceName);

        if (const auto written = write(buffer.get(), (size_t)bytesRead); written.failed())
            return written;

        if (progress)
            progress(bytesRead);
    }

    return juce::Result::ok();
}

juce::Result ZefReplacingFileWriter::commit(const std::function<bool()>& cancelled)
{
    // Writes are buffered, so an error such as a full disk may show only after the flush. The
    // status is taken before reset() destroys the stream, and the file has to be closed before
    // Windows lets it be moved over the target.
    out->flush();
    const auto status = out->getStatus();
    out.reset();

    if (status.failed())
        return status;

    if (cancelled())
        return juce::Result::fail("Cancelled");

    return temporary.overwriteTargetFileWithTemporary() ? juce::Result::ok() : fail("Could not replace ");
}

bool ZefReplacingFileWriter::isTemporaryName(const juce::String& fileName)
{
    const auto stem = fileName.upToLastOccurrenceOf(".", false, false);
    // The last "_temp" counts, since the target's own name may contain one too.
    const auto marker = stem.lastIndexOf("_temp");

    if (marker < 0)
        return false;

    // The framework's name: "_temp", its random number in hexadecimal, and
    // the number it adds when that name is taken ("_temp1a2b3c4d_2" after a
    // digit, "_temp1a2b3c4e2" after a letter).
    const auto tail = stem.substring(marker + 5);
    const auto run = tail.initialSectionContainingOnly("0123456789abcdef");
    const auto rest = tail.substring(run.length());
    const bool numbered = rest.isEmpty() || (rest.startsWithChar('_') && rest.length() > 1 &&
                                             rest.substring(1).containsOnly("0123456789"));
    // A number added after a letter runs on into the hexadecimal digits, so whatever follows the
    // eighth must be decimal: "1a2b3c4e2" passes with its ninth character "2", "1a2b3c4ef" does
    // not.
    return run.isNotEmpty() && numbered && (run.length() <= 8 || run.substring(8).containsOnly("0123456789"));
}

juce::Result ZefReplacingFileWriter::fail(const juce::String& what) const
{
    return juce::Result::fail(what + destination.getFullPathName());
}
