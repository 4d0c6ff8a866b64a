/*
 * Checks when a slot lets go of a sound font that has been replaced. The tests watch the font
 * through a weak pointer while swapping it, once with a ReadScope open and once without. An open
 * scope must keep the old font alive even through collectRetired; after the scope closes, the next
 * collectRetired frees it.
 */
#include "engine/voice/ZefSoundFontSlot.h"

#include "soundfont/JuceSoundFontSource.h"
#include "soundfont/SoundFont.h"

#include <gtest/gtest.h>

namespace
{
std::shared_ptr<vlm::SoundFont> loadFresh(const char* path)
{
    // Each test needs objects of its own, not ones shared through the cache.
    const auto copy = juce::File::createTempFile(".sf2");
    juce::File(path).copyFileTo(copy);
    std::string message;
    auto soundFont = vlm::SoundFont::load(vlm::JuceSoundFontSource(copy), message);
    copy.deleteFile();
    return soundFont;
}

struct CountingSlot : ZefSoundFontSlot
{
    int resets = 0;
    void resetVoices() override { ++resets; }
};
} // namespace

TEST(ZefSoundFontSlotTest, AReplacedSoundFontOutlivesTheReadThatHoldsIt)
{
    CountingSlot slot;
    auto first = loadFresh("/usr/share/sounds/sf2/basic.sf2");
    auto second = loadFresh("/usr/share/sounds/sf2/basic.sf2");
    ASSERT_TRUE(first && second && first != second);
    const std::weak_ptr<vlm::SoundFont> firstAlive = first;

    slot.setSoundFont(first);
    // Drops the test's own reference, so from here on only the slot side can keep the first font
    // alive.
    first.reset();
    EXPECT_EQ(slot.resets, 1);

    {
        const ZefSoundFontSlot::ReadScope read(slot);
        EXPECT_EQ(read.get(), firstAlive.lock().get());

        // Swapping inside the scope retires the first font, and the collection that follows must
        // leave it alone.
        slot.setSoundFont(second);
        slot.collectRetired();
        EXPECT_FALSE(firstAlive.expired()); // the audio thread may still be using it
    }

    slot.collectRetired();
    EXPECT_TRUE(firstAlive.expired());

    const ZefSoundFontSlot::ReadScope read(slot);
    EXPECT_EQ(read.get(), second.get());
}

TEST(ZefSoundFontSlotTest, WithoutAReaderTheOldSoundFontGoesAtOnce)
{
    ZefSoundFontSlot slot;
    auto soundFont = loadFresh("/usr/share/sounds/sf2/basic.sf2");
    const std::weak_ptr<vlm::SoundFont> alive = soundFont;

    slot.setSoundFont(std::move(soundFont));
    // An empty pointer clears the slot, and the old font must go without a collectRetired call.
    slot.setSoundFont({});

    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(ZefSoundFontSlot::ReadScope(slot).get(), nullptr);
}
