#pragma once

class ZefKnob;

/** Told when a knob is pressed, before its drag begins (the editing views make
    the pressed knob's parameter the selected one). */
class ZefKnobListener
{
public:
    virtual ~ZefKnobListener() = default;
    virtual void knobPressed(ZefKnob* knob) = 0;
};
