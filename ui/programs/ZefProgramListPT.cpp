/*
 * Describes the 320 x 568 program list as a table of controls and bounds plus a second, shorter
 * table that holds another place for the list box; the constructor passes both to the base to
 * build.
 */
#include "ui/programs/ZefProgramListPT.h"

const ZefProgramListPT::Layout& ZefProgramListPT::table()
{
    // Made once, on the first call, and read by every instance. The list box appears twice: its
    // top is 208 in the first list and 96 in the second, so its bottom moves from H - 16 to H -
    // 32. The import buttons end at 160, 232 and 304, with gaps of 8 between them.
    static const Layout layout{
        designWidth,
        designHeight,
        false,
        true,
        {
            {Control::closeButton, 16, 16, 32, 32},
            {Control::listBox, 16, 208, W - 32, H - 224},
            {Control::promptLabel, 64, 16, W - 80, 32},
            {Control::moveUpButton, W - 120, 56, 104, 24},
            {Control::moveDownButton, W - 232, 56, 104, 24},
            {Control::reorderLabel, W - 304, 56, 72, 24},
            {Control::writeButton, W - 104, 56, 88, 32},
            {Control::nameEditor, W - 256, 56, 144, 32},
            {Control::nameLabel, W - 304, 56, 48, 32},
            {Control::keyboard, 16, 160, W - 32, 40},
            {Control::importSingleButton, 88, 96, 72, 24},
            {Control::importLabel, 16, 96, 64, 24},
            {Control::importAllButton, 168, 96, 64, 24},
            {Control::exportLabel, 16, 128, 64, 24},
            {Control::exportSingleButton, 88, 128, 104, 24},
            {Control::exportAllButton, 200, 128, 104, 24},
            {Control::importRerButton, 240, 96, 64, 24},
        },
        {
            {Control::listBox, 16, 96, W - 32, H - 128},
        },
    };
    return layout;
}

ZefProgramListPT::ZefProgramListPT(ZEFAudioProcessor& owner, bool isWriteMode) : ZefProgramListBase(owner, isWriteMode, true)
{
    buildLayout(table());
}
