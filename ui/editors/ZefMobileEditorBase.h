#pragma once

#include "engine/ProgramRecord.h"
#include "engine/ZefGlobals.h"
#include "engine/ZefManagerListener.h"
#include "ui/editors/ZefExtInSelector.h"
#include "ui/editors/ZefProgramListOverlay.h"
#include "ui/editors/ZefSettingsHost.h"
#include "ui/editors/ZefSettingsOverlay.h"
#include "ui/editors/ZefProgramSendReceiveProgressComponent.h"
#include "ui/toolkit/Q7Led.h"
#include "ui/toolkit/FrameTimer.h"
#include "ui/toolkit/tutorial/Q7TutorialHost.h"
#include "ui/toolkit/ZefHorizontalSlierLookAndFeel.h"
#include "ui/toolkit/ZefKnob.h"
#include "ui/toolkit/ZefKnobListener.h"
#include "ui/toolkit/ZefLookAndFeelLcdCombo.h"
#include "ui/toolkit/ZefThreeStateSwitchLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class ZEFAudioProcessor;
class ZefManager;
class ZefSectionPageCloser;
class Q7TutorialPlayer;

/** The folder whose scripts, named like their tutorials, take precedence
    over the embedded ones, so that a developer can change them without
    rebuilding: resources/tutorials/ of the source tree in a build configured
    with VLM_DEV_TUTORIALS, else none (a file with an empty path). */
juce::File getTutorialsFolder();

/** Replaces the tutorials folder for the rest of the process (tests); an
    empty file goes back to the build's own. Message thread. */
void setTutorialsFolderOverride(const juce::File& folder);

/** The base of every editing view: the main views of each layout and the
    section pages.

    A subclass builds its controls, stores those the base must know into the
    control members below (each one may stay null), puts its parameter
    controls into the registered lists, and calls finishInitialisation at the
    end of its constructor. A main view then calls startRegisteredChangePump,
    which starts the timer and leaves the view in the engine's listeners once,
    as the base registered it, so every notification reaches it once; a
    section page calls startChangePump, which adds it once more. The base
    never starts the timer on its own.

    The timer is the change pump: each pass delivers the engine's pending
    changes to every listener (so the first view whose timer fires after a
    change serves all of them), then refreshes the controls of this view that
    a notification marked dirty, the display line, the live indicators and the
    processing load. Controls bound to a program parameter carry its flat
    index in decimal as their component name.

    Controls: a subclass registers its parameter controls with the add...
    operations before finishInitialisation, implements the framework's
    slider, combo box and button listeners itself and passes their events to
    handleSlider, handleSliderDragStarted, handleSliderDragEnded,
    handleComboBox and handleButton. An edit goes to the host parameter (the
    processor writes the engine), is echoed to the device and selects the
    parameter; a global goes to the engine, the device and the selection.

    Section pages and overlays: the page buttons open the section pages
    (ZefSectionPageFactory) at the picker anchor; the program list, the
    settings page and the external-source picker are overlays the view owns,
    built by the virtual factories createProgramList,
    createSettingsComponent and createExtSrcPicker (none in the base) behind
    the narrow interfaces ZefProgramListOverlay, ZefSettingsOverlay and
    ZefExtInSelector; the view is its settings page's ZefSettingsHost. While a tutorial runs, opening the program list or the
    settings is allowed only where its step leads, and every opening and
    closing is posted to the tutorial as an event.

    Everything here runs on the message thread. */
