/*
 * Maps a wave index to its embedded image, byte size and fade times; nothing is copied or parsed,
 * so the result points straight at the resource bytes.
 */
#include "engine/voice/ZefSampledWaves.h"

#include "VlmEngineResources.h"

namespace
{
ZefSampledWaves::Wave waveOf(const char* data, int size, float fadeIn, float fadeOut) noexcept
{
    return {reinterpret_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size), fadeIn, fadeOut};
}
} // namespace

ZefSampledWaves::Wave ZefSampledWaves::get(int index) noexcept
{
    using namespace VlmEngineResources;
    switch (index)
    {
        case panFlute:
            return waveOf(PanFlute_wav, PanFlute_wavSize, 0.001f, 0.1f);
        case mutedTrumpet:
            return waveOf(MutedTrumpet_wav, MutedTrumpet_wavSize, 0.005f, 0.05f);
        case trumpet:
            return waveOf(Trumpet_wav, Trumpet_wavSize, 0.005f, 0.05f);
        case brass:
            return waveOf(Brass_wav, Brass_wavSize, 0.005f, 0.05f);
        default:
            // An index outside the four waves, count included, gives a null image that the caller
            // must expect.
            return {nullptr, 0, 0.0f, 0.0f};
    }
}
