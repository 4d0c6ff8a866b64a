/*
 * Shows a warning bar while audio is not running and hides it once it is. Every trigger, whether
 * construction, a change message from the device manager or a reported open error, ends in
 * refresh, which reads the manager's state anew and sets both text and visibility. The only state
 * remembered between calls is the last open error.
 */
#include "ui/settings/ZefAudioDeviceNotice.h"

namespace
{
constexpr juce::uint32 barColour = 0xff8a2a1e, textColour = 0xffffffff;
constexpr int buttonWidth = 140, margin = 4;
} // namespace

ZefAudioDeviceNotice::ZefAudioDeviceNotice(juce::AudioDeviceManager& deviceManager) : manager(deviceManager)
{
    // Promises that paint covers the whole area, which its fillAll does; a partly transparent
    // colour would break this.
    setOpaque(true);
    message.setColour(juce::Label::textColourId, juce::Colour(textColour));
    message.setFont(juce::Font(15.0f, juce::Font::bold));
    message.setMinimumHorizontalScale(0.7f);
    addAndMakeVisible(message);
    settingsButton.onClick = [this]
    {
        // Checked at each click, so the callback may be set after construction or left empty.
        if (onOpenSettings)
            onOpenSettings();
    };
    addAndMakeVisible(settingsButton);
    manager.addChangeListener(this);
    refresh();
}

ZefAudioDeviceNotice::~ZefAudioDeviceNotice()
{
    manager.removeChangeListener(this);
}

void ZefAudioDeviceNotice::reportOpenError(const juce::String& error)
{
    // The bar has one line: the error's lines, blank ones left out.
    auto lines = juce::StringArray::fromLines(error);
    lines.trim();
    lines.removeEmptyStrings();
    const auto text = lines.joinIntoString(" ");
    // A blank error leaves an earlier one in place. Otherwise "A", an empty line and "B" become "A
    // B".
    if (text.isEmpty())
        return;
    openError = text;
    refresh();
}

bool ZefAudioDeviceNotice::anyOutputDeviceExists() const
{
    for (auto* type : manager.getAvailableDeviceTypes())
        if (!type->getDeviceNames(false).isEmpty())
            return true;
    return false;
}

bool ZefAudioDeviceNotice::isAudioRunning() const
{
    auto* device = manager.getCurrentAudioDevice();
    // An open device that is not playing counts as not running, so the bar appears for it too.
    return device != nullptr && device->isOpen() && device->isPlaying();
}

void ZefAudioDeviceNotice::changeListenerCallback(juce::ChangeBroadcaster*)
{
    refresh();
}

void ZefAudioDeviceNotice::refresh()
{
    const bool running = isAudioRunning();
    // Forgotten as soon as audio runs, so a later stop is not blamed on an old error. An error
    // reported while audio is running is dropped here as well.
    if (running)
        openError.clear();

    // The most specific cause wins: the open error, then a device that is present but stopped,
    // then no open device, then none found. The text is also composed while audio runs, but the
    // bar is hidden then.
    juce::String text = "Audio is not running: ";
    if (openError.isNotEmpty())
        text << openError;
    else if (auto* stopped = manager.getCurrentAudioDevice())
        text << "the audio device \"" << stopped->getName() << "\" has stopped.";
    else if (anyOutputDeviceExists())
        text << "no audio output device is open.";
    else
        text << "no audio output device was found.";
    message.setText(text, juce::dontSendNotification);
    setVisible(!running);
}

void ZefAudioDeviceNotice::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(barColour));
}

void ZefAudioDeviceNotice::resized()
{
    // At a width of 600 the inner area spans 4 to 596, the button takes 456 to 596, and the
    // message gets 4 to 452.
    auto area = getLocalBounds().reduced(margin);
    settingsButton.setBounds(area.removeFromRight(buttonWidth));
    area.removeFromRight(margin);
    message.setBounds(area);
}
