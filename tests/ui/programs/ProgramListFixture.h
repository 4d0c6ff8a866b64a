#pragma once

#include "engine/ZefManager.h"
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/gui/ToolkitTestSupport.h"
#include "tests/support/gui/UiTestHelpers.h"
#include "tests/ui/editors/EditorTestView.h"
#include "tests/ui/programs/AlertOver.h"
#include "ui/programs/ZefProgramListBase.h"

#include <cstring>
#include <memory>

namespace vlm::test
{
/** A processor on temporary folders and a real window that holds a program
    list owned by the test, closed through onClose as the play view's
    overlay does: the close request is recorded and the list deleted later. */
class ProgramListTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        processor = makeProcessor();
        prepare(*processor);
        markFirstRunTutorialsSeen(*processor);
        window = std::make_unique<toolkittest::TestWindow>(1100, 800);
    }

    void TearDown() override
    {
        list.reset();
        window.reset();
        processor.reset();
    }

    ZefManager& engine() { return processor->getEngine(); }

    template <typename Layout> Layout& open(bool writeMode)
    {
        auto made = std::make_unique<Layout>(*processor, writeMode);
        auto& shown = *made;
        list = std::move(made);
        window->content().addAndMakeVisible(*list);
        list->setTopLeftPosition(0, 0);
        list->onClose = [this] { ++closeRequests; };
        return shown;
    }

    juce::ListBox& box() { return *list->getProgramListBox(); }

    /** The middle of a row in the list box, scrolled into view first. */
    juce::Point<int> rowCentre(int index)
    {
        box().scrollToEnsureRowIsOnscreen(index);
        toolkittest::pump(10);
        return box().getRowPosition(index, true).getCentre();
    }

    void clickRow(int index) { window->click(box(), rowCentre(index)); }

    void doubleClickRow(int index)
    {
        const auto centre = rowCentre(index);
        window->mouseDown(box(), centre);
        window->mouseUp(box(), centre);
        window->mouseDown(box(), centre);
        window->mouseUp(box(), centre);
        toolkittest::pump(10);
    }

    /** Waits until the list's refresh timer has selected the row: a busy
        machine may hold the timer up for more than a few of its intervals. */
    bool refreshSelects(int row)
    {
        return toolkittest::pumpUntil([&] { return list->getSelectedRow() == row; });
    }

    static bool sameRecords(const ProgramRecord& a, const ProgramRecord& b)
    {
        return std::memcmp(a.bytes(), b.bytes(), ProgramRecord::size) == 0;
    }
    static bool sameBanks(const ZefManager::Bank& a, const ZefManager::Bank& b)
    {
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameRecords(a[i], b[i]))
                return false;
        return true;
    }

    juce::String programName(int slot) { return juce::String::fromUTF8(engine().getProgramName(slot).c_str()); }

    std::unique_ptr<ZEFAudioProcessor> processor;
    std::unique_ptr<toolkittest::TestWindow> window;
    std::unique_ptr<ZefProgramListBase> list;
    int closeRequests = 0;
};
} // namespace vlm::test
