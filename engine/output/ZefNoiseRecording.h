#pragma once

#include <vector>

/** Decodes the embedded noise-loop recording into float channels. Returns
    false (and leaves the outputs empty) when it cannot be decoded. */
bool decodeNoiseRecording(std::vector<std::vector<float>>& channels, double& sampleRate);
