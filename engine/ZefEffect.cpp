/*
 * Keeps an effect's integer settings and answers questions about them from its specification
 * table. A change is stored first and then handed to applyParameter, while an invalid index
 * changes nothing and reads as a neutral value.
 */
#include "engine/ZefEffect.h"

#include <cassert>
#include <cstddef>

ZefEffect::ZefEffect(const ZefParameterSpec* table, int count) : specs(table), numParameters(count)
{
    assert(count <= maxParameters);
    // The defaults are only stored; applyParameter does not run for them here.
    for (int i = 0; i < numParameters; ++i)
        values[static_cast<size_t>(i)] = specs[i].defaultValue;
}

void ZefEffect::setParameter(int index, int value, int)
{
    if (!isValidIndex(index))
        return;
    values[static_cast<size_t>(index)] = value;
    applyParameter(index, value);
}

int ZefEffect::getParameter(int index)
{
    return isValidIndex(index) ? values[static_cast<size_t>(index)] : 0;
}

int ZefEffect::getParameterMin(int index)
{
    return isValidIndex(index) ? specs[index].minimum : 0;
}

int ZefEffect::getParameterMax(int index)
{
    // The fallback matches the 0..100 range that ZefFX reports.
    return isValidIndex(index) ? specs[index].maximum : 100;
}

int ZefEffect::getParameterDefault(int index)
{
    return isValidIndex(index) ? specs[index].defaultValue : 0;
}

const char* ZefEffect::getParameterName(int index)
{
    return isValidIndex(index) ? specs[index].name : "";
}
