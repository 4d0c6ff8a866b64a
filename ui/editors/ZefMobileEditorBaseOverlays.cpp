// ZefMobileEditorBase: the view's buttons, the section pages, the overlays
// and the events they report to a running tutorial.

#include "ui/editors/ZefMobileEditorBase.h"

#include "engine/ZefManager.h"
#include "processor/ZEFAudioProcessor.h"
#include "ui/editors/ZefSectionPageCloser.h"
#include "ui/editors/ZefSectionPageFactory.h"
#include "ui/programs/ZefMobileExtInSelectorComponent.h"
#include "ui/toolkit/tutorial/Q7TutorialPlayer.h"

#include <algorithm>

namespace
{
bool hasArea(juce::Rectangle<int> r) noexcept
{
    return r.getWidth() > 0 && r.getHeight() > 0;
}

// A layout need not have every control. This helper and the two after it skip null pointers, so
// the shared code can run for each view without asking what it has.
void setLed(q7juce::Q7Led* led, float value)
{
    if (led != nullptr)
        led->setValue(value);
}

void enable(juce::Component* control, bool enabled)
{
    if (control != nullptr)
        control->setEnabled(enabled);
}

void toFrontWithoutFocus(juce::Component* component)
{
    if (component != nullptr)
        component->toFront(false);
}

// Gives the button's place in the array, or -1. Empty slots are passed over, so a null button
// cannot match one.
template <size_t N> int positionOf(const std::array<juce::Button*, N>& buttons, const juce::Button* button)
{
    for (size_t i = 0; i < N; ++i)
        if (buttons[i] != nullptr && buttons[i] == button)
            return static_cast<int>(i);
    return -1;
}
} // namespace

//==============================================================================
void ZefMobileEditorBase::handleButton(juce::Button* button)
{
    // Each known button is handled and returns. What reaches the end is treated as a parameter
    // button, so a new button with its own job needs its branch before that point.
    if (button == nullptr)
        return;

    if (button == headerButton)
        return; // the subclass's own

    if (button == programListButton)
    {
        showProgramList(true, false);
        return;
    }

    // showSectionEditor flips the source when it is given the page already open, so it is called
    // only if the pressed source differs from sourceIndex. With sourceIndex 0, the second button
    // asks for 1 - 0 = 1, while a call for the first button would switch away from the source
    // pressed.
    if (const int source = positionOf(sourceButtons, button); source >= 0)
    {
        // Re-opening the open source page shows it for the other source.
        if (source != sourceIndex && ZefSectionPageFactory::editsOneSource(currentPage))
            showSectionEditor(currentPage);
        return;
    }

    // With 32 programs the index runs from 0 to 31: "previous" does nothing at 0 and "next" does
    // nothing at 31. The press is used up either way.
    if (button == previousProgramButton || button == nextProgramButton)
    {
        // No wrap-around at either end of the bank.
        const int current = processor.getCurrentProgram();
        if (button == previousProgramButton && current >= 1)
            processor.setCurrentProgram(current - 1);
        else if (button == nextProgramButton && current < processor.getNumPrograms() - 1)
            processor.setCurrentProgram(current + 1);
        return;
    }

    if (button == programWriteButton)
    {
        showProgramList(true, true);
        return;
    }

    if (button == keyboardButton)
    {
        if (onScreenKeyboard != nullptr)
            onScreenKeyboard->setVisible(!onScreenKeyboard->isVisible());
        layoutOverlays();
        bringOverlaysToFront();
        return;
    }

    if (button == settingsButton)
    {
        showSettings(true);
        return;
    }

    if (const int page = positionOf(pageButtons, button); page >= 0)
    {
        // The events go out before the page opens, because they compare the new name with
        // pageName, which showSectionEditor overwrites. In the other order the old page's
        // ".closed" event would be lost.
        postSectionPageEvents(ZefSectionPageFactory::pageName(page));
        showSectionEditor(page);
        return;
    }

    if (button == valueDownButton)
    {
        decrementSelectedValue();
        return;
    }
    if (button == valueUpButton)
    {
        incrementSelectedValue();
        return;
    }

    // The program transfer with the device (never a parameter toggled by the
    // buttons' names).
    if (button == sendProgramsButton || button == receiveProgramsButton)
    {
        handleTransferButton(button);
        return;
    }

    const int index = parameterIndexFromName(*button);
    // Swaps 0 and 1, which suits only parameters with these two values.
    if (index >= 0)
        setParameterValue(index, 1 - manager->getParameter(index));
}

