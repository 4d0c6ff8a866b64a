/*
 * Gives editor tests an editing view whose knobs, lists, buttons and overlays are plain members
 * they can drive and inspect. ControlsTestView hands its controls to ZefMobileEditorBase, forwards
 * their listener callbacks to the base's handlers, and supplies the program list, settings page
 * and source picker through factory overrides. Tests steer those factories by setting the view's
 * public options before an overlay is asked for. Results are read back from counters and typed
 * accessors and, on the processor's side, from GestureLog and pendingEchoes.
 */
#pragma once

#include "processor/ParameterMessages.h"
#include "tests/ui/editors/EditorTestView.h"
#include "ui/editors/ZefExtSrcCombo.h"
#include "ui/toolkit/tutorial/Q7TutorialPlayer.h"

#include <memory>
#include <vector>

namespace vlm::test
{
/** A list model with a fixed number of rows. */
struct RowsModel : juce::ListBoxModel
{
    // Read on demand by the list box; after changing it on a list already shown, call the box's
    // updateContent.
    int rows = 0;
    int getNumRows() override { return rows; }
    void paintListBoxItem(int, juce::Graphics&, int, int, bool) override {}
};

/** A program list as the views' own are: a list box, a keyboard and a
    close button. */
class TestProgramList : public ZefProgramListOverlay
{
public:
    explicit TestProgramList(bool write) : writeMode(write)
    {
        // The list box keeps a pointer to the model, not a copy. The model is declared before the
        // box and is therefore destroyed after it; keep that order.
        listBox.setModel(&model);
        model.rows = 128;
        addAndMakeVisible(listBox);
        addAndMakeVisible(keyboard);
        addAndMakeVisible(closeButton);
    }
    // Lets a test tell that an overlay was really deleted and not merely hidden.
    ~TestProgramList() override { ++destroyed; }

    juce::ListBox* getProgramListBox() override { return &listBox; }
    juce::Component* getKeyboardComponent() override { return &keyboard; }
    juce::Button* getCloseButton() override { return &closeButton; }
    void resized() override
    {
        listBox.setBounds(10, 10, 200, 150);
        // Leaves 8 pixels free at the right edge: at width 400 the button spans 360 to 392.
        closeButton.setBounds(getWidth() - 40, 8, 32, 32);
        keyboard.setBounds(10, getHeight() - 60, getWidth() - 20, 50);
    }
    bool close() { return closeThroughParentView(); }

    // Records which mode the view's factory was asked for, so a test can compare it with the
    // view's own state.
    const bool writeMode;
    RowsModel model;
    juce::ListBox listBox;
    juce::Component keyboard;
    juce::TextButton closeButton{"X"};
    // Shared by all instances and not reset here, so compare the count before and after a step
    // instead of expecting an absolute number.
    static inline int destroyed = 0;
};

/** A settings page with the controls the tutorial gates and an audio device
    panel that opens and closes through showAudioSettingsComponent. */
class TestSettingsPage : public ZefSettingsOverlay
{
public:
    TestSettingsPage()
    {
        for (auto* button : {&close, &audioTab, &audioDevice, &midiTab, &uiTab, &panelClose})
            addAndMakeVisible(button);
        addAndMakeVisible(layoutCombo);
        // Added without being made visible: the page starts with its panel closed, matching
        // panelOpen.
        addChildComponent(panel);
        // A child of the panel, so it appears and disappears with it without a visibility call of
        // its own.
        panel.addAndMakeVisible(bufferSize);
    }

