#pragma once

#include "engine/ZefFX.h"
#include "engine/ZefParameterInfo.h"

#include <array>
#include <cstddef>

/** Common base of the five effects: parameters described by a fixed table
    (ZefEffectParameters) and stored as the last value set. Subclasses react to
    a new value in applyParameter. */
class ZefEffect : public ZefFX
{
public:
    template <int N> explicit ZefEffect(const ZefParameterInfo (&table)[N]) : ZefEffect(table, N) {}

    int getNumberOfParameters() override { return numParameters; }
    void setParameter(int index, int value, int) override;
    int getParameter(int index) override;
    int getParameterMin(int index) override;
    int getParameterMax(int index) override;
    int getParameterDefault(int index) override;
    const char* getParameterName(int index) override;

    /** Fades the effect out of (true) or back into the chain over 0.1 s.
        The exciter, doubling, delay and reverb mix their output with it; the
        master equaliser has no bypass. */
    void setBypassed(bool shouldBypass);

    /** Whether one of the engine's ramps is moving one of this effect's
        values. Only meaningful on the audio thread while it holds the ramps. */
    bool hasRunningRamp() const noexcept;

    /** Length of every parameter and bypass glide, in seconds. */
    static constexpr float rampTime = 0.1f;

protected:
    ZefEffect(const ZefParameterInfo* table, int count);

    /** Called by setParameter after the value has been stored. */
    virtual void applyParameter(int index, int value) = 0;

    /** Applies every parameter's default at once, without ramps. Subclasses
        call it at the end of their constructor. */
    void applyDefaults();

    /** Glides value to target over rampTime through the engine's ramps, or
        sets it at once while no ramp list is attached. */
    void rampTo(float& value, float target);

    bool isValidIndex(int index) const noexcept { return index >= 0 && index < numParameters; }

    static constexpr int maxParameters = 4;

    const ZefParameterInfo* parameterTable;
    int numParameters;
    std::array<int, maxParameters> values{};

private:
    /** Every value rampTo has ever glided: the only ones a ramp can move. */
    static constexpr int maxRampedValues = 4;
    std::array<const float*, maxRampedValues> rampedValues{};
    int numRampedValues = 0;
};
