#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vlm::updatecheck
{
/** The release service's base address: the build's address for its release
    channel, unless VLM_UPDATE_CHECK_BASE_URL names another (tests and CI
    point it at a local server). */
juce::String serviceBaseAddress();

/** Now, in milliseconds since 1970; tests replace the clock. */
juce::int64 currentTimeMs();

/** Opens a page in the default web browser; tests replace the browser. */
void openInBrowser(const juce::URL& page);

namespace testhooks
{
/** Replaces the clock and the browser for tests (empty functions restore the
    real ones). Message thread. */
void setClock(std::function<juce::int64()> clock);
void setBrowser(std::function<void(const juce::URL&)> browser);
} // namespace testhooks
} // namespace vlm::updatecheck
