#pragma once

#include <juce_events/juce_events.h>

namespace vlm
{
/** A property file of ours: the keys and values that the standalone
    application ("VELMORA.settings", through the framework's standalone
    holder) and the update check keep, read by the strict XML reader alone and
    written through a temporary file and a rename.

    The file has the form the framework's juce::PropertiesFile writes in XML
    (<PROPERTIES> with one <VALUE name=".." val=".."/> per key, or the value's
    XML as the VALUE's child element), so that files it wrote load with every
    value, and it is written the same way. The framework's own reader never
    sees the file: it reads a first part of it past its buffer, writes some
    trees it has just read with a null line break, and looks keys up one by
    one while it loads.

    The framework's parser still reads a value when someone asks for it as
    XML (getXmlValue), so a value it could read as XML (one whose first
    visible ASCII character is '<') is kept only as the framework's writer
    writes the tree the strict reader made of it: its parser then reads
    only text its own writer wrote from a tree within the strict reader's
    limits. Such a value that the strict reader refuses ("<a/><b/>",
    "<b>bold</b> and more", a lone "<", nesting too deep) is dropped alone
    (kept as text, it would reach that parser through getXmlValue),
    both when the file is read and when it is written; every other value is
    kept as its text. So what the store holds comes back from a save and a
    load with these changes alone:
    - a value kept as XML comes back as the framework's writer writes its
      tree: without the white space around the root and between elements,
      comments and the XML declaration, with CR and CR LF in its text as LF
      and CDATA sections as escaped text;
    - a value the strict reader refuses as XML does not come back;
    - a character Unicode does not have (a surrogate half or a code point
      beyond U+10FFFF, which a juce::String makes of invalid UTF-8 in a
      file or device name) comes back as U+FFFD, in keys and values; the
      framework's writer writes them as references to no character, which
      the store reads as U+FFFD too, in files of older releases as well;
    - entries past the first maxKeys of a file are left out.
    Text kept as it is comes back exactly: white space at either end,
    control characters, CR, empty values. A file that is not the
    strict reader's XML, or has no PROPERTIES root, is refused as a whole:
    it is renamed to a free name beside it ending in ".unreadable", so that
    nothing in it is lost, and the store starts empty. Loading looks no key
    up among all the others: its time grows with the file's size, not with
    its square.

    Every change is saved after a delay, at once with a delay of 0, and
    pending changes when the store goes. The set's lock (getLock) guards the
    values; the delayed save runs on the message thread. */
class SettingsStore : public juce::PropertySet, private juce::Timer
{
public:
    struct Options
    {
        bool ignoreCaseOfKeyNames = false;
        /** After a change: 0 saves at once, a positive delay that much later
            (later changes wait with it), a negative one only on request. */
        int millisecondsBeforeSaving = 3000;
    };

    /** Far more keys than the instrument ever writes (a handful); a file's
        entries past it are left out. */
    static constexpr int maxKeys = 1 << 16;

    /** Reads the file (an absent or empty one gives an empty store). */
    SettingsStore(const juce::File& file, const Options& options);
    /** Saves pending changes. */
    ~SettingsStore() override;

    const juce::File& getFile() const noexcept { return file; }

    /** Whether the file was refused and set aside when the store read it. */
    bool wasSetAside() const noexcept { return setAside; }

    /** Writes the file when something changed since it was read or saved. */
    bool saveIfNeeded();
    /** Writes the file now; false when it could not be written. A refused
        file that could not be set aside is never written over. */
    bool save();
    bool needsToBeSaved() const;

protected:
    void propertyChanged() override;

private:
    void timerCallback() override;
    /** Fills the store from the file, or sets the file aside. */
    void load();

    const juce::File file;
    const Options options;
    bool needsWriting = false;
    bool setAside = false;
    /** A refused file stayed where it was: saving would lose it. */
    bool mustNotWrite = false;

    JUCE_DECLARE_NON_COPYABLE(SettingsStore)
};
} // namespace vlm
