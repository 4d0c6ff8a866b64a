#include "ui/editors/ZefExtSrcCombo.h"

#include "ui/editors/ZefMobileEditorBase.h"

namespace
{
constexpr juce::uint32 popupRequestGapMs = 250;
} // namespace

void ZefExtSrcCombo::showPopup()
{
    // The framework marks its popup active before it calls this; no popup of
    // its own is shown, so the mark is cleared again.
    hidePopup();

    const auto now = juce::Time::getMillisecondCounter();
    if (popupRequestSeen && now - lastPopupRequestMs < popupRequestGapMs)
        return;
    popupRequestSeen = true;
    lastPopupRequestMs = now;

    if (auto* owner = ownerEditor.getComponent())
    {
        if (owner->isExtSrcPickerOpen())
        {
            owner->showExtSrcPicker(false);
            return;
        }
        if (owner->showExtSrcPicker(true))
            return;
    }

    juce::ComboBox::showPopup();
}
