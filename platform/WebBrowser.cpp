#include "platform/WebBrowser.h"

#include <sys/wait.h>
#include <unistd.h>

namespace vlm
{
bool isWebPageAddress(const juce::String& address)
{
    const auto scheme = address.upToFirstOccurrenceOf(":", false, false).toLowerCase();
    if (!address.containsChar(':') || (scheme != "http" && scheme != "https"))
        return false;
    if (!address.fromFirstOccurrenceOf(":", false, false).startsWith("//") || address.length() <= scheme.length() + 3)
        return false;
    for (auto c : address)
        if (c <= 0x20 || c == 0x7f)
            return false;
    return true;
}

bool openInWebBrowser(const juce::String& address)
{
    if (!isWebPageAddress(address))
        return false;

    // Everything the child needs is made before fork: after it, only
    // async-signal-safe calls are allowed in a threaded process.
    const std::string program = "xdg-open";
    const std::string argument = address.toStdString();
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};

    // Two forks, so the opener is nobody's child here and leaves no zombie.
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        setsid();
        if (fork() == 0)
        {
            execvp(argv[0], argv);
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace vlm
