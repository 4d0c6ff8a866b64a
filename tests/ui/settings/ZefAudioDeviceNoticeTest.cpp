// The notice that no audio device runs, on a real device manager whose only
// device type is the tests' own: no device, a fake sound card that opens,
// and a device name that does not exist.
#include "tests/support/gui/ToolkitTestSupport.h"
#include "tests/support/gui/UiTestHelpers.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/settings/FakeAudioDeviceType.h"

#include "ui/settings/ZefAudioDeviceNotice.h"

#include <gtest/gtest.h>

using namespace vlm::test;

namespace
{
/** A device type whose scan finds nothing, as on a machine without a
    sound card. */
class NoDeviceType : public juce::AudioIODeviceType
{
public:
    // The manager still has one device type to ask, so the tests run without the platform's own
    // types and without real sound hardware.
    NoDeviceType() : juce::AudioIODeviceType("None") {}
    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool) const override { return {}; }
    // No default and no names: the manager finds nothing to open, which is what the notice words
    // as "was found" rather than "is open".
    int getDefaultDeviceIndex(bool) const override { return -1; }
    int getIndexOfDevice(juce::AudioIODevice*, bool) const override { return -1; }
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice(const juce::String&, const juce::String&) override { return nullptr; }
};

// Names one device for both directions. The remaining fields keep JUCE's defaults, so the manager
// picks the sample rate and buffer size itself.
juce::AudioDeviceManager::AudioDeviceSetup setupFor(const juce::String& deviceName)
{
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.outputDeviceName = deviceName;
    setup.inputDeviceName = deviceName;
    return setup;
}

/** Delivers the device manager's change broadcasts, which are posted. */
void deliverBroadcasts()
{
    // The marker is posted behind the broadcasts already queued, so once it has run they have been
    // delivered. The flag is shared because the posted call may still be pending if the wait gives
    // up first, and it must not write to a dead local.
    auto done = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([done] { done->store(true); });
    pumpUntil([done] { return done->load(); });
}

constexpr juce::uint32 barColour = 0xff8a2a1e;
} // namespace

TEST(AudioDeviceNotice, WithoutAnyDeviceItShowsAndItsButtonOpensTheSettings)
{
    juce::AudioDeviceManager manager;
    // A type added by hand keeps the manager from creating the platform's own types.
    manager.addAudioDeviceType(std::make_unique<NoDeviceType>());
    // Finding no device is not an error for the manager: the result is empty, so the notice cannot
    // learn of the missing device from here.
    EXPECT_EQ(manager.initialise(2, 2, nullptr, true), "");

    toolkittest::TestWindow window(1024, ZefAudioDeviceNotice::barHeight);
    // Declared after the manager and the window, so it is destroyed first, while both still exist.
    ZefAudioDeviceNotice notice(manager);
    int settingsOpened = 0;
    notice.onOpenSettings = [&] { ++settingsOpened; };
    // addChildComponent leaves the visibility alone, so the notice must have shown itself for the
    // check below to pass.
    window.content().addChildComponent(notice);
    notice.setBounds(window.content().getLocalBounds());

    EXPECT_TRUE(notice.isVisible());
    EXPECT_FALSE(notice.isAudioRunning());
    EXPECT_EQ(notice.getText(), "Audio is not running: no audio output device was found.");
    const auto image = toolkittest::snapshot(window.content());
    toolkittest::savePreview(image, "audio-device-notice.png");
    // Only a lower bound on the bar's colour, because the text is drawn over part of the same
    // area.
    EXPECT_GT(toolkittest::countPixels(image, {0, 0, 200, ZefAudioDeviceNotice::barHeight}, juce::Colour(barColour)),
              3000);
    EXPECT_EQ(notice.getSettingsButton().getRight(), 1024 - 4) << "the button at the right end";

    clickOn(window, notice.getSettingsButton());
    EXPECT_EQ(settingsOpened, 1);
}

TEST(AudioDeviceNotice, GoesWhileADeviceRunsAndComesBackWhenItStopsOrADeviceFailsToOpen)
{
    juce::AudioDeviceManager manager;
    manager.addAudioDeviceType(std::make_unique<FakeAudioDeviceType>());
    ASSERT_EQ(manager.initialise(2, 2, nullptr, false, {}, nullptr), "");
    // Closed before the notice is built: the type does list a device, but none is open, hence a
    // different text from the one without any device.
    manager.closeAudioDevice();
    deliverBroadcasts();

    juce::Component parent;
    parent.setSize(600, 400);
    ZefAudioDeviceNotice notice(manager);
    parent.addChildComponent(notice);
    EXPECT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.getText(), "Audio is not running: no audio output device is open.");

    // The setup alone does not change the notice here; the manager's posted broadcast has to be
    // delivered first.
    ASSERT_EQ(manager.setAudioDeviceSetup(setupFor(FakeAudioDeviceType::deviceName), true), "");
    deliverBroadcasts();
    EXPECT_TRUE(notice.isAudioRunning());
    EXPECT_FALSE(notice.isVisible());

    // The device stops by itself, as a JACK device does when its server quits.
    manager.getCurrentAudioDevice()->stop();
    deliverBroadcasts();
    EXPECT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.getText(), "Audio is not running: the audio device \"Fake Device\" has stopped.");

    // The device manager's own error, in one line.
    const auto error = manager.setAudioDeviceSetup(setupFor("Unplugged Card"), true);
    ASSERT_TRUE(error.isNotEmpty());
    // The manager returns the error to its caller, so the test hands it on to the notice. The
    // broadcast delivered next must not replace the error with the general text.
    notice.reportOpenError(error);
    deliverBroadcasts();
    EXPECT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.getText(), "Audio is not running: " + error);
    notice.reportOpenError({});
    EXPECT_EQ(notice.getText(), "Audio is not running: " + error) << "an empty report keeps the error";
    // Line breaks, the blank line and the indent shrink to one space, because the bar shows a
    // single line.
    notice.reportOpenError("Can't open the device!\n\n  It is busy.");
    EXPECT_EQ(notice.getText(), "Audio is not running: Can't open the device! It is busy.");

    // A device that runs clears the error: closing it says only that.
    ASSERT_EQ(manager.setAudioDeviceSetup(setupFor(FakeAudioDeviceType::deviceName), true), "");
    deliverBroadcasts();
    EXPECT_FALSE(notice.isVisible());
    // The text after closing shows that the earlier error is forgotten: otherwise "It is busy."
    // would appear again.
    manager.closeAudioDevice();
    deliverBroadcasts();
    EXPECT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.getText(), "Audio is not running: no audio output device is open.");
}

TEST(AudioDeviceTypes, JackIsOfferedBesideAlsa)
{
    // No type is added here, so asking for the types makes the manager create those built into the
    // program. On a failure the message lists what was offered.
    juce::AudioDeviceManager manager;
    juce::StringArray names;
    for (auto* type : manager.getAvailableDeviceTypes())
        names.add(type->getTypeName());
    EXPECT_TRUE(names.contains("ALSA")) << names.joinIntoString(", ").toStdString();
    EXPECT_TRUE(names.contains("JACK")) << names.joinIntoString(", ").toStdString();
}
