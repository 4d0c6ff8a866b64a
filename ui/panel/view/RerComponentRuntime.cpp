/*
 * Runs the front panel by joining three parties: the controls, a panel model obtained from the
 * processor, and the engine. Buttons, keys and the fader feed the model, which calls back into the
 * backend methods at the end to read programs, change parameters or store. Knobs bypass the model
 * and write to the engine or host directly, leaving a short message on the LCD. After input and on
 * each timer tick, refreshDisplay() pulls the current state back into knobs, LCD and lamps. Model
 * time and fader moves run under the model's lock.
 */
#include "ui/panel/view/RerComponentRuntime.h"

#include "engine/ZefManager.h"
#include "processor/ZEFAudioProcessor.h"
#include "ui/panel/PanelText.h"
#include "ui/panel/view/PanelNameCodes.h"
#include "ui/panel/view/PanelTapeFiles.h"
#include "ui/programs/ZefProgramListLS.h"
#include "ui/settings/ZefMobileLSSettingsComponent.h"
#include "ui/toolkit/Q7LcdCharacterRom.h"

#include <cmath>
#include <iomanip>
#include <sstream>

using vlm::rer::PanelMode;
using vlm::rer::PanelProgram;

namespace
{
constexpr int inputLevelParameter = 9;
// An index into PanelProgram::values, unlike bendUpWidthParameter, which is an engine parameter
// number. The table panelItemParameters translates the first kind into the second: value 28 is
// parameter 61.
constexpr int bendDownWidthValue = 28;
constexpr int bendUpWidthParameter = 77;
constexpr int programChangeGlobal = 5;
constexpr int transposeGlobal = 16;
constexpr int tuneGlobal = 1;
constexpr int maxTranspose = 24;
constexpr int lcdColumns = 16;
constexpr double lampBlinkRate = 0.0025; // 400 ms on, 400 ms off

// Sawtooth, rising and falling strokes, square, reverse sawtooth and the
// narrow "10", "11" and "12" of the model's LCD lines.
const std::uint8_t customGlyphs[8][8] = {
    {0x01, 0x03, 0x05, 0x05, 0x09, 0x09, 0x11, 0x00}, {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00, 0x00},
    {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00, 0x00}, {0x1E, 0x12, 0x12, 0x12, 0x12, 0x12, 0x13, 0x00},
    {0x10, 0x18, 0x14, 0x14, 0x12, 0x12, 0x11, 0x00}, {0x12, 0x15, 0x15, 0x15, 0x15, 0x15, 0x12, 0x00},
    {0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x00}, {0x12, 0x15, 0x11, 0x11, 0x12, 0x14, 0x17, 0x00},
};

// Values 0 and 36 map to parameters 0 and 31, the two oscillator frequencies. The panel counts
// them shifted by panelValueOffset: readProgram() and parameterRange() add it, and
// applyPanelEdits() takes it off again.
bool hasOffset(int valueIndex)
{
    return valueIndex == 0 || valueIndex == 36;
}

// Used for sliders: refreshDisplay() leaves a held one alone, since writing the engine's value
// into it would pull it from under the mouse.
bool isHeld(const juce::Component& component)
{
    return component.isMouseButtonDown();
}

juce::String globalValueText(int globalIndex, double value)
{
    if (globalIndex == transposeGlobal)
        return vlm::rer::formatNoteName((int)value);
    if (globalIndex == tuneGlobal)
        return juce::String(value, 1);
    // The stream's default format drops trailing zeros, so 50.0 reads "50" and 0.25 reads "0.25".
    std::ostringstream text;
    text << std::setprecision(6) << value;
    return text.str();
}

// Counts half periods since the start and is lit on the even ones, so a lamp begins lit: 300 ms
// gives 0.75, floor 0, on; 500 ms gives 1.25, floor 1, off; 800 ms gives 2, on again.
bool blinkPhaseOn(double now, double start)
{
    return ((long long)std::floor((now - start) * lampBlinkRate)) % 2 == 0;
}
} // namespace

