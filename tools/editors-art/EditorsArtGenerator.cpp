// Renders the section pages' art at its final size with JUCE's own software
// renderer and writes it as PNG files:
//   vlm_editors_art <output folder> [--preview <folder>]
// The output is committed under resources/editors/; run this again only when
// the art changes. Everything is drawn from fixed numbers, so two runs give
// the same pictures. The preview shows each page as it will look, with the
// toolkit's knobs and the captions, and the small parts enlarged.

#include "tools/art-common/ArtDrawing.h"
#include "tools/art-common/ArtGeneratorMain.h"
#include "tools/editors-art/ControlArt.h"
#include "tools/editors-art/PagePreview.h"
#include "tools/editors-art/PanelPainter.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
/** The plain panel under the breath page's smoothing amount knob: the same
    pixels as the page's background there, without the knob's dial, so that
    it hides the dial without a seam. */
juce::Image renderPanelTexture(const PanelPainter& painter, const SectionPageArt& breathPage)
{
    const auto panel = painter.render(breathPage, false);
    const auto area = breathSmoothPlaceholderBounds() * PanelPainter::pixelsPerUnit;
    juce::Image texture(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    juce::Graphics g(texture);
    g.drawImageAt(panel, -area.getX(), -area.getY());
    return texture;
}

const SectionPageArt& pageNamed(const std::vector<SectionPageArt>& pages, const juce::String& fileName)
{
    for (const auto& page : pages)
        if (page.fileName == fileName)
            return page;
    jassertfalse;
    return pages.front();
}
} // namespace

int main(int argc, char** argv)
{
    return artdrawing::runGenerator(
        argc, argv, "vlm_editors_art",
        [](const juce::File& folder, const juce::File& previewFolder)
        {
            const PanelPainter painter;
            const auto pages = sectionPageArt();
            bool ok = true;
            std::vector<juce::Image> backgrounds;
            for (const auto& page : pages)
            {
                backgrounds.push_back(painter.render(page));
                ok = artdrawing::writePng(backgrounds.back(), folder.getChildFile(page.fileName)) && ok;
            }

            PagePreview::Parts parts;
            parts.panelTexture = renderPanelTexture(painter, pageNamed(pages, "BreathBackground.png"));
            parts.lcd = controlart::renderLcd();
            parts.keyNormal = controlart::renderKey(controlart::KeyState::normal);
            parts.keyOver = controlart::renderKey(controlart::KeyState::over);
            parts.keyDown = controlart::renderKey(controlart::KeyState::down);
            parts.ledStrip = controlart::renderLedStrip();
            const std::pair<const juce::Image*, const char*> files[] = {
                {&parts.panelTexture, "PanelTexture.png"}, {&parts.lcd, "LcdDisplay.png"},
                {&parts.keyNormal, "KeyNormal.png"},       {&parts.keyOver, "KeyOver.png"},
                {&parts.keyDown, "KeyDown.png"},           {&parts.ledStrip, "LedRed.png"},
            };
            for (const auto& [image, name] : files)
                ok = artdrawing::writePng(*image, folder.getChildFile(name)) && ok;

            if (previewFolder != juce::File())
            {
                // The font comes from tools/make_lcd_font.py, which writes it beside the art.
                juce::MemoryBlock font;
                if (folder.getChildFile("Lcd5x7.otf").loadFileAsData(font))
                    parts.lcdTypeface =
                        juce::Typeface::createSystemTypefaceFor(font.getData(), font.getSize());
                const PagePreview preview(painter, parts);
                for (size_t i = 0; i < pages.size(); ++i)
                    ok = artdrawing::writePng(preview.renderPage(pages[i], backgrounds[i], (int)i),
                                              previewFolder.getChildFile("Preview" + pages[i].fileName)) &&
                         ok;
                ok = artdrawing::writePng(preview.renderParts(),
                                          previewFolder.getChildFile("PreviewParts.png")) &&
                     ok;
            }
            return ok;
        });
}
