#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vlm
{
/** The UTF-8 text of a fixed-size name field: it ends at the first zero byte
    or after fieldSize bytes. Valid UTF-8 sequences are kept whole; a lone
    byte 0xA5 (the yen sign of the Japanese single-byte code page, as older
    tools wrote it) becomes the UTF-8 yen sign; every other byte is copied as
    it is. */
std::string fixedNameToString(const uint8_t* bytes, size_t fieldSize);
} // namespace vlm
