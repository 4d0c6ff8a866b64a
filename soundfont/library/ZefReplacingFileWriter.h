#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** Writes a file's new content through a hidden temporary file beside it
    (".Name_temp1a2b3c4d.sf2"), which replaces the file only once it is
    complete: a failure, a cancellation or a crash never leaves a half-written
    file under the final name, and the library's scan, which skips hidden
    files, never lists the temporary one. A temporary file still there when
    the writer goes is deleted. */
class ZefReplacingFileWriter
{
public:
    static constexpr int blockSize = 1 << 20;

    explicit ZefReplacingFileWriter(const juce::File& target);

    /** Opens the temporary file; fails "Could not create <path>". */
    juce::Result open();

    /** Fails "Could not write <path>". */
    juce::Result write(const void* data, size_t size);

    /** Copies the rest of the stream in blocks of blockSize, asking cancelled
        before each and telling progress the size of each; a read that brings
        nothing before the end fails "Could not read <sourceName>". */
    juce::Result copyFrom(juce::InputStream& in, const juce::String& sourceName,
                          const std::function<bool()>& cancelled,
                          const std::function<void(juce::int64)>& progress = {});

    /** Flushes and closes the temporary file, then, unless cancelled says so
        meanwhile, replaces the target with it. */
    juce::Result commit(const std::function<bool()>& cancelled);

    /** Whether the name is one a writer gives its temporary file, or one the
        framework's temporary files had beside their targets before they were
        hidden ("Name_temp1a2b3c4d.sf2"): the stem ends in "_temp" and one to
        eight lowercase hexadecimal digits, perhaps with a number after them. */
    static bool isTemporaryName(const juce::String& fileName);

private:
    juce::Result fail(const juce::String& what) const;

    juce::File destination;
    juce::TemporaryFile temporary;
    std::unique_ptr<juce::FileOutputStream> out;
};
