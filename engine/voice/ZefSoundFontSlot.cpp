#include "engine/voice/ZefSoundFontSlot.h"

void ZefSoundFontSlot::setSoundFont(std::shared_ptr<vlm::SoundFont> soundFont)
{
    {
        const std::lock_guard<std::mutex> lock(publisherMutex);

        current.store(soundFont.get());

        // A read that began before the store may still hold the old object;
        // it is done once the read sequence has moved on.
        if (published != nullptr && published != soundFont)
        {
            if (const auto sequence = readSequence.load(); (sequence & 1) != 0)
                retired.push_back({published, sequence});
        }

        published = std::move(soundFont);
    }

    collectRetired();
    resetVoices();
}

std::shared_ptr<vlm::SoundFont> ZefSoundFontSlot::getSoundFont() const
{
    const std::lock_guard<std::mutex> lock(publisherMutex);
    return published;
}

void ZefSoundFontSlot::collectRetired()
{
    std::vector<Retired> released;

    {
        const std::lock_guard<std::mutex> lock(publisherMutex);
        const auto sequence = readSequence.load();

        for (auto it = retired.begin(); it != retired.end();)
        {
            if (it->readSequenceWhenRetired != sequence)
            {
                released.push_back(std::move(*it));
                it = retired.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    // The SoundFonts in released are destroyed here, outside the lock.
}

ZefSoundFontSlot::ReadScope::ReadScope(ZefSoundFontSlot& s) noexcept
    : slot(s), sequence(s.readSequence.load(std::memory_order_relaxed) + 1)
{
    // The store must be seen before the load of the pointer (a full barrier):
    // a publisher that stores a new pointer and then finds no read under way
    // can be sure every later read sees the new pointer.
    slot.readSequence.store(sequence);
    soundFont = slot.current.load();
}

ZefSoundFontSlot::ReadScope::~ReadScope() noexcept
{
    slot.readSequence.store(sequence + 1, std::memory_order_release);
}
