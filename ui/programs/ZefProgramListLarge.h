#pragma once

#include "ui/programs/ZefProgramListBase.h"

/** The desktop program list, 1024 x 768: the desktop view's and the play
    view's. Its controls right of the prompt follow the right edge; the import
    and export row keeps its place. */
class ZefProgramListLarge final : public ZefProgramListBase
{
public:
    static constexpr int designWidth = 1024, designHeight = 768;

    ZefProgramListLarge(ZEFAudioProcessor& processor, bool writeMode);

private:
    /** Every control with its bounds, in the order they are made. */
    static const Layout& table();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefProgramListLarge)
};
