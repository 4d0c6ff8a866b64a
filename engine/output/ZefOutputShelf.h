#pragma once

/** The fixed high shelf (+1.5 dB above 1680 Hz) every output channel passes
    through, as a transposed direct form II biquad. */
class ZefOutputShelf
{
public:
    struct Coefficients
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    };

    /** The shelf's coefficients at an output rate (sine and cosine from the
        engine's table). */
    static Coefficients designFor(double sampleRate) noexcept;

    /** Takes new coefficients and clears the state. */
    void setCoefficients(const Coefficients& newCoefficients) noexcept;

    float process(float x) noexcept
    {
        const float y = c.b0 * x + s1;
        s1 = c.b1 * x - c.a1 * y + s2;
        s2 = c.b2 * x - c.a2 * y;
        // Flush tiny states so a decaying tail never turns subnormal.
        if (s1 < 1.0e-30f && s1 > -1.0e-30f)
            s1 = 0.0f;
        if (s2 < 1.0e-30f && s2 > -1.0e-30f)
            s2 = 0.0f;
        return y;
    }

    /** process() for n samples of two channels, each through its own shelf,
        in place. */
    static void processPair(ZefOutputShelf& leftShelf, float* left, ZefOutputShelf& rightShelf, float* right,
                            int n) noexcept;

    const Coefficients& getCoefficients() const noexcept { return c; }

private:
    /** processPair with the channels in the lanes of one vector where the
        processor has them; false, with nothing changed, where it cannot give
        exactly the same result. */
    static bool processPairInLanes(ZefOutputShelf& leftShelf, float* left, ZefOutputShelf& rightShelf,
                                   float* right, int n) noexcept;

    Coefficients c;
    float s1 = 0.0f, s2 = 0.0f;
};
