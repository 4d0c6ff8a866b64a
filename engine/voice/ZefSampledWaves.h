#pragma once

#include <cstddef>
#include <cstdint>

/** The four embedded sampled waves (RIFF/WAVE images compiled in) with the
    fade times the voice plays them with. */
struct ZefSampledWaves
{
    enum Index
    {
        panFlute,
        mutedTrumpet,
        trumpet,
        brass,
        count
    };

    struct Wave
    {
        const std::uint8_t* image;
        std::size_t size;
        /** Seconds. */
        float fadeIn;
        float fadeOut;
    };

    static Wave get(int index) noexcept;
};
