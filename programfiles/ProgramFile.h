#pragma once

#include "engine/ProgramRecord.h"
#include "programfiles/BankFile.h"
#include "soundfont/library/ZefSoundFontPresetRef.h"

#include <juce_core/juce_core.h>

#include <optional>

/** The single-program file ".vlmraprog": "VLMRProg", three version bytes and
    a zero, the record length 135 (big-endian), one program record, then the
    program's SoundFont assignment as the chunk "VLS1": its JSON length
    (little-endian) and the object {"file": text, "preset": integer}. */
namespace vlm::programfiles
{
struct ProgramFileContent
{
    /** As the file holds it: neither converted nor limited yet. */
    ProgramRecord record;
    /** ("", 0) when the file ends after the record. */
    ZefSoundFontPresetRef assignment;
    bankfile::Version version;
};

bool writeProgramFile(juce::OutputStream& out, const ProgramRecord& record,
                      const ZefSoundFontPresetRef& assignment, bankfile::Version version);

/** Reads a program file from the stream's position. Nothing when the header,
    the record or the chunk is wrong or cut short, when the JSON is no object,
    its "file" no text, or its "preset" anything but a whole number from 0 to
    2^31 - 1 written without point or exponent. Bytes after the JSON text are
    not read. */
std::optional<ProgramFileContent> readProgramFile(juce::InputStream& in);
} // namespace vlm::programfiles
