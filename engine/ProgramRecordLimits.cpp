/*
 * Finds a parameter's range and default by its flat index, walking the block tables as if they
 * were one long array. Limiting, the default record and the clean-up of a whole record all go
 * through that lookup, so the order of the tables decides which byte belongs to which parameter.
 */
#include "engine/ProgramRecordLimits.h"

#include "engine/effects/ZefEffectParameters.h"
#include "engine/voice/ZefCoreParameters.h"

#include <algorithm>
#include <iterator>

namespace
{
struct BlockTable
{
    const ZefParameterInfo* entries;
    int count;
};

/** The blocks in the engine's chain order, which is also the flat order. */
constexpr BlockTable blockTables[] = {
    {ZefCoreParameters::table, ZefCoreParameters::count},
    {ZefEffectParameters::exciter, static_cast<int>(std::size(ZefEffectParameters::exciter))},
    {ZefEffectParameters::doubling, static_cast<int>(std::size(ZefEffectParameters::doubling))},
    {ZefEffectParameters::delay, static_cast<int>(std::size(ZefEffectParameters::delay))},
    {ZefEffectParameters::verb, static_cast<int>(std::size(ZefEffectParameters::verb))},
    {ZefEffectParameters::masterEQ, static_cast<int>(std::size(ZefEffectParameters::masterEQ))},
};

constexpr int totalCount()
{
    int total = 0;
    for (const auto& block : blockTables)
        total += block.count;
    return total;
}
// Adding or removing a table entry stops the build here until the record size agrees; a mere
// reordering is not noticed.
static_assert(totalCount() == ProgramRecord::numParameters, "the blocks' tables cover the record exactly");

constexpr ZefParameterInfo noParameter{"", 0, 0, 0};
} // namespace

namespace ProgramRecordLimits
{
const ZefParameterInfo& parameterInfo(int flatIndex) noexcept
{
    // Without this test a negative index would pass the comparison below and read before the first
    // table.
    if (flatIndex < 0)
        return noParameter;
    for (const auto& block : blockTables)
    {
        if (flatIndex < block.count)
            return block.entries[flatIndex];
        // Makes the index relative to the next table: one that lies 2 past the end of this block
        // becomes entry 2 there.
        flatIndex -= block.count;
    }
    return noParameter;
}

int limitValue(int flatIndex, int value) noexcept
{
    const auto& info = parameterInfo(flatIndex);
    return std::clamp(value, info.minimum, info.maximum);
}

ProgramRecord defaultRecord() noexcept
{
    ProgramRecord record;
    for (int i = 0; i < ProgramRecord::numParameters; ++i)
        record.parameters[static_cast<size_t>(i)] = static_cast<std::int8_t>(parameterInfo(i).defaultValue);
    return record;
}
} // namespace ProgramRecordLimits

void limitProgramRecord(ProgramRecord& record) noexcept
{
    for (int i = 0; i < ProgramRecord::numParameters; ++i)
    {
        auto& value = record.parameters[static_cast<size_t>(i)];
        value = static_cast<std::int8_t>(ProgramRecordLimits::limitValue(i, value));
    }
    // setName clears this byte only for a ten-byte name. The getName result below is a separate
    // string, so rewriting the field cannot disturb its own source.
    record.terminator = 0;
    // The name through the one strict decoder: bytes that begin no character
    // are dropped, every form of the yen sign becomes the single byte.
    record.setName(record.getName().c_str());
}
