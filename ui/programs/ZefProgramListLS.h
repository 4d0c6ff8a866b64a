#pragma once

#include "ui/programs/ZefProgramListBase.h"

/** The landscape program list, 568 x 320: the landscape view's and the
    front panel's. The list box takes the left side, the commands the right;
    the NAME caption has no width, and the background stays the play colour
    in write mode. */
class ZefProgramListLS final : public ZefProgramListBase
{
public:
    static constexpr int designWidth = 568, designHeight = 320;

    ZefProgramListLS(ZEFAudioProcessor& processor, bool writeMode);

private:
    /** Every control with its bounds, in the order they are made. */
    static const Layout& table();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefProgramListLS)
};