class ZefMobileEditorBase : public juce::Component,
                            public FrameTimer,
                            public ZefManagerListener,
                            public ZefKnobListener,
                            public Q7TutorialHost,
                            public ZefSettingsHost
{
public:
    static constexpr int changePumpIntervalMs = 30;
    /** How long a selected parameter or global stays on the display line. */
    static constexpr int valueDisplayHoldMs = 3000;
    /** Interval of the processing-load label. */
    static constexpr int cpuLabelIntervalMs = 1000;

    /** sourceIndex: 0 SOURCE 1, 1 SOURCE 2, the source the section pages edit. */
    ZefMobileEditorBase(ZEFAudioProcessor& processor, int sourceIndex);
    ~ZefMobileEditorBase() override;

    /** Completes a subclass's construction: version text, look-and-feels of
        the data-entry controls, button behaviour, knob style and one pump
        pass, so the view shows the engine's values before its timer runs. */
    void finishInitialisation();

    //==============================================================================
    // Engine listener: marks what the next pump pass refreshes
    void parameterChanged(int index) override;
    void selectedParameterChanged(int index) override;
    void programChanged() override;
    void globalParameterChanged(int index, float value) override;
    void selectedGlobalParameterChanged(int index) override;
    void remoteDeviceConnected() override;
    void remoteDeviceDisconnected() override;

    /** One pass of the change pump. */
    void timerCallback() override;

    /** The page's artwork, stretched over the view; none in the base. */
    virtual std::unique_ptr<juce::Drawable> getBackgroundImage();
    /** Writes the VALUE display of a global while it is the selected one. */
    virtual void updateGlobalValueText(int index);
    virtual void setSourceIndex(int index);
    /** Refreshes every control bound to program parameter index and, while
        it is shown, the VALUE display. */
    virtual void updateParameterControls(int index);

    /** Pressing a knob makes its parameter or global the selected one; its
        value does not change. */
    void knobPressed(ZefKnob* knob) override;

    //==============================================================================
    // Control handlers, passed on by the subclass's listeners
    /** The four global sliders set their global; valueSlider sets the
        selected parameter or global; any other slider sets the parameter its
        name gives. */
    void handleSlider(juce::Slider* slider);
    /** A drag of a parameter's slider is one change gesture of the host
        parameter (valueSlider: the selected parameter), however the
        framework nests its drag notifications; the global sliders have none. */
    void handleSliderDragStarted(juce::Slider* slider);
    void handleSliderDragEnded(juce::Slider* slider);
    /** A parameter combo sets its parameter to the selected item's position;
        the EXT SRC combo is ignored (it opens the picker instead). */
    void handleComboBox(juce::ComboBox* combo);
    /** The view's buttons: overlays, section pages, sources, program
        stepping, VALUE - and +, the keyboard, and parameter toggles (a
        button named with a parameter's index toggles it between 0 and 1). */
    void handleButton(juce::Button* button);

    /** A user's edit of program parameter index: the host parameter (with
        host notification), the device echo, then the selection. */
    void setParameterValue(int index, int value);
    /** VALUE + and -: the selected parameter by 1, or the selected global by
        1 / its scale, within the range; at the end of the range nothing
        happens. */
    void incrementSelectedValue();
    void decrementSelectedValue();

    //==============================================================================
    // Section pages and overlays
    /** Opens section page 0 to 7 (ZefSectionPageFactory). Opening the open
        page 0 to 3 again switches between SOURCE 1 and SOURCE 2; opening the
        open page 4 to 7 again changes nothing. In a view without a picker
        anchor the page lies over the view at its top left, and the user
        closes it with Escape or a press outside it ("<page>.closed" goes to
        a running tutorial). */
    void showSectionEditor(int page);
    /** Closes the open section page, if any, without telling the tutorial. */
    void closeSectionEditor();
    /** The open section page, or null. */
    ZefMobileEditorBase* getSectionEditor() const noexcept { return sectionEditor.get(); }
    /** The external-source picker over getExtSrcPickerBounds. Returns true
        when it is shown; false when the area is empty or no picker could be
        made. With false it closes the picker. */
    bool showExtSrcPicker(bool show);
    bool isExtSrcPickerOpen() const noexcept { return extSrcPicker != nullptr; }
    /** Opens the program list over the whole view ("programList.opened" or,
        in write mode, "programWrite.opened"), unless a running tutorial does
        not allow it; a shown list keeps its mode. Closing posts
        "programWrite.closed" when writeMode is true, else
        "programList.closed". */
    void showProgramList(bool show, bool writeMode);
    /** The open program list, or null. */
    ZefProgramListOverlay* getProgramList() const noexcept { return programList.get(); }
    /** Opens ("settings.opened") or closes ("settings.closed") the settings
        page over the whole view; opening is gated like the program list's. */
    void showSettings(bool show) override;

    /** Whether a running tutorial lets the user do what the event reports:
        always without a running tutorial and while the tutorial opens a
        place itself; else only the step's first pending event, or the
        step's place followed by ".opened". */
    bool isTutorialActionAllowed(const juce::String& event) override;
    /** Enables the open settings page's controls that a running tutorial
        gates: its close button always; the AUDIO page and the audio-device
        button where the tutorial allows "audio.opened"; the other pages and
        the layout switch only without a running tutorial; the audio panel's
        close button always. */
    void updateTutorialGatedControls();

    /** The tutorial overlay covers the view; the picker takes its area. */
    void layoutOverlays();
    /** Brings to the front, in this order: the picker, the transfer buttons,
        the on-screen keyboard when visible, the settings page, the program
        list, and the tutorial overlay while a tutorial runs. */
    virtual void bringOverlaysToFront();
    /** The picker's area in this view: the picker anchor's bounds, or empty
        when there is no anchor. */
    virtual juce::Rectangle<int> getExtSrcPickerBounds();
    /** A new external-source picker: a component that is also a
        ZefExtInSelector; in the base the small-screen picker
        ZefMobileExtInSelectorComponent. */
    virtual std::unique_ptr<juce::Component> createExtSrcPicker(ZEFAudioProcessor& processor);
    /** The view's settings page; none in the base. */
    virtual std::unique_ptr<ZefSettingsOverlay> createSettingsComponent(ZEFAudioProcessor& processor);
    /** The view's program list in the given mode; none in the base. */
    virtual std::unique_ptr<ZefProgramListOverlay> createProgramList(ZEFAudioProcessor& processor, bool writeMode);

    //==============================================================================
    // Tutorial events
    /** A section page button was used: "<old page>.closed" when the page
        changes (and one was open), then "<page>.opened", also for the same
        page again. */
    void postSectionPageEvents(const juce::String& page);
    /** Passes an event ("settings.opened", "vco.closed", ...) to the running
        tutorial, unless the tutorial itself is opening a place; then keeps
        the tutorial's overlay on top and the settings page's gating current. */
    void postTutorialEvent(const juce::String& eventName) override;

    //==============================================================================
    // Tutorial host
    juce::Component& getHostComponent() override { return *this; }
    juce::String getLayoutName() override { return "desktop"; }
    juce::Rectangle<int> getDesignBounds(const juce::String& layoutName) override;
    juce::String getLanguage() override;
    bool isStandalone() override;
    void loadTutorialProgram(int factoryIndex, const juce::MemoryBlock& programDump) override;
    void restoreProgramAfterTutorial() override;
    bool isTutorialProgramLoaded() override;
    /** "audio" while the settings page shows its audio device panel,
        "settings" while it is open; else "programWrite" or "programList"
        while the program list is open; else "main". */
    juce::String getCurrentPlace() override;
    /** "vco" to "meter" show section page 0 to 7; no event is posted. Other
        names do nothing, and so does the page that is open already. The page
        is the tutorial's until the user opens another: it goes again when
        the tutorial moves to a step that does not show it, or ends, and the
        page the user had open before comes back. */
    void showPage(const juce::String& page) override;
    /** "main", "settings", "audio" or "programList": closes and opens the
        overlays that lead there. The tutorial hears nothing of it and its
        gating does not apply. Other names do nothing. */
    void openPlace(const juce::String& placeName) override;
    /** The control a step asks for, in view coordinates, grown by 2 on
        every side: "preset-list" the open program list's list box;
        "buffer-size" the open audio device panel's buffer-size control (grown
        by 4 at the sides); "close-programs" the open program list's close
        button; "open-programs" the program list button and
        "open-settings" the settings button while no overlay covers them;
        "open-audio" the settings page's audio device button (else its AUDIO
        page button) while the panel is closed; "close-settings" the close
        button of the audio panel or else of the settings page. Empty for
        other ids and for a control that is hidden. */
    juce::Rectangle<int> getHighlightAreaForStep(const juce::String& stepId) override;
    /** "preset-list": a card of 420 x 96 at x 56 just above the open program
        list's keyboard; else empty. */
    juce::Rectangle<int> getCardAreaForStep(const juce::String& stepId) override;
    /** Re-applies the settings page's gating, closes a program list opened
        for selection when the running step does not lead there, and puts
        away the tutorial's section page when no running step shows it. */
    void tutorialStepChanged() override;

    //==============================================================================
    // Tutorials
    /** Delay between a main view's first layout and its first-run tutorial. */
    static constexpr int firstRunTutorialDelayMs = 400;

    /** Plays the tutorial called name, unless one is running or the seen
        list holds the name or the script's id. The script is read from
        scriptFile when it exists, else from name + ".json" in the tutorials
        folder, else from the embedded resource whose key is name with "-"
        turned into "_" (or removed) and "_json" appended. A script that is
        missing, broken or leaves no step for this view starts nothing. On
        completion both names join the seen list and the settings are saved. */
    void startTutorial(const juce::String& name, const juce::File& scriptFile);
    /** The first-run tutorial of this view's layout ("first-run",
        "first-run_pt" or "first-run_ls"), unless it or its script's id
        ("ftue", "ftue_pt", "ftue_ls") was seen. */
    void startFirstRunTutorial();
    /** The view's tutorial player: running, or kept until its posted
        deletion after the end; null when there is none. */
    Q7TutorialPlayer* getTutorialPlayer() const noexcept { return tutorialPlayer.get(); }
    /** Whether the first-run tutorial has been tried since the first layout. */
    bool hasCheckedFirstRunTutorial() const noexcept { return firstRunChecked; }

    //==============================================================================
    /** Shows the BR SMOOTH knob (parameter 82) only while BR SMOOTH MODE
        (parameter 83) is LPF or LINEAR, its placeholder otherwise. */
    void updateBreathSmoothingControls();
    /** Applies the knob mode (global 6) to every rotary slider of this view. */
    void updateKnobStyle();

    void paint(juce::Graphics& g) override;

protected:
    /** The last step of a main view's construction, after
        finishInitialisation: the view joins the engine's listeners once more
        and its pump starts. */
    void startChangePump();
    /** The same for a view that stays in the engine's listeners only once,
        as the base registered it: its pump is counted and its timer starts. */
    void startRegisteredChangePump();

    /** A main view calls this from its resized(): the first call schedules,
        once per view, startFirstRunTutorial firstRunTutorialDelayMs later;
        a view deleted meanwhile is left alone. */
    void scheduleFirstRunTutorial();

    //==============================================================================
    // Registration, in the subclass's constructor before finishInitialisation.
    // A control bound to a program parameter is named with its flat index.
    /** The knob's double-click (and Alt-click) returns it to the parameter's
        default; pressing it selects the parameter. */
    void addParameterKnob(ZefKnob* knob, int index);
    /** A knob of global 0 to 30, known by position: TRANSPOSE (16) gets the
        range -24 to 24 in steps of 1 and returns to 0, the others to their
        default. Its name is left as it is. */
    void addGlobalKnob(ZefKnob* knob, int globalIndex);
    /** Items for the parameter's value names (item id = value + 1, empty
        names left out), the LCD look and an invisible text colour; the
        current value is selected. A ZefExtSrcCombo also gets the processor
        and the view whose picker it opens, never takes the keyboard focus
        and shows the external source's name. */
    void addParameterCombo(juce::ComboBox* combo, int index);
    void addParameterLabel(juce::Label* label, int index);
    void addParameterLed(q7juce::Q7Led* led, int index);
    /** A toggle of a 0/1 parameter, triggered on mouse-down. */
    void addParameterButton(juce::Button* button, int index);

    //==============================================================================
    // Controls registered by a subclass (not owned): bound to a program
    // parameter by their component name, or to a global by position.
    std::vector<ZefKnob*> knobs;
    std::vector<ZefKnob*> globalKnobs;
    std::vector<int> globalKnobIndices;
    std::vector<juce::ComboBox*> combos;
    std::vector<juce::Label*> valueLabels;
    std::vector<q7juce::Q7Led*> leds;
    std::vector<juce::Button*> parameterButtons;
    /** The eight page LEDs, index = page. */
    std::vector<q7juce::Q7Led*> pageLeds;

    //==============================================================================
    // Control members (not owned); a subclass fills those its layout has.
    juce::Label* versionLabel = nullptr;
    /** The program line, or the VALUE display of the selected parameter. */
    juce::Label* displayLabel = nullptr;
    /** Breath, glide controller, pitch bend and vibrato of the voice. */
    std::array<q7juce::Q7Led*, 4> controllerIndicators{};
    /** Lit while S1 OUT LEVEL (25) or S2 OUT LEVEL (51) is not 0. */
    std::array<q7juce::Q7Led*, 2> sourceActiveLeds{};
    q7juce::Q7Led* cpuMeter = nullptr;
    juce::Label* cpuLabel = nullptr;
    std::array<q7juce::Q7Led*, 2> sourceSelectLeds{};
    std::array<juce::Button*, 2> sourceButtons{};
    juce::Button* programListButton = nullptr;
    juce::Button* programWriteButton = nullptr;
    juce::Button* settingsButton = nullptr;
    juce::Button* previousProgramButton = nullptr;
    juce::Button* nextProgramButton = nullptr;
    juce::Button* keyboardButton = nullptr;
    juce::Component* onScreenKeyboard = nullptr;
    std::array<juce::Button*, 8> pageButtons{};
    /** Where section pages and the source picker go. */
    juce::Component* pickerAnchor = nullptr;
    /** Data entry for the selected parameter or global. */
    juce::Slider* valueSlider = nullptr;
    juce::Button* valueDownButton = nullptr;
    juce::Button* valueUpButton = nullptr;
    juce::Slider* outputLevelSlider = nullptr; // global 0
    juce::Slider* transposeSlider = nullptr;   // global 16
    juce::Slider* vibDepthSlider = nullptr;    // global 24
    juce::Slider* glideDepthSlider = nullptr;  // global 25
    juce::Slider* threeStateSwitch = nullptr;
    /** Hidden for good by finishInitialisation. */
    std::array<juce::Component*, 6> optionalIndicators{};
    juce::Button* sendProgramsButton = nullptr;
    juce::Button* receiveProgramsButton = nullptr;
    /** Shown where the BR SMOOTH knob is when that knob does not apply. */
    juce::Component* breathSmoothPlaceholder = nullptr;
    /** A button the subclass handles itself. */
    juce::Button* headerButton = nullptr;

    /** The control of a list whose component name is the decimal index, or
        null. Only the first one counts: a view binds one control per list to
        a parameter. */
    template <typename Control> static Control* findByIndex(const std::vector<Control*>& list, int index)
    {
        const juce::String name(index);
        for (auto* control : list)
            if (control != nullptr && control->getName() == name)
                return control;
        return nullptr;
    }

    /** The flat parameter index a control's name gives, or -1. */
    static int indexFromName(const juce::Component& control);
    /** The same, -1 also for a number beyond the last parameter. */
    static int parameterIndexFromName(const juce::Component& control);

    /** The display line's program text from the processor's current program. */
    void rebuildProgramLine();
    /** The processing load to show: the audio device's in the standalone
        application, else the processor's own measurement; 0 to 1. */
    double currentProcessingLoad() const;
    /** Whether the program transfer buttons apply: only with an open device
        output. */
    bool isDeviceOutputOpen() const;
    void updateTransferButtons();

    /** The send and receive buttons' case of the view's button handling:
        starts the button's transfer and returns true, or returns false for
        any other button. */
    bool handleTransferButton(juce::Button* button);
    /** Sends the current program to the device, or fetches the device's
        current program into it, behind progressPanel: the panel covers the
        active editor's current view (this view when there is no editor),
        follows the reports and goes when the transfer ends or Cancel is
        pressed. A cancelled receive runs on until it ends; its reports then
        find no panel. Without an open device output nothing happens. */
    void startProgramTransfer(bool send);

    ZEFAudioProcessor& processor;
    ZefManager* manager = nullptr;

    int sourceIndex = 0;
    /** The open section page 0 to 7, -1 none. */
    int currentPage = -1;
    juce::String pageName;
    /** 0 program line, 1 a program parameter, 2 a global. */
    int valueDisplayMode = 0;
    int valueDisplayRemainingMs = 0;
    bool programLineDirty = true;
    bool anyParameterDirty = true;
    /** A parameter changed since the program line was built: its ":" or "*"
        may be out of date. */
    bool editMarkStale = false;
    std::array<bool, ProgramRecord::numParameters> parameterDirty{};
    std::array<bool, ZefGlobals::count> globalDirty{};
    bool autoStartTutorial = true;
    /** Calls its function once, the first time it fires. */
    class OneShotTimer : public juce::Timer
    {
    public:
        explicit OneShotTimer(std::function<void()> onFire) : fire(std::move(onFire)) {}
        void timerCallback() override
        {
            stopTimer();
            fire();
        }

    private:
        std::function<void()> fire;
    };
    std::unique_ptr<OneShotTimer> firstRunTimer;
    bool firstRunScheduled = false;
    bool firstRunChecked = false;
    /** Counts the tutorials started, so that the deletion posted at the end
        of one never takes a later one's player. */
    int tutorialRun = 0;
    /** Tutorial events are passed on only while it is 0. */
    int hostNavigationDepth = 0;
    bool programListWriteMode = false;
    int cpuLabelCountdownMs = 0;
    /** The SoundFont library's counters when the EXT SRC controls were last
        refreshed; -1 before the first pass. */
    int lastLibraryStatusCount = -1;
    int lastLibraryChangeCount = -1;
    bool keyboardVisibleBeforePicker = false;
    /** This view's pump is counted by the processor (startChangePump). */
    bool pumpCounted = false;

    // Owned, destroyed in the destructor's order.
    std::unique_ptr<ZefLookAndFeelLcdCombo> lcdComboLookAndFeel;
    std::unique_ptr<ZefHorizontalSlierLookAndFeel> horizontalSliderLookAndFeel;
    std::unique_ptr<ZefThreeStateSwitchLookAndFeel> threeStateSwitchLookAndFeel;
    std::unique_ptr<juce::Drawable> background;
    std::unique_ptr<Q7TutorialPlayer> tutorialPlayer;
    std::unique_ptr<ZefMobileEditorBase> sectionEditor;
    /** Watches for the user closing a section page that lies over the view. */
    std::unique_ptr<ZefSectionPageCloser> sectionPageCloser;
    /** The section page a tutorial step opened, while it is still open. */
    juce::Component::SafePointer<juce::Component> tutorialPage;
    /** The page open before the tutorial's page, -1 for none. */
    int pageBeforeTutorial = -1;
    std::unique_ptr<ZefSettingsOverlay> settingsPage;
    std::unique_ptr<ZefProgramListOverlay> programList;
    std::unique_ptr<juce::Component> extSrcPicker;
    /** The open picker's interface; null while no picker is open. */
    ZefExtInSelector* extSrcSelector = nullptr;
    /** The open picker hid the on-screen keyboard. */
    bool pickerHidKeyboard = false;
    /** Lies over the host view while a transfer runs; at most one. */
    std::unique_ptr<ZefProgramSendReceiveProgressComponent> progressPanel;

private:
    /** Where the progress panel goes. */
    juce::Component& transferHost();
    /** Deletes the panel when it is still this view's. */
    void closeProgressPanel(const juce::Component* panel);
    /** The host parameter of index set to a plain value, with host
        notification; the processor's listener writes the engine. */
    void setHostParameterValue(int index, int value);
    /** A user's edit of a global: the engine, the device echo, then the
        selection. */
    void setGlobalValue(int globalIndex, float value);
    /** VALUE + (direction 1) or VALUE - (-1). */
    void stepSelectedValue(int direction);
    /** The global a slider member stands for, or -1. */
    int globalOfSlider(const juce::Slider* slider) const noexcept;
    /** The parameter whose gesture a drag of the slider is: the selected
        parameter for valueSlider, else the slider's own; -1 for none. */
    int gestureIndexOf(const juce::Slider* slider) const;
    /** The view whose picker a ZefExtSrcCombo of this view opens: the active
        editor's current view, the outermost editing view above this one, or
        this one, whichever first has a picker area; null for none. */
    ZefMobileEditorBase* findPickerHost();
    /** The picker anchor's bounds in this view's coordinates. */
    juce::Rectangle<int> pickerAnchorArea() const;
    /** A tutorial is being played (not merely kept after its end). */
    bool isTutorialRunning() const noexcept;
    /** Puts the tutorial's section page away, bringing back the page that
        was open before it, unless the running step shows it. */
    void putAwayTutorialPage();
    /** Lets the user close the page just opened over the view. */
    void watchForSectionPageClosing();
    /** The user closed the page lying over the view. */
    void sectionPageClosedByUser();
    void bringTutorialOverlayToFront();
    void endOpenGestures();

    /** A drag's change gesture: the slider, the parameter and how deeply the
        framework's drag notifications are nested (a double-click inside a
        press). */
    struct OpenGesture
    {
        juce::Slider* slider;
        int index;
        int depth;
    };
    std::vector<OpenGesture> openGestures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileEditorBase)
};
