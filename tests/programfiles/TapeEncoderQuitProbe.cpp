// Starts a tape export and quits while its worker runs, the way the
// application does: the message manager goes away first, then either the
// worker finishes on its own ("shutdown") or the process ends under it
// ("exit"). Run by the encoder's tests, under the sanitizers too.
//   vlm_tape_quit_probe shutdown|exit

#include "programfiles/tape/TapeEncoder.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2 || (std::strcmp(argv[1], "shutdown") != 0 && std::strcmp(argv[1], "exit") != 0))
    {
        std::fprintf(stderr, "usage: %s shutdown|exit\n", argv[0]);
        return 2;
    }

    auto image = std::make_shared<const vlm::tape::RerBankImage>();
    {
        const juce::ScopedJuceInitialiser_GUI application;
        vlm::tape::encodeTapeWav(
            image, std::make_shared<std::atomic<bool>>(false), [](double) {},
            [](vlm::tape::TapeEncodeResult) { std::puts("the result arrived after all"); });
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }

    // The worker holds the image until it ends.
    if (image.use_count() > 1)
        std::puts("worker was running when the application quit");
    std::fflush(stdout);

    if (std::strcmp(argv[1], "shutdown") == 0)
        while (image.use_count() > 1)
            juce::Thread::sleep(5);
    return 0;
}