//==============================================================================
void ZefMobileEditorBase::showSectionEditor(int page)
{
    if (page < 0 || page >= ZefSectionPageFactory::numPages)
        return;

    // Also set here, without an event, so that the name stays right when a page is opened by other
    // means than its button.
    pageName = ZefSectionPageFactory::pageName(page);

    // Only the VCO page has the EXT SRC combo that the picker belongs to.
    if (page != 0)
        showExtSrcPicker(false);

    // The LED of the old page goes out while currentPage still names it.
    if (currentPage >= 0 && currentPage < static_cast<int>(pageLeds.size()))
        setLed(pageLeds[static_cast<size_t>(currentPage)], 0.0f);

    bool build = true;
    if (ZefSectionPageFactory::editsOneSource(page))
    {
        // -1 clears both selections. Otherwise valueSlider and the up and down buttons would go on
        // changing a control of the page that is being replaced.
        manager->selectParameter(-1);
        manager->selectGlobalParameter(-1);
        // Asking for the open page again switches to the other source, while coming from a
        // different page keeps the present one.
        if (page == currentPage)
            setSourceIndex(1 - sourceIndex);
        else
            currentPage = page;
        // Exactly one of the two lights: sourceIndex 0 gives 1 and 0, sourceIndex 1 gives 0 and 1.
        setLed(sourceSelectLeds[0], static_cast<float>(1 - sourceIndex));
        setLed(sourceSelectLeds[1], static_cast<float>(sourceIndex));
    }
    else
    {
        setLed(sourceSelectLeds[0], 1.0f);
        setLed(sourceSelectLeds[1], 1.0f);
        // These pages have no source to switch, so asking for the open one leaves both the page
        // and the selection as they are.
        build = page != currentPage;
        if (build)
        {
            manager->selectParameter(-1);
            manager->selectGlobalParameter(-1);
            currentPage = page;
        }
    }

    if (build)
    {
        // The closer was made with a reference to the old page, so it has to go before that page
        // is destroyed.
        sectionPageCloser.reset();
        if (sectionEditor != nullptr)
        {
            removeChildComponent(sectionEditor.get());
            sectionEditor.reset();
        }
        sectionEditor = ZefSectionPageFactory::create(page, processor, sourceIndex);
        if (sectionEditor != nullptr)
        {
            sectionEditor->setName(ZefSectionPageFactory::componentName(page, sourceIndex));
            addAndMakeVisible(*sectionEditor);
            // With an anchor the page takes the anchor's top left corner and stays until it is
            // replaced or closed by code. Without one it gets a closer, so that the user can
            // dismiss it.
            if (pickerAnchor != nullptr)
                sectionEditor->setTopLeftPosition(pickerAnchorArea().getPosition());
            else
                watchForSectionPageClosing();
        }
        // The new page was added above its siblings, so the controls that must stay reachable are
        // raised over it again.
        toFrontWithoutFocus(sendProgramsButton);
        toFrontWithoutFocus(receiveProgramsButton);
        toFrontWithoutFocus(onScreenKeyboard);
    }

    if (currentPage >= 0 && currentPage < static_cast<int>(pageLeds.size()))
        setLed(pageLeds[static_cast<size_t>(currentPage)], 1.0f);
    bringOverlaysToFront();
}

// Closes without telling the tutorial, which lets code put a page away silently.
// sectionPageClosedByUser adds the event.
void ZefMobileEditorBase::closeSectionEditor()
{
    sectionPageCloser.reset();
    if (sectionEditor != nullptr)
    {
        removeChildComponent(sectionEditor.get());
        sectionEditor.reset();
    }
    if (currentPage >= 0 && currentPage < static_cast<int>(pageLeds.size()))
        setLed(pageLeds[static_cast<size_t>(currentPage)], 0.0f);
    currentPage = -1;
    pageName.clear();
}

