// Renders the source pickers' backgrounds at twice their design size and
// writes them as PNG files:
//   vlm_programs_art <output folder>
// The output is committed under resources/programs/; run this again only when
// the art changes. Everything is drawn from fixed numbers, so two runs give
// the same pictures.

#include "tools/art-common/ArtDrawing.h"
#include "tools/programs-art/SourcePanelPainter.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vlm_programs_art <output folder>" << std::endl;
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    folder.createDirectory();

    bool ok = artdrawing::writePng(SourcePanelPainter::render(SourcePanelPainter::mobileLayout()),
                                   folder.getChildFile("MobileSourceBackground.png"));
    ok = artdrawing::writePng(SourcePanelPainter::render(SourcePanelPainter::desktopLayout()),
                              folder.getChildFile("DesktopSourceBackground.png"))
         && ok;
    return ok ? 0 : 1;
}
