#pragma once

#include "tests/support/gui/ToolkitTestSupport.h"
#include "tests/support/gui/UiTestHelpers.h"
#include "ui/editors/ZefMobileEditorBase.h"
#include "ui/editors/ZefScopeComponent.h"

/** What an editing view left alone asks to repaint: its pump settles and a
    render draws every scope once; then the counter attached to the view
    hears every request of the view and of everything in it over the given
    passes of the pump and of each scope's timer. */
inline toolkittest::RepaintCounter& repaintsOfAnIdleView(ZefMobileEditorBase& view, int passes)
{
    const auto scopes = findAllBelow<ZefScopeComponent>(view);
    for (int i = 0; i < 3; ++i)
        view.timerCallback();
    view.createComponentSnapshot(view.getLocalBounds());

    auto& repaints = toolkittest::RepaintCounter::attachTo(view);
    for (int i = 0; i < passes; ++i)
    {
        view.timerCallback();
        for (auto* scope : scopes)
            scope->timerCallback();
    }
    return repaints;
}