// Maps the panel's value order to engine parameter numbers. The runs are laid end to end: the
// first fills entries 0 to 7, the second 8 to 23, the third 24 to 28, and so on up to entry 74.
// Parameters 8, 9 and 77 do not appear. Moving a run shifts every later index, including the fixed
// 23, 28, 36 and 56 used elsewhere here.
const std::array<int, PanelProgram::numValues> RerComponent::Runtime::panelItemParameters = [] {
    std::array<int, PanelProgram::numValues> flat{};
    int i = 0;
    const auto add = [&](int first, int last)
    {
        for (int p = first; p <= last; ++p)
            flat[(size_t)i++] = p;
    };
    add(0, 7);   // OSC-1 FREQ to EXT BALANCE
    add(10, 25); // S1 VCF FREQ to S1 OUT LEVEL
    add(57, 61); // vibrato depths and BEND DOWN WIDTH
    add(26, 30); // S1 breath
    add(62, 63); // EG TRIGGER, FILTER
    add(31, 51); // OSC-2 FREQ to S2 OUT LEVEL
    add(64, 76); // chord
    add(52, 56); // S2 breath
    return flat;
}();

RerComponent::Runtime::Runtime(RerComponent& owner, ZEFAudioProcessor& instrument, Clock newClock)
    : FrameTimer(owner), panel(owner), processor(instrument), manager(instrument.getEngine()), model(instrument.getPanelModel()),
      lcd(owner.getLcd()), clock(std::move(newClock))
{
    for (int i = 0; i < numPanelButtons; ++i)
        buttons[(size_t)i] = &panel.getPanelButton(i);
    // The first tick measures its elapsed time from here.
    lastTickMs = now();
    model.sync(*this);

    lcd.setGridSize(lcdColumns, 1);
    lcd.setGlyphSize(5, 8);
    lcd.setDotSize(1.0f, 1.0f);
    lcd.setDotGap(0.25f, 0.25f);
    lcd.setCharacterGap(1.25f, 3.0f);
    lcd.setBorder(2.0f, 2.0f, 2.0f, 2.0f);
    lcd.setPixelSnapping(false);
    lcd.setCursor(0, 0, q7juce::Q7CharacterLcd::noCursor, q7juce::Q7CharacterLcd::noCursor, 1000);
    lcd.repaint();
    // The LCD must accept clicks itself for mouseUp() to hear of them through the listener added
    // next.
    lcd.setInterceptsMouseClicks(true, false);
    lcd.addMouseListener(this, false);
    loadGlyphs();

    refreshDisplay();

    panel.setWantsKeyboardFocus(true);
    for (int i = 0; i < numPanelButtons; ++i)
    {
        auto* button = buttons[(size_t)i];
        // The button must not move the focus by itself; the callbacks below hand it to the panel
        // where that is wanted, which AUTO TUNE leaves out.
        button->setMouseClickGrabsKeyboardFocus(false);
        button->onStateChange = [this, i]
        {
            const bool pressed = isHeldByMouse(*buttons[(size_t)i]);
            if (pressed && panel.isShowing())
                panel.grabKeyboardFocus();
            // Mouse and key are combined, so a button released by the mouse stays pressed while
            // its computer key is still down.
            model.setButton(i, pressed || keyHeld[(size_t)i], *this);
            refreshDisplay();
            panel.repaint();
        };
    }
    // These act on release: a click is one press and one release.
    using B = vlm::rer::PanelButton;
    for (const auto& [index, grabFocus] : {std::pair{(int)B::midiButton, true}, std::pair{(int)B::transposeButton, true},
                                          std::pair{(int)B::autoTuneButton, false}})
    {
        // Removes the callback set by the loop above; otherwise the model would get the mouse
        // press from there and a second press from clickButton().
        buttons[(size_t)index]->onStateChange = nullptr;
        buttons[(size_t)index]->onClick = [this, index = index, grabFocus = grabFocus] { clickButton(index, grabFocus); };
    }

    buttons[(size_t)B::writeButton]->setTooltip(
        "Click WRITE (W), choose BANK (1-8) and NUMBER (A S D F G H J K), then click WRITE again to store.");
    buttons[(size_t)B::midiButton]->setTooltip(
        "Click MIDI to edit program change reception with VALUE; click again to return.");
    buttons[(size_t)B::tapeButton]->setTooltip("Click TAPE, then SAVE (6) to export or LOAD (8) to import an RER tape "
                                               "file. In EDIT: chord definitions.");
    buttons[(size_t)B::transposeButton]->setTooltip(
        "Click TRANSPOSE (X), adjust VALUE (-24 to +24), then click again to confirm.");

    auto& fader = panel.getDataFader();
    fader.setRange(0.0, 255.0, 1.0);
    // Capturing the local reference by reference binds to the slider itself, so the callback stays
    // valid after the constructor returns. The same holds for the knob callbacks.
    fader.onValueChange = [this, &fader]
    {
        {
            const std::lock_guard<std::recursive_mutex> lock(model.getLock());
            model.moveFader(juce::jlimit(0, 255, (int)fader.getValue()), *this);
        }
        // Refreshed after the lock has been released, which is why the block above has its own
        // braces.
        refreshDisplay();
        panel.repaint();
    };

    bindGlobal(panel.getKnob(0), transposeGlobal, "TRANSPOSE");
    bindGlobal(panel.getKnob(1), 24, "VIBRATO");
    bindGlobal(panel.getKnob(2), 25, "GLIDE");
    bindGlobal(panel.getKnob(3), 30, "BREATH CURVE");
    bindGlobal(panel.getKnob(4), tuneGlobal, "TUNE Hz");
    // Knob 6 edits a host parameter and not a global one, so it is missing from boundGlobals; the
    // destructor and refreshDisplay() therefore handle it on their own.
    bindInputLevel();
    bindGlobal(panel.getKnob(5), 0, "OUTPUT LEVEL");

    auto& contrast = panel.getContrastKnob();
    contrast.onValueChange = [this, &contrast]
    { processor.lcdContrast.exchange(juce::jlimit(0, 100, (int)contrast.getValue())); };
    // Sent with notification, unlike the other knobs, because the panel listens to this slider to
    // set the LCD's colours. The callback above then stores the same number back.
    contrast.setValue(processor.lcdContrast.load(), juce::sendNotificationSync);

    // Started last, when the controls that a tick refreshes are bound and the LCD is set up.
    startTimer(tickIntervalMs);
}

