#include "processor/updatecheck/UpdateCheck.h"

namespace vlm::updatecheck
{
void maybeStartUpdateCheck(juce::Component&, juce::String, juce::String)
{
    // No release request is made yet: the instrument does not know its
    // release service's addresses. The editor already calls this once per
    // processor, so the check drops in here.
}
} // namespace vlm::updatecheck
