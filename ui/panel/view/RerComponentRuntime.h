#pragma once

#include "ui/panel/PanelBackend.h"
#include "ui/panel/PanelModel.h"
#include "ui/panel/view/PanelPageOverlay.h"
#include "ui/panel/view/RerComponent.h"
#include "ui/toolkit/FrameTimer.h"
#include "ui/toolkit/KeyboardFocusKeeper.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class PanelTapeFiles;
class ZEFAudioProcessor;
class ZefManager;
struct ProgramRecord;

/** Brings a panel to life: binds its buttons, fader and knobs to the
    processor's front-panel model, to globals and to the input level, is the
    model's backend, and every 10 ms advances the model's clock and brings
    the LCD, cursor, lamps and knobs up to date; only those that changed
    repaint. The panel owns it; the play view makes it. Message thread
    only. */
class RerComponent::Runtime : public FrameTimer, public juce::MouseListener, public vlm::rer::PanelBackend
{
public:
    /** Milliseconds, monotonic, with a fraction. */
    using Clock = std::function<double()>;

    static constexpr int tickIntervalMs = 10;
    /** How long a knob's line stays on the LCD after its last change. */
    static constexpr double lcdMessageMs = 1000.0;
    /** Panel values 0 and 36 (the oscillators' FREQ) read the engine value plus this. */
    static constexpr int panelValueOffset = 12;
    /** Flat parameter of each of the 75 panel values. */
    static const std::array<int, vlm::rer::PanelProgram::numValues> panelItemParameters;

    /** Binds the panel; the processor must outlive the runtime. An empty
        clock uses the framework's high-resolution counter. */
    Runtime(RerComponent& panel, ZEFAudioProcessor& processor, Clock clock = {});
    ~Runtime() override;

    void timerCallback() override;
    /** An undragged click on the LCD: the panel's LCD hook, or without one
        a new program overlay. */
    void mouseUp(const juce::MouseEvent& e) override;

    /** Knob positions, LCD line, cursor and lamps from the engine and the model. */
    void refreshDisplay();
    /** A temporary LCD line of a label and a value, 16 characters; it stays
        while held and 1000 ms after the last call without hold. */
    void showLcdMessage(const juce::String& label, const juce::String& value, bool hold);
    /** Opens the panel's own settings overlay, or brings the open one to
        the front. */
    virtual void showSettings();

    /** The landscape settings menu of a panel used without a SETTINGS hook;
        set once by whoever links the menu in. Empty: SETTINGS opens nothing. */
    static PanelPageOverlay::PageFactory& settingsPageFactory();
    /** The landscape program list of a panel used without an LCD hook. */
    static PanelPageOverlay::PageFactory& programPageFactory();

    PanelPageOverlay* getSettingsOverlay() const noexcept { return settingsOverlay.get(); }
    PanelPageOverlay* getProgramOverlay() const noexcept { return programOverlay.get(); }
    /** Null until the first tape command. */
    PanelTapeFiles* getTapeFiles() const noexcept { return tapeFiles.get(); }

    /** Whether a mouse button really holds the panel button down. Its painted
        state is not enough: a click released before the pressed look was
        ever painted makes the framework show the button down once more for
        a moment after the release, which is no second press. */
    static bool isHeldByMouse(const juce::Button& button);

    /** The 16 characters showLcdMessage shows. */
    static juce::String formatLcdMessage(const juce::String& label, const juce::String& value);

    // --- vlm::rer::PanelBackend ---
    int currentProgram() override;
    std::uint64_t programToken() override;
    vlm::rer::PanelProgram readEditBuffer() override;
    vlm::rer::PanelProgram readStoredProgram() override;
    bool parameterRange(int valueIndex, int& minimum, int& maximum) override;
    void applyPanelEdits(const vlm::rer::PanelProgram& program) override;
    void selectProgram(int program) override;
    bool isMemoryProtected() override;
    bool hasSecondBank() override { return true; }
    bool canWrite() override { return true; }
    bool canTranspose() override { return true; }
    int getTranspose() override;
    bool canEditProgramChange() override { return true; }
    bool isProgramChangeEnabled() override;
    void setProgramChangeEnabled(bool enabled) override;
    bool canTape() override { return true; }
    void startAutoTune() override;
    void exportTape() override;
    void importTape() override;
    void writeProgram(int program) override;
    void setTranspose(bool on, int semitones) override;

    /** Buttons held by a computer key, by button index; the panel's key handlers write them. */
    std::array<bool, numPanelButtons> keyHeld{};
    /** The panel's buttons by button index. */
    std::array<juce::Button*, numPanelButtons> buttons{};

    vlm::rer::PanelModel& getModel() noexcept { return model; }

private:
    struct GlobalBinding
    {
        juce::Slider* knob;
        int globalIndex;
    };

    double now() const;
    void bindGlobal(juce::Slider& knob, int globalIndex, const juce::String& label);
    void bindInputLevel();
    void showKnobValue(juce::Slider& knob, int globalIndex, const juce::String& label, bool hold);
    void setParameterFromPanel(int flatIndex, int value);
    /** Runs a tape command on a later pass of the message loop. */
    void openTapeFile(bool exportTape);
    void showProgramOverlay();
    void showOverlay(PanelPageOverlay& overlay);
    /** Makes an overlay with the factory's page into that member; false
        when the factory makes none. */
    bool openOverlay(std::unique_ptr<PanelPageOverlay> Runtime::*member, const PanelPageOverlay::PageFactory& factory);
    void loadGlyphs();
    void clickButton(int index, bool grabFocus);
    void refreshLcd();
    void refreshLamps();
    vlm::rer::PanelProgram readProgram(const ProgramRecord& record) const;

    RerComponent& panel;
    ZEFAudioProcessor& processor;
    ZefManager& manager;
    vlm::rer::PanelModel& model;
    q7juce::Q7CharacterLcd& lcd;
    Clock clock;
    juce::String lcdMessage;
    bool lcdMessageHold = false;
    double lcdMessageUntilMs = 0.0;
    std::vector<GlobalBinding> boundGlobals;
    bool transposeLampBlinking = false;
    double transposeLampBlinkStartMs = 0.0;
    bool writeLampBlinking = false;
    double writeLampBlinkStartMs = 0.0;
    double lastTickMs = 0.0;
    std::unique_ptr<PanelPageOverlay> settingsOverlay;
    std::unique_ptr<PanelTapeFiles> tapeFiles;
    std::unique_ptr<PanelPageOverlay> programOverlay;
    /** The panel's keys work wherever and however the panel comes to show,
        without a click into it first. */
    KeyboardFocusKeeper focusKeeper{panel};

    JUCE_DECLARE_NON_COPYABLE(Runtime)
};