RerComponent::Runtime::~Runtime()
{
    // The timer stops first, then the callbacks go, because they capture this object while the
    // panel's controls live on when another runtime is bound.
    stopTimer();
    panel.getContrastKnob().onValueChange = nullptr;
    for (auto* button : buttons)
    {
        button->onClick = nullptr;
        button->onStateChange = nullptr;
    }
    panel.getDataFader().onValueChange = nullptr;
    lcd.removeMouseListener(this);
    auto& inputLevel = panel.getKnob(6);
    inputLevel.onValueChange = nullptr;
    inputLevel.onDragStart = nullptr;
    inputLevel.onDragEnd = nullptr;
    for (auto& binding : boundGlobals)
    {
        binding.knob->onValueChange = nullptr;
        binding.knob->onDragStart = nullptr;
        binding.knob->onDragEnd = nullptr;
    }
    // No button stays pressed in the model once its panel is gone.
    {
        const std::lock_guard<std::recursive_mutex> lock(model.getLock());
        for (int i = 0; i < numPanelButtons; ++i)
            model.setButton(i, false, *this);
    }
    // These are children of the panel, which still exists here: its own destructor drops the
    // runtime before its controls.
    programOverlay.reset();
    tapeFiles.reset();
    settingsOverlay.reset();
}

// The one source of time for ticks, LCD messages and lamp blinking, in milliseconds. A clock given
// to the constructor replaces the system counter for them together, so the times stay comparable.
double RerComponent::Runtime::now() const
{
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes();
}

void RerComponent::Runtime::loadGlyphs()
{
    using Rom = q7juce::Q7LcdCharacterRom;
    // The character set goes in first and the eight custom glyphs after it, so the custom ones win
    // wherever codes overlap. Each is stored twice, eight codes apart: glyph 7 answers to codes 7
    // and 15.
    for (int code = Rom::firstCode; code < Rom::firstCode + Rom::numGlyphs; ++code)
        lcd.setCustomCharacter((juce::uint32)code, Rom::glyph(code));
    lcd.repaint();
    for (int n = 0; n < 8; ++n)
    {
        lcd.setCustomCharacter((juce::uint32)n, customGlyphs[n]);
        lcd.setCustomCharacter((juce::uint32)(n + 8), customGlyphs[n]);
    }
}

