/*
 * Maps parameter indices 84 to 87 to this object's sliders; any other index gives null.
 */
#include "ui/programs/ZefExtInOptionKnobs.h"

juce::Slider* ZefExtInOptionKnobs::forParameter(int parameterIndex)
{
    switch (parameterIndex)
    {
        case 84: return &start;
        case 85: return &legatoStart;
        case 86: return &crossfade;
        case 87: return &transpose;
        default: return nullptr;
    }
}