    juce::Button* getCloseButton() override { return &close; }
    juce::Button* getAudioTabButton() override { return &audioTab; }
    juce::Button* getAudioDeviceButton() override { return &audioDevice; }
    // The list has a null entry between its two tabs; a caller has to check each pointer before
    // using it.
    std::vector<juce::Button*> getOtherTabButtons() override { return {&midiTab, nullptr, &uiTab}; }
    juce::Component* getLayoutControl() override { return &layoutCombo; }
    // The panel object exists for the page's whole life, but this getter and the two below it
    // report null while panelOpen is false. Callers must ask again after the panel opens or closes
    // instead of keeping an earlier answer.
    juce::Component* getAudioDevicePanel() override { return panelOpen ? &panel : nullptr; }
    juce::Button* getAudioDevicePanelCloseButton() override { return panelOpen ? &panelClose : nullptr; }
    juce::Component* getBufferSizeControl() override { return panelOpen ? &bufferSize : nullptr; }
    /** Posts "audio.opened" or "audio.closed" through its view, as the real
        pages do. */
    void showAudioSettingsComponent(bool show) override
    {
        // Asking for the state the panel is already in does nothing, so a repeated request posts
        // no second event.
        if (show == panelOpen)
            return;
        // The state changes before the event goes out, so code reacting to "audio.opened" already
        // gets the panel and its controls from the getters above.
        panelOpen = show;
        panel.setVisible(show);
        // The cast gives null when the page has no parent or its parent is not a ZefSettingsHost.
        // The panel still switches then, but no event is posted.
        if (auto* host = dynamic_cast<ZefSettingsHost*>(getParentComponent()))
            host->postTutorialEvent(show ? "audio.opened" : "audio.closed");
    }

    juce::TextButton close{"CLOSE"}, audioTab{"AUDIO"}, audioDevice{"DEVICE"}, midiTab{"MIDI"}, uiTab{"UI"},
        panelClose{"PANEL CLOSE"};
    juce::ComboBox layoutCombo;
    juce::Component panel, bufferSize;
    bool panelOpen = false;
};

/** A source picker: two lists, and counts of what the view asks of it. */
class TestSourcePicker : public juce::Component, public ZefExtInSelector
{
public:
    TestSourcePicker(ZEFAudioProcessor& owner, bool hideKeyboard, int presetRows)
        : ZefExtInSelector(owner), hides(hideKeyboard)
    {
        // Row counts are set before the models are attached, so the list boxes see the final
        // counts from their first update.
        presetRowsModel.rows = presetRows;
        bankRowsModel.rows = 3;
        banks.setModel(&bankRowsModel);
        presets.setModel(&presetRowsModel);
        addAndMakeVisible(banks);
        addAndMakeVisible(presets);
        setWantsKeyboardFocus(true);
    }

    bool hidesSourceButton() override { return hides; }
    void updateKnobStyle() override { ++knobStyleUpdates; }
    // Each call raises exactly one of the two counters, so a test can tell forced syncs from
    // ordinary ones; the total is their sum.
    void syncWithCurrentProgram(bool force) override { force ? ++forcedSyncs : ++syncs; }
    juce::ListBox* getBankList() override { return &banks; }
    juce::ListBox* getPresetList() override { return &presets; }
    juce::Component* getSelectorComponent() override { return this; }
    // This picker has no knobs and no search field, so code using it must accept null from this
    // getter and the next.
    juce::Slider* getKnob(int) override { return nullptr; }
    juce::TextEditor* getSearchEditor() override { return nullptr; }
    void resized() override
    {
        // Integer halves: a width of 288 gives two lists of 144, while 289 gives the same two and
        // leaves the last pixel column uncovered.
        banks.setBounds(0, 0, getWidth() / 2, getHeight());
        presets.setBounds(getWidth() / 2, 0, getWidth() / 2, getHeight());
    }

