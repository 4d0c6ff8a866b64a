/*
 * Plays the instrument for the panel tests: plain member data answers the queries, and each
 * overridden operation logs its text before it returns or changes that data. Selecting or writing
 * a program sets the program number and bumps the token together, which is how a caller can notice
 * the change. Calls that change the instrument or start something also go into a second list, so
 * tests can compare them without the queries in between.
 */
#include "FakePanelBackend.h"

#include <thread>

using vlm::rer::PanelProgram;

FakePanelBackend::FakePanelBackend()
{
    for (int i = 0; i < (int)bank.size(); ++i)
    {
        auto& stored = bank[(std::size_t)i];
        // Neighbouring programs differ in every value, since (i + v) % 3 shifts by one; programs
        // three apart share their values and differ only in name.
        for (int v = 0; v < PanelProgram::numValues; ++v)
            stored.values[(std::size_t)v] = (i + v) % 3;
        stored.name = "PROG " + std::to_string(i);
    }
    editBuffer = bank[0];
}

std::vector<std::string> FakePanelBackend::actions() const
{
    return actionCalls;
}

void FakePanelBackend::clearCalls()
{
    calls.clear();
    actionCalls.clear();
}

void FakePanelBackend::record(const std::string& call, bool isAction)
{
    calls.push_back(call);
    if (isAction)
        actionCalls.push_back(call);

    if (lockThatMustBeHeld != nullptr)
    {
        bool taken = false;
        // The attempt runs on its own thread because a recursive mutex lets its owner lock it
        // again, so try_lock on the calling thread would succeed even with the lock held. The join
        // makes the result ready before it is read.
        std::thread(
            [&]
            {
                taken = lockThatMustBeHeld->try_lock();
                if (taken)
                    lockThatMustBeHeld->unlock();
            })
            .join();
        if (taken)
            ++callsMadeWithoutTheLock;
    }
}

bool FakePanelBackend::instrumentRange(int valueIndex, int& minimum, int& maximum)
{
    const bool signedValue = valueIndex == 1 || valueIndex == 7 || (valueIndex >= 24 && valueIndex <= 27) ||
                             (valueIndex >= 29 && valueIndex <= 33) || valueIndex == 37 ||
                             (valueIndex >= 70 && valueIndex <= 74);
    // Indices outside both groups leave minimum and maximum as the caller set them, yet the answer
    // is still true, so a caller must fill in defaults first.
    if (signedValue)
    {
        minimum = -100;
        maximum = 100;
    }
    else if (valueIndex == 28)
    {
        minimum = 0;
        maximum = 24;
    }
    return true;
}

int FakePanelBackend::currentProgram()
{
    record("currentProgram");
    return program;
}

std::uint64_t FakePanelBackend::programToken()
{
    record("programToken");
    return token;
}

PanelProgram FakePanelBackend::readEditBuffer()
{
    record("readEditBuffer");
    return editBuffer;
}

PanelProgram FakePanelBackend::readStoredProgram()
{
    record("readStoredProgram");
    return bank[(std::size_t)program];
}

bool FakePanelBackend::parameterRange(int valueIndex, int& minimum, int& maximum)
{
    record("parameterRange " + std::to_string(valueIndex));
    return reportsRanges && instrumentRange(valueIndex, minimum, maximum);
}

void FakePanelBackend::applyPanelEdits(const PanelProgram& edits)
{
    record("applyPanelEdits", true);
    editBuffer = edits;
}

void FakePanelBackend::selectProgram(int newProgram)
{
    record("selectProgram " + std::to_string(newProgram), true);
    program = newProgram;
    editBuffer = bank[(std::size_t)program];
    // Raised even when the same program is selected again, so a reload can be told from no change.
    ++token;
}

bool FakePanelBackend::isMemoryProtected()
{
    record("isMemoryProtected");
    return memoryProtected;
}

bool FakePanelBackend::hasSecondBank()
{
    record("hasSecondBank");
    return capable;
}

bool FakePanelBackend::canWrite()
{
    record("canWrite");
    return capable;
}

bool FakePanelBackend::canTranspose()
{
    record("canTranspose");
    return capable;
}

int FakePanelBackend::getTranspose()
{
    record("getTranspose");
    return transpose;
}

bool FakePanelBackend::canEditProgramChange()
{
    record("canEditProgramChange");
    return capable;
}

bool FakePanelBackend::isProgramChangeEnabled()
{
    record("isProgramChangeEnabled");
    return programChangeEnabled;
}

void FakePanelBackend::setProgramChangeEnabled(bool enabled)
{
    record(std::string("setProgramChangeEnabled ") + (enabled ? "on" : "off"), true);
    programChangeEnabled = enabled;
}

bool FakePanelBackend::canTape()
{
    record("canTape");
    return capable;
}

void FakePanelBackend::startAutoTune()
{
    record("startAutoTune", true);
}

void FakePanelBackend::exportTape()
{
    record("exportTape", true);
}

void FakePanelBackend::importTape()
{
    record("importTape", true);
}

void FakePanelBackend::writeProgram(int slot)
{
    record("writeProgram " + std::to_string(slot), true);
    // Protection only keeps the bank as it was; the program number and the token still move to the
    // slot.
    if (!memoryProtected)
        bank[(std::size_t)slot] = editBuffer;
    program = slot;
    ++token;
}

void FakePanelBackend::setTranspose(bool on, int semitones)
{
    record(std::string("setTranspose ") + (on ? "on " : "off ") + std::to_string(semitones), true);
    transpose = on ? semitones : 0;
}
