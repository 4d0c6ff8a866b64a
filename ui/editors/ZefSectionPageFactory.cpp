#include "ui/editors/ZefSectionPageFactory.h"

#include "ui/editors/pages/ZefMobileVcaEditor.h"
#include "ui/editors/pages/ZefMobileVcfEditor.h"
#include "ui/editors/pages/ZefMobileVcoEditor.h"
#include "ui/editors/ZefSectionPageStandIn.h"

#include <array>

namespace
{
struct PageEntry
{
    const char* name;
    const char* componentPrefix;
};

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
    for (int page = 0; page < numPages; ++page)
        if (name == pages[static_cast<size_t>(page)].name)
            return page;
    return -1;
}

juce::String ZefSectionPageFactory::componentName(int page, int sourceIndex)
{
    if (!isPage(page))
        return {};
    return juce::String(pages[static_cast<size_t>(page)].componentPrefix) + juce::String(sourceIndex);
}

std::unique_ptr<ZefMobileEditorBase> ZefSectionPageFactory::create(int page, ZEFAudioProcessor& processor,
                                                                   int sourceIndex)
{
    if (!isPage(page))
        return nullptr;
    // Each page's own editor takes its case here as it is built.
    switch (page)
    {
        case 0:
            return std::make_unique<ZefMobileVcoEditor>(processor, sourceIndex);
        case 1:
            return std::make_unique<ZefMobileVcfEditor>(processor, sourceIndex);
        case 2:
            return std::make_unique<ZefMobileVcaEditor>(processor, sourceIndex);
        default:
            break;
    }
    return std::make_unique<ZefSectionPageStandIn>(processor, sourceIndex,
                                                   pages[static_cast<size_t>(page)].componentPrefix);
}
