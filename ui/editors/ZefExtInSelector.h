#pragma once

#include "soundfont/library/ZefSoundFontLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class ZEFAudioProcessor;

namespace q7juce
{
class Q7Led;
}

/** The logic the external-source pickers share: the picker lets the player
    choose the voice's external source (EXT SRC, program parameter 8: audio
    input, noise or one preset of an installed SoundFont), mark and search
    presets, import and delete SoundFont files and set the four SoundFont
    options (program parameters 84 to 87).

    A picker is a juce::Component that also derives from this class
    (juce::Component first). It owns its controls and hands them over
    through the pure virtual getters; its constructor registers its source
    buttons with attachSourceSelector and calls initialiseSelector last.

    The view builds the picker through ZefMobileEditorBase::createExtSrcPicker,
    shows it over its picker area and, while it is shown:
    - sets onCloseRequested before it shows the picker; the picker calls it
      when it wants to be closed (a double-click or Return in its lists, its
      close button). The view closes the picker after the call has returned,
      so the picker may call it from inside its own event handlers;
    - calls updateKnobStyle when it shows the picker and whenever the knob
      drag mode (global 6) changes;
    - calls syncWithCurrentProgram(false) when it shows the picker and on
      every pass of its change pump;
    - gives the keyboard focus to getPresetList when that list has rows, else
      to getBankList;
    - hides its on-screen keyboard while hidesSourceButton is true, and
      gives it back its visibility when the picker closes.

    The bank list shows "[All]", "[Favorite]" and then the installed files;
    the preset list the presets of the chosen bank after the favourites and
    search filter. While the player has not chosen a bank in the picker, the
    bank follows the current program: its assigned file when EXT SRC is
    SOUNDFONT, none otherwise. Listings, imports and menus answer
    asynchronously; every answer holds a weak reference to the picker and a
    listing answer is applied only when it is the latest request for the bank
    still chosen. All calls come on the message thread. */
class ZefExtInSelector : public juce::Slider::Listener
{
public:
    static constexpr const char* allBanks = "[All]";
    static constexpr const char* favoriteBanks = "[Favorite]";
    static constexpr int longPressMs = 600;
    static constexpr int longPressSlopPixels = 8;
    static constexpr int deleteMenuItem = 1;
    /** The option knobs' parameters, in the order they are handled. */
    static constexpr int knobOrder[4] = {87, 84, 85, 86};

    explicit ZefExtInSelector(ZEFAudioProcessor& processor);
    virtual ~ZefExtInSelector();

    //==============================================================================
    // What the picker gives
    virtual juce::Component* getSelectorComponent() = 0;
    /** True when the view must hide its on-screen keyboard while this picker
        is shown. */
    virtual bool hidesSourceButton() { return false; }
    virtual int getRowHeight() { return 28; }
    virtual float getRowTextHeight() { return 0.55f * static_cast<float>(getRowHeight()); }
    virtual float getStarSize() { return 0.44f * static_cast<float>(getRowHeight()); }
    /** The list of SoundFont banks, or null. */
    virtual juce::ListBox* getBankList() = 0;
    /** The list of the chosen bank's presets, or null. */
    virtual juce::ListBox* getPresetList() = 0;
    /** The knob of an option parameter (84 to 87), or null. */
    virtual juce::Slider* getKnob(int parameterIndex) = 0;
    virtual juce::TextEditor* getSearchEditor() = 0;

    //==============================================================================
    /** Binds the models, styles the lists, hooks the search field and the
        knobs, then syncWithCurrentProgram(true). The picker's constructor
        calls it last. */
    void initialiseSelector();

    /** Brings the picker in line with the current program and the SoundFont
        library; force reloads the banks even when nothing seems changed. */
    virtual void syncWithCurrentProgram(bool force);

    /** Starts the asynchronous listing of the chosen bank's presets. */
    void loadPresetsForSelectedBank();
    /** Recomputes the visible presets and refreshes the preset list. */
    void applyPresetFilter();
    /** Reloads the installed files from the library. */
    void refreshBankList();

    /** Applies the knob drag mode (global 6) to the option knobs. */
    virtual void updateKnobStyle();

    /** The option knobs' listener, which the picker registers with each
        knob: a value change sets the knob's parameter; a drag is its
        parameter's host gesture, begun when the drag starts and ended when
        it ends. A slider that is not an option knob changes nothing. */
    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;
    /** The option parameter of a knob, or -1. */
    int parameterOfKnob(const juce::Slider* knob);

    /** Draws one row text of either list. */
    void paintRowText(juce::Graphics& g, int width, int height, bool selected, const juce::String& text, float alpha,
                      int rightInset);

