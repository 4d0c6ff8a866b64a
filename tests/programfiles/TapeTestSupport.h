#pragma once

#include "programfiles/tape/RerBankImage.h"

#include <juce_core/juce_core.h>

#include <functional>

/** Banks, files and outside tools shared by the tape codec's tests. */
namespace tapetest
{
/** 128 programs with values spread over each parameter's whole range (and a
    little beyond, where the record's byte allows it) and names that mix case,
    punctuation and non-ASCII characters; several hold the factory words the
    decoder scores. Always the same bank. */
vlm::tape::ProgramBank makeVariedBank();

/** The image of programs 0 to 63 of makeVariedBank, with program 70 current. */
vlm::tape::RerBankImage variedImage();

/** The encoder's complete WAV file for an image. */
juce::MemoryBlock encodeToWav(const vlm::tape::RerBankImage& image);

/** A folder of its own under the system's temporary folder, deleted with it. */
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();

    juce::File file(const juce::String& name) const { return folder.getChildFile(name); }
    juce::File write(const juce::String& name, const juce::MemoryBlock& bytes) const;

private:
    juce::File folder;
};

/** Runs a command line through the shell; standard output goes to the given
    block when there is one. Returns the exit code, -1 when it did not run. */
int runShell(const juce::String& commandLine, juce::MemoryBlock* standardOutput = nullptr);

/** Runs sox with the arguments and fails the test when it does not succeed. */
void sox(const juce::String& arguments);

juce::MemoryBlock readFile(const juce::File& file);

/** Runs the message loop until the condition holds or the time is up;
    returns whether it holds. */
bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 120000);

/** The file decoded as the import does it, read as a stream from the file;
    the image when it decoded, else the failure's message. */
struct DecodedFile
{
    bool decoded = false;
    vlm::tape::RerBankImage image;
    juce::String message;
};
DecodedFile decodeFile(const juce::File& file);
} // namespace tapetest
