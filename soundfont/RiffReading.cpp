/*
 * Reads RIFF primitives from a stream and opens a source up to the end of its 12-byte header.
 * openRiffForm leaves the stream at the first chunk, and the form-type query is built on it.
 */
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
    // The stream takes an int count, so larger reads are split: 3 GiB becomes three reads of 2^30
    // bytes.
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
    // A count of 0 succeeds without touching destination; a negative one fails.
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

RiffForm openRiffForm(const SoundFontSource& source)
{
    RiffForm form;
    form.stream = source.createStream();
    if (form.stream == nullptr)
        return form;
    const int64_t totalLength = form.stream->getTotalLength();
    if (totalLength < 12)
        return form;

    std::string tag;
    // The && chain also fixes the read order: tag, size, form type.
    form.status = riff::readFourCC(*form.stream, tag) && tag == "RIFF" &&
                          riff::readU32(*form.stream, form.riffSize) &&
                          riff::readFourCC(*form.stream, form.formType)
                      ? RiffForm::Status::ok
                      : RiffForm::Status::notRiff;
    // The sum is done in 64 bits because a riffSize close to 2^32 plus 8 would wrap in 32.
    form.end = std::min(totalLength, static_cast<int64_t>(form.riffSize) + 8);
    return form;
}

std::optional<std::string> readRiffFormType(const SoundFontSource& source)
{
    auto form = openRiffForm(source);
    if (form.status != RiffForm::Status::ok)
        return std::nullopt;
    return form.formType;
}
} // namespace vlm