    const bool hides;
    // Declared before the list boxes that point to them, so the models are destroyed last.
    RowsModel bankRowsModel, presetRowsModel;
    juce::ListBox banks, presets;
    int knobStyleUpdates = 0, syncs = 0, forcedSyncs = 0;
};

/** An editing view that registers every kind of control through the base's
    add... operations and passes its listeners' events to the base's
    handlers, as the real views do. Its factories make the test overlays
    above. The knob drag mode is taken as the engine has it: tests that drag
    set global 6 to 1 (vertical and horizontal drag) first. */
class ControlsTestView : public ZefMobileEditorBase,
                         private juce::Slider::Listener,
                         private juce::Button::Listener,
                         private juce::ComboBox::Listener
{
public:
    static constexpr int knobParameter = 3;    // PULSE WIDTH 0..100
    static constexpr int resetParameter = 13;  // S1 VCF KEY TRK, default 38
    static constexpr int comboParameter = 2;   // OSC-1 WAVE: SAW TRI PWM S+T
    static constexpr int toggleParameter = 5;  // SYNCHRONIZE 0/1
    static constexpr int extSource = 8;

    // Selects what createExtSrcPicker returns: null, a bare component without the selector
    // interface, or a TestSourcePicker.
    enum class PickerKind
    {
        none,
        plainComponent,
        selector
    };

    // The order matters: child controls and the base's pointers come first, then bounds, ranges
    // and registration, then listeners, and finishInitialisation after all of these. A new control
    // needs its place in each step that applies to it.
    explicit ControlsTestView(ZEFAudioProcessor& processor) : ZefMobileEditorBase(processor, 0)
    {
        setSize(1024, 768);
        // The element type is spelled out because the pointers have different types, from which a
        // bare braced list could not deduce one.
        for (juce::Component* c : std::initializer_list<juce::Component*>{
                 &display, &knob, &resetKnob, &transposeKnob, &vibKnob, &combo, &extCombo, &comboLabel, &toggleLed,
                 &toggle, &value, &valueDown, &valueUp, &output, &listButton, &writeButton,
                 &settings, &previous, &next, &keyboardToggle, &keyboard, &anchor, &send, &receive})
            addAndMakeVisible(c);
        for (auto& button : pages)
            addAndMakeVisible(button);
        for (auto& button : sources)
            addAndMakeVisible(button);

        // From here on the base reaches these members through its own pointers. They belong to
        // this class and are destroyed before the base's destructor runs.
        displayLabel = &display;
        valueSlider = &value;
        valueDownButton = &valueDown;
        valueUpButton = &valueUp;
        outputLevelSlider = &output;
        // Global knobs are the views' global sliders.
        transposeSlider = &transposeKnob;
        vibDepthSlider = &vibKnob;
        programListButton = &listButton;
        programWriteButton = &writeButton;
        settingsButton = &settings;
        previousProgramButton = &previous;
        nextProgramButton = &next;
        keyboardButton = &keyboardToggle;
        onScreenKeyboard = &keyboard;
        pickerAnchor = &anchor;
        sendProgramsButton = &send;
        receiveProgramsButton = &receive;
        for (size_t i = 0; i < pages.size(); ++i)
        {
            // One index ties a page's button to its LED: button i is assigned at slot i, and the
            // LED is appended in the same order. The LEDs are not added as child components here;
            // the base just receives their addresses.
            pageButtons[i] = &pages[i];
            pageLeds.push_back(&pageLedControls[i]);
        }
        for (size_t i = 0; i < sources.size(); ++i)
        {
            sourceButtons[i] = &sources[i];
            sourceSelectLeds[i] = &sourceLeds[i];
        }

        display.setBounds(0, 0, 400, 30);
        knob.setBounds(20, 40, 60, 60);
        resetKnob.setBounds(100, 40, 60, 60);
        transposeKnob.setBounds(180, 40, 60, 60);
        vibKnob.setBounds(260, 40, 60, 60);
        combo.setBounds(340, 40, 100, 24);
        extCombo.setBounds(460, 40, 100, 24);
        toggle.setBounds(580, 40, 60, 24);
        value.setBounds(20, 120, 300, 24);
        valueDown.setBounds(340, 120, 40, 24);
        valueUp.setBounds(390, 120, 40, 24);
        output.setBounds(460, 120, 200, 24);
        // A step of 60 with buttons 56 wide leaves gaps of 4. The eighth page, i = 7, spans 440 to
        // 496 and stays clear of the first source button at 520.
        for (size_t i = 0; i < pages.size(); ++i)
            pages[i].setBounds(20 + static_cast<int>(i) * 60, 160, 56, 24);
        sources[0].setBounds(520, 160, 56, 24);
        sources[1].setBounds(580, 160, 56, 24);
        listButton.setBounds(20, 200, 56, 24);
        writeButton.setBounds(80, 200, 56, 24);
        settings.setBounds(140, 200, 56, 24);
        previous.setBounds(200, 200, 56, 24);
        next.setBounds(260, 200, 56, 24);
        keyboardToggle.setBounds(320, 200, 56, 24);
        anchor.setBounds(600, 300, 288, 288);
        keyboard.setBounds(0, 650, 1024, 100);

        // Ranges come from the engine's parameter descriptions, in whole steps, and are set before
        // registration, so the base is handed a knob that already covers its parameter's values.
        for (auto* k : {&knob, &resetKnob})
        {
            const auto index = k == &knob ? knobParameter : resetParameter;
            const auto& description =
                processor.getEngine().getParameterDescriptions()[static_cast<size_t>(index)];
            k->setRange(description.minimum, description.maximum, 1.0);
            addParameterKnob(k, index);
        }
        vibKnob.setRange(0.0, 100.0, 1.0);
        addGlobalKnob(&transposeKnob, ZefGlobals::globalTranspose);
        addGlobalKnob(&vibKnob, ZefGlobals::vibratoDepth);
        output.setRange(0.0, 100.0, 1.0);
        addParameterCombo(&combo, comboParameter);
        addParameterCombo(&extCombo, extSource);
        addParameterLabel(&comboLabel, comboParameter);
        addParameterLed(&toggleLed, toggleParameter);
        addParameterButton(&toggle, toggleParameter);

        // Listeners are attached after the ranges and registrations above, so notifications sent
        // synchronously during those steps neither raise valueChanges nor reach the handlers.
        for (juce::Slider* s :
             std::initializer_list<juce::Slider*>{&knob, &resetKnob, &transposeKnob, &vibKnob, &value, &output})
            s->addListener(this);
        for (juce::ComboBox* c : std::initializer_list<juce::ComboBox*>{&combo, &extCombo})
            c->addListener(this);
        for (juce::Button* b : std::initializer_list<juce::Button*>{&valueDown, &valueUp, &listButton, &writeButton,
                                                                    &settings, &previous, &next, &keyboardToggle,
                                                                    &send, &receive, &toggle})
            b->addListener(this);
        for (auto& b : pages)
            b.addListener(this);
        for (auto& b : sources)
            b.addListener(this);

        // Runs once pointers, registrations and listeners are in place. The view joins the
        // manager's listeners after it, so callbacks through that registration do not meet a
        // half-built view.
        finishInitialisation();
        manager->addListener(this);
    }

    // The base's destructor runs after this class's members are gone. Leaving the picker and
    // section editor for it to release would let them outlive the controls they may refer to.
    ~ControlsTestView() override
    {
        // As the real views do: the overlays and pages go while the view's
        // controls still exist.
        showExtSrcPicker(false);
        sectionEditor.reset();
    }

    //==============================================================================
    std::unique_ptr<juce::Component> createExtSrcPicker(ZEFAudioProcessor&) override
    {
        // Counts requests, not results: it rises even when pickerKind is none and null is
        // returned.
        ++pickersMade;
        if (pickerKind == PickerKind::plainComponent)
            return std::make_unique<juce::Component>();
        // The options are read at this moment; changing them later affects the next picker, not
        // one already open.
        if (pickerKind == PickerKind::selector)
            return std::make_unique<TestSourcePicker>(processor, pickerHidesKeyboard, pickerPresetRows);
        return nullptr;
    }

    std::unique_ptr<ZefSettingsOverlay> createSettingsComponent(ZEFAudioProcessor&) override
    {
        // With makeSettings off the view gets null, which lets a test cover a view that has no
        // settings page. createProgramList treats makeList the same way.
        return makeSettings ? std::make_unique<TestSettingsPage>() : nullptr;
    }

    std::unique_ptr<ZefProgramListOverlay> createProgramList(ZEFAudioProcessor&, bool write) override
    {
        return makeList ? std::make_unique<TestProgramList>(write) : nullptr;
    }

    //==============================================================================
    /** Starts a tutorial script over this view with a player of its own. */
    bool startScript(const juce::String& json)
    {
        juce::String error;
        auto script = parseTutorialScript(json, error);
        // An empty id is taken as a failed parse. The error text is dropped, and returning here
        // leaves an earlier player in place.
        if (script.id.isEmpty())
            return false;
        // Replacing the pointer destroys the previous player before the new script starts. If
        // start then returns false, the new player stays, so a non-null player() does not prove
        // that a script is running.
        tutorialPlayer = std::make_unique<Q7TutorialPlayer>();
        return tutorialPlayer->start(*this, std::move(script), {});
    }
    Q7TutorialPlayer* player() { return tutorialPlayer.get(); }

    // Null when no picker is open, but also when the open one is the plain component; use
    // pickersMade to tell that one was requested. The pointers from this group of accessors are
    // not owning and last only as long as the overlay.
    TestSourcePicker* picker() { return dynamic_cast<TestSourcePicker*>(extSrcPicker.get()); }
    TestProgramList* list() { return dynamic_cast<TestProgramList*>(programList.get()); }
    TestSettingsPage* settingsOverlay() { return dynamic_cast<TestSettingsPage*>(settingsPage.get()); }
    ZefMobileEditorBase* page() { return sectionEditor.get(); }
    int source() const { return sourceIndex; }
    int openPage() const { return currentPage; }
    bool listInWriteMode() const { return programListWriteMode; }
    juce::String currentPageName() const { return pageName; }
    void setAnchor(juce::Component* newAnchor) { pickerAnchor = newAnchor; }
    // Runs the view's timer work once, at once, so a test need not wait for a real timer.
    void pass() { timerCallback(); }

    std::function<void(const juce::String&)> onEvent;

    // These options down to pickerPresetRows, and the two make flags, take effect when a factory
    // next runs.
    PickerKind pickerKind = PickerKind::selector;
    bool pickerHidesKeyboard = true;
    int pickerPresetRows = 5;
    int pickersMade = 0;
    bool makeSettings = true, makeList = true;
    int valueChanges = 0;

    juce::Label display, comboLabel;
    ZefKnob knob{""}, resetKnob{""}, transposeKnob{"transpose"}, vibKnob{"vib"};
    juce::ComboBox combo;
    ZefExtSrcCombo extCombo;
    q7juce::Q7Led toggleLed{EditorTestView::strip(), 2};
    juce::TextButton toggle{"SYNC"};
    juce::Slider value{juce::Slider::LinearHorizontal, juce::Slider::NoTextBox};
    juce::Slider output{juce::Slider::LinearHorizontal, juce::Slider::NoTextBox};
    juce::TextButton valueDown{"-"}, valueUp{"+"}, listButton{"LIST"}, writeButton{"WRITE"}, settings{"SETTINGS"},
        previous{"<"}, next{">"}, keyboardToggle{"KEYS"}, send{"SEND"}, receive{"RECEIVE"};
    std::array<juce::TextButton, 8> pages{juce::TextButton{"VCO"},    juce::TextButton{"VCF"},
                                          juce::TextButton{"VCA"},    juce::TextButton{"BREATH"},
                                          juce::TextButton{"VIB"},    juce::TextButton{"FX"},
                                          juce::TextButton{"MASTER"}, juce::TextButton{"METER"}};
    std::array<juce::TextButton, 2> sources{juce::TextButton{"S1"}, juce::TextButton{"S2"}};
    std::array<q7juce::Q7Led, 8> pageLedControls{
        q7juce::Q7Led{EditorTestView::strip(), 2}, q7juce::Q7Led{EditorTestView::strip(), 2},
        q7juce::Q7Led{EditorTestView::strip(), 2}, q7juce::Q7Led{EditorTestView::strip(), 2},
        q7juce::Q7Led{EditorTestView::strip(), 2}, q7juce::Q7Led{EditorTestView::strip(), 2},
        q7juce::Q7Led{EditorTestView::strip(), 2}, q7juce::Q7Led{EditorTestView::strip(), 2}};
    std::array<q7juce::Q7Led, 2> sourceLeds{q7juce::Q7Led{EditorTestView::strip(), 2},
                                            q7juce::Q7Led{EditorTestView::strip(), 2}};
    juce::Component keyboard, anchor;

private:
    void sliderValueChanged(juce::Slider* s) override
    {
        // The count rises before onEvent is called, and onEvent comes before the base's handler. A
        // callback therefore sees the new count and the slider's new value, but the state from
        // before the base has handled the change.
        ++valueChanges;
        if (onEvent)
            onEvent("change");
        handleSlider(s);
    }
    void sliderDragStarted(juce::Slider* s) override { handleSliderDragStarted(s); }
    void sliderDragEnded(juce::Slider* s) override { handleSliderDragEnded(s); }
    void buttonClicked(juce::Button* b) override { handleButton(b); }
    void comboBoxChanged(juce::ComboBox* c) override { handleComboBox(c); }
};

/** Every change gesture the processor's host parameters report, in order,
    as "begin <index>" and "end <index>". */
struct GestureLog : juce::AudioProcessorListener
{
    // Keeps a reference, so the vector must outlive the log. The log does not register itself; the
    // test adds it to the processor and removes it before it is destroyed.
    explicit GestureLog(std::vector<juce::String>& sink) : entries(sink) {}
    // Value changes are ignored on purpose of order: the sink then holds gesture begins and ends
    // alone, which can be compared as one sequence.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        entries.push_back("begin " + juce::String(index));
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        entries.push_back("end " + juce::String(index));
    }
    std::vector<juce::String>& entries;
};

