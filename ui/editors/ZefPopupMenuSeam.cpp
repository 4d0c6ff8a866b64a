#include "ui/editors/ZefPopupMenuSeam.h"

namespace
{
ZefPopupMenuSeam::StandIn& standInSlot()
{
    static ZefPopupMenuSeam::StandIn slot;
    return slot;
}

std::function<void()>& dismissStandInSlot()
{
    static std::function<void()> slot;
    return slot;
}
} // namespace

void ZefPopupMenuSeam::show(const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, Callback callback)
{
    if (auto& standIn = standInSlot())
    {
        standIn(menu, options, std::move(callback));
        return;
    }
    juce::PopupMenu shown(menu);
    shown.showMenuAsync(options, [callback = std::move(callback)](int result)
                        {
                            // Calling an empty std::function throws, so a show() without a
                            // callback needs this check.
                            if (callback)
                                callback(result);
                        });
}

void ZefPopupMenuSeam::setStandIn(StandIn standIn)
{
    standInSlot() = std::move(standIn);
}

void ZefPopupMenuSeam::dismissAll()
{
    if (standInSlot())
    {
        if (auto& dismiss = dismissStandInSlot())
            dismiss();
        return;
    }
    juce::PopupMenu::dismissAllActiveMenus();
}

void ZefPopupMenuSeam::setDismissStandIn(std::function<void()> standIn)
{
    dismissStandInSlot() = std::move(standIn);
}
