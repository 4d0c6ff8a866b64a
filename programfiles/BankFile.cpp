/*
 * Reads and writes banks as a fixed header followed by raw program records, plus the JSON chunks
 * that carry SoundFont data. Readers start at the stream's present position and do not rewind
 * after a failure, so a caller trying another format must go back itself. Records come out exactly
 * as stored: prepareRecord converts and limits them in a separate step, which needs the version
 * the reader hands back.
 */
#include "programfiles/BankFile.h"

#include "engine/ProgramRecordLimits.h"
#include "engine/ZefLegacyProgram.h"
#include "parsing/UntrustedText.h"
#include "VlmVersion.h"

#include <cstring>

namespace vlm::bankfile
{
namespace
{
bool readExactly(juce::InputStream& in, void* destination, int count)
{
    // A stream near its end returns fewer bytes than asked; a partial read counts as a failure.
    return in.read(destination, count) == count;
}
} // namespace

Version Version::current() noexcept
{
    return {vlm::version::major, vlm::version::minor, vlm::version::patch};
}

void prepareRecord(ProgramRecord& record, int version) noexcept
{
    // Conversion must come before limiting: values on the old scales would otherwise be cut to
    // ranges that are not theirs.
    if (version < firstCurrentProgramVersion)
        convertLegacyProgram(record.bytes());
    limitProgramRecord(record);
}

bool writeFileHeader(juce::OutputStream& out, const char* tag, Version version, std::uint32_t length)
{
    jassert(std::strlen(tag) == 8);
    std::uint8_t header[16];
    std::memcpy(header, tag, 8);
    // Each part keeps only its low eight bits, so 256 would be written as 0.
    header[8] = static_cast<std::uint8_t>(version.major);
    header[9] = static_cast<std::uint8_t>(version.minor);
    header[10] = static_cast<std::uint8_t>(version.patch);
    header[11] = 0;
    // Highest byte first, with shifts of 24, 16, 8 and 0: 17280 is 0x4380 and becomes 00 00 43 80.
    for (int i = 0; i < 4; ++i)
        header[12 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    return out.write(header, sizeof header);
}

bool readFileHeader(juce::InputStream& in, const char* tag, std::uint32_t length, Version& version)
{
    std::uint8_t header[16];
    if (!readExactly(in, header, sizeof header) || std::memcmp(header, tag, 8) != 0 ||
        juce::ByteOrder::bigEndianInt(header + 12) != length)
        return false;
    // Assigned only after the tag and length match. In readBank it may therefore be set even
    // though the records then prove too short.
    version = {header[8], header[9], header[10]};
    return true;
}

bool writeBank(juce::OutputStream& out, const Bank& bank, Version version)
{
    return writeFileHeader(out, "VLMRBank", version, recordBytes) && out.write(bank.data(), recordBytes);
}

bool writeJsonChunk(juce::OutputStream& out, const char* tag, const juce::String& json)
{
    jassert(std::strlen(tag) == 4);
    // Counts UTF-8 bytes, not characters, and leaves out the terminating zero. A length of 300
    // (0x12C) is stored lowest byte first as 2C 01 00 00.
    const auto length = static_cast<std::uint32_t>(json.getNumBytesAsUTF8());
    const std::uint8_t header[8] = {static_cast<std::uint8_t>(tag[0]),
                                    static_cast<std::uint8_t>(tag[1]),
                                    static_cast<std::uint8_t>(tag[2]),
                                    static_cast<std::uint8_t>(tag[3]),
                                    static_cast<std::uint8_t>(length & 0xFF),
                                    static_cast<std::uint8_t>((length >> 8) & 0xFF),
                                    static_cast<std::uint8_t>((length >> 16) & 0xFF),
                                    static_cast<std::uint8_t>(length >> 24)};
    return out.write(header, sizeof header) && (length == 0 || out.write(json.toRawUTF8(), length));
}

std::optional<juce::String> readJsonChunk(juce::InputStream& in, const char* tag, std::uint32_t minimumLength)
{
    std::uint8_t header[8];
    if (!readExactly(in, header, sizeof header) || std::memcmp(header, tag, 4) != 0)
        return std::nullopt;
    // Each byte is widened to unsigned before its shift; as a plain int, a high byte of 0x80 or
    // more would run into the sign bit.
    const std::uint32_t length = static_cast<std::uint32_t>(header[4]) | (static_cast<std::uint32_t>(header[5]) << 8) |
                                 (static_cast<std::uint32_t>(header[6]) << 16) |
                                 (static_cast<std::uint32_t>(header[7]) << 24);
    // The upper limit also keeps the later cast of the length to int within range.
    if (length < minimumLength || length > maxSoundFontChunkBytes)
        return std::nullopt;
    // A length beyond what is left cannot be read whole: no room is made for it.
    const auto remaining = in.getNumBytesRemaining();
    // A negative count means the stream does not know its total length; the read below then
    // decides.
    if (remaining >= 0 && remaining < static_cast<juce::int64>(length))
        return std::nullopt;
    // The extra zeroed byte keeps the text terminated when the chunk fills its whole length.
    juce::MemoryBlock text(static_cast<size_t>(length) + 1, true);
    if (length > 0 && !readExactly(in, text.getData(), static_cast<int>(length)))
        return std::nullopt;
    return textFromUntrustedBytes(text.getData(), length);
}

bool writeSoundFontChunk(juce::OutputStream& out, const juce::String& json)
{
    return writeJsonChunk(out, "VLSF", json);
}

std::optional<Bank> readBank(juce::InputStream& in, Version& version)
{
    Bank bank;
    if (!readFileHeader(in, "VLMRBank", recordBytes, version) || !readExactly(in, bank.data(), recordBytes))
        return std::nullopt;
    return bank;
}

std::optional<juce::String> readSoundFontChunk(juce::InputStream& in)
{
    // A minimum of 0 lets a chunk with no text through, where a missing chunk gives nothing.
    return readJsonChunk(in, "VLSF", 0);
}

std::optional<Bank> readLegacyBank(juce::InputStream& in, Version& version)
{
    std::uint8_t header[12];
    if (!readExactly(in, header, sizeof header) || std::memcmp(header, "VLM2", 4) != 0)
        return std::nullopt;
    // Big-endian 16-bit values: 00 80 gives 128 programs and 00 87 gives 135 bytes a record. The
    // byte at index 7 is not checked.
    const int count = (header[8] << 8) | header[9];
    const int recordSize = (header[10] << 8) | header[11];
    // The records are read straight into the bank, so another size would shift every record after
    // the first.
    if (count != numPrograms || recordSize != ProgramRecord::size)
        return std::nullopt;
    version = {header[4], header[5], header[6]};
    Bank bank;
    if (!readExactly(in, bank.data(), recordBytes))
        return std::nullopt;
    return bank;
}
} // namespace vlm::bankfile