/** One NRPN message of the injected queue: parameter number and value. */
struct NrpnEcho
{
    // The parameter number is kept as its two 7-bit halves, and value is the decoded signed number
    // rather than raw controller bytes.
    int msb, lsb, value;
    bool operator==(const NrpnEcho& other) const
    {
        return msb == other.msb && lsb == other.lsb && value == other.value;
    }
};

/** The NRPN messages waiting in the processor's injected queue (each one
    controllers 98, 99, 38 and 6, in that order). */
inline std::vector<NrpnEcho> pendingEchoes(ZEFAudioProcessor& processor)
{
    // Parallel lists: the same index in both belongs to one message.
    std::vector<int> controllers, values;
    for (const auto event : processor.getPendingInjectedMidi())
    {
        const auto message = event.getMessage();
        // Other message types are skipped before grouping, so a note between two controllers does
        // not split a group of four.
        if (message.isController())
        {
            controllers.push_back(message.getControllerNumber());
            values.push_back(message.getControllerValue());
        }
    }
    std::vector<NrpnEcho> echoes;
    // Steps through whole groups of four. With six controllers one group is read and the last two
    // are ignored; with none the loop does not run. Adding to i instead of subtracting from the
    // unsigned size avoids wrapping on short lists.
    for (size_t i = 0; i + 3 < controllers.size(); i += 4)
    {
        // A mismatch still skips four entries, with no search for the next start. One stray
        // controller ahead of 98, 99, 38, 6 makes the first group stray, 98, 99, 38, and the
        // groups after it are shifted too, so a misplaced message shows up as -1 entries instead
        // of being hidden.
        if (controllers[i] != 98 || controllers[i + 1] != 99 || controllers[i + 2] != 38 || controllers[i + 3] != 6)
        {
            echoes.push_back({-1, -1, -1}); // not an NRPN: shows up as a mismatch
            continue;
        }
        // Controller 99 carries the upper half of the number but arrives second, hence i + 1
        // before i. The value is swapped likewise: controller 6 is passed first, then 38. Values
        // 5, 1, 0, 64 give msb 1, lsb 5 and the decoding of 64 and 0.
        echoes.push_back({values[i + 1], values[i],
                          vlm::parameterMessage::decodeSigned14(values[i + 3], values[i + 2])});
    }
    return echoes;
}
} // namespace vlm::test
