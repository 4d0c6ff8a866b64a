#pragma once

#include "engine/ZefGlobals.h"
#include "processor/ParameterMessages.h"
#include "processor/device/DeviceSysExMessage.h"
#include "tests/processor/device/FakeDevice.h"
#include "tests/processor/device/FakeMidiPorts.h"
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/gui/ToolkitTestSupport.h"
#include "tests/support/gui/UiTestHelpers.h"
#include "ui/editors/ZefSettingsHost.h"
#include "ui/settings/ZEFSettingsComponent.h"
#include "ui/toolkit/Q7AlertComponent.h"

#include <memory>
#include <set>
#include <thread>

namespace vlm::test
{
/** An editing view as far as a settings page sees one: it records the
    tutorial events, may refuse the audio panel, and deletes its page when
    asked to close the settings. */
class SettingsHostView : public juce::Component, public ZefSettingsHost
{
public:
    bool isTutorialActionAllowed(const juce::String& event) override
    {
        return allowAudio || event != "audio.opened";
    }
    void postTutorialEvent(const juce::String& event) override { events.add(event); }
    void showSettings(bool show) override
    {
        if (!show)
            page.reset();
    }

    ZEFSettingsComponent& open(ZEFAudioProcessor& processor)
    {
        page = std::make_unique<ZEFSettingsComponent>(processor);
        page->setBounds(getLocalBounds());
        addAndMakeVisible(*page);
        return *page;
    }

    std::unique_ptr<ZEFSettingsComponent> page;
    juce::StringArray events;
    bool allowAudio = true;
};

/** Counts the globals that reach the engine's listeners. */
class GlobalRecorder : public ZefManagerListener
{
public:
    void globalParameterChanged(int index, float) override { seen.insert(index); }
    std::set<int> seen;
};

/** A settings page of a processor on fake MIDI ports, in a test window. */
class SettingsPageTest : public ProcessorTest
{
protected:
    void TearDown() override
    {
        host.page.reset();
        window.reset();
        processor.reset();
        // A device handshake's 500 ms one-shot, when a test chose a device,
        // is freed by the framework only when it fires: let it fire, or the
        // leak check at the process's exit reports it.
        pumpUntilTimersDue(500);
    }

    void makeInstrument(juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Standalone)
    {
        processor = makeProcessor(ports, type);
        processor->setStandaloneStateSave([this] { ++stateSaves; });
        prepare(*processor, 48000.0, 64);
        window = std::make_unique<toolkittest::TestWindow>(1024, 768);
        host.setBounds(0, 0, 1024, 768);
        window->content().addAndMakeVisible(host);
    }

    ZEFSettingsComponent& openPage() { return host.open(*processor); }

    void click(juce::Component& target) { clickOn(*window, target); }

    float global(int index) const { return processor->getEngine().getGlobalParameter(index); }

    /** The globals that the NRPN echoes queued since the last call carry:
        one block applies them, and the engine announces each one. */
    std::set<int> echoedGlobals()
    {
        GlobalRecorder recorder;
        processor->getEngine().deliverPendingChanges();
        processor->getEngine().addListener(&recorder);
        // The block runs as the audio thread would, on a thread of its own.
        std::thread audio([this] { render(*processor, 64); });
        audio.join();
        processor->getEngine().deliverPendingChanges();
        processor->getEngine().removeListener(&recorder);
        return recorder.seen;
    }

    /** Chooses the fake device as the remote device and waits for it. */
    void connectDevice()
    {
        processor->setRemoteMidiOut(device.getOutputIdentifier());
        ASSERT_TRUE(pumpUntil([this] { return processor->getRemoteInputIdentifier() != "None"; }));
        device.clearReceived();
    }

    /** The global-parameter messages the device received. */
    std::vector<std::vector<std::uint8_t>> deviceGlobals() const
    {
        return device.getReceived(DeviceSysExMessage::globalParameter);
    }

    /** The newest open alert over a component, or null. */
    static q7juce::Q7AlertComponent* findAlert(juce::Component& host)
    {
        q7juce::Q7AlertComponent* found = nullptr;
        for (auto* child : host.getChildren())
            if (auto* alert = dynamic_cast<q7juce::Q7AlertComponent*>(child); alert != nullptr && !alert->isClosed())
                found = alert;
        return found;
    }

    /** Answers the alert over the page with button 1 (Yes/OK) or 2 (No). */
    void answer(juce::Component& alertHost, int button)
    {
        auto* alert = findAlert(alertHost);
        ASSERT_NE(alert, nullptr);
        click(alert->getButton(button));
        flushMessages();
    }

    /** Checks that the alert over the page reports a file that could not be saved. */
    static void expectSaveErrorAlert(juce::Component& alertHost)
    {
        auto* error = findAlert(alertHost);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->getTitleLabel().getText(), "Error");
        EXPECT_EQ(error->getMessageLabel().getText(),
                  "Could not save a file, please try again. If the problem persists, please reboot your device.");
    }

    /** Sets globals as NRPN messages on the MIDI input would, in one block
        on an audio thread of its own; the engine then announces them. */
    void sendGlobalsByNrpn(std::initializer_list<std::pair<int, float>> globals)
    {
        juce::MidiBuffer midi;
        int time = 0;
        for (auto [index, value] : globals)
            for (const auto& m : vlm::parameterMessage::nrpn(vlm::parameterMessage::globalMsb, index,
                                                             ZefGlobals::toTransport(index, value)))
                midi.addEvent(m.data(), 3, time++);
        std::thread audio([&] { render(*processor, 64, midi); });
        audio.join();
        processor->getEngine().deliverPendingChanges();
    }

    /** The open alerts anywhere below root. */
    static int openAlertsBelow(juce::Component& root)
    {
        int count = 0;
        for (auto* child : root.getChildren())
        {
            if (auto* alert = dynamic_cast<q7juce::Q7AlertComponent*>(child); alert != nullptr && !alert->isClosed())
                ++count;
            count += openAlertsBelow(*child);
        }
        return count;
    }

    static void flushMessages()
    {
        vlm::test::flushMessages();
        toolkittest::pump(20);
    }

    static juce::File systemSettingsFile()
    {
        return ZEFAudioProcessor::getAppDataFolder().getChildFile("SystemSettings.xml");
    }

    std::shared_ptr<FakeMidiPorts> ports = std::make_shared<FakeMidiPorts>();
    FakeDevice device{*ports, "hardware"};
    std::unique_ptr<ZEFAudioProcessor> processor;
    std::unique_ptr<toolkittest::TestWindow> window;
    SettingsHostView host;
    int stateSaves = 0;
};
} // namespace vlm::test
