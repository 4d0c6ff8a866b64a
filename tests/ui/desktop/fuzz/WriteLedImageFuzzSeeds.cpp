// Writes the LED picture fuzz target's seed corpus: small valid strips, a
// single frame, a cut-off file, and headers declaring pictures far above
// the limit.
//   vlm_ledimage_fuzz_seeds OUTPUT-FOLDER

#include "tests/ui/desktop/LedPictureFiles.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: vlm_ledimage_fuzz_seeds OUTPUT-FOLDER\n");
        return 2;
    }
    const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    if (!folder.createDirectory())
        return 1;
    using namespace vlm::test;
    const auto strip = pngOf(8, 24);
    juce::MemoryBlock cut(strip.getData(), strip.getSize() / 2);
    const std::pair<const char*, juce::MemoryBlock> seeds[] = {
        {"strip.png", strip},
        {"two.png", pngOf(4, 8)},
        {"single.png", pngOf(8, 8)},
        {"cut.png", cut},
        {"huge.png", pngHeaderDeclaring(60000, 120000)},
        {"wide.png", pngHeaderDeclaring(0x7fffffff, 2)},
    };
    bool ok = true;
    for (const auto& [name, data] : seeds)
        ok = writeFile(folder.getChildFile(name), data) && ok;
    return ok ? 0 : 1;
}
