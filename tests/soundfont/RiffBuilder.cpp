/*
 * Assembles RIFF files in memory as byte vectors, with numbers stored low byte first. Chunks are
 * built from the inside out: the finished data goes into chunk() or list(), which puts the header
 * with the size in front.
 */
#include "tests/soundfont/RiffBuilder.h"

#include <algorithm>

namespace riffbuild
{
void putU16(Bytes& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void putU32(Bytes& out, uint32_t value)
{
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

// Longer text is cut and shorter text padded with zeros; text that fills the field gets no
// terminator.
void putText(Bytes& out, const std::string& text, size_t fieldSize)
{
    for (size_t i = 0; i < fieldSize; ++i)
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

void append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

Bytes chunk(const std::string& id, const Bytes& data)
{
    Bytes out;
    putText(out, id, 4);
    putU32(out, static_cast<uint32_t>(data.size()));
    append(out, data);
    // The pad byte is not part of the stored size: 3 data bytes give size 3 but 12 bytes in all.
    if (data.size() % 2 != 0)
        out.push_back(0);
    return out;
}

Bytes list(const std::string& type, const std::vector<Bytes>& parts, const std::string& id)
{
    Bytes data;
    putText(data, type, 4);
    for (const auto& part : parts)
        append(data, part);
    return chunk(id, data);
}

Bytes list(const std::string& type, std::initializer_list<Bytes> parts, const std::string& id)
{
    return list(type, std::vector<Bytes>(parts), id);
}

void pokeU32(Bytes& bytes, size_t offset, uint32_t value)
{
    // Overwrites in place; at() throws if the field runs past the end.
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + (size_t)i) = static_cast<uint8_t>(value >> (8 * i));
}

size_t find(const Bytes& bytes, const std::string& id, size_t from)
{
    const auto at = std::search(bytes.begin() + (std::ptrdiff_t)from, bytes.end(), id.begin(), id.end());
    return at == bytes.end() ? std::string::npos : static_cast<size_t>(at - bytes.begin());
}
} // namespace riffbuild