void ZefMobileEditorBase::watchForSectionPageClosing()
{
    // The request comes from inside the event's delivery; the page goes once
    // that is over, and only if it is still the one open.
    const juce::Component::SafePointer<ZefMobileEditorBase> self(this);
    // Remembers which page the request was for. If another page has replaced it before the delayed
    // call runs, the comparison fails and the new page stays open.
    const juce::Component::SafePointer<juce::Component> shown(sectionEditor.get());
    auto close = [self, shown]
    {
        juce::MessageManager::callAsync(
            [self, shown]
            {
                if (self != nullptr && shown != nullptr && self->sectionEditor.get() == shown.getComponent())
                    self->sectionPageClosedByUser();
            });
    };
    // The tutorial's card and the page buttons are no presses "outside".
    auto ignores = [this](const juce::Component& pressed)
    {
        // A press counts as inside when it hits the component itself or anything nested in it.
        // Unset page buttons are null and match nothing.
        const auto within = [&pressed](const juce::Component* c)
        { return c != nullptr && (c == &pressed || c->isParentOf(&pressed)); };
        if (tutorialPlayer != nullptr && within(tutorialPlayer->getOverlay()))
            return true;
        return std::any_of(pageButtons.begin(), pageButtons.end(), within);
    };
    sectionPageCloser = std::make_unique<ZefSectionPageCloser>(*this, *sectionEditor, std::move(close),
                                                               std::move(ignores));
}

void ZefMobileEditorBase::sectionPageClosedByUser()
{
    // The name is copied first because closeSectionEditor clears pageName.
    const auto closed = pageName;
    closeSectionEditor();
    if (closed.isNotEmpty())
        postTutorialEvent(closed + ".closed");
}

//==============================================================================
juce::Rectangle<int> ZefMobileEditorBase::pickerAnchorArea() const
{
    if (pickerAnchor == nullptr)
        return {};
    auto* parent = pickerAnchor->getParentComponent();
    // Bounds are relative to the parent, so an anchor nested deeper has to be converted. An anchor
    // at 5, 5 in a direct child placed at 10, 20 ends up at 15, 25 in this view.
    if (parent == nullptr || parent == this)
        return pickerAnchor->getBounds();
    return getLocalArea(parent, pickerAnchor->getBounds());
}

juce::Rectangle<int> ZefMobileEditorBase::getExtSrcPickerBounds()
{
    return pickerAnchorArea();
}

std::unique_ptr<juce::Component> ZefMobileEditorBase::createExtSrcPicker(ZEFAudioProcessor& owner)
{
    return std::make_unique<ZefMobileExtInSelectorComponent>(owner);
}

// Null means that this view has no settings page. showSettings then leaves settingsPage null and
// posts no event. createProgramList works the same way for the program list.
std::unique_ptr<ZefSettingsOverlay> ZefMobileEditorBase::createSettingsComponent(ZEFAudioProcessor&)
{
    return nullptr;
}

std::unique_ptr<ZefProgramListOverlay> ZefMobileEditorBase::createProgramList(ZEFAudioProcessor&, bool)
{
    return nullptr;
}

