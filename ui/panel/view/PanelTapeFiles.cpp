#include "ui/panel/view/PanelTapeFiles.h"

PanelTapeFiles::PanelTapeFiles(ZEFAudioProcessor& processor) : ZefProgramListBase(processor, false, false)
{
    setInterceptsMouseClicks(false, true);
}

PanelTapeFiles::~PanelTapeFiles()
{
    // The host owns no controls of its own: every child is an alert of a
    // command, which would otherwise outlive the list it answers to.
    while (getNumChildComponents() > 0)
        delete getChildComponent(getNumChildComponents() - 1);
}
