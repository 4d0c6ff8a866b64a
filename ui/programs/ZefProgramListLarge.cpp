/*
 * Describes the 1024 x 768 program list as a table of controls and bounds, which the constructor
 * passes to the base to build; this table also places an exportRerButton.
 */
#include "ui/programs/ZefProgramListLarge.h"

const ZefProgramListLarge::Layout& ZefProgramListLarge::table()
{
    // Made once, on the first call, and read by every instance. The import and export buttons are
    // 80 wide with gaps of 8: the export ones start at 752, 840 and 928, and the last ends at
    // 1008, which leaves 16 of the 1024. A wider button has to push the ones after it.
    static const Layout layout{
        designWidth,
        designHeight,
        false,
        true,
        {
            {Control::closeButton, 16, 16, 32, 32},
            {Control::listBox, 16, 160, W - 32, H - 176},
            {Control::promptLabel, 64, 16, W - 72, 32},
            {Control::moveUpButton, W - 824, 64, 104, 32},
            {Control::moveDownButton, W - 936, 64, 104, 32},
            {Control::reorderLabel, W - 1008, 64, 72, 32},
            {Control::writeButton, W - 808, 64, 88, 32},
            {Control::nameEditor, W - 960, 64, 144, 32},
            {Control::nameLabel, W - 1008, 64, 48, 32},
            {Control::keyboard, 16, 112, W - 32, 40},
            {Control::importSingleButton, 400, 64, 80, 32},
            {Control::importLabel, 336, 64, 64, 32},
            {Control::importAllButton, 488, 64, 80, 32},
            {Control::exportLabel, 680, 64, 64, 32},
            {Control::exportSingleButton, 752, 64, 80, 32},
            {Control::exportAllButton, 840, 64, 80, 32},
            {Control::importRerButton, 576, 64, 80, 32},
            {Control::exportRerButton, 928, 64, 80, 32},
        },
        {},
    };
    return layout;
}

ZefProgramListLarge::ZefProgramListLarge(ZEFAudioProcessor& owner, bool isWriteMode) : ZefProgramListBase(owner, isWriteMode, true)
{
    buildLayout(table());
}
