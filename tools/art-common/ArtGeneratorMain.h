#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace artdrawing
{
/** What every art generator's main does around its drawing: checks the
    command line "<output folder> [--preview <folder>]" (folders relative to
    the working directory), prints the usage and returns 2 when it is off,
    starts the framework's GUI support, creates the folders and runs render
    with them; the preview folder is juce::File() without --preview. Returns
    0 when render reports success, else 1. */
int runGenerator(int argc, char** argv, const char* programName,
                 const std::function<bool(const juce::File& output, const juce::File& preview)>& render);
} // namespace artdrawing