// Returns whether the picker is open afterwards. Calling it with true while it is open builds
// nothing new, but fits it to its area again and syncs it with the current program.
bool ZefMobileEditorBase::showExtSrcPicker(bool show)
{
    if (!show)
    {
        if (extSrcPicker != nullptr)
        {
            // extSrcSelector points into the object that extSrcPicker owns, so it is cleared
            // before the owner lets go. The callback is dropped too, so that the closing itself
            // cannot ask for another close.
            extSrcSelector->onCloseRequested = nullptr;
            extSrcSelector = nullptr;
            removeChildComponent(extSrcPicker.get());
            extSrcPicker.reset();
            // The keyboard gets its earlier state back only if this picker hid it. Otherwise the
            // user's own choice stands.
            if (pickerHidKeyboard && onScreenKeyboard != nullptr)
                onScreenKeyboard->setVisible(keyboardVisibleBeforePicker);
        }
        pickerHidKeyboard = false;
        return false;
    }

    const auto area = getExtSrcPickerBounds();
    if (!hasArea(area))
        return false;

    if (extSrcPicker == nullptr)
    {
        auto picker = createExtSrcPicker(processor);
        // The picker has to be both a component and a ZefExtInSelector. If it is not, it is
        // dropped here, before the keyboard or any member has changed.
        auto* selector = dynamic_cast<ZefExtInSelector*>(picker.get());
        if (selector == nullptr)
            return false;

        if (selector->hidesSourceButton())
        {
            // The state has to be read before the keyboard is hidden, or it would come back
            // hidden.
            keyboardVisibleBeforePicker = onScreenKeyboard != nullptr && onScreenKeyboard->isVisible();
            if (onScreenKeyboard != nullptr)
                onScreenKeyboard->setVisible(false);
            pickerHidKeyboard = true;
        }

        // The picker asks from inside its own list handlers; it is closed
        // once that call has returned, and only if it is still the one open.
        juce::Component::SafePointer<ZefMobileEditorBase> self(this);
        juce::Component::SafePointer<juce::Component> asking(picker.get());
        selector->onCloseRequested = [self, asking]
        {
            juce::MessageManager::callAsync(
                [self, asking]
                {
                    if (self != nullptr && asking != nullptr && self->extSrcPicker.get() == asking.getComponent())
                        self->showExtSrcPicker(false);
                });
        };

        // Moving the pointer leaves the object where it is, so selector and the asking pointer
        // taken earlier still refer to it.
        extSrcPicker = std::move(picker);
        extSrcSelector = selector;
        addAndMakeVisible(*extSrcPicker);
        extSrcSelector->updateKnobStyle();
    }

    extSrcPicker->setBounds(area);
    extSrcSelector->syncWithCurrentProgram(false);
    bringOverlaysToFront();

    auto* presets = extSrcSelector->getPresetList();
    // Focus goes to the presets if there are rows to move through, otherwise to the banks. A
    // component can take focus only while it is showing, hence the test below.
    const bool presetsHaveRows =
        presets != nullptr && presets->getModel() != nullptr && presets->getModel()->getNumRows() > 0;
    juce::Component* focusTarget = presetsHaveRows ? presets : extSrcSelector->getBankList();
    if (focusTarget != nullptr && focusTarget->isShowing())
        focusTarget->grabKeyboardFocus();
    return true;
}

//==============================================================================
void ZefMobileEditorBase::showProgramList(bool show, bool writeMode)
{
    if (show)
    {
        const juce::String event = writeMode ? "programWrite.opened" : "programList.opened";
        // Only opening can be refused by a tutorial. Closing always goes through.
        if (!isTutorialActionAllowed(event))
            return;
        showExtSrcPicker(false);
        // A list that is already open keeps its mode and posts nothing, whatever writeMode says.
        // To change the mode it has to be closed first.
        if (programList == nullptr)
        {
            if (auto list = createProgramList(processor, writeMode))
            {
                programList = std::move(list);
                programListWriteMode = writeMode;
                addAndMakeVisible(*programList);
                programList->setBounds(getLocalBounds());
                postTutorialEvent(event);
            }
        }
    }
    else if (programList != nullptr)
    {
        removeChildComponent(programList.get());
        programList.reset();
        // The event follows the argument, not programListWriteMode, so the caller has to pass the
        // mode in which the list was opened.
        postTutorialEvent(writeMode ? "programWrite.closed" : "programList.closed");
    }

    bringTutorialOverlayToFront();
}

void ZefMobileEditorBase::showSettings(bool show)
{
    if (show)
    {
        if (!isTutorialActionAllowed("settings.opened"))
            return;
        showExtSrcPicker(false);
        if (settingsPage == nullptr)
        {
            settingsPage = createSettingsComponent(processor);
            if (settingsPage != nullptr)
                addAndMakeVisible(*settingsPage);
        }
        if (settingsPage != nullptr)
        {
            settingsPage->setBounds(getLocalBounds());
            // Posted on each call that ends with a settings page, even if it was open before,
            // unlike the event of the program list.
            postTutorialEvent("settings.opened");
            // Needed in addition to the event, because postTutorialEvent returns early without a
            // player or while the tutorial itself navigates, and the new page's controls still
            // have to be set.
            updateTutorialGatedControls();
        }
    }
    else if (settingsPage != nullptr)
    {
        removeChildComponent(settingsPage.get());
        settingsPage.reset();
        postTutorialEvent("settings.closed");
    }

    bringTutorialOverlayToFront();
}

