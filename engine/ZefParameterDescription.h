#pragma once

#include <string>

/** What a view or a host needs to show and edit one program parameter: its
    name (trailing blanks included), range, default and value names. The
    engine builds one per flat parameter when it is constructed; the texts
    are the blocks' own static tables, so a description never changes and
    any thread may read it. */
struct ZefParameterDescription
{
    const char* name = "";
    int minimum = 0;
    int maximum = 0;
    int defaultValue = 0;
    /** Names of the values 0 to numValueNames - 1, or null when the
        parameter has none. */
    const char* const* valueNames = nullptr;
    int numValueNames = 0;

    /** The value as the user sees it: its value name, or the decimal number. */
    std::string textFor(int value) const
    {
        if (valueNames != nullptr && value >= 0 && value < numValueNames)
            return valueNames[value];
        return std::to_string(value);
    }
};
