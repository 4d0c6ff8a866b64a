#include "soundfont/RiffReading.h"

#include <algorithm>
#include <limits>

namespace vlm
{
namespace riff
{
bool readFully(SoundFontStream& stream, void* destination, int64_t count)
{
    auto* out = static_cast<uint8_t*>(destination);
    constexpr int64_t largestPiece = 1 << 30;
    while (count > 0)
    {
        const int piece = static_cast<int>(std::min(count, largestPiece));
        const int got = stream.read(out, piece);
        if (got != piece)
            return false;
        out += piece;
        count -= piece;
    }
    return count == 0;
}

bool readFourCC(SoundFontStream& stream, std::string& code)
{
    uint8_t bytes[4];
    if (!readFully(stream, bytes, 4))
        return false;
    code = fourCC(bytes);
    return true;
}

bool readU32(SoundFontStream& stream, uint32_t& value)
{
    uint8_t bytes[4];
    if (!readFully(stream, bytes, 4))
        return false;
    value = u32(bytes);
    return true;
}
} // namespace riff

std::optional<std::string> readRiffFormType(const SoundFontSource& source)
{
    auto stream = source.createStream();
    if (stream == nullptr || stream->getTotalLength() < 12)
        return std::nullopt;

    std::string tag, formType;
    uint32_t size = 0;
    if (!riff::readFourCC(*stream, tag) || tag != "RIFF" || !riff::readU32(*stream, size)
        || !riff::readFourCC(*stream, formType))
        return std::nullopt;
    return formType;
}
} // namespace vlm