void RerComponent::Runtime::bindGlobal(juce::Slider& knob, int globalIndex, const juce::String& label)
{
    const auto& info = ZefManager::globalParameterInfo[globalIndex];
    // The step is the inverse of the scale: a scale of 10 gives steps of 0.1, a scale of 1 whole
    // numbers. The scale must not be zero.
    knob.setRange(info.min, info.max, 1.0 / info.scale);
    // With the modifier given here, an Alt-click resets the knob as a double-click does.
    knob.setDoubleClickReturnValue(true, info.defaultValue, juce::ModifierKeys::altModifier);
    knob.setValue(manager.getGlobalParameter(globalIndex), juce::dontSendNotification);
    knob.onDragStart = [this, &knob, globalIndex, label] { showKnobValue(knob, globalIndex, label, true); };
    knob.onDragEnd = [this, &knob, globalIndex, label] { showKnobValue(knob, globalIndex, label, false); };
    knob.onValueChange = [this, &knob, globalIndex, label]
    {
        // The engine takes the value first, then the device is told, and the parameter is selected
        // for data entry before the LCD shows it. refreshDisplay() sets these knobs without
        // notification, so engine changes do not come back through here.
        manager.setGlobalParameter(globalIndex, (float)knob.getValue());
        processor.sendGlobalParameterToDevice(globalIndex);
        manager.selectGlobalParameter(globalIndex);
        showKnobValue(knob, globalIndex, label, isHeld(knob));
    };
    boundGlobals.push_back({&knob, globalIndex});
}

void RerComponent::Runtime::showKnobValue(juce::Slider& knob, int globalIndex, const juce::String& label, bool hold)
{
    showLcdMessage(label, globalValueText(globalIndex, knob.getValue()), hold);
}

void RerComponent::Runtime::bindInputLevel()
{
    auto& knob = panel.getKnob(6);
    const auto& description = manager.getParameterDescriptions()[(size_t)inputLevelParameter];
    knob.setRange(description.minimum, description.maximum, 1.0);
    knob.setDoubleClickReturnValue(true, description.defaultValue, juce::ModifierKeys::altModifier);
    knob.setValue(manager.getParameter(inputLevelParameter), juce::dontSendNotification);
    const auto show = [this, &knob](bool hold) { showLcdMessage("INPUT dB", juce::String((int)knob.getValue()), hold); };
    knob.onDragStart = [show] { show(true); };
    knob.onDragEnd = [show] { show(false); };
    knob.onValueChange = [this, &knob, show]
    {
        // Goes through the host parameter, so the host sees the edit; the method skips a value the
        // engine already has.
        setParameterFromPanel(inputLevelParameter, (int)knob.getValue());
        processor.sendParameterToDevice(inputLevelParameter);
        manager.selectParameter(inputLevelParameter);
        show(isHeld(knob));
    };
}

// Gives the model a complete press and release at once, for buttons whose action belongs to the
// click and not to the time they are held down.
void RerComponent::Runtime::clickButton(int index, bool grabFocus)
{
    if (grabFocus && panel.isShowing())
        panel.grabKeyboardFocus();
    model.setButton(index, true, *this);
    model.setButton(index, false, *this);
    refreshDisplay();
}

void RerComponent::Runtime::timerCallback()
{
    // For example, with the last tick at 1000.0 and now at 1033.4, the model gets 33 ms and
    // lastTickMs becomes 1033.0. At 1066.8 the difference is 33.8, so the 0.4 carried over is
    // counted and no time is lost to rounding.
    const double elapsed = now() - lastTickMs;
    // Whole milliseconds go to the model; the fraction waits for the next tick.
    lastTickMs += std::floor(elapsed);
    model.sync(*this);
    {
        const std::lock_guard<std::recursive_mutex> lock(model.getLock());
        model.advanceTime((int)elapsed, *this);
    }
    // Each control repaints itself when what it shows changed: the LCD its
    // characters, cursor or colours, a lamp its state, a knob its position.
    // The faceplate behind them never changes.
    refreshDisplay();
}

