/*
 * Copies built-in programs out of an embedded resource of consecutive 135-byte records and builds
 * the 128-program bank from them.
 */
#include "engine/ZefFactoryPrograms.h"

#include "VlmEngineResources.h"
#include "engine/ZefLegacyProgram.h"

#include <cstring>

namespace
{
constexpr int numFactoryPrograms = 31;
}

ProgramRecord factoryProgram(int index)
{
    if (index < 0 || index >= numFactoryPrograms)
        index = 0;
    ProgramRecord record;
    const auto available = static_cast<size_t>(VlmEngineResources::FactoryPrograms_binSize);
    const size_t offset = static_cast<size_t>(index) * ProgramRecord::size;
    // Program 30 needs 31 x 135 = 4185 bytes; if the resource is shorter, the record stays all
    // zeros.
    if (offset + ProgramRecord::size <= available)
        std::memcpy(record.bytes(), VlmEngineResources::FactoryPrograms_bin + offset, ProgramRecord::size);
    record.terminator = 0;
    return record;
}

std::array<ProgramRecord, 128> factoryBank()
{
    std::array<ProgramRecord, 128> bank;
    for (int p = 0; p < static_cast<int>(bank.size()); ++p)
    {
        auto& record = bank[static_cast<size_t>(p)];
        record = factoryProgram(p < numFactoryPrograms ? p : 0);
        // Every slot starts from a fresh copy in the old format, so each is converted exactly
        // once.
        convertLegacyProgram(record.bytes());
    }
    return bank;
}
