#pragma once

#include "soundfont/SoundFontSource.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** A SoundFontSource over bytes in memory that counts what the reader does
    with it and can be told to fail. Clones share the bytes, the counters and
    the failure settings, so a test can watch and break the clone a
    SoundFont keeps. Every instance made with the constructor has its own
    cache key. */
class MemorySoundFontSource : public vlm::SoundFontSource
{
public:
    struct Shared
    {
        std::vector<uint8_t> bytes;
        // Optional bytes placed far beyond `bytes`; the gap reads as zeros, so
        // a test can describe a file of several gigabytes in a few kilobytes.
        int64_t tailOffset = 0;
        std::vector<uint8_t> tail;
        std::string displayName;
        std::string cacheKey;
        std::atomic<int> streamsCreated{0};
        std::atomic<int64_t> bytesRead{0};
        std::atomic<bool> refuseStreams{false};
        std::atomic<int64_t> failReadsAtOrAfter{-1}; // a read touching this byte or later comes back short
        std::atomic<int64_t> refusedPosition{-1};    // setPosition refuses exactly this position
    };

    explicit MemorySoundFontSource(std::vector<uint8_t> bytes, std::string displayName = "/memory/test.sf2");
    /** A virtual file: head at 0, zeros, then tail at tailOffset. */
    MemorySoundFontSource(std::vector<uint8_t> head, int64_t tailOffset, std::vector<uint8_t> tail,
                          std::string displayName);

    std::unique_ptr<vlm::SoundFontStream> createStream() const override;
    std::string getCacheKey() const override { return shared->cacheKey; }
    std::string getDisplayName() const override { return shared->displayName; }
    std::unique_ptr<vlm::SoundFontSource> clone() const override;

    Shared& state() const { return *shared; }

private:
    explicit MemorySoundFontSource(std::shared_ptr<Shared> sharedState) : shared(std::move(sharedState)) {}

    std::shared_ptr<Shared> shared;
};
