/*
 * Translates between a program record and the 85 bytes of a tape patch. One table, patchLayout,
 * gives each of the 75 parameter bytes its parameter and one rule per direction, so export and
 * import walk the same order; the ten name characters are handled separately. The two directions
 * are not exact inverses: export clamps, folds both bend widths into one byte and upper-cases
 * names, while import starts from the default record and limits each value.
 */
#include "programfiles/tape/RerPatch.h"

#include "engine/ProgramRecordLimits.h"
#include "engine/voice/ZefCoreParameters.h"

#include <algorithm>
#include <cstdlib>

namespace vlm::tape
{
namespace
{
/** How a program value becomes a tape byte. */
enum class Export
{
    semitone,    // -12..+24 as 0..36
    signedByte,  // two's complement, unchanged
    choice,      // 0..3
    amount,      // 0..100, negative values as 0
    flag,        // 1 when above 0
    chordNote,   // 0..15
    breathLevel, // the magnitude, at most 100
    bendWidth    // the wider of both bend widths, 0..7
};

/** How a tape byte becomes a program value (limited to the range afterwards). */
enum class Import
{
    semitone,   // byte - 12, as a signed byte
    signedByte, // the byte as a signed byte
    unsignedByte
};

// The two rules are chosen separately: P::vibVco, for instance, goes out as 0 to 100 but comes in
// as a signed byte, so a negative value on a tape reaches the limits as negative.
struct PatchByte
{
    int parameter;
    Export exportRule;
    Import importRule;
};

using P = ZefCoreParameters::Index;

// Index in patchLayout of the byte that sets both bend widths on import. It has to match the
// bendDownWidth entry, so adding or removing an entry before that one means changing this number.
constexpr int bendBytePosition = 28;

/** EX:MIX, DB:MIX, DL:MIX and RV:MIX. */
constexpr int effectMixParameters[] = {110, 112, 116, 120};

/** The flat order of the patch bytes, in runs: source 1's oscillator, filter,
    envelopes and level; vibrato and bend-down; source 1's breath; trigger and
    filter type; source 2 from its oscillator to its level; the chord; source
    2's breath. */
std::array<PatchByte, RerBankImage::patchParameterBytes> makePatchLayout()
{
    // The runs below must add up to exactly 75 entries: one too few leaves a zeroed entry at the
    // end, one too many writes past the array.
    std::array<PatchByte, RerBankImage::patchParameterBytes> layout{};
    size_t n = 0;
    // Appends first to last inclusive, so it relies on the parameter indices between them being
    // consecutive and in tape order.
    auto run = [&](int first, int last, Export e, Import i)
    {
        for (int parameter = first; parameter <= last; ++parameter)
            layout[n++] = {parameter, e, i};
    };
    auto oscillator = [&](int source)
    {
        const auto at = [source](int index) { return ZefCoreParameters::forSource(index, source); };
        run(at(P::oscFreq), at(P::oscFreq), Export::semitone, Import::semitone);
        run(at(P::oscFine), at(P::oscFine), Export::signedByte, Import::signedByte);
        run(at(P::oscWave), at(P::oscWave), Export::choice, Import::unsignedByte);
        run(at(P::pulseWidth), at(P::oscEgDepth), Export::amount, Import::unsignedByte);
    };

    oscillator(0);
    run(P::synchronize, P::synchronize, Export::flag, Import::unsignedByte);
    run(P::waveEnvFm, P::waveEnvFm, Export::amount, Import::unsignedByte);
    run(P::extBalance, P::extBalance, Export::signedByte, Import::signedByte);
    run(P::vcfFreq, P::outLevel, Export::amount, Import::unsignedByte);
    run(P::vibVco, P::vibVca, Export::amount, Import::signedByte);
    run(P::bendDownWidth, P::bendDownWidth, Export::bendWidth, Import::unsignedByte);
    run(P::breathVco, P::breathReso, Export::amount, Import::signedByte);
    run(P::breathVca, P::breathVca, Export::breathLevel, Import::signedByte);
    run(P::egTrigger, P::egTrigger, Export::flag, Import::unsignedByte);
    run(P::filterType, P::filterType, Export::choice, Import::unsignedByte);
    oscillator(1);
    run(ZefCoreParameters::forSource(P::vcfFreq, 1), ZefCoreParameters::forSource(P::outLevel, 1),
        Export::amount, Import::unsignedByte);
    run(P::chordPlay, P::chordPlay, Export::flag, Import::unsignedByte);
    run(P::chordFirst, P::chordLast, Export::chordNote, Import::unsignedByte);
    run(ZefCoreParameters::forSource(P::breathVco, 1), ZefCoreParameters::forSource(P::breathReso, 1),
        Export::amount, Import::signedByte);
    run(ZefCoreParameters::forSource(P::breathVca, 1), ZefCoreParameters::forSource(P::breathVca, 1),
        Export::breathLevel, Import::signedByte);
    return layout;
}

const std::array<PatchByte, RerBankImage::patchParameterBytes> patchLayout = makePatchLayout();

int value(const ProgramRecord& program, int parameter)
{
    return program.parameters[static_cast<size_t>(parameter)];
}

std::uint8_t exportByte(const ProgramRecord& program, const PatchByte& entry)
{
    const int v = value(program, entry.parameter);
    switch (entry.exportRule)
    {
        case Export::semitone:
            // -20 gives 0, 0 gives 12 and 30 gives 36.
            return static_cast<std::uint8_t>(v < -12 ? 0 : std::min(v + 12, 36));
        case Export::signedByte:
            // -5 becomes 251, which import reads back as -5.
            return static_cast<std::uint8_t>(v);
        case Export::choice:
            return static_cast<std::uint8_t>(std::clamp(v, 0, 3));
        case Export::amount:
            return static_cast<std::uint8_t>(std::clamp(v, 0, 100));
        case Export::flag:
            return v > 0 ? 1 : 0;
        case Export::chordNote:
            return static_cast<std::uint8_t>(std::clamp(v, 0, 15));
        case Export::breathLevel:
            // The sign is lost: -40 goes out as 40.
            return static_cast<std::uint8_t>(std::min(std::abs(v), 100));
        case Export::bendWidth:
            // Down 2 and up 5 give 5, and import then offers 5 for both widths.
            return static_cast<std::uint8_t>(
                std::clamp(std::max(value(program, P::bendDownWidth), value(program, P::bendUpWidth)), 0, 7));
    }
    return 0;
}

int importValue(std::uint8_t byte, Import rule)
{
    switch (rule)
    {
        case Import::semitone:
            // Byte 0 wraps to 244 and reads as -12; byte 36 gives 24. Bytes above 36 are left for
            // limitValue to bring into range.
            return static_cast<std::int8_t>(static_cast<std::uint8_t>(byte - 12));
        case Import::signedByte:
            return static_cast<std::int8_t>(byte);
        case Import::unsignedByte:
            return byte;
    }
    return 0;
}

/** The module shows upper-case ASCII only. */
std::uint8_t exportNameCharacter(std::uint8_t c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<std::uint8_t>(c - 'a' + 'A');
    // Lower case was handled above, so what becomes a space here is control characters, the
    // backquote, and everything from 0x7B up.
    return c >= 0x20 && c <= 0x5F ? c : ' ';
}

std::uint8_t importNameCharacter(std::uint8_t c)
{
    // Wider than the export range: lower-case letters on a tape are kept.
    return c >= 0x20 && c <= 0x7E ? c : ' ';
}

// Limits the int before narrowing it: byte 200 cast first would turn into -56 and be limited from
// the wrong end.
void setLimited(ProgramRecord& program, int parameter, int v)
{
    program.parameters[static_cast<size_t>(parameter)] =
        static_cast<std::int8_t>(ProgramRecordLimits::limitValue(parameter, v));
}
} // namespace

// Built from patchLayout, so it must stay below it: objects in one source file are initialized in
// the order of their definitions.
const std::array<int, RerBankImage::patchParameterBytes> rerPatchOrder = []
{
    std::array<int, RerBankImage::patchParameterBytes> order{};
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = patchLayout[i].parameter;
    return order;
}();

RerPatch rerPatchFromProgram(const ProgramRecord& program)
{
    RerPatch patch{};
    for (size_t i = 0; i < patchLayout.size(); ++i)
        patch[i] = exportByte(program, patchLayout[i]);

    auto* name = patch.data() + RerBankImage::patchParameterBytes;
    // Short names are padded with spaces: "Pad" becomes PAD and seven spaces, as the loop below
    // stops at the first zero.
    std::fill(name, name + RerBankImage::patchNameBytes, static_cast<std::uint8_t>(' '));
    for (int i = 0; i < RerBankImage::patchNameBytes && program.name[static_cast<size_t>(i)] != 0; ++i)
        name[i] = exportNameCharacter(program.name[static_cast<size_t>(i)]);
    return patch;
}

ProgramRecord programFromRerPatch(const RerPatch& patch)
{
    // Parameters that no tape byte covers and no line below sets keep these default values.
    auto program = ProgramRecordLimits::defaultRecord();

    // A tape carries no effect settings: the imported sound starts dry.
    for (const int mix : effectMixParameters)
        setLimited(program, mix, 0);
    setLimited(program, P::breathSmoothingMode, 3); // RER: the module's own breath response

    // Has to run before the glide check below, which needs the egTrigger value from the tape.
    for (size_t i = 0; i < patchLayout.size(); ++i)
    {
        const int v = importValue(patch[i], patchLayout[i].importRule);
        setLimited(program, patchLayout[i].parameter, v);
        if (static_cast<int>(i) == bendBytePosition)
            setLimited(program, P::bendUpWidth, v);
    }

    // Multi-triggered patches come without glide.
    if (value(program, P::egTrigger) != 0)
        setLimited(program, P::glideMode, 0);

    const auto* name = patch.data() + RerBankImage::patchParameterBytes;
    for (int i = 0; i < RerBankImage::patchNameBytes; ++i)
        program.name[static_cast<size_t>(i)] = importNameCharacter(name[i]);

    // Comes last so that the record it limits is the finished one, name included.
    limitProgramRecord(program);
    return program;
}
} // namespace vlm::tape
