#pragma once

#include <juce_core/juce_core.h>

namespace vlm
{
/** Opens an http or https page in the user's default web browser (xdg-open)
    and returns whether the opener could be started. Anything else is
    refused. The address goes to the opener as one argument, never through a
    shell: addresses can come from outside (a web service's reply), and the
    framework's own launcher quotes them into a shell command. */
bool openInWebBrowser(const juce::String& address);

/** Whether the text is an http or https address without blanks or control
    characters, which is all openInWebBrowser accepts. */
bool isWebPageAddress(const juce::String& address);
} // namespace vlm
