#pragma once

#include "ui/panel/PanelBackend.h"

#include <array>
#include <mutex>
#include <string>
#include <vector>

/** An instrument for the panel model to drive: the test sets its program,
    token, edit buffer and bank directly, and every call is recorded. Unless
    told otherwise it answers true to the capability queries and reports the ranges that the
    real instrument reports: -100..100 for the fine, balance, vibrato and
    breath values, 0..24 for the bend width, the format's default otherwise. */
class FakePanelBackend : public vlm::rer::PanelBackend
{
public:
    FakePanelBackend();

    int program = 0;
    std::uint64_t token = 1;
    vlm::rer::PanelProgram editBuffer;
    std::array<vlm::rer::PanelProgram, 128> bank;
    bool memoryProtected = false;
    int transpose = 0;
    bool programChangeEnabled = false;
    bool reportsRanges = true; // false: parameterRange answers false
    bool capable = true;       // the answer to the five capability queries

    std::vector<std::string> calls;

    /** The calls that change the instrument or start something, in order. */
    std::vector<std::string> actions() const;

    void clearCalls();

    /** When set, every call checks that another thread cannot take this lock. */
    std::recursive_mutex* lockThatMustBeHeld = nullptr;
    int callsMadeWithoutTheLock = 0;

    /** The range the instrument reports for a panel value, if it reports one. */
    static bool instrumentRange(int valueIndex, int& minimum, int& maximum);

    int currentProgram() override;
    std::uint64_t programToken() override;
    vlm::rer::PanelProgram readEditBuffer() override;
    vlm::rer::PanelProgram readStoredProgram() override;
    bool parameterRange(int valueIndex, int& minimum, int& maximum) override;
    void applyPanelEdits(const vlm::rer::PanelProgram& edits) override;
    void selectProgram(int newProgram) override;
    bool isMemoryProtected() override;
    bool hasSecondBank() override;
    bool canWrite() override;
    bool canTranspose() override;
    int getTranspose() override;
    bool canEditProgramChange() override;
    bool isProgramChangeEnabled() override;
    void setProgramChangeEnabled(bool enabled) override;
    bool canTape() override;
    void startAutoTune() override;
    void exportTape() override;
    void importTape() override;
    void writeProgram(int slot) override;
    void setTranspose(bool on, int semitones) override;

private:
    void record(const std::string& call, bool isAction = false);
    std::vector<std::string> actionCalls;
};
