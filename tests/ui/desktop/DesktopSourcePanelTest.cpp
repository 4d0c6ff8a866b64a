// The desktop view's own EXT SRC combo and the source panel it opens.

#include "engine/voice/ZefCoreParameters.h"
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/gui/ToolkitTestSupport.h"
#include "ui/desktop/ZefMainLargeComponent.h"
#include "ui/editors/ZefExtSrcCombo.h"
#include "ui/programs/ZefExtInSelectorDesktop.h"

#include <gtest/gtest.h>

namespace
{
class DesktopSourcePanelTest : public vlm::test::ProcessorTest
{
protected:
    // The order matters: the processor must be prepared and have "ftue" recorded as seen before
    // the view is built on it, so that the tutorial does not come up over the controls that the
    // test clicks.
    void SetUp() override
    {
        processor = makeProcessor();
        prepare(*processor);
        processor->addSeenTutorial("ftue");
        window = std::make_unique<toolkittest::TestWindow>(1024, 768);
        view = std::make_unique<ZefMainLargeComponent>(*processor);
        window->content().addAndMakeVisible(*view);
        view->setTopLeftPosition(0, 0);
    }

    void TearDown() override
    {
        // Teardown runs against the order of construction. The view goes before the window that
        // shows it, and the messages still queued are then run while the processor exists.
        // Resetting the processor any earlier would leave the view with a dangling reference.
        view.reset();
        window.reset();
        toolkittest::pump(30);
        processor.reset();
    }

    ZefExtInSelectorDesktop* panel() const
    {
        // Looks through the view's direct children afresh at each call, so the test can poll it to
        // see the panel come and go. Null means that no panel is open.
        for (auto* child : view->getChildren())
            if (auto* found = dynamic_cast<ZefExtInSelectorDesktop*>(child))
                return found;
        return nullptr;
    }

    ZefExtSrcCombo* combo() const
    {
        for (auto* child : view->getChildren())
            if (auto* found = dynamic_cast<ZefExtSrcCombo*>(child))
                return found;
        return nullptr;
    }

    std::unique_ptr<ZEFAudioProcessor> processor;
    std::unique_ptr<toolkittest::TestWindow> window;
    std::unique_ptr<ZefMainLargeComponent> view;
};
} // namespace

TEST_F(DesktopSourcePanelTest, TheComboOpensTheDesktopPanelOverThePickerArea)
{
    auto* extSrc = combo();
    ASSERT_NE(extSrc, nullptr);
    EXPECT_EQ(extSrc->getBounds(), juce::Rectangle<int>(160, 288, 64, 24));
    EXPECT_EQ(extSrc->processor, processor.get());
    EXPECT_EQ(extSrc->ownerEditor.getComponent(), view.get());
    EXPECT_EQ(extSrc->getText(), processor->getExtSourceName());
    EXPECT_EQ(view->getExtSrcPickerBounds(), juce::Rectangle<int>(32, 376, 832, 368));

    window->click(*extSrc, extSrc->getLocalBounds().getCentre());
    ASSERT_TRUE(toolkittest::pumpUntil([this] { return panel() != nullptr; }, 30000));
    EXPECT_EQ(panel()->getBounds(), juce::Rectangle<int>(32, 376, 832, 368));
    EXPECT_TRUE(panel()->isVisible());

    // A choice in the panel reaches the combo's text through the view.
    auto& noise = panel()->getSourceLabel(1);
    window->click(noise, noise.getLocalBounds().getCentre());
    // Source label 1 must give engine value 1 and also change the combo's text. The two are polled
    // together, as the text need not follow in the same message pass as the parameter.
    EXPECT_TRUE(toolkittest::pumpUntil(
        [&] { return processor->getEngine().getParameter(ZefCoreParameters::extSource) == 1
                     && extSrc->getText() == processor->getExtSourceName(); },
        2000));

    panel()->getCloseButton().triggerClick();
    EXPECT_TRUE(toolkittest::pumpUntil([this] { return panel() == nullptr; }, 30000));
}
