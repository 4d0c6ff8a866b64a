#pragma once

#include "engine/ZefManager.h"
#include "engine/voice/ZefCoreParameters.h"
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/gui/ToolkitTestSupport.h"
#include "tests/support/gui/UiTestHelpers.h"
#include "tests/ui/programs/AlertOver.h"
#include "ui/editors/ZefMobileEditorBase.h"
#include "ui/editors/ZefPopupMenuSeam.h"


#include <memory>
#include <optional>

namespace vlm::test
{
inline const juce::File fluidR3Gs("/usr/share/sounds/sf2/FluidR3_GS.sf2");

/** An editing view with a 288 x 288 picker area and the base's picker. */
class PickerTestView : public ZefMobileEditorBase
{
public:
    explicit PickerTestView(ZEFAudioProcessor& processor) : ZefMobileEditorBase(processor, 0)
    {
        setSize(400, 320);
        anchor.setBounds(10, 10, 288, 288);
        addChildComponent(anchor);
        pickerAnchor = &anchor;
        finishInitialisation();
    }

    ~PickerTestView() override { showExtSrcPicker(false); }

    juce::Component anchor;
};

/** A menu the picker showed through the menu seam, and its answer. */
struct ShownMenu
{
    struct Item
    {
        int id = 0;
        juce::String text;
        bool enabled = false, ticked = false, separator = false;
    };
    std::vector<Item> items;
    juce::Rectangle<int> targetArea;
    ZefPopupMenuSeam::Callback answer;
    juce::uint32 shownAtMs = 0; // the millisecond counter when it was shown
};

/** Reads a menu's items in order. */
inline std::vector<ShownMenu::Item> menuItems(const juce::PopupMenu& menu)
{
    std::vector<ShownMenu::Item> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back({item.itemID, item.text, item.isEnabled, item.isTicked, item.isSeparator});
    }
    return items;
}

/** A processor on temporary folders with TimGM6mb and FluidR3_GS installed
    under names of the tests' choosing, and a window that shows a picker
    view. Menus go to `menus` unless realMenus is set. */
template <typename Picker> class SourcePickerTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        processor = makeProcessor();
        prepare(*processor);
        window = std::make_unique<toolkittest::TestWindow>(900, 800);
        ZefPopupMenuSeam::setStandIn(
            [this](const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                   ZefPopupMenuSeam::Callback callback)
            {
                menus.push_back({menuItems(menu), options.getTargetScreenArea(), std::move(callback),
                                 juce::Time::getMillisecondCounter()});
            });
    }

    void TearDown() override
    {
        ZefPopupMenuSeam::setStandIn({});
        ZefExtInSelector::setChooserStandIn({});
        view.reset();
        window.reset();
        toolkittest::pump(30);
        processor.reset();
    }

    ZefSoundFontLibrary& library() { return *processor->getSoundFontLibrary(); }
    ZefManager& engine() { return processor->getEngine(); }
    juce::File soundFontFolder() { return library().getSoundFontFolder(); }

    /** Copies source into the library's folder under the name. */
    juce::File install(const juce::String& name, const juce::File& source)
    {
        const auto target = soundFontFolder().getChildFile(name);
        EXPECT_TRUE(source.copyFileTo(target));
        return target;
    }

    /** Rescans and waits until the library lists count files. */
    bool waitForFiles(int count)
    {
        library().rescanSoundFontFolder();
        return toolkittest::pumpUntil([this, count] { return library().getInstalledFiles().size() == count; },
                                      30000);
    }

    void setHostParameter(int index, int value)
    {
        auto& parameter = processor->getHostParameter(index);
        parameter.setValueNotifyingHost(parameter.convertTo0to1(static_cast<float>(value)));
    }

    /** Assigns the SoundFont preset to the current program and switches EXT SRC to it. */
    void assign(const juce::String& file, int preset)
    {
        library().setProgramAssignment(engine().getCurrentProgram(), {file, preset});
        library().currentProgramChanged();
        setHostParameter(ZefCoreParameters::extSource, 2);
    }

    /** Opens the view and its picker. */
    Picker& open()
    {
        view = makeView();
        window->content().addAndMakeVisible(*view);
        view->setTopLeftPosition(0, 0);
        EXPECT_TRUE(view->showExtSrcPicker(true));
        auto* shown = findPicker();
        EXPECT_NE(shown, nullptr);
        return *shown;
    }

    virtual std::unique_ptr<ZefMobileEditorBase> makeView() { return std::make_unique<PickerTestView>(*processor); }

    Picker* findPicker()
    {
        if (view == nullptr)
            return nullptr;
        for (auto* child : view->getChildren())
            if (auto* picker = dynamic_cast<Picker*>(child))
                return picker;
        return nullptr;
    }

    void closePicker() { view->showExtSrcPicker(false); }

    /** Passes of the view's change pump, as its timer would run them. */
    void tick(Picker& picker, int passes = 1)
    {
        for (int i = 0; i < passes; ++i)
            picker.syncWithCurrentProgram(false);
    }

    /** Waits until the picker shows the count of presets. */
    bool waitForPresets(Picker& picker, int count, int timeoutMs = 30000)
    {
        return toolkittest::pumpUntil([&picker, count] { return picker.getPresetList()->getModel()->getNumRows() == count; },
                                      timeoutMs);
    }

    /** The middle of a list row in the list's coordinates, scrolled into view. */
    juce::Point<int> rowCentre(juce::ListBox& list, int row, int xFromLeft = -1)
    {
        list.scrollToEnsureRowIsOnscreen(row);
        toolkittest::pump(10);
        const auto area = list.getRowPosition(row, true);
        return {xFromLeft >= 0 ? area.getX() + xFromLeft : area.getCentreX(), area.getCentreY()};
    }

    void clickRow(juce::ListBox& list, int row, int xFromLeft = -1,
                  juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        window->click(list, rowCentre(list, row, xFromLeft), mods);
        toolkittest::pump(10);
    }

    int selectedRow(juce::ListBox* list)
    {
        const auto rows = list->getSelectedRows();
        return rows.isEmpty() ? -1 : rows[0];
    }

    juce::StringArray visibleNames(Picker& picker)
    {
        juce::StringArray names;
        for (const auto& preset : picker.getVisiblePresets())
            names.add(preset.name);
        return names;
    }

    std::unique_ptr<ZEFAudioProcessor> processor;
    std::unique_ptr<toolkittest::TestWindow> window;
    std::unique_ptr<ZefMobileEditorBase> view;
    std::vector<ShownMenu> menus;
};
} // namespace vlm::test