void RerComponent::Runtime::mouseUp(const juce::MouseEvent& e)
{
    // A press that turned into a drag is not a click and opens nothing.
    if (e.eventComponent != &lcd || e.mouseWasDraggedSinceMouseDown())
        return;
    if (panel.onLcdClicked)
        panel.onLcdClicked();
    else
        showProgramOverlay();
}

// --- overlays ----------------------------------------------------------------------------

PanelPageOverlay::PageFactory& RerComponent::Runtime::settingsPageFactory()
{
    // One factory shared by every panel and returned by reference, so a caller can put another in
    // its place. An empty one makes openOverlay() return false, and no page opens.
    static PanelPageOverlay::PageFactory factory = [](ZEFAudioProcessor& instrument, std::function<void()> close)
    {
        auto menu = std::make_unique<ZefMobileLSSettingsComponent>(instrument);
        menu->onClose = std::move(close);
        return std::unique_ptr<juce::Component>(std::move(menu));
    };
    return factory;
}

PanelPageOverlay::PageFactory& RerComponent::Runtime::programPageFactory()
{
    static PanelPageOverlay::PageFactory factory = [](ZEFAudioProcessor& instrument, std::function<void()> close)
    {
        auto list = std::make_unique<ZefProgramListLS>(instrument, false);
        list->onClose = std::move(close);
        return std::unique_ptr<juce::Component>(std::move(list));
    };
    return factory;
}

// The pointer to member lets one method serve both the settings and the program overlay. It
// returns false, leaving the member as it was, when there is no factory or the factory makes no
// page.
bool RerComponent::Runtime::openOverlay(std::unique_ptr<PanelPageOverlay> Runtime::*member,
                                        const PanelPageOverlay::PageFactory& factory)
{
    if (!factory)
        return false;
    // The page's close deletes its own overlay on a later pass of the
    // message loop, never from inside the page's callback, and not at all
    // once the panel, its runtime or that overlay has gone.
    juce::Component::SafePointer<RerComponent> owner(&panel);
    // The page needs its close function before the overlay around it exists, so the function
    // shares this pointer, which is filled in once the overlay has been made.
    auto asking = std::make_shared<juce::Component::SafePointer<PanelPageOverlay>>();
    auto close = [owner, member, asking]
    {
        juce::MessageManager::callAsync(
            [owner, member, asking]
            {
                auto* view = owner.getComponent();
                auto* runtime = view != nullptr ? view->getRuntime() : nullptr;
                // The last comparison matters when the page was replaced in the meantime: a late
                // close from an old program list must not delete the new one.
                if (runtime != nullptr && asking->getComponent() != nullptr
                    && (runtime->*member).get() == asking->getComponent())
                {
                    // Must come before the deletion, since it asks whether the focus lies inside
                    // the overlay.
                    view->reclaimFocusFrom(*asking->getComponent());
                    (runtime->*member).reset();
                }
            });
    };
    auto page = factory(processor, std::move(close));
    if (page == nullptr)
        return false;
    this->*member = std::make_unique<PanelPageOverlay>(std::move(page));
    *asking = (this->*member).get();
    return true;
}

void RerComponent::Runtime::showOverlay(PanelPageOverlay& overlay)
{
    // An overlay that is already open is not added again, just brought to the front.
    if (overlay.getParentComponent() != &panel)
    {
        panel.addAndMakeVisible(overlay);
        overlay.setBounds(panel.getLocalBounds());
    }
    // Taking the focus also silences the panel's keys, because keyStateChanged() acts only while
    // the panel itself holds it.
    overlay.toFront(true);
    overlay.grabKeyboardFocus();
}

void RerComponent::Runtime::showSettings()
{
    if (settingsOverlay == nullptr && !openOverlay(&Runtime::settingsOverlay, settingsPageFactory()))
        return;
    showOverlay(*settingsOverlay);
}

void RerComponent::Runtime::showProgramOverlay()
{
    // Every click makes a new list, in place of the one before.
    programOverlay.reset();
    if (openOverlay(&Runtime::programOverlay, programPageFactory()))
        showOverlay(*programOverlay);
}

