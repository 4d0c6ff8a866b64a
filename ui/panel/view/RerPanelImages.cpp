#include "ui/panel/view/RerPanelImages.h"

#include "ui/toolkit/ZefToolkitAssets.h"

#include <EditorsBinaryData.h>
#include <PanelBinaryData.h>

namespace
{
juce::Image cached(const char* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}

RerPanelImages::ButtonImages sectionPageKey()
{
    using namespace EditorsBinaryData;
    return {cached(KeyNormal_png, KeyNormal_pngSize), cached(KeyOver_png, KeyOver_pngSize),
            cached(KeyDown_png, KeyDown_pngSize)};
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

// The desktop view's wide and red keys, gear and lamp strip are not compiled
// in yet: until they are, the section pages' key and LED strip (eleven
// frames, like the lamp strip) stand in for them.
juce::Image RerPanelImages::lampStrip()
{
    return cached(EditorsBinaryData::LedRed_png, EditorsBinaryData::LedRed_pngSize);
}

RerPanelImages::ButtonImages RerPanelImages::wideKey()
{
    return sectionPageKey();
}

RerPanelImages::ButtonImages RerPanelImages::redKey()
{
    return sectionPageKey();
}

RerPanelImages::ButtonImages RerPanelImages::gearButton()
{
    return sectionPageKey();
}

RerPanelImages::ButtonImages RerPanelImages::creamKey()
{
    return {cached(KeyCreamNormal_png, KeyCreamNormal_pngSize), cached(KeyCreamOver_png, KeyCreamOver_pngSize),
            cached(KeyCreamDown_png, KeyCreamDown_pngSize)};
}

RerPanelImages::ButtonImages RerPanelImages::powerSwitch()
{
    return {cached(PowerNormal_png, PowerNormal_pngSize), cached(PowerOver_png, PowerOver_pngSize),
            cached(PowerDown_png, PowerDown_pngSize)};
}
