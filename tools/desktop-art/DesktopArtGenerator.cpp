// Renders the desktop page's art, and the keys of the small-screen views, at
// their final size with JUCE's own software renderer and writes them as PNG
// files:
//   vlm_desktop_art <output folder> [--preview <folder>]
// The output is committed under resources/desktop/; run this again only when
// the art changes. Everything is drawn from fixed numbers, so two runs give
// the same files. The preview shows the page as it will look, at rest and
// busy, and the parts enlarged, with the names in the brand face that
// tools/make_brand_font.py writes into the same folder.

#include "tools/art-common/ArtDrawing.h"
#include "tools/art-common/ArtGeneratorMain.h"
#include "tools/desktop-art/DesktopControlArt.h"
#include "tools/desktop-art/DesktopIconArt.h"
#include "tools/desktop-art/DesktopPreview.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
using artdrawing::KeyState;

constexpr KeyState shades[] = {KeyState::normal, KeyState::over, KeyState::down};
const char* const shadeNames[] = {"Normal", "Over", "Down"};

// Written by tools/make_brand_font.py; only the preview uses it.
const char* const brandFontName = "VlmSegment14-Regular.ttf";
} // namespace

int main(int argc, char** argv)
{
    return artdrawing::runGenerator(
        argc, argv, "vlm_desktop_art",
        [](const juce::File& folder, const juce::File& previewFolder)
        {
            const DesktopPanelPainter painter;
            const auto page = desktopPageLayout();
            DesktopPreview::Parts parts;
            parts.panel = painter.render(page);
            parts.breathSmoothCover = painter.renderBreathSmoothCover(page);
            for (size_t i = 0; i < std::size(shades); ++i)
            {
                parts.wideKey[i] = desktopart::renderKey(DesktopKeyShape::wide, shades[i]);
                parts.redKey[i] = desktopart::renderKey(DesktopKeyShape::red, shades[i]);
                parts.valueKey[i] = desktopart::renderKey(DesktopKeyShape::value, shades[i]);
                parts.toggleKey[i] = desktopart::renderKey(DesktopKeyShape::toggle, shades[i]);
                parts.smallPanelKey[i] = desktopart::renderKey(DesktopKeyShape::smallPanel, shades[i]);
                parts.pageKey[i] = desktopart::renderKey(DesktopKeyShape::page, shades[i]);
                parts.keyboardIcon[i] = desktopicons::renderKeyboardIcon(shades[i]);
                parts.gearIcon[i] = desktopicons::renderGearIcon(shades[i]);
            }
            parts.meterOneSided = desktopart::renderMeterStrip(false);
            parts.meterCentred = desktopart::renderMeterStrip(true);
            parts.squareLamp = desktopart::renderSquareLampStrip();

            std::vector<std::pair<const juce::Image*, juce::String>> files = {
                {&parts.panel, "DesktopPanel.png"},
                {&parts.breathSmoothCover, "BreathSmoothCover.png"},
                {&parts.meterOneSided, "MeterOneSided.png"},
                {&parts.meterCentred, "MeterCentred.png"},
                {&parts.squareLamp, "SquareLamp.png"},
            };
            for (size_t i = 0; i < std::size(shades); ++i)
            {
                const juce::String shade = shadeNames[i];
                files.push_back({&parts.wideKey[i], "WideKey" + shade + ".png"});
                files.push_back({&parts.redKey[i], "RedKey" + shade + ".png"});
                files.push_back({&parts.valueKey[i], "ValueKey" + shade + ".png"});
                files.push_back({&parts.toggleKey[i], "ToggleKey" + shade + ".png"});
                files.push_back({&parts.smallPanelKey[i], "SmallPanelKey" + shade + ".png"});
                files.push_back({&parts.pageKey[i], "PageKey" + shade + ".png"});
                files.push_back({&parts.keyboardIcon[i], "KeyboardIcon" + shade + ".png"});
                files.push_back({&parts.gearIcon[i], "GearIcon" + shade + ".png"});
            }
            bool ok = true;
            for (const auto& [image, name] : files)
                ok = artdrawing::writePng(*image, folder.getChildFile(name)) && ok;

            if (previewFolder != juce::File())
            {
                juce::MemoryBlock font;
                if (folder.getChildFile(brandFontName).loadFileAsData(font))
                    parts.brandTypeface =
                        juce::Typeface::createSystemTypefaceFor(font.getData(), font.getSize());
                const DesktopPreview preview(painter, parts);
                ok = artdrawing::writePng(preview.renderPage(page, false),
                                          previewFolder.getChildFile("PreviewPage.png")) &&
                     ok;
                ok = artdrawing::writePng(preview.renderPage(page, true),
                                          previewFolder.getChildFile("PreviewPageBusy.png")) &&
                     ok;
                ok = artdrawing::writePng(preview.renderParts(),
                                          previewFolder.getChildFile("PreviewParts.png")) &&
                     ok;
            }
            return ok;
        });
}
