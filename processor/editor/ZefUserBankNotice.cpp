#include "processor/editor/ZefUserBankNotice.h"

#include "processor/ZEFAudioProcessor.h"
#include "ui/toolkit/Q7AlertComponent.h"

q7juce::Q7AlertComponent* ZefUserBankNotice::showPendingOver(ZEFAudioProcessor& processor,
                                                             juce::Component& editor)
{
    const auto notice = processor.takeUserBankNotice();
    if (notice.isEmpty())
        return nullptr;
    auto* alert = new q7juce::Q7AlertComponent(&editor, juce::translate("Program bank not read"), notice,
                                               {juce::translate("OK")}, 1, false, nullptr);
    // The editor adds a view whenever the player switches layouts; the
    // notice stays in front of them until it is closed.
    alert->setAlwaysOnTop(true);
    return alert;
}
