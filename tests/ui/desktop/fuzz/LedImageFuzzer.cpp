// libFuzzer target: arbitrary bytes as a user's LED picture. Built with
// -DVLM_FUZZ=ON and clang; tools/fuzz.sh runs it.

#include "ui/desktop/ZefLedImage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto image = decodeLedImage(data, size);
    if (image.isValid())
    {
        // What is accepted is always a strip of two or more square frames
        // within the limits.
        const int w = image.getWidth(), h = image.getHeight();
        if (w < 1 || h <= w || h % w != 0 || static_cast<juce::int64>(w) * h > ZefLedImage::maxPixels ||
            size > ZefLedImage::maxFileBytes)
            std::abort();
    }
    return 0;
}