// Reached from the model through exportTape() and importTape(). The work waits for a later pass of
// the message loop, so the file dialogue does not start inside the model's call; by then the panel
// or its runtime may have gone, hence the checks.
void RerComponent::Runtime::openTapeFile(bool exportTape)
{
    juce::Component::SafePointer<RerComponent> owner(&panel);
    juce::MessageManager::callAsync(
        [owner, exportTape]
        {
            auto* view = owner.getComponent();
            auto* runtime = view != nullptr ? view->getRuntime() : nullptr;
            if (runtime == nullptr)
                return;
            // Made on first use and kept for later tape operations until the runtime goes.
            if (runtime->tapeFiles == nullptr)
            {
                runtime->tapeFiles = std::make_unique<PanelTapeFiles>(runtime->processor);
                view->addAndMakeVisible(*runtime->tapeFiles);
            }
            auto& host = *runtime->tapeFiles;
            host.setBounds(view->getLocalBounds());
            host.toFront(false);
            if (exportTape)
                host.exportRerPrograms();
            else
                host.importRerPrograms();
        });
}

bool RerComponent::Runtime::isHeldByMouse(const juce::Button& button)
{
    // The mouse source lets go before the button hears of the release, so a
    // state change during or after the release never counts as held.
    return button.getState() == juce::Button::buttonDown && button.isMouseButtonDown(true);
}

// Puts the label left and the value right in exactly 16 columns with at least one space between.
// "BREATH CURVE" with "100" is 12 + 1 + 3. The value has priority: it keeps up to 15 characters
// and the label is cut to what remains.
juce::String RerComponent::Runtime::formatLcdMessage(const juce::String& label, const juce::String& value)
{
    const auto v = value.trim().substring(0, lcdColumns - 1);
    const auto l = label.substring(0, lcdColumns - 1 - v.length());
    return l + juce::String::repeatedString(" ", lcdColumns - l.length() - v.length()) + v;
}

void RerComponent::Runtime::showLcdMessage(const juce::String& label, const juce::String& value, bool hold)
{
    lcdMessage = formatLcdMessage(label, value);
    // A held message has no time limit. The call at the end of the drag passes false, and from
    // then on the message lasts lcdMessageMs.
    lcdMessageHold = hold;
    lcdMessageUntilMs = now() + lcdMessageMs;
    refreshDisplay();
}

// Pulls state from the engine and model into the controls, so it can be called after any change
// and as often as needed. Controls under the mouse keep their position.
void RerComponent::Runtime::refreshDisplay()
{
    auto& contrast = panel.getContrastKnob();
    if (!isHeld(contrast))
        contrast.setValue(processor.lcdContrast.load(), juce::sendNotificationSync);
    auto& inputLevel = panel.getKnob(6);
    if (!isHeld(inputLevel))
        inputLevel.setValue(manager.getParameter(inputLevelParameter), juce::dontSendNotification);
    for (const auto& binding : boundGlobals)
        if (!isHeld(*binding.knob))
            binding.knob->setValue(manager.getGlobalParameter(binding.globalIndex), juce::dontSendNotification);
    refreshLcd();
    refreshLamps();
}

void RerComponent::Runtime::refreshLcd()
{
    const auto mode = model.mode();
    const bool autoTune = model.isAutoTuneShowing();
    // Transpose, MIDI and auto-tune displays take precedence over a knob's message. Otherwise the
    // model's line returns once the message is no longer held and its time has run out.
    const bool modelLine = mode == PanelMode::Transpose || mode == PanelMode::Midi || autoTune ||
                           (!lcdMessageHold && now() >= lcdMessageUntilMs);
    const std::string line = modelLine ? model.lcdLine(*this) : lcdMessage.toStdString();
    // Columns past the end of the line are filled with spaces (32), which wipes leftovers of a
    // longer line. The cast through unsigned char keeps codes above 127 from turning into huge
    // numbers.
    if (lcd.getRows() > 0)
        for (int c = 0; c < lcdColumns && c < lcd.getColumns(); ++c)
            lcd.setCharacter(c, 0, c < (int)line.size() ? (juce::uint32)(unsigned char)line[(size_t)c] : 32u);

    int column = -1;
    bool visible = false;
    if (mode == PanelMode::Edit)
    {
        // Row 16 has items three columns apart, starting at column 3, so item 2 puts the cursor at
        // 9. Row 15 has one column per item from column 6, so item 2 gives 8. Other rows show no
        // cursor.
        const int row = model.editRow();
        if (row == 16)
            column = 3 * model.itemIndex(16) + 3;
        else if (row == 15)
            column = model.itemIndex(15) + 6;
        // The cursor belongs to the model's own edit line and is hidden while a knob message, a
        // model message or the auto-tune display covers it.
        visible = column >= 0 && modelLine && !model.isMessageShowing() && !autoTune;
    }
    if (!visible)
        column = -1;
    lcd.setCursor(column, 0, visible ? q7juce::Q7CharacterLcd::underlineCursor : q7juce::Q7CharacterLcd::noCursor,
                  q7juce::Q7CharacterLcd::noCursor, 1000);
}

