#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class ZEFAudioProcessor;
class ZefMobileEditorBase;

/** The eight section pages of the editing views and the one place where
    their editors are made.

    | page | name     | component name | edits one source |
    |------|----------|----------------|------------------|
    | 0    | "vco"    | "VCO" + source | yes              |
    | 1    | "vcf"    | "VCF" + source | yes              |
    | 2    | "vca"    | "VCA" + source | yes              |
    | 3    | "breath" | "BREATH" + ... | yes              |
    | 4    | "vib"    | "VIBEFF" + ... | no               |
    | 5    | "fx"     | "FX" + ...     | no               |
    | 6    | "master" | "MASTER" + ... | no               |
    | 7    | "meter"  | "METER" + ...  | no               |

    The names are the section pages' tutorial names; the source (0 SOURCE 1,
    1 SOURCE 2) is appended in decimal to the component name.

    A section editor is a ZefMobileEditorBase of 288 x 288 design units built
    with (processor, sourceIndex) that registers its controls, calls
    finishInitialisation and starts its change pump in its constructor; the
    meter page, which has no controls, does none of these. */
class ZefSectionPageFactory
{
public:
    static constexpr int numPages = 8;

    /** The tutorial name of page 0 to 7 ("vco" ... "meter"); empty for any
        other number. */
    static juce::String pageName(int page);

    /** The page of a tutorial name, or -1. */
    static int pageForName(const juce::String& name);

    /** The component name of page 0 to 7 for a source, "VCO0" ... "METER1". */
    static juce::String componentName(int page, int sourceIndex);

    /** Whether the page edits one source (pages 0 to 3). */
    static bool editsOneSource(int page) noexcept { return page >= 0 && page <= 3; }

    /** A new editor of page 0 to 7 for the source; null for any other page. */
    static std::unique_ptr<ZefMobileEditorBase> create(int page, ZEFAudioProcessor& processor, int sourceIndex);

    ZefSectionPageFactory() = delete;
};
