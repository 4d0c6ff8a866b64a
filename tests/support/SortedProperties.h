#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace vlm::test
{
/** A property set's keys and values in the order of the keys: two sets are
    compared so in time that grows with their size, where looking each key
    of one up in the other grows with its square. */
inline std::map<juce::String, juce::String> sortedProperties(juce::PropertySet& set)
{
    std::map<juce::String, juce::String> values;
    const auto& all = set.getAllProperties();
    for (int i = 0; i < all.size(); ++i)
        values[all.getAllKeys()[i]] = all.getAllValues()[i];
    return values;
}
} // namespace vlm::test
