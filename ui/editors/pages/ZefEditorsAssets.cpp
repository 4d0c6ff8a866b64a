/*
 * Hands out the compiled-in art of the editing views. Bitmaps of controls and panels go through
 * the shared image cache, whereas each call of pageBackground builds a new drawable that the
 * caller owns. Each call of createLcdTypeface makes a new typeface, so LcdFace keeps one and
 * derives its fonts from it.
 */
#include "ui/editors/pages/ZefEditorsAssets.h"

#include "ui/toolkit/ZefEmbeddedTypeface.h"

#include <EditorsBinaryData.h>

namespace
{
// The cache recognises an image by the address of its data, which stays fixed for compiled-in
// arrays; the returned images share their pixels, so drawing into one would alter it for every
// holder.
juce::Image cached(const char* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}
} // namespace

using namespace EditorsBinaryData;

std::unique_ptr<juce::Drawable> ZefEditorsAssets::pageBackground(PageArt art)
{
    // These starting values are already the SOURCE 1 art, so that case only breaks.
    const char* data = VcoSource1Background_png;
    int size = VcoSource1Background_pngSize;
    switch (art)
    {
        case PageArt::vcoSource1:
            break;
        case PageArt::vcoSource2:
            data = VcoSource2Background_png, size = VcoSource2Background_pngSize;
            break;
        case PageArt::vcf:
            data = VcfBackground_png, size = VcfBackground_pngSize;
            break;
        case PageArt::vca:
            data = VcaBackground_png, size = VcaBackground_pngSize;
            break;
        case PageArt::breath:
            data = BreathBackground_png, size = BreathBackground_pngSize;
            break;
        case PageArt::vibrato:
            data = VibratoBackground_png, size = VibratoBackground_pngSize;
            break;
        case PageArt::effects:
            data = EffectsBackground_png, size = EffectsBackground_pngSize;
            break;
        case PageArt::master:
            data = MasterBackground_png, size = MasterBackground_pngSize;
            break;
    }
    return juce::Drawable::createFromImageData(data, static_cast<size_t>(size));
}

juce::Image ZefEditorsAssets::lcdWindow()
{
    return cached(LcdDisplay_png, LcdDisplay_pngSize);
}

juce::Image ZefEditorsAssets::keyNormal()
{
    return cached(KeyNormal_png, KeyNormal_pngSize);
}

juce::Image ZefEditorsAssets::keyOver()
{
    return cached(KeyOver_png, KeyOver_pngSize);
}

juce::Image ZefEditorsAssets::keyDown()
{
    return cached(KeyDown_png, KeyDown_pngSize);
}

juce::Image ZefEditorsAssets::ledStrip()
{
    return cached(LedRed_png, LedRed_pngSize);
}

juce::Image ZefEditorsAssets::panelTexture()
{
    return cached(PanelTexture_png, PanelTexture_pngSize);
}

juce::Typeface::Ptr ZefEditorsAssets::createLcdTypeface()
{
    return ZefEmbeddedTypeface::create(Lcd5x7_otf, static_cast<size_t>(Lcd5x7_otfSize));
}

juce::Font ZefEditorsAssets::LcdFace::font(float height) const
{
    // Without a typeface the text still appears, in the default font at the same height.
    if (typeface == nullptr)
        return juce::Font(height);
    return juce::Font(typeface).withHeight(height);
}
