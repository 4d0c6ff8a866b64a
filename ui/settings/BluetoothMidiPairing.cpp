#include "ui/settings/BluetoothMidiPairing.h"

#include "ui/toolkit/Q7AlertComponent.h"

#include <juce_audio_utils/juce_audio_utils.h>

void openBluetoothMidiPairing(juce::Component& alertHost)
{
    // The framework's dialogue on a platform without one asserts when
    // opened, so its availability is asked first.
    if (juce::BluetoothMidiDevicePairingDialogue::isAvailable())
    {
        juce::BluetoothMidiDevicePairingDialogue::open();
        return;
    }
    q7juce::Q7AlertComponent::showMessage(&alertHost, "Bluetooth MIDI",
                                          "Bluetooth MIDI pairing is not available on this system.");
}
