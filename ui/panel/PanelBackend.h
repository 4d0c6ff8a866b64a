#pragma once

#include "ui/panel/PanelProgram.h"

#include <cstdint>

namespace vlm::rer
{

/** Everything the front-panel model needs of the instrument. The model calls
    these only while it holds its own lock and only on the thread that called
    the model, so an implementation must never wait for another thread that
    could itself be waiting for the model.

    The order of the operations is part of the contract: keep it. */
class PanelBackend
{
public:
    virtual ~PanelBackend() = default;

    /** Index 0..127 of the instrument's current program. */
    virtual int currentProgram() = 0;

    /** Changes every time a program is loaded into the edit buffer and stays
        the same while single parameters change. */
    virtual std::uint64_t programToken() = 0;

    /** The current sound. */
    virtual PanelProgram readEditBuffer() = 0;

    /** The stored program of the current index. */
    virtual PanelProgram readStoredProgram() = 0;

    /** Fills in the range of panel value valueIndex (0..74) and returns true;
        the caller presets both bounds and keeps them when this returns false. */
    virtual bool parameterRange(int valueIndex, int& minimum, int& maximum) = 0;

    /** Makes the edit buffer equal to the given values and name. */
    virtual void applyPanelEdits(const PanelProgram& program) = 0;

    /** Loads program 0..127; currentProgram() returns it afterwards. */
    virtual void selectProgram(int program) = 0;

    virtual bool isMemoryProtected() = 0;

    /** Programs 64..127 exist. */
    virtual bool hasSecondBank() = 0;

    /** WRITE toggles Write mode and a second press commits. */
    virtual bool canWrite() = 0;

    /** The instrument keeps a transposition of -24..24 semitones. */
    virtual bool canTranspose() = 0;

    virtual int getTranspose() = 0;

    /** Midi mode shows and edits the instrument's program-change switch. */
    virtual bool canEditProgramChange() = 0;

    virtual bool isProgramChangeEnabled() = 0;
    virtual void setProgramChangeEnabled(bool enabled) = 0;

    /** Tape mode is available. */
    virtual bool canTape() = 0;

    /** Starts the instrument's auto-tune and returns at once. */
    virtual void startAutoTune() = 0;

    virtual void exportTape() = 0;
    virtual void importTape() = 0;

    /** Copies the edit buffer into slot 0..127 (unless memory is protected)
        and makes it the current program. */
    virtual void writeProgram(int program) = 0;

    /** Applies a transposition; off means none. */
    virtual void setTranspose(bool on, int semitones) = 0;
};

} // namespace vlm::rer
