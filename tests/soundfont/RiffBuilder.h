#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

/** Little helpers that write RIFF bytes for test fixtures. */
namespace riffbuild
{
using Bytes = std::vector<uint8_t>;

void putU16(Bytes& out, uint32_t value);
void putU32(Bytes& out, uint32_t value);
void putText(Bytes& out, const std::string& text, size_t fieldSize); // zero-padded
void append(Bytes& out, const Bytes& more);

/** id, size, data and the pad byte after an odd size. */
Bytes chunk(const std::string& id, const Bytes& data);
/** A "LIST" (or "RIFF" when id says so) of the given type around the parts. */
Bytes list(const std::string& type, std::initializer_list<Bytes> parts, const std::string& id = "LIST");
Bytes list(const std::string& type, const std::vector<Bytes>& parts, const std::string& id = "LIST");

/** Overwrites a little-endian 32-bit value at offset. */
void pokeU32(Bytes& bytes, size_t offset, uint32_t value);
/** Offset of the first occurrence of a four-character code, or npos. */
size_t find(const Bytes& bytes, const std::string& id, size_t from = 0);
} // namespace riffbuild
