/*
 * Hands out the compiled-in images through the image cache and builds the typeface by wrapping the
 * embedded font for glyph fallback.
 */
#include "ui/toolkit/ZefToolkitAssets.h"

#include "ui/toolkit/ZefEmbeddedTypeface.h"
#include "ui/toolkit/ZefProgramTypeface.h"

#include <ToolkitBinaryData.h>

namespace
{
juce::Image cached(const char* data, int size)
{
    // An image is a handle to shared pixels, so drawing into a returned one would change it for
    // the other users.
    return juce::ImageCache::getFromMemory(data, size);
}
} // namespace

using namespace ToolkitBinaryData;

juce::Image ZefToolkitAssets::knobStrip(KnobColour colour)
{
    switch (colour)
    {
        case KnobColour::red:
            return cached(KnobRed_png, KnobRed_pngSize);
        case KnobColour::blue:
            return cached(KnobBlue_png, KnobBlue_pngSize);
        case KnobColour::light:
            // The light strip is returned after the switch, which gives a value outside the
            // enumerators a result too.
            break;
    }
    return cached(KnobLight_png, KnobLight_pngSize);
}

juce::Image ZefToolkitAssets::sliderTrack()
{
    return cached(SliderTrack_png, SliderTrack_pngSize);
}
juce::Image ZefToolkitAssets::sliderThumb()
{
    return cached(SliderThumb_png, SliderThumb_pngSize);
}
juce::Image ZefToolkitAssets::switchSlot()
{
    return cached(SwitchSlot_png, SwitchSlot_pngSize);
}
juce::Image ZefToolkitAssets::switchCap()
{
    return cached(SwitchCap_png, SwitchCap_pngSize);
}

juce::Typeface::Ptr ZefToolkitAssets::createProgramTypeface()
{
    return new ZefProgramTypeface(ZefEmbeddedTypeface::create(DejaVuSans_ttf, DejaVuSans_ttfSize),
                                  typefaceFamily);
}
