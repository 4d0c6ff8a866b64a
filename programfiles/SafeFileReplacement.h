#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Puts a new file in place of a target so that the target is, at every
    moment, either its old self or the complete new file: the content goes to a
    temporary file beside the target first, and only a rename in the same
    folder replaces the target. A failure leaves the target as it was and no
    temporary file behind. Every file that this program writes for the user
    (banks, program files, tape audio) takes this road. */
namespace vlm::programfiles
{
/** Writes the content through the stream; write returns false when it could
    not write everything. */
bool writeFileThroughTemporary(const juce::File& target,
                               const std::function<bool(juce::OutputStream&)>& write);

bool writeFileThroughTemporary(const juce::File& target, const juce::MemoryBlock& bytes);

/** Moves (renames, else copies and deletes) source beside the target, then
    renames it over the target. When the move fails, source stays where it
    was. A folder at the target is never replaced. */
bool moveFileThroughTemporary(const juce::File& source, const juce::File& target);
} // namespace vlm::programfiles