void RerComponent::Runtime::refreshLamps()
{
    const auto mode = model.mode();
    const auto values = readEditBuffer();
    const double time = now();
    if (mode == PanelMode::Edit)
    {
        // Bit 3 separates the sources: row 3 lights source 1 and row 12 source 2. Row 16 has that
        // bit clear and so lights source 1.
        const bool secondSource = (model.editRow() & 8) != 0;
        panel.getSource1Led().setValue(secondSource ? 0.0f : 1.0f);
        panel.getSource2Led().setValue(secondSource ? 1.0f : 0.0f);
    }
    else
    {
        // Outside edit mode a lamp tells whether its source sounds at all: values 23 and 56 map to
        // parameters 25 and 51, the output levels of S1 and S2.
        panel.getSource1Led().setValue(values.values[23] != 0 ? 1.0f : 0.0f);
        panel.getSource2Led().setValue(values.values[56] != 0 ? 1.0f : 0.0f);
    }

    bool writeOn = false;
    if (mode == PanelMode::Write)
    {
        // The lamp blinks while the bank or number is still to be chosen or memory is protected,
        // and burns steadily once a write can go ahead.
        const bool blink = model.writeBank() < 0 || model.writeNumber() < 0 || isMemoryProtected();
        // The start time is taken only when blinking begins. Taking it on every refresh would keep
        // the lamp in its first, lit phase.
        if (blink && !writeLampBlinking)
            writeLampBlinkStartMs = time;
        writeLampBlinking = blink;
        writeOn = !blink || blinkPhaseOn(time, writeLampBlinkStartMs);
    }
    else
        writeLampBlinking = false;
    panel.getWriteLed().setValue(writeOn ? 1.0f : 0.0f);

    bool transposeOn;
    if (mode == PanelMode::Transpose)
    {
        if (!transposeLampBlinking)
            transposeLampBlinkStartMs = time;
        transposeLampBlinking = true;
        transposeOn = blinkPhaseOn(time, transposeLampBlinkStartMs);
    }
    else
    {
        transposeLampBlinking = false;
        transposeOn = getTranspose() != 0;
    }
    panel.getTransposeLed().setValue(transposeOn ? 1.0f : 0.0f);
}

// --- the model's backend ---------------------------------------------------------------

int RerComponent::Runtime::currentProgram()
{
    return manager.getCurrentProgram();
}

std::uint64_t RerComponent::Runtime::programToken()
{
    return processor.getProgramChangeCount();
}

// Reorders a stored record into panel order and panel numbering: value 8, for instance, comes from
// parameter 10. The name is converted to the panel's character codes as well.
PanelProgram RerComponent::Runtime::readProgram(const ProgramRecord& record) const
{
    PanelProgram program;
    for (int i = 0; i < PanelProgram::numValues; ++i)
        program.values[(size_t)i] =
            record.parameters[(size_t)panelItemParameters[(size_t)i]] + (hasOffset(i) ? panelValueOffset : 0);
    program.name = vlm::rer::PanelNameCodes::fromRecordName(record.name.data(), ProgramRecord::nameLength);
    return program;
}

PanelProgram RerComponent::Runtime::readEditBuffer()
{
    return readProgram(manager.getEditBuffer());
}

PanelProgram RerComponent::Runtime::readStoredProgram()
{
    return readProgram(manager.getProgram(currentProgram()));
}

// The limits carry the same offset as the values from readProgram(), so the model can compare them
// directly. For an index out of range, both outputs stay untouched.
bool RerComponent::Runtime::parameterRange(int valueIndex, int& minimum, int& maximum)
{
    if (valueIndex < 0 || valueIndex >= PanelProgram::numValues)
        return false;
    const auto& description = manager.getParameterDescriptions()[(size_t)panelItemParameters[(size_t)valueIndex]];
    const int offset = hasOffset(valueIndex) ? panelValueOffset : 0;
    minimum = description.minimum + offset;
    maximum = description.maximum + offset;
    return true;
}

