#pragma once

#include <algorithm>

/** Splits n samples of a circular line of the given length, starting at
    index, into stretches that do not wrap, so that loops over them index
    plainly (and vectorise): calls body(offset, position, count) for each,
    offset counting from the first of the n samples and position in the line.
    Returns the index after them. */
template <typename Body> int forEachLineStretch(int index, int length, int n, Body&& body)
{
    for (int offset = 0; offset < n;)
    {
        const int count = std::min(n - offset, length - index);
        body(offset, index, count);
        offset += count;
        index += count;
        if (index == length)
            index = 0;
    }
    return index;
}
