#pragma once

/** Name, range and default of one block parameter, as the block reports them. */
struct ZefParameterInfo
{
    const char* name;
    int minimum;
    int maximum;
    int defaultValue;
};
