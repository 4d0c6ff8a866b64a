/*
 * Maps a page number to its tutorial name, its component name and its editor. The two names come
 * from one table indexed by page, while create picks the editor class in a switch of its own, so
 * the table's order and the case numbers have to agree. A number outside 0 to 7 gives an empty
 * string or a null pointer instead of an error.
 */
#include "ui/editors/ZefSectionPageFactory.h"

#include "ui/editors/pages/ZefMobileBreathEditor.h"
#include "ui/editors/pages/ZefMobileFxEditor.h"
#include "ui/editors/pages/ZefMobileMasterEditor.h"
#include "ui/editors/pages/ZefMobileMeterEditor.h"
#include "ui/editors/pages/ZefMobileVcaEditor.h"
#include "ui/editors/pages/ZefMobileVcfEditor.h"
#include "ui/editors/pages/ZefMobileVcoEditor.h"
#include "ui/editors/pages/ZefMobileVibEffEditor.h"

#include <array>

namespace
{
struct PageEntry
{
    const char* name;
    const char* componentPrefix;
};

// The position of a row is its page number; numPages fixes the array's length, and a row too few
// would still compile, leaving null names at the end.
constexpr std::array<PageEntry, ZefSectionPageFactory::numPages> pages{{
    {"vco", "VCO"},
    {"vcf", "VCF"},
    {"vca", "VCA"},
    {"breath", "BREATH"},
    {"vib", "VIBEFF"},
    {"fx", "FX"},
    {"master", "MASTER"},
    {"meter", "METER"},
}};

bool isPage(int page) noexcept
{
    return page >= 0 && page < ZefSectionPageFactory::numPages;
}
} // namespace

juce::String ZefSectionPageFactory::pageName(int page)
{
    return isPage(page) ? juce::String(pages[static_cast<size_t>(page)].name) : juce::String();
}

int ZefSectionPageFactory::pageForName(const juce::String& name)
{
    // The comparison is exact and case-sensitive: "fx" gives 5, while "FX" falls through to -1.
    for (int page = 0; page < numPages; ++page)
        if (name == pages[static_cast<size_t>(page)].name)
            return page;
    return -1;
}

juce::String ZefSectionPageFactory::componentName(int page, int sourceIndex)
{
    if (!isPage(page))
        return {};
    // Page 4 with source 1 gives "VIBEFF1", although the page's tutorial name is "vib".
    return juce::String(pages[static_cast<size_t>(page)].componentPrefix) + juce::String(sourceIndex);
}

std::unique_ptr<ZefMobileEditorBase> ZefSectionPageFactory::create(int page, ZEFAudioProcessor& processor,
                                                                   int sourceIndex)
{
    switch (page)
    {
        case 0:
            return std::make_unique<ZefMobileVcoEditor>(processor, sourceIndex);
        case 1:
            return std::make_unique<ZefMobileVcfEditor>(processor, sourceIndex);
        case 2:
            return std::make_unique<ZefMobileVcaEditor>(processor, sourceIndex);
        case 3:
            return std::make_unique<ZefMobileBreathEditor>(processor, sourceIndex);
        case 4:
            return std::make_unique<ZefMobileVibEffEditor>(processor, sourceIndex);
        case 5:
            return std::make_unique<ZefMobileFxEditor>(processor, sourceIndex);
        case 6:
            return std::make_unique<ZefMobileMasterEditor>(processor, sourceIndex);
        case 7:
            return std::make_unique<ZefMobileMeterEditor>(processor, sourceIndex);
        default:
            return nullptr;
    }
}
