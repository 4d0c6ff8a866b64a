// Renders the front panel's and the play view's art at its final size with
// JUCE's own software renderer and writes it as PNG files:
//   vlm_panel_art <output folder> [--preview <folder>]
// The output is committed under resources/panel/; run this again only when
// the art changes. Everything is drawn from fixed numbers, so two runs give
// the same pictures. The preview shows both views as they will look, with
// the toolkit's knobs and stand-ins for the desktop view's keys, gear and
// lamps, and the small parts enlarged.

#include "tools/art-common/ArtDrawing.h"
#include "tools/art-common/ArtGeneratorMain.h"
#include "tools/panel-art/FaceplatePainter.h"
#include "tools/panel-art/PanelControlArt.h"
#include "tools/panel-art/PanelPreview.h"
#include "tools/panel-art/RackKnobArt.h"
#include "tools/panel-art/RackPainter.h"

#include <juce_graphics/juce_graphics.h>

int main(int argc, char** argv)
{
    return artdrawing::runGenerator(
        argc, argv, "vlm_panel_art",
        [](const juce::File& folder, const juce::File& previewFolder)
        {
            using panelcontrolart::Shade;
            const PanelTypography typography;
            const auto panel = frontPanelLayout();
            const auto play = playViewLayout();

            PanelPreview::Parts parts;
            parts.faceplate = FaceplatePainter(typography).render(panel);
            parts.contrastKnob = panelcontrolart::renderContrastKnobStrip();
            parts.faderCap = panelcontrolart::renderFaderCap();
            for (const auto shade : {Shade::normal, Shade::over, Shade::down})
            {
                parts.creamKey[(int)shade] = panelcontrolart::renderCreamKey(shade);
                parts.powerRocker[(int)shade] = panelcontrolart::renderPowerRocker(typography, shade);
            }
            parts.playBackground = RackPainter(typography).render(play);
            parts.rackKnob = rackknob::renderStrip();

            const std::pair<const juce::Image*, const char*> files[] = {
                {&parts.faceplate, "Faceplate.png"},        {&parts.contrastKnob, "KnobContrast.png"},
                {&parts.creamKey[0], "KeyCreamNormal.png"}, {&parts.creamKey[1], "KeyCreamOver.png"},
                {&parts.creamKey[2], "KeyCreamDown.png"},   {&parts.powerRocker[0], "PowerNormal.png"},
                {&parts.powerRocker[1], "PowerOver.png"},   {&parts.powerRocker[2], "PowerDown.png"},
                {&parts.faderCap, "FaderCap.png"},          {&parts.playBackground, "PlayBackground.png"},
                {&parts.rackKnob, "KnobRack.png"},
            };
            bool ok = true;
            for (const auto& [image, name] : files)
                ok = artdrawing::writePng(*image, folder.getChildFile(name)) && ok;

            if (previewFolder != juce::File())
            {
                const PanelPreview preview(panel, play, parts);
                for (int variant = 0; variant < 2; ++variant)
                    ok = artdrawing::writePng(
                             preview.renderPanel(variant),
                             previewFolder.getChildFile("PreviewPanel" + juce::String(variant) + ".png")) &&
                         ok;
                ok = artdrawing::writePng(preview.renderPlayView(),
                                          previewFolder.getChildFile("PreviewPlayView.png")) &&
                     ok;
                ok = artdrawing::writePng(preview.renderParts(),
                                          previewFolder.getChildFile("PreviewParts.png")) &&
                     ok;
            }
            return ok;
        });
}
