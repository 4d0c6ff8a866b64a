#pragma once

#include "ui/panel/view/RerComponent.h"
#include "ui/panel/view/RerComponentRuntime.h"

#include "tests/processor/device/DeviceTestSupport.h"
#include "tests/support/gui/ToolkitTestSupport.h"

#include <memory>
#include <string>

namespace vlm::test
{
/** A panel in a window, bound to a fresh processor on fake MIDI ports with a
    fake device plugged in (not chosen), the panel's clock in the test's hand. */
class PanelRuntimeTest : public DeviceLinkTest
{
protected:
    using Runtime = RerComponent::Runtime;

    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        window = std::make_unique<toolkittest::TestWindow>(1024, 384);
        panel = std::make_unique<RerComponent>();
        window->content().addAndMakeVisible(*panel);
        bind();
        toolkittest::pump();
    }

    void TearDown() override
    {
        panel.reset();
        window.reset();
        DeviceLinkTest::TearDown();
    }

    void bind()
    {
        panel->setRuntime(nullptr);
        panel->setRuntime(std::make_unique<Runtime>(*panel, *processor, [this] { return clockMs; }));
    }

    Runtime& runtime() { return *panel->getRuntime(); }
    ZefManager& engine() { return processor->getEngine(); }
    vlm::rer::PanelModel& model() { return processor->getPanelModel(); }

    /** A press and release of a panel button through the model, as a key would. */
    void press(int button)
    {
        model().setButton(button, true, runtime());
        model().setButton(button, false, runtime());
        runtime().refreshDisplay();
    }

    void tick(double ms)
    {
        clockMs += ms;
        runtime().timerCallback();
    }

    std::string lcdText()
    {
        std::string text;
        for (int c = 0; c < 16; ++c)
            text += (char)panel->getLcd().getCharacter(c, 0);
        return text;
    }

    double clockMs = 1000.0;
    std::unique_ptr<toolkittest::TestWindow> window;
    std::unique_ptr<RerComponent> panel;
};
} // namespace vlm::test
