#pragma once

#include "ui/programs/ZefProgramListBase.h"

/** The portrait program list, 320 x 568: the portrait view's. Its reorder
    and write rows follow the right edge; the import and export rows keep
    their place. In write mode the list box takes the import rows' room. */
class ZefProgramListPT final : public ZefProgramListBase
{
public:
    static constexpr int designWidth = 320, designHeight = 568;

    ZefProgramListPT(ZEFAudioProcessor& processor, bool writeMode);

private:
    /** Every control with its bounds, in the order they are made. */
    static const Layout& table();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefProgramListPT)
};