void RerComponent::Runtime::setParameterFromPanel(int flatIndex, int value)
{
    if (flatIndex < 0 || flatIndex >= ZefManager::numParameters)
        return;
    const auto& description = manager.getParameterDescriptions()[(size_t)flatIndex];
    const int v = juce::jlimit(description.minimum, description.maximum, value);
    // An unchanged value ends here, so the host gets no empty gesture. The comparison uses the
    // clamped value: a request beyond the maximum does nothing when the parameter is already
    // there.
    if (manager.getParameter(flatIndex) == v)
        return;
    auto& parameter = processor.getHostParameter(flatIndex);
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost(parameter.convertTo0to1((float)v));
    parameter.endChangeGesture();
}

// Compares the panel's program with the edit buffer and passes on just the differences, so
// untouched parameters cause no host edits.
void RerComponent::Runtime::applyPanelEdits(const PanelProgram& program)
{
    const auto current = readEditBuffer();
    for (int i = 0; i < PanelProgram::numValues; ++i)
    {
        if (program.values[(size_t)i] == current.values[(size_t)i])
            continue;
        const int v = program.values[(size_t)i] - (hasOffset(i) ? panelValueOffset : 0);
        setParameterFromPanel(panelItemParameters[(size_t)i], v);
        // The panel has one bend width, while the engine has separate ones for down and up;
        // parameter 77 has no place in the panel's table and follows parameter 61 here.
        if (i == bendDownWidthValue)
            setParameterFromPanel(bendUpWidthParameter, v);
    }
    if (program.name != current.name)
    {
        const auto record = manager.getEditBuffer();
        const auto name =
            vlm::rer::PanelNameCodes::toUtf8(record.name.data(), ProgramRecord::nameLength, program.name);
        processor.changeProgramName(currentProgram(), juce::String::fromUTF8(name.c_str()));
    }
}

void RerComponent::Runtime::selectProgram(int program)
{
    processor.setCurrentProgram(program);
}

bool RerComponent::Runtime::isMemoryProtected()
{
    return manager.memoryProtect.load();
}

int RerComponent::Runtime::getTranspose()
{
    return (int)manager.getGlobalParameter(transposeGlobal);
}

bool RerComponent::Runtime::isProgramChangeEnabled()
{
    // Any value other than zero counts as enabled; the setter below writes 1 or 0.
    return manager.getGlobalParameter(programChangeGlobal) != 0.0f;
}

void RerComponent::Runtime::setProgramChangeEnabled(bool enabled)
{
    manager.setGlobalParameter(programChangeGlobal, enabled ? 1.0f : 0.0f);
    processor.sendGlobalParameterToDevice(programChangeGlobal);
}

void RerComponent::Runtime::startAutoTune()
{
    manager.requestAutoTune();
}

void RerComponent::Runtime::exportTape()
{
    openTapeFile(true);
}

void RerComponent::Runtime::importTape()
{
    openTapeFile(false);
}

void RerComponent::Runtime::writeProgram(int program)
{
    // With protection on, nothing is stored, but the steps below still run, so the chosen slot
    // becomes current with the edited sound in the buffer.
    if (!isMemoryProtected())
        manager.storeProgram(program);
    // The slot becomes current without reloading the edit buffer.
    manager.loadEditBuffer(program, manager.getEditBuffer());
    // Listeners and the host hear of the change last, when the engine already has the new program
    // number.
    manager.callListeners([](ZefManagerListener& listener) { listener.programChanged(); });
    processor.updateHostDisplay(juce::AudioProcessor::ChangeDetails().withProgramChanged(true));
}

void RerComponent::Runtime::setTranspose(bool on, int semitones)
{
    int v = on ? semitones : 0;
    // Values out of range fall back to no transposition and are not clamped: 24 stays 24, but 25
    // becomes 0.
    if (std::abs(v) > maxTranspose)
        v = 0;
    manager.setGlobalParameter(transposeGlobal, (float)v);
}
