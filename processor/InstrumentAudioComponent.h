#pragma once

namespace vlm
{
/** Registers the instrument's factory under its Audio Unit component, so
    that the Audio Unit stand-in can create it in this process. Hosts of the
    stand-in call it before they ask for the instrument; calling it again
    changes nothing. Any thread. */
void registerInstrumentAudioComponent();
} // namespace vlm
