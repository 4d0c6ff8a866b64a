#pragma once

#include "tests/processor/device/DeviceTestSupport.h"
#include "tests/processor/device/FakeDevice.h"
#include "tests/processor/device/FakeMidiPorts.h"
#include "tests/ui/programs/SourcePickerFixture.h"
#include "ui/programs/ZefExtInSelectorDesktop.h"

namespace vlm::test
{
/** An editing view with the desktop view's picker area and panel. */
class DesktopPickerTestView : public ZefMobileEditorBase
{
public:
    explicit DesktopPickerTestView(ZEFAudioProcessor& processor) : ZefMobileEditorBase(processor, 0)
    {
        setSize(880, 760);
        finishInitialisation();
    }

    ~DesktopPickerTestView() override { showExtSrcPicker(false); }

    juce::Rectangle<int> getExtSrcPickerBounds() override { return {32, 376, 832, 368}; }
    std::unique_ptr<juce::Component> createExtSrcPicker(ZEFAudioProcessor& owner) override
    {
        return std::make_unique<ZefExtInSelectorDesktop>(owner);
    }
};

/** The desktop panel in its view, on a processor whose device link runs on
    fake ports with one device plugged in. */
class DesktopPickerTest : public SourcePickerTest<ZefExtInSelectorDesktop>
{
protected:
    void SetUp() override
    {
        SourcePickerTest::SetUp();
        processor = makeProcessor(ports);
        prepare(*processor);
        install("Piano.sf2", timGm6mb);
        install("Strings.sf2", fluidR3Gs);
        ASSERT_TRUE(waitForFiles(2));
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        toolkittest::pump(50);
        if (processor != nullptr)
            processor->getEngine().removeListener(&linkEvents);
        SourcePickerTest::TearDown();
    }

    std::unique_ptr<ZefMobileEditorBase> makeView() override
    {
        return std::make_unique<DesktopPickerTestView>(*processor);
    }

    /** Chooses the fake device and waits until the handshake has ended
        (its delayed call would otherwise outlive a short test). */
    bool connectDevice()
    {
        linkEvents.list.clear();
        processor->getEngine().addListener(&linkEvents);
        processor->setRemoteMidiOut(device.getOutputIdentifier());
        const bool settled = toolkittest::pumpUntil([this] { return linkEvents.settled(); });
        return settled && linkEvents.contains("connected") && processor->getRemoteMidiOutput() != nullptr;
    }

    LinkEvents linkEvents;

    /** Two presses in a row on one place are a double-click, which closes
        the panel: a click on the window's empty corner keeps them apart. */
    void separatePresses() { window->click(window->content(), {890, 790}); }

    void doubleClick(juce::Component& target, juce::Point<int> where)
    {
        for (int press = 0; press < 2; ++press)
        {
            window->mouseDown(target, where);
            window->mouseUp(target, where);
        }
    }

    std::shared_ptr<FakeMidiPorts> ports = std::make_shared<FakeMidiPorts>();
    FakeDevice device{*ports, "hardware"};
};
} // namespace vlm::test
