#include "programfiles/ProgramFile.h"

#include "parsing/JsonReader.h"

#include <memory>

namespace vlm::programfiles
{
namespace
{
juce::String assignmentJson(const ZefSoundFontPresetRef& assignment)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty("file", assignment.file);
    object->setProperty("preset", assignment.preset);
    return juce::JSON::toString(juce::var(object.release()));
}

/** The pair of a "VLS1" chunk: "file" must be text and "preset" an integer
    the JSON reader kept as a 32-bit int (a fraction, an exponent or a wider
    number is not one) that is not negative. A pair that may not be stored
    (ZefSoundFontPresetRef::isAcceptable) reads as no assignment. */
std::optional<ZefSoundFontPresetRef> assignmentFromJson(const juce::String& text)
{
    juce::var parsed;
    if (readJson(text, parsed).failed() || !parsed.isObject())
        return std::nullopt;
    const auto file = parsed.getProperty("file", {});
    const auto preset = parsed.getProperty("preset", {});
    if (!file.isString() || !preset.isInt() || static_cast<int>(preset) < 0)
        return std::nullopt;
    const ZefSoundFontPresetRef assignment{file.toString(), static_cast<int>(preset)};
    // A file anywhere but inside the SoundFont folder is never assigned: the
    // program comes without its SoundFont, as when the file is missing.
    if (assignment.file.isNotEmpty() && !assignment.isAcceptable())
        return ZefSoundFontPresetRef{};
    return assignment;
}
} // namespace

bool writeProgramFile(juce::OutputStream& out, const ProgramRecord& record,
                      const ZefSoundFontPresetRef& assignment, bankfile::Version version)
{
    return bankfile::writeFileHeader(out, "VLMRProg", version, ProgramRecord::size) &&
           out.write(record.bytes(), ProgramRecord::size) &&
           bankfile::writeJsonChunk(out, "VLS1", assignmentJson(assignment));
}

std::optional<ProgramFileContent> readProgramFile(juce::InputStream& in)
{
    ProgramFileContent content;
    if (!bankfile::readFileHeader(in, "VLMRProg", ProgramRecord::size, content.version) ||
        in.read(content.record.bytes(), ProgramRecord::size) != ProgramRecord::size)
        return std::nullopt;

    // A file that ends right after the record carries no assignment.
    if (in.isExhausted())
        return content;
    const auto json = bankfile::readJsonChunk(in, "VLS1", 1);
    const auto assignment = json.has_value() ? assignmentFromJson(*json) : std::nullopt;
    if (!assignment.has_value())
        return std::nullopt;
    content.assignment = *assignment;
    return content;
}
} // namespace vlm::programfiles
