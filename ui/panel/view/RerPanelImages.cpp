/*
 * Hands out the front panel's pictures from three sources: art embedded for the panel, art
 * embedded for the desktop view, and the toolkit's knob strips. Embedded PNGs pass through one
 * local helper into the framework's image cache, while the red, blue and cream strips are
 * requested from the toolkit. No picture is stored here, so calls can come in any order. Button
 * sets are filled in the order normal, over, down.
 */
#include "ui/panel/view/RerPanelImages.h"

#include "ui/toolkit/ZefToolkitAssets.h"

#include <DesktopBinaryData.h>
#include <PanelBinaryData.h>

namespace
{
// The cache recognises a picture by the address of its data, so pass the embedded array itself,
// not a temporary copy. Copied images share their pixels, so drawing into a returned one would
// change it for its other holders too.
juce::Image cached(const char* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}
} // namespace

using namespace PanelBinaryData;

juce::Image RerPanelImages::faceplate()
{
    return cached(Faceplate_png, Faceplate_pngSize);
}

juce::Image RerPanelImages::redKnobStrip()
{
    return ZefToolkitAssets::knobStrip(ZefToolkitAssets::KnobColour::red);
}

juce::Image RerPanelImages::blueKnobStrip()
{
    return ZefToolkitAssets::knobStrip(ZefToolkitAssets::KnobColour::blue);
}

// The toolkit calls this colour light.
juce::Image RerPanelImages::creamKnobStrip()
{
    return ZefToolkitAssets::knobStrip(ZefToolkitAssets::KnobColour::light);
}

juce::Image RerPanelImages::contrastKnobStrip()
{
    return cached(KnobContrast_png, KnobContrast_pngSize);
}

juce::Image RerPanelImages::rackKnobStrip()
{
    return cached(KnobRack_png, KnobRack_pngSize);
}

juce::Image RerPanelImages::playBackground()
{
    return cached(PlayBackground_png, PlayBackground_pngSize);
}

juce::Image RerPanelImages::faderCap()
{
    return cached(FaderCap_png, FaderCap_pngSize);
}

// The desktop view's pictures serve the panel too: its VALUE key is the
// panel's wide key, and its red key, gear and square lamp are the panel's.
juce::Image RerPanelImages::lampStrip()
{
    return cached(DesktopBinaryData::SquareLamp_png, DesktopBinaryData::SquareLamp_pngSize);
}

// The local using directive adds the desktop names to the panel's; a picture name present in both
// would be ambiguous here and fail to compile.
RerPanelImages::ButtonImages RerPanelImages::wideKey()
{
    using namespace DesktopBinaryData;
    return {cached(ValueKeyNormal_png, ValueKeyNormal_pngSize),
            cached(ValueKeyOver_png, ValueKeyOver_pngSize), cached(ValueKeyDown_png, ValueKeyDown_pngSize)};
}

RerPanelImages::ButtonImages RerPanelImages::redKey()
{
    using namespace DesktopBinaryData;
    return {cached(RedKeyNormal_png, RedKeyNormal_pngSize), cached(RedKeyOver_png, RedKeyOver_pngSize),
            cached(RedKeyDown_png, RedKeyDown_pngSize)};
}

RerPanelImages::ButtonImages RerPanelImages::gearButton()
{
    using namespace DesktopBinaryData;
    return {cached(GearIconNormal_png, GearIconNormal_pngSize),
            cached(GearIconOver_png, GearIconOver_pngSize), cached(GearIconDown_png, GearIconDown_pngSize)};
}

RerPanelImages::ButtonImages RerPanelImages::creamKey()
{
    return {cached(KeyCreamNormal_png, KeyCreamNormal_pngSize),
            cached(KeyCreamOver_png, KeyCreamOver_pngSize), cached(KeyCreamDown_png, KeyCreamDown_pngSize)};
}

RerPanelImages::ButtonImages RerPanelImages::powerSwitch()
{
    return {cached(PowerNormal_png, PowerNormal_pngSize), cached(PowerOver_png, PowerOver_pngSize),
            cached(PowerDown_png, PowerDown_pngSize)};
}
