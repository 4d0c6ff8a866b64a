// The processor's side of its editor: building it, and refreshing it after
// a state load. They live with the editor shell, which knows the views.
#include "processor/ZEFAudioProcessor.h"

#include "processor/editor/ZEFAudioProcessorEditor.h"
#include "processor/editor/ZefUserBankNotice.h"
#include "processor/updatecheck/UpdateCheck.h"
#include "ui/toolkit/Q7UiScale.h"
#include "VlmVersion.h"

juce::AudioProcessorEditor* ZEFAudioProcessor::createEditor()
{
    // Read first: laying out the first view records the editor's size.
    const int savedWidth = savedEditorWidth.load(), savedHeight = savedEditorHeight.load(),
              savedLayout = savedUiType.load();

    auto* editor = new ZEFAudioProcessorEditor(*this);
    q7juce::uiScale = 1.5f;
    // The application's window and the app extension's host frame resize
    // themselves; plug-in hosts get a corner to drag.
    const auto kind = getWrapperKind();
    editor->setResizable(true,
                         !(kind == vlm::WrapperKind::standalone || kind == vlm::WrapperKind::audioUnitV3));
    editor->setUIType(ZEFAudioProcessorEditor::desktop, false);

    const auto size = editor->sizeForSaved(savedWidth, savedHeight, savedLayout);
    editor->setBounds(editor->getX(), editor->getY(), size.x, size.y);

    ZefUserBankNotice::showPendingOver(*this, *editor);

    if (!updateCheckStarted.exchange(true))
        vlm::updatecheck::maybeStartUpdateCheck(*editor, "velmora", vlm::version::text);

    if (kind == vlm::WrapperKind::standalone && juce::TopLevelWindow::getNumTopLevelWindows() == 1)
        if (auto* window = dynamic_cast<juce::DocumentWindow*>(juce::TopLevelWindow::getTopLevelWindow(0)))
            window->setUsingNativeTitleBar(true);

    return editor;
}

void ZEFAudioProcessor::refreshEditorAfterStateLoad()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::Component::SafePointer<ZEFAudioProcessorEditor> editor(
            dynamic_cast<ZEFAudioProcessorEditor*>(getActiveEditor()));
        if (editor == nullptr)
            return;
        juce::MessageManager::callAsync(
            [editor]
            {
                if (auto* shown = editor.getComponent())
                    shown->refreshAfterStateLoad();
            });
        return;
    }
    // A host's thread: the editor belongs to the message thread and is
    // looked up there, when the call runs.
    juce::MessageManager::callAsync(
        [this, token = alive]
        {
            if (!token->load())
                return;
            if (auto* editor = dynamic_cast<ZEFAudioProcessorEditor*>(getActiveEditor()))
                editor->refreshAfterStateLoad();
        });
}
