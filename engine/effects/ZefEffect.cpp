/*
 * Stores parameter values, answers queries from the table and glides floats through the
 * interpolator. setParameter stores first and then calls applyParameter, whose overrides may pass
 * a float to rampTo. rampTo also notes the float's address, which is how hasRunningRamp knows what
 * to look for.
 */
#include "engine/effects/ZefEffect.h"

#include "engine/dsp/ZefInterpolator.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

ZefEffect::ZefEffect(const ZefParameterInfo* table, int count) : parameterTable(table), numParameters(count)
{
    assert(count <= maxParameters);
    for (int i = 0; i < numParameters; ++i)
        values[static_cast<size_t>(i)] = parameterTable[i].defaultValue;
}

void ZefEffect::setParameter(int index, int value, int)
{
    if (!isValidIndex(index))
        return;
    // The value is stored as given, without limiting it to the table's minimum and maximum.
    values[static_cast<size_t>(index)] = value;
    applyParameter(index, value);
}

int ZefEffect::getParameter(int index)
{
    return isValidIndex(index) ? values[static_cast<size_t>(index)] : 0;
}

int ZefEffect::getParameterMin(int index)
{
    return isValidIndex(index) ? parameterTable[index].minimum : 0;
}

int ZefEffect::getParameterMax(int index)
{
    // An unknown index reports the range 0 to 100.
    return isValidIndex(index) ? parameterTable[index].maximum : 100;
}

int ZefEffect::getParameterDefault(int index)
{
    return isValidIndex(index) ? parameterTable[index].defaultValue : 0;
}

const char* ZefEffect::getParameterName(int index)
{
    return isValidIndex(index) ? parameterTable[index].name : "";
}

void ZefEffect::setBypassed(bool shouldBypass)
{
    bypassTarget = shouldBypass ? 1.0f : 0.0f;
    rampTo(bypass, bypassTarget);
}

void ZefEffect::applyDefaults()
{
    // With no interpolator attached, rampTo writes its targets directly, so the defaults hold as
    // soon as this returns. The pointer is put back afterwards.
    ZefInterpolator* const ramps = interpolator;
    interpolator = nullptr;
    for (int i = 0; i < numParameters; ++i)
        setParameter(i, parameterTable[i].defaultValue, 0);
    interpolator = ramps;
}

void ZefEffect::rampTo(float& value, float target)
{
    if (interpolator == nullptr)
    {
        value = target;
        return;
    }
    const auto known = rampedValues.begin() + numRampedValues;
    // Each address is noted once, so repeated glides of the same float do not use up the four
    // entries.
    if (std::find(rampedValues.begin(), known, &value) == known)
    {
        assert(numRampedValues < maxRampedValues);
        rampedValues[static_cast<size_t>(numRampedValues++)] = &value;
    }
    interpolator->add(&value, target, rampTime);
}

bool ZefEffect::hasRunningRamp() const noexcept
{
    if (interpolator == nullptr)
        return false;
    // A noted float stays in the list after its ramp ends, so the interpolator is asked whether it
    // still moves.
    for (int i = 0; i < numRampedValues; ++i)
        if (interpolator->isRamping(rampedValues[static_cast<size_t>(i)]))
            return true;
    return false;
}
