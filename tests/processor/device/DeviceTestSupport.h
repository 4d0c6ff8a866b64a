#pragma once

#include "tests/processor/device/FakeDevice.h"
#include "tests/processor/device/FakeMidiPorts.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <atomic>
#include <string>
#include <vector>

namespace vlm::test
{
/** Records the device link's announcements, and whether any came off the
    message thread. */
class LinkEvents : public ZefManagerListener
{
public:
    void remoteDeviceConnectionFailed() override { add("failed"); }
    void remoteDeviceConnected() override { add("connected"); }
    void remoteDeviceDisconnected() override { add("disconnected"); }
    void midiDevicesChanged() override { add("devicesChanged"); }
    void programStored(int program) override { add("stored " + std::to_string(program)); }

    std::vector<std::string> list;
    bool offMessageThread = false;

    /** The list without the device-list notices, which any port a test adds
        may cause. */
    std::vector<std::string> link() const
    {
        std::vector<std::string> events;
        for (const auto& e : list)
            if (e != "devicesChanged")
                events.push_back(e);
        return events;
    }

    bool contains(const std::string& event) const
    {
        return std::find(list.begin(), list.end(), event) != list.end();
    }
    int count(const std::string& event) const
    {
        return static_cast<int>(std::count(list.begin(), list.end(), event));
    }
    /** The handshake has ended one way or the other. */
    bool settled() const { return contains("connected") || contains("failed"); }

private:
    void add(const std::string& event)
    {
        if (!juce::MessageManager::existsAndIsCurrentThread())
            offMessageThread = true;
        list.push_back(event);
    }
};

/** A processor on fake ports with one fake device plugged in. */
class DeviceLinkTest : public ProcessorTest
{
protected:
    void SetUp() override { open(juce::AudioProcessor::wrapperType_Standalone); }

    void TearDown() override
    {
        EXPECT_FALSE(events.offMessageThread);
        close();
    }

    template <typename Processor = ZEFAudioProcessor> void open(juce::AudioProcessor::WrapperType type)
    {
        close();
        processor = makeProcessor<Processor>(ports, type);
        processor->getEngine().addListener(&events);
    }

    void close()
    {
        if (processor != nullptr)
            processor->getEngine().removeListener(&events);
        processor.reset();
    }

    /** Chooses the device and waits for the handshake's outcome. */
    bool connect(const FakeDevice& target)
    {
        events.list.clear();
        processor->setRemoteMidiOut(target.getOutputIdentifier());
        pumpUntil([this] { return events.settled(); });
        return events.contains("connected");
    }

    /** Neither device chosen nor any port open. */
    void expectNoLink(const std::string& what = {}) const
    {
        EXPECT_EQ(processor->getRemoteOutputIdentifier(), "None") << what;
        EXPECT_EQ(processor->getRemoteInputIdentifier(), "None") << what;
        EXPECT_EQ(processor->getRemoteMidiOutput(), nullptr) << what;
        EXPECT_EQ(ports->getNumOpenInputs(), 0) << what;
    }

    std::shared_ptr<FakeMidiPorts> ports = std::make_shared<FakeMidiPorts>();
    FakeDevice device{*ports, "hardware"};
    LinkEvents events;
    std::unique_ptr<ZEFAudioProcessor> processor;
};

inline std::vector<std::uint8_t> bytesOf(const juce::MidiMessage& m)
{
    return {m.getRawData(), m.getRawData() + m.getRawDataSize()};
}

/** Every message of a buffer as bytes, in order. */
inline std::vector<std::vector<std::uint8_t>> bytesOf(const juce::MidiBuffer& buffer)
{
    std::vector<std::vector<std::uint8_t>> list;
    for (const auto metadata : buffer)
        list.push_back(bytesOf(metadata.getMessage()));
    return list;
}

/** What a click on a key of an on-screen keyboard plays on channel 1: the
    note with some velocity, breath (controller 2) at 100, the note off and
    breath 0. */
inline void expectKeyClickPlayed(const std::vector<std::vector<std::uint8_t>>& played, int note)
{
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0][0], 0x90);
    EXPECT_EQ(played[0][1], note);
    EXPECT_GE(played[0][2], 1);
    EXPECT_EQ(played[1], (std::vector<std::uint8_t>{0xb0, 2, 100}));
    EXPECT_EQ(played[2][0], 0x80);
    EXPECT_EQ(played[2][1], note);
    EXPECT_EQ(played[3], (std::vector<std::uint8_t>{0xb0, 2, 0}));
}

inline juce::MidiMessage sysEx(const std::vector<std::uint8_t>& bytes)
{
    return juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()));
}
} // namespace vlm::test
