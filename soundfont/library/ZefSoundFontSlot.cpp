#include "soundfont/library/ZefSoundFontSlot.h"

void ZefSoundFontSlot::setSoundFont(std::shared_ptr<vlm::SoundFont> soundFont)
{
    {
        const std::lock_guard<std::mutex> lock(publisherMutex);

        current.store(soundFont.get());

        // A read that began before the store may still hold the old object;
        // it is done once the reads-finished count has moved on.
        if (published != nullptr && published != soundFont)
        {
            if (reading.load())
                retired.push_back({published, readsFinished.load()});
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
        const auto finished = readsFinished.load();

        for (auto it = retired.begin(); it != retired.end();)
        {
            if (it->readsFinishedWhenRetired != finished || !reading.load())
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

ZefSoundFontSlot::ReadScope::ReadScope(ZefSoundFontSlot& s) noexcept : slot(s)
{
    slot.reading.store(true);
    soundFont = slot.current.load();
}

ZefSoundFontSlot::ReadScope::~ReadScope() noexcept
{
    slot.readsFinished.fetch_add(1);
    slot.reading.store(false);
}
