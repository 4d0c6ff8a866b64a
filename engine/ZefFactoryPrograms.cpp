#include "engine/ZefFactoryPrograms.h"

#include "VlmEngineResources.h"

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
    if (offset + ProgramRecord::size <= available)
        std::memcpy(record.bytes(), VlmEngineResources::FactoryPrograms_bin + offset, ProgramRecord::size);
    record.terminator = 0;
    return record;
}