//==============================================================================
bool ZefMobileEditorBase::isTutorialRunning() const noexcept
{
    // A player can outlive its tutorial for a moment, since it is deleted by a delayed call, so
    // having one does not mean that it is running.
    return tutorialPlayer != nullptr && tutorialPlayer->isRunning();
}

bool ZefMobileEditorBase::isTutorialActionAllowed(const juce::String& event)
{
    // Everything is allowed without a running tutorial and while the tutorial navigates by itself.
    // Otherwise only the first pending event passes, or the opening of the current step's place: a
    // step with the place "settings" lets "settings.opened" through.
    if (!isTutorialRunning() || hostNavigationDepth > 0)
        return true;
    const auto& pending = tutorialPlayer->getPendingEvents();
    if (!pending.isEmpty() && event == pending[0])
        return true;
    const auto* step = tutorialPlayer->getCurrentStep();
    return step != nullptr && step->place.isNotEmpty() && event == step->place + ".opened";
}

void ZefMobileEditorBase::updateTutorialGatedControls()
{
    if (settingsPage == nullptr)
        return;
    const bool running = isTutorialRunning();
    const bool audioAllowed = !running || isTutorialActionAllowed("audio.opened");

    // The close buttons stay usable during a tutorial so that the user can always leave. The other
    // tabs and the layout control are locked until it ends.
    enable(settingsPage->getCloseButton(), true);
    enable(settingsPage->getAudioTabButton(), audioAllowed);
    enable(settingsPage->getAudioDeviceButton(), audioAllowed);
    for (auto* tab : settingsPage->getOtherTabButtons())
        enable(tab, !running);
    enable(settingsPage->getLayoutControl(), !running);
    if (settingsPage->getAudioDevicePanel() != nullptr)
        enable(settingsPage->getAudioDevicePanelCloseButton(), true);
}

//==============================================================================
void ZefMobileEditorBase::layoutOverlays()
{
    if (tutorialPlayer != nullptr)
        if (auto* overlay = tutorialPlayer->getOverlay())
            overlay->setBounds(getLocalBounds());
    if (extSrcPicker != nullptr)
        extSrcPicker->setBounds(getExtSrcPickerBounds());
}

void ZefMobileEditorBase::bringOverlaysToFront()
{
    // Each call puts its component above the ones before, so the order of the lines is the order
    // from back to front. The tutorial's overlay comes last and therefore lies over everything.
    toFrontWithoutFocus(extSrcPicker.get());
    toFrontWithoutFocus(sendProgramsButton);
    toFrontWithoutFocus(receiveProgramsButton);
    if (onScreenKeyboard != nullptr && onScreenKeyboard->isVisible())
        onScreenKeyboard->toFront(false);
    toFrontWithoutFocus(settingsPage.get());
    toFrontWithoutFocus(programList.get());
    toFrontWithoutFocus(progressPanel.get());
    bringTutorialOverlayToFront();
}

void ZefMobileEditorBase::bringTutorialOverlayToFront()
{
    if (isTutorialRunning())
        toFrontWithoutFocus(tutorialPlayer->getOverlay());
}

//==============================================================================
void ZefMobileEditorBase::postSectionPageEvents(const juce::String& page)
{
    if (page.isEmpty())
        return;
    // Going from page A to page B posts "A.closed" and then "B.opened". Pressing the button of A
    // again posts only "A.opened".
    if (page != pageName)
    {
        if (pageName.isNotEmpty())
            postTutorialEvent(pageName + ".closed");
        pageName = page;
    }
    postTutorialEvent(page + ".opened");
}

void ZefMobileEditorBase::postTutorialEvent(const juce::String& eventName)
{
    if (hostNavigationDepth > 0 || tutorialPlayer == nullptr)
        return;
    // The overlay and the locked controls are updated after the player has seen the event, so that
    // they match the step it leaves the tutorial on.
    tutorialPlayer->notifyEvent(eventName);
    bringTutorialOverlayToFront();
    updateTutorialGatedControls();
}