    //==============================================================================
    // Commands
    /** Registers a source button; before initialiseSelector. */
    void attachSourceSelector(q7juce::Q7Led* led, juce::Label* label, int source);
    /** Makes source (0 INPUT, 1 NOISE, 2 SOUNDFONT) the program's EXT SRC. */
    void selectSource(int source);
    /** A press on the picker: a source button's label chooses its source. */
    void handleSourceLabelClick(juce::Component* component);
    /** Opens the menu of a SoundFont row of the bank list. */
    void showBankMenu(int row);
    /** Asks whether the file shall be deleted, and deletes it on Yes. */
    void confirmDeleteBank(const juce::File& file);
    /** Lets the user choose a SoundFont file and imports it into the library. */
    void chooseImportFile();

    /** Set by the view that shows the picker; empty otherwise. */
    std::function<void()> onCloseRequested;

    /** Tests put the user's choice in place of the import's file chooser: the
        stand-in gets the chooser's title and patterns and later calls back
        with the chosen URL (an empty URL for a cancel). */
    using ChooserStandIn =
        std::function<void(const juce::String& title, const juce::String& patterns, std::function<void(juce::URL)>)>;
    static void setChooserStandIn(ChooserStandIn standIn);

    //==============================================================================
    // What the pickers and tests read
    const juce::Array<juce::File>& getBankFiles() const noexcept { return bankFiles; }
    const juce::Array<ZefSoundFontLibrary::PresetInfo>& getVisiblePresets() const noexcept { return visiblePresets; }
    const juce::String& getSelectedBank() const noexcept { return selectedBank; }
    bool isBankChosenByUser() const noexcept { return bankChosenByUser; }

    /** One source button. */
    struct SourceSelector
    {
        q7juce::Q7Led* led = nullptr;
        juce::Label* label = nullptr;
        int source = 0;
    };

    class BankModel : public juce::ListBoxModel
    {
    public:
        explicit BankModel(ZefExtInSelector& owner) : owner(owner) {}
        int getNumRows() override;
        void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
        void selectedRowsChanged(int lastRowSelected) override;
        void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;
        void returnKeyPressed(int lastRowSelected) override;

    private:
        ZefExtInSelector& owner;
    };

    class PresetModel : public juce::ListBoxModel
    {
    public:
        explicit PresetModel(ZefExtInSelector& owner) : owner(owner) {}
        int getNumRows() override;
        void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
        juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;
        void selectedRowsChanged(int lastRowSelected) override;
        void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;
        void returnKeyPressed(int lastRowSelected) override;

    private:
        ZefExtInSelector& owner;
    };

    /** The favourite star at the right end of a preset row; a click elsewhere
        in the row reaches the list. */
    class StarCell : public juce::Component
    {
    public:
        explicit StarCell(ZefExtInSelector& owner) : owner(owner) {}
        bool hitTest(int x, int y) override;
        void paint(juce::Graphics& g) override;
        void mouseUp(const juce::MouseEvent& e) override;

        juce::String file;
        int preset = 0;
        bool favorite = false;
        bool rowSelected = false;

    private:
        ZefExtInSelector& owner;
    };

    /** The long press and the pop-up-menu press on a SoundFont row. The
        press's own duration decides, not the timer: the framework may run a
        timer early (it charges a new one with the time since its timer
        thread last woke, up to hundreds of milliseconds on a busy message
        thread), so the timer only prompts a look at the clock. */
    class BankGestures : public juce::MouseListener, public juce::Timer
    {
    public:
        explicit BankGestures(ZefExtInSelector& owner) : owner(owner) {}
        void mouseDown(const juce::MouseEvent& e) override;
        void mouseDrag(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;
        void timerCallback() override;

        int pendingRow = -1;

    private:
        ZefExtInSelector& owner;
        juce::Point<int> pressPosition;
        juce::uint32 pressedAtMs = 0;
    };

protected:
    ZEFAudioProcessor& processor;

private:
    ZefSoundFontLibrary* library() const;
    bool isFileRow(int row) const noexcept { return row - 2 >= 0 && row - 2 < bankFiles.size(); }
    /** The first installed file of that name, or an empty file. */
    juce::File bankFileNamed(const juce::String& name) const;
    int bankRowFor(const juce::String& bank) const;
    void selectRow(juce::ListBox* list, int row);
    void toggleFavorite(const juce::String& file, int preset);
    void deleteBank(const juce::File& file);
    void importChosen(const juce::URL& url);
    void setSelectedBankFromRow(int row);
    void presetRowChosen(int row);
    void requestClose();

    BankModel bankModel{*this};
    BankGestures bankGestures{*this};
    PresetModel presetModel{*this};
    std::vector<SourceSelector> sourceSelectors;
    juce::Array<juce::File> bankFiles;
    juce::Array<ZefSoundFontLibrary::PresetInfo> allPresets;
    juce::Array<ZefSoundFontLibrary::PresetInfo> visiblePresets;
    juce::String selectedBank;
    juce::String loadedBank;
    int lastProgram = -1;
    bool bankChosenByUser = false;
    bool updatingLists = false;
    bool updatingKnobs = false;
    int libraryGeneration = -1;
    int presetRequestId = 0;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE(ZefExtInSelector)
};
