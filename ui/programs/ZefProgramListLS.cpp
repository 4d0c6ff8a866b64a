/*
 * Describes the 568 x 320 program list as a table of controls and bounds, which the constructor
 * passes to the base to build once the base itself is constructed.
 */
#include "ui/programs/ZefProgramListLS.h"

const ZefProgramListLS::Layout& ZefProgramListLS::table()
{
    // Made on the first call and shared by every instance, so the returned reference stays valid.
    // In the row at y 80 moveUpButton runs from W - 128 to W - 16 and writeButton from W - 96 to W
    // - 16: showing both would stack them.
    static const Layout layout{
        designWidth,
        designHeight,
        true,
        false,
        {
            {Control::closeButton, 16, 16, 32, 32},
            {Control::promptLabel, 56, 16, W - 72, 32},
            {Control::moveUpButton, W - 128, 80, 112, 32},
            {Control::moveDownButton, W - 248, 80, 112, 32},
            {Control::reorderLabel, W - 248, 56, 72, 24},
            {Control::writeButton, W - 96, 80, 80, 32},
            {Control::nameEditor, W - 248, 80, 144, 32},
            {Control::nameLabel, W - 256, 24, 0, 24},
            {Control::importSingleButton, 320, 144, 72, 32},
            {Control::importLabel, 320, 120, 64, 24},
            {Control::importAllButton, 400, 144, 72, 32},
            {Control::exportLabel, 320, 192, 64, 24},
            {Control::exportSingleButton, 320, 216, 112, 32},
            {Control::exportAllButton, 440, 216, 112, 32},
            {Control::listBox, 16, 64, W - 280, H - 80},
            {Control::keyboard, 320, 264, W - 336, 40},
            {Control::importRerButton, 480, 144, 72, 32},
        },
        {},
    };
    return layout;
}

ZefProgramListLS::ZefProgramListLS(ZEFAudioProcessor& owner, bool isWriteMode) : ZefProgramListBase(owner, isWriteMode, true)
{
    buildLayout(table());
}
