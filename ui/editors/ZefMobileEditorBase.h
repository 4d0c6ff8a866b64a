#pragma once

#include "engine/ProgramRecord.h"
#include "engine/ZefGlobals.h"
#include "engine/ZefManagerListener.h"
#include "ui/toolkit/Q7Led.h"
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
class ZefViewStandIn;
class Q7TutorialPlayer;

/** The base of every editing view: the main views of each layout and the
    section pages.

    A subclass builds its controls, stores those the base must know into the
    control members below (each one may stay null), puts its parameter
    controls into the registered lists, and calls finishInitialisation at the
    end of its constructor. A main view then calls startChangePump, which
    adds it to the engine's listeners once more and starts the timer; the
    base never starts it on its own.

    The timer is the change pump: each pass delivers the engine's pending
    changes to every listener (so the first view whose timer fires after a
    change serves all of them), then refreshes the controls of this view that
    a notification marked dirty, the display line, the live indicators and the
    processing load. Controls bound to a program parameter carry its flat
    index in decimal as their component name.

    Everything here runs on the message thread. */
class ZefMobileEditorBase : public juce::Component,
                            public juce::Timer,
                            public ZefManagerListener,
                            public ZefKnobListener,
                            public Q7TutorialHost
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

    /** Pressing a knob makes its parameter or global the selected one. */
    void knobPressed(ZefKnob* knob) override;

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
    juce::String getCurrentPlace() override { return "main"; }
    void showPage(const juce::String&) override {}
    void openPlace(const juce::String&) override {}
    juce::Rectangle<int> getHighlightAreaForStep(const juce::String&) override { return {}; }
    juce::Rectangle<int> getCardAreaForStep(const juce::String&) override { return {}; }
    void tutorialStepChanged() override {}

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

    /** Finishes a main view that is not built yet: the stand-in covers the
        view and its program line is the display line; then the view
        finishes and starts its pump like any main view. */
    void finishAsStandIn(ZefViewStandIn& standIn);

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

    /** The display line's program text from the processor's current program. */
    void rebuildProgramLine();
    /** The processing load to show: the audio device's in the standalone
        application, else the processor's own measurement; 0 to 1. */
    double currentProcessingLoad() const;
    /** Whether the program transfer buttons apply: only with an open device
        output. */
    bool isDeviceOutputOpen() const;
    void updateTransferButtons();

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

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileEditorBase)
};
