#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Opens the system's Bluetooth MIDI pairing dialogue where the framework
    has one; elsewhere (Linux) tells the user so in an alert over alertHost.
    Message thread. */
void openBluetoothMidiPairing(juce::Component& alertHost);
