/*
 * Turns the compiled-in resource bytes into images and typefaces for the small-screen views. Every
 * picture goes through one helper and so through JUCE's image cache, while the faces come from the
 * toolkit's makers. The views keep the typeface pointers and pass them to fontOf, which also copes
 * with a face that could not be made.
 */
#include "ui/mobile/ZefMobileViewAssets.h"

#include "ui/toolkit/ZefEmbeddedTypeface.h"
#include "ui/toolkit/ZefToolkitAssets.h"

#include <DesktopBinaryData.h>
#include <EditorsBinaryData.h>
#include <MobileBinaryData.h>

namespace
{
// The data must be a compiled-in array that stays in place, since the cache recognises a picture
// by it. Bytes that cannot be decoded give a null image.
juce::Image cached(const char* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}
} // namespace

ZefMobileViewAssets::KeyImages ZefMobileViewAssets::smallPanelButtonImage()
{
    using namespace MobileBinaryData;
    // The braces fill KeyImages by position: normal, over, down. All three have the same type, so
    // a swapped pair would still compile and show the wrong picture.
    return {cached(SmallPanelKeyNormal_png, SmallPanelKeyNormal_pngSize),
            cached(SmallPanelKeyOver_png, SmallPanelKeyOver_pngSize),
            cached(SmallPanelKeyDown_png, SmallPanelKeyDown_pngSize)};
}

ZefMobileViewAssets::KeyImages ZefMobileViewAssets::pageButtonImage()
{
    using namespace MobileBinaryData;
    return {cached(PageKeyNormal_png, PageKeyNormal_pngSize), cached(PageKeyOver_png, PageKeyOver_pngSize),
            cached(PageKeyDown_png, PageKeyDown_pngSize)};
}

ZefMobileViewAssets::KeyImages ZefMobileViewAssets::writeButtonImage()
{
    using namespace DesktopBinaryData;
    return {cached(RedKeyNormal_png, RedKeyNormal_pngSize), cached(RedKeyOver_png, RedKeyOver_pngSize),
            cached(RedKeyDown_png, RedKeyDown_pngSize)};
}

ZefMobileViewAssets::KeyImages ZefMobileViewAssets::keyboardIcon()
{
    using namespace DesktopBinaryData;
    return {cached(KeyboardIconNormal_png, KeyboardIconNormal_pngSize),
            cached(KeyboardIconOver_png, KeyboardIconOver_pngSize),
            cached(KeyboardIconDown_png, KeyboardIconDown_pngSize)};
}

ZefMobileViewAssets::KeyImages ZefMobileViewAssets::settingsIcon()
{
    using namespace DesktopBinaryData;
    return {cached(GearIconNormal_png, GearIconNormal_pngSize),
            cached(GearIconOver_png, GearIconOver_pngSize), cached(GearIconDown_png, GearIconDown_pngSize)};
}

juce::Image ZefMobileViewAssets::redLedStrip()
{
    // Whoever shows this strip must pass redLedFrames with it. The image does not carry its frame
    // count, so a strip with another number of frames needs that constant changed too.
    return cached(EditorsBinaryData::LedRed_png, EditorsBinaryData::LedRed_pngSize);
}

juce::Image ZefMobileViewAssets::levelBarStrip()
{
    return cached(DesktopBinaryData::MeterOneSided_png, DesktopBinaryData::MeterOneSided_pngSize);
}

juce::Image ZefMobileViewAssets::positionBarStrip()
{
    return cached(DesktopBinaryData::MeterCentred_png, DesktopBinaryData::MeterCentred_pngSize);
}

juce::Typeface::Ptr ZefMobileViewAssets::createUiTypeface()
{
    return ZefToolkitAssets::createProgramTypeface();
}

juce::Typeface::Ptr ZefMobileViewAssets::createLcdTypeface()
{
    return ZefEmbeddedTypeface::create(EditorsBinaryData::Lcd5x7_otf, EditorsBinaryData::Lcd5x7_otfSize);
}

juce::Typeface::Ptr ZefMobileViewAssets::createSevenSegmentTypeface()
{
    return ZefEmbeddedTypeface::create(DesktopBinaryData::VlmSegment14Regular_ttf,
                                       DesktopBinaryData::VlmSegment14Regular_ttfSize);
}

// Takes the face by pointer because a face made from memory cannot be looked up by name.
juce::Font ZefMobileViewAssets::fontOf(const juce::Typeface::Ptr& face, float height)
{
    // This test has to come first, because the Font constructor below expects a real typeface.
    if (face == nullptr)
        return juce::Font(height, juce::Font::plain).withTypefaceStyle("Regular");
    // A font built from a typeface starts at JUCE's default height, and withHeight returns a
    // resized copy, so the shared face itself is not altered.
    return juce::Font(face).withHeight(height);
}
