/*
 * Looks for the editing view in the direct parent only; a list nested deeper gets false.
 */
#include "ui/editors/ZefProgramListOverlay.h"

#include "ui/editors/ZefMobileEditorBase.h"

bool ZefProgramListOverlay::closeThroughParentView()
{
    auto* view = dynamic_cast<ZefMobileEditorBase*>(getParentComponent());
    if (view == nullptr)
        return false;
    view->showProgramList(false, false);
    return true;
}
