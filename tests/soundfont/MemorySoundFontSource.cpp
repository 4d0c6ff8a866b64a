/*
 * Serves bytes held in memory through the stream interface the SoundFont reader uses, with
 * failures a test can switch on. Sources, their clones and the streams they create all point to
 * one Shared block, where the bytes, counters and failure settings live. Only the read position
 * belongs to the single stream.
 */
#include "tests/soundfont/MemorySoundFontSource.h"

#include <algorithm>

namespace
{
// Owns a share of the state, so it stays usable after its source is gone. Failure settings are
// looked up on each call and can change while the stream is open.
class MemoryStream : public vlm::SoundFontStream
{
public:
    explicit MemoryStream(std::shared_ptr<MemorySoundFontSource::Shared> sharedState)
        : shared(std::move(sharedState))
    {
    }

    bool setPosition(int64_t newPosition) override
    {
        // A refusal leaves the old position in place. Positions past the end are accepted; a read
        // there returns 0.
        if (newPosition < 0 || newPosition == shared->refusedPosition.load())
            return false;
        position = newPosition;
        return true;
    }

    int64_t getPosition() override { return position; }
    int64_t getTotalLength() override
    {
        const auto head = static_cast<int64_t>(shared->bytes.size());
        return shared->tail.empty() ? head : shared->tailOffset + static_cast<int64_t>(shared->tail.size());
    }

    int read(void* destination, int numBytes) override
    {
        // Past the end the difference is negative and becomes 0. With 4 bytes left, a request for
        // 10 yields 4.
        int64_t available = std::clamp<int64_t>(getTotalLength() - position, 0, numBytes);
        const int64_t failAt = shared->failReadsAtOrAfter.load();
        // The requested range decides, not the clipped one. With failAt 100, a read of 20 at
        // position 90 returns 10 bytes, and one at 100 or later returns none.
        if (failAt >= 0 && position + numBytes > failAt)
            available = std::clamp<int64_t>(failAt - position, 0, available);

        auto* out = static_cast<uint8_t*>(destination);
        const auto headSize = static_cast<int64_t>(shared->bytes.size());
        if (position + available <= headSize)
        {
            std::copy_n(shared->bytes.data() + position, available, out);
            position += available;
            shared->bytesRead += available;
            return static_cast<int>(available);
        }
        // The range leaves the head, so each byte is looked up on its own: head first, then tail,
        // zero between them.
        for (int64_t i = 0; i < available; ++i)
        {
            const int64_t at = position + i;
            if (at < headSize)
                out[i] = shared->bytes[(size_t)at];
            else if (at >= shared->tailOffset && !shared->tail.empty())
                out[i] = shared->tail[(size_t)(at - shared->tailOffset)];
            else
                out[i] = 0;
        }
        position += available;
        shared->bytesRead += available;
        return static_cast<int>(available);
    }

private:
    std::shared_ptr<MemorySoundFontSource::Shared> shared;
    int64_t position = 0;
};
} // namespace

MemorySoundFontSource::MemorySoundFontSource(std::vector<uint8_t> bytes, std::string displayName)
    : shared(std::make_shared<Shared>())
{
    static std::atomic<int> serial{0};
    shared->bytes = std::move(bytes);
    shared->displayName = std::move(displayName);
    // Uses the stored name because the parameter has been moved from. The number keeps two sources
    // with the same name apart.
    shared->cacheKey = shared->displayName + "\nmemory " + std::to_string(++serial);
}

MemorySoundFontSource::MemorySoundFontSource(std::vector<uint8_t> head, int64_t tailOffset,
                                             std::vector<uint8_t> tail, std::string displayName)
    : MemorySoundFontSource(std::move(head), std::move(displayName))
{
    shared->tailOffset = tailOffset;
    shared->tail = std::move(tail);
}

std::unique_ptr<vlm::SoundFontStream> MemorySoundFontSource::createStream() const
{
    if (shared->refuseStreams)
        return nullptr;
    // Refused requests are not counted.
    ++shared->streamsCreated;
    return std::make_unique<MemoryStream>(shared);
}

std::unique_ptr<vlm::SoundFontSource> MemorySoundFontSource::clone() const
{
    // The constructor taking the shared state is private, so std::make_unique could not call it.
    // The clone keeps the same cache key.
    return std::unique_ptr<vlm::SoundFontSource>(new MemorySoundFontSource(shared));
}
