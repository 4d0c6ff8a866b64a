#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace vlm
{
class SoundFont;
}

/** Where the library publishes the loaded SoundFont for the voice's
    SoundFont oscillator, together with the values the oscillator plays it
    with. The message thread publishes; the audio thread reads.

    The audio thread neither locks nor allocates here, and never releases the
    last reference to a SoundFont: it borrows the published object through a
    ReadScope, and a replaced SoundFont is kept alive on the publishing side
    until the audio thread can no longer hold it (collectRetired, called on
    every publication and by the library's timer). */
class ZefSoundFontSlot
{
public:
    ZefSoundFontSlot() = default;
    virtual ~ZefSoundFontSlot() = default;

    //==============================================================================
    // Message thread

    /** Publishes the SoundFont (empty: nothing to play), then resets the voices. */
    void setSoundFont(std::shared_ptr<vlm::SoundFont> soundFont);

    /** The SoundFont published last. */
    std::shared_ptr<vlm::SoundFont> getSoundFont() const;

    /** Releases replaced SoundFonts the audio thread can no longer be reading. */
    void collectRetired();

    /** Puts the oscillator's voices back to their reset state; the oscillator overrides it. */
    virtual void resetVoices() {}

    //==============================================================================
    // Audio thread

    /** Borrows the published SoundFont for the length of one render or note.
        One scope at a time, never nested, and only on the audio thread. */
    class ReadScope
    {
    public:
        explicit ReadScope(ZefSoundFontSlot& slot) noexcept;
        ~ReadScope() noexcept;

        const vlm::SoundFont* get() const noexcept { return soundFont; }

        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        ZefSoundFontSlot& slot;
        std::uint64_t sequence;
        const vlm::SoundFont* soundFont;
    };

    //==============================================================================
    // Written on the message thread, read on the audio thread.

    std::atomic<int> presetIndex{0};
    std::atomic<bool> pending{false}; // a load is under way: nothing is rendered

    std::atomic<float> startMs{0.0f}, legatoStartMs{0.0f}, legatoXfadeMs{0.0f}; // 0..100
    std::atomic<float> tuningRatio{1.0f};                                       // A4 / 440
    std::atomic<float> sampleRate{44100.0f};

    ZefSoundFontSlot(const ZefSoundFontSlot&) = delete;
    ZefSoundFontSlot& operator=(const ZefSoundFontSlot&) = delete;

private:
    struct Retired
    {
        std::shared_ptr<vlm::SoundFont> soundFont;
        std::uint64_t readSequenceWhenRetired;
    };

    std::atomic<const vlm::SoundFont*> current{nullptr};
    // Odd while the audio thread reads, even between reads; only the audio
    // thread writes it. One counter keeps a read down to a single full
    // barrier, which matters at one read per sample.
    std::atomic<std::uint64_t> readSequence{0};

    mutable std::mutex publisherMutex; // never taken by the audio thread
    std::shared_ptr<vlm::SoundFont> published;
    std::vector<Retired> retired;
};
