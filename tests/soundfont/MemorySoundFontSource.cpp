#include "tests/soundfont/MemorySoundFontSource.h"

#include <algorithm>
#include <cstring>

namespace
{
class MemoryStream : public vlm::SoundFontStream
{
public:
    explicit MemoryStream(std::shared_ptr<MemorySoundFontSource::Shared> sharedState)
        : shared(std::move(sharedState))
    {
    }

    bool setPosition(int64_t newPosition) override
    {
        if (newPosition < 0 || newPosition == shared->refusedPosition.load())
            return false;
        position = newPosition;
        return true;
    }

    int64_t getPosition() override { return position; }
    int64_t getTotalLength() override { return static_cast<int64_t>(shared->bytes.size()); }

    int read(void* destination, int numBytes) override
    {
        const auto size = static_cast<int64_t>(shared->bytes.size());
        int64_t available = std::clamp<int64_t>(size - position, 0, numBytes);
        const int64_t failAt = shared->failReadsAtOrAfter.load();
        if (failAt >= 0 && position + numBytes > failAt)
            available = std::clamp<int64_t>(failAt - position, 0, available);
        if (available > 0)
            std::memcpy(destination, shared->bytes.data() + position, static_cast<size_t>(available));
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
    shared->cacheKey = shared->displayName + "\nmemory " + std::to_string(++serial);
}

std::unique_ptr<vlm::SoundFontStream> MemorySoundFontSource::createStream() const
{
    if (shared->refuseStreams)
        return nullptr;
    ++shared->streamsCreated;
    return std::make_unique<MemoryStream>(shared);
}

std::unique_ptr<vlm::SoundFontSource> MemorySoundFontSource::clone() const
{
    return std::unique_ptr<vlm::SoundFontSource>(new MemorySoundFontSource(shared));
}
