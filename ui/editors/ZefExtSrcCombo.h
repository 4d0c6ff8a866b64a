#pragma once

#include "soundfont/library/ZefSoundFontLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ZEFAudioProcessor;
class ZefMobileEditorBase;
class ZefFileChooser;

/** The combo box of EXT SRC (program parameter 8), the voice's external
    source. A click opens its view's source picker, or closes it when it is
    open. Without a view that has a picker area it shows its own cascading
    menu instead: INPUT, NOISE, Import... and the installed SoundFont files;
    a file leads to a menu of its presets. Before it is registered, a click
    shows the framework's plain list of its items.

    The VCO page and the desktop view build it with the default constructor
    and register it with ZefMobileEditorBase::addParameterCombo, which gives
    it the processor and the view whose picker it opens (ownerEditor). The
    view's updateParameterControls keeps its item and text in step with the
    parameter, and the view's handleComboBox ignores its changes: the combo
    never changes its own item or text; its menus change the program.

    Every asynchronous answer (menu results, preset listings, the import
    chooser and the import) holds a weak reference and does nothing once the
    combo is gone. Message thread only. */
class ZefExtSrcCombo : public juce::ComboBox
{
public:
    /** Requests closer than this to the last one acted on are ignored: a
        press on the open picker's area must not reopen it at once. */
    static constexpr juce::uint32 popupRequestGapMs = 250;
    /** The disabled placeholders of the preset menu; they have no entry. */
    static constexpr int loadingItemId = 0x7FFFFFFE, noPresetsItemId = 0x7FFFFFFF;
    /** How often a preset listing the library dropped is asked for again
        before the placeholder is closed. */
    static constexpr int maxListingRetries = 3;

    /** What one item of the menu on screen stands for; the entry at position
        i belongs to the item of id i + 1. */
    struct MenuEntry
    {
        enum class Kind
        {
            input = 0,
            noise = 1,
            importFile = 2,
            soundFontFile = 3,
            back = 4,
            preset = 5
        };

        Kind kind = Kind::input;
        /** The SoundFont file's name with extension (file and preset items). */
        juce::String file;
        /** The preset's index in the file, as the library lists it. */
        int preset = 0;
    };

    ZefExtSrcCombo();
    ~ZefExtSrcCombo() override;

    /** A click: the owner view's picker opens or closes; without one, the
        source menu; unregistered, the framework's list. */
    void showPopup() override;

    /** The top-level menu: INPUT, NOISE, Import... and the installed files. */
    void showSourceMenu();
    /** Shows the menu below the combo, asynchronously, through the menu seam. */
    void presentMenu(juce::PopupMenu menu);
    /** Shows the "Loading..." placeholder at once, asks the library for the
        file's presets and replaces the placeholder with them. */
    void showPresetMenu(const juce::String& fileName);
    /** Lets the user choose a SoundFont 2 or DLS file and imports it. */
    void chooseImportFile();

    /** True when a request at now comes within popupRequestGapMs of the last
        accepted one, in wrapping 32-bit arithmetic. */
    static bool isWithinGuard(juce::uint32 now, juce::uint32 lastAccepted) noexcept
    {
        return static_cast<juce::uint32>(now - lastAccepted) < popupRequestGapMs;
    }

    const std::vector<MenuEntry>& getMenuEntries() const noexcept { return menuEntries; }
    int getMenuGeneration() const noexcept { return menuGeneration; }

    /** The instrument; null until the combo is registered. */
    ZEFAudioProcessor* processor = nullptr;
    /** The view whose source picker the combo opens and closes; null when no
        view has a picker area. */
    juce::Component::SafePointer<ZefMobileEditorBase> ownerEditor;

private:
    void handleMenuResult(int id);
    void setSource(int value);
    void requestPresets(const juce::String& fileName, int token, int retriesLeft);
    void presetsArrived(const juce::String& fileName, int token,
                        const juce::Array<ZefSoundFontLibrary::PresetInfo>& presets);
    void listingDropped(const juce::String& fileName, int token, int retriesLeft);
    void importChosen(const juce::URL& url);
    /** The extSrc value and the current program's assignment, as the menus tick them. */
    struct Current;
    Current current() const;

    juce::uint32 lastPopupRequestMs = 0;
    /** False until a request was acted on: the first is never guarded. */
    bool popupRequestSeen = false;
    std::vector<MenuEntry> menuEntries;
    int menuGeneration = 0;
    std::unique_ptr<ZefFileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefExtSrcCombo)
};
