#include "programfiles/BankFile.h"

#include "parsing/UntrustedText.h"

#include <cstring>

namespace vlm::bankfile
{
namespace
{
bool readExactly(juce::InputStream& in, void* destination, int count)
{
    return in.read(destination, count) == count;
}
} // namespace

bool writeBank(juce::OutputStream& out, const Bank& bank, Version version)
{
    const std::uint8_t header[16] = {'V', 'L', 'M', 'R', 'B', 'a', 'n', 'k',
                                     static_cast<std::uint8_t>(version.major),
                                     static_cast<std::uint8_t>(version.minor),
                                     static_cast<std::uint8_t>(version.patch),
                                     0,
                                     0,
                                     0,
                                     static_cast<std::uint8_t>(recordBytes >> 8),
                                     static_cast<std::uint8_t>(recordBytes & 0xFF)};
    return out.write(header, sizeof header) && out.write(bank.data(), recordBytes);
}

bool writeSoundFontChunk(juce::OutputStream& out, const juce::String& json)
{
    const auto length = static_cast<std::uint32_t>(json.getNumBytesAsUTF8());
    const std::uint8_t header[8] = {'V',
                                    'L',
                                    'S',
                                    'F',
                                    static_cast<std::uint8_t>(length & 0xFF),
                                    static_cast<std::uint8_t>((length >> 8) & 0xFF),
                                    static_cast<std::uint8_t>((length >> 16) & 0xFF),
                                    static_cast<std::uint8_t>(length >> 24)};
    return out.write(header, sizeof header) && (length == 0 || out.write(json.toRawUTF8(), length));
}

std::optional<Bank> readBank(juce::InputStream& in, Version& version)
{
    std::uint8_t header[16];
    if (!readExactly(in, header, sizeof header) || std::memcmp(header, "VLMRBank", 8) != 0)
        return std::nullopt;
    if (header[12] != 0 || header[13] != 0 || header[14] != (recordBytes >> 8) || header[15] != (recordBytes & 0xFF))
        return std::nullopt;
    version = {header[8], header[9], header[10]};
    Bank bank;
    if (!readExactly(in, bank.data(), recordBytes))
        return std::nullopt;
    return bank;
}

std::optional<juce::String> readSoundFontChunk(juce::InputStream& in)
{
    std::uint8_t header[8];
    if (!readExactly(in, header, sizeof header) || std::memcmp(header, "VLSF", 4) != 0)
        return std::nullopt;
    const std::uint32_t length = static_cast<std::uint32_t>(header[4]) | (static_cast<std::uint32_t>(header[5]) << 8) |
                                 (static_cast<std::uint32_t>(header[6]) << 16) |
                                 (static_cast<std::uint32_t>(header[7]) << 24);
    if (length > maxSoundFontChunkBytes)
        return std::nullopt;
    juce::MemoryBlock text(static_cast<size_t>(length) + 1, true);
    if (length > 0 && !readExactly(in, text.getData(), static_cast<int>(length)))
        return std::nullopt;
    return textFromUntrustedBytes(text.getData(), length);
}

std::optional<Bank> readLegacyBank(juce::InputStream& in, Version& version)
{
    std::uint8_t header[12];
    if (!readExactly(in, header, sizeof header) || std::memcmp(header, "VLM2", 4) != 0)
        return std::nullopt;
    const int count = (header[8] << 8) | header[9];
    const int recordSize = (header[10] << 8) | header[11];
    if (count != numPrograms || recordSize != ProgramRecord::size)
        return std::nullopt;
    version = {header[4], header[5], header[6]};
    Bank bank;
    if (!readExactly(in, bank.data(), recordBytes))
        return std::nullopt;
    return bank;
}
} // namespace vlm::bankfile
