/*
 * Turns a SoundFont 2 file into sample descriptions and flat preset zones. readSf2File finds the
 * sample data and copies the preset chunks to memory, the parse functions turn those into
 * index-linked record lists, and the expansion of those lists is measured before any zone is
 * built. A full load then makes the samples and merges generator lists into zones, which look up
 * their sample by index, so samples must come first. Listing presets takes the same path but stops
 * after the measurement. Failures are reported as false or an empty list, usually with a message.
 */
#include "soundfont/Sf2Reader.h"

#include "parsing/FixedName.h"
#include "soundfont/RiffChunkWalker.h"
#include "soundfont/RiffReading.h"

#include <algorithm>
#include <limits>
#include <new>

namespace vlm
{
namespace
{
// Generator operators the system acts on.
enum : uint16_t
{
    opPan = 17,
    opInstrument = 41,
    // For the two range operators the low and high bytes are separate bounds, not one 16-bit
    // amount.
    opKeyRange = 43,
    opVelRange = 44,
    opKeynum = 46,
    opInitialAttenuation = 48,
    opCoarseTune = 51,
    opFineTune = 52,
    opSampleId = 53,
    opSampleModes = 54,
    opScaleTuning = 56,
    opOverridingRootKey = 58,
};

// These are the strides between records in the file. The decoders below read at fixed offsets
// inside a record, so a stride must stay larger than the last offset its decoder uses.
constexpr uint32_t presetRecordSize = 38;
constexpr uint32_t bagRecordSize = 4;
constexpr uint32_t generatorRecordSize = 4;
constexpr uint32_t instrumentRecordSize = 22;
constexpr uint32_t sampleRecordSize = 46;

// Positions here count 16-bit values from the start of the "smpl" data, the loop points included;
// makeSamples turns them into a byte offset and sample-relative loops.
struct Sf2SampleHeader
{
    std::string name;
    uint32_t start = 0, end = 0, startLoop = 0, endLoop = 0, sampleRate = 0;
    uint8_t originalPitch = 60;
    int8_t pitchCorrection = 0;
};

/** Decodes whole records of recordSize bytes; a partial record gives
    partialMessage and adds nothing. */
template <typename Record, typename Decode>
bool parseRecords(const uint8_t* data, uint32_t size, uint32_t recordSize, const char* partialMessage,
                  std::vector<Record>& records, std::string& message, Decode decode)
{
    // The check comes before anything is appended, so records is unchanged on failure. A size of 0
    // passes and adds nothing.
    if (size % recordSize != 0)
    {
        message = partialMessage;
        return false;
    }
    // Records are appended, not replaced, so a chunk that occurs twice adds to the same list.
    records.reserve(records.size() + size / recordSize);
    // Since size is a multiple of recordSize, at lands exactly on size and cannot wrap around: 76
    // bytes of 38-byte records are decoded at 0 and 38.
    for (uint32_t at = 0; at < size; at += recordSize)
        records.push_back(decode(data + at));
    return true;
}

// Keeps just the first bag index of an instrument and passes over the 20 bytes before it. Order is
// preserved, because a preset zone names its instrument by position in this list.
bool parseInstruments(const uint8_t* data, uint32_t size, std::vector<uint16_t>& bagIndices,
                      std::string& message)
{
    return parseRecords(data, size, instrumentRecordSize, "SF2 instrument chunk has a partial record",
                        bagIndices, message, [](const uint8_t* record) { return riff::u16(record + 20); });
}

// Decodes the records without judging them. Ranges, a zero rate and an out-of-range pitch are
// dealt with in makeSamples, which knows how much sample data there is.
bool parseSampleHeaders(const uint8_t* data, uint32_t size, std::vector<Sf2SampleHeader>& headers,
                        std::string& message)
{
    return parseRecords(data, size, sampleRecordSize, "SF2 sample header chunk has a partial record", headers,
                        message,
                        [](const uint8_t* record)
                        {
                            Sf2SampleHeader header;
                            header.name = fixedNameToString(record, 20);
                            header.start = riff::u32(record + 20);
                            header.end = riff::u32(record + 24);
                            header.startLoop = riff::u32(record + 28);
                            header.endLoop = riff::u32(record + 32);
                            header.sampleRate = riff::u32(record + 36);
                            header.originalPitch = record[40];
                            // The correction is a signed byte: 0xFB means -5, not 251.
                            header.pitchCorrection = static_cast<int8_t>(record[41]);
                            return header;
                        });
}

// Returns the first match, or null. The pointer refers into the given list, so that list must stay
// alive and unchanged while it is used.
const Sf2Generator* findOperator(const Sf2GeneratorList& generators, uint16_t op) noexcept
{
    for (const auto& generator : generators)
        if (generator.op == op)
            return &generator;
    return nullptr;
}

/** Splits zones into those that name `op` (instrument or sample) and the
    global list: the first zone without it met while no non-empty global list
    has been recorded. Further zones without it are ignored. */
void splitZones(const std::vector<Sf2GeneratorList>& zones, uint16_t op, Sf2GeneratorList& global,
                std::vector<const Sf2GeneratorList*>& linked)
{
    for (const auto& zone : zones)
    {
        // The linked entries are pointers into zones, so the caller must keep that vector alive
        // and unmodified for as long as it uses them.
        if (findOperator(zone, op) != nullptr)
            linked.push_back(&zone);
        else if (global.empty())
            global = zone;
    }
}

// Fills in the identity of a preset and leaves its zones empty. Listing and loading both use it,
// so they report the same name, bank and program for a header.
SoundFont::Preset presetFromHeader(const Sf2PresetHeader& header)
{
    SoundFont::Preset preset;
    preset.name = header.name;
    preset.bank = header.bank;
    preset.program = header.preset;
    return preset;
}

// Generator amounts are summed over lists of file-controlled length, so a total can leave the
// 32-bit range: 70,000 amounts of 32,767 make 2,293,690,000, which becomes 2,147,483,647 here
// instead of wrapping.
int32_t clampToInt32(int64_t value) noexcept
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The preset chunks as flat lists linked by index. A preset header points to its first entry in
// presetBags, and a bag points to its first entry in presetGenerators. An instrument generator
// there selects an entry of instrumentBags, which leads the same way through instrumentZoneBags
// and instrumentGenerators to a sample header. A range ends where the next record's begins, which
// is why the lists of presets, instruments and samples carry a closing record. None of these
// indices has been checked when parsing ends.
struct Sf2Records
{
    std::vector<Sf2PresetHeader> presetHeaders;
    std::vector<uint16_t> presetBags;
    std::vector<Sf2Generator> presetGenerators;
    std::vector<uint16_t> instrumentBags; // bag index of each instrument record
    std::vector<uint16_t> instrumentZoneBags;
    std::vector<Sf2Generator> instrumentGenerators;
    std::vector<Sf2SampleHeader> sampleHeaders;
};

// Sorts the chunks into their lists by identifier and passes over unknown ones. The first
// malformed chunk or partial record ends the parse, so a full load is stricter than a listing,
// which tolerates damage after the preset headers.
bool parseRecords(const std::vector<uint8_t>& presetData, Sf2Records& records, std::string& message)
{
    RiffChunkWalker walker(presetData.data(), presetData.size());
    RiffChunkWalker::Chunk chunk;
    while (!walker.atEnd())
    {
        if (!walker.next(chunk, message))
            return false;

        bool ok = true;
        if (chunk.id == "phdr")
            ok = parseSf2PresetHeaders(chunk.data, chunk.size, records.presetHeaders, message);
        else if (chunk.id == "pbag")
            ok = parseSf2Bags(chunk.data, chunk.size, records.presetBags, message);
        else if (chunk.id == "pgen")
            ok = parseSf2Generators(chunk.data, chunk.size, records.presetGenerators, message);
        else if (chunk.id == "inst")
            ok = parseInstruments(chunk.data, chunk.size, records.instrumentBags, message);
        else if (chunk.id == "ibag")
            ok = parseSf2Bags(chunk.data, chunk.size, records.instrumentZoneBags, message);
        else if (chunk.id == "igen")
            ok = parseSf2Generators(chunk.data, chunk.size, records.instrumentGenerators, message);
        else if (chunk.id == "shdr")
            ok = parseSampleHeaders(chunk.data, chunk.size, records.sampleHeaders, message);
        if (!ok)
            return false;
    }
    return true;
}

/** How far a file's presets may expand. Real SoundFonts stay far below
    both limits: FluidR3_GM, the largest that Debian ships, expands to 16,912
    zones (720 in its largest preset; 18,082 as counted below) and its
    presets read about 141,000 generators. A small hostile file can ask for
    billions of either: every zone of a preset linking an instrument of
    thousands of zones, or many presets sharing one long list of generators. */
constexpr uint64_t maxSf2Zones = uint64_t{1} << 20;
// The limits are 1,048,576 zones and 16,777,216 visits. A preset with 2,000 zones that each link
// an instrument of 600 zones would make 1,200,000 zones and is refused.
constexpr uint64_t maxSf2GeneratorVisits = uint64_t{1} << 24;

/** The generators of bag number `bag`: up to the next bag's first, or to the
    list's end for the last bag; 0 for a malformed range, which yields no
    zone. */
uint64_t bagLength(const std::vector<uint16_t>& bags, size_t generatorCount, size_t bag) noexcept
{
    const size_t first = bags[bag];
    const size_t end = bag + 1 < bags.size() ? bags[bag + 1] : generatorCount;
    return first <= end && end <= generatorCount ? end - first : 0;
}

/** Whether the presets expand to at most maxSf2Zones zones and building them
    visits at most maxSf2GeneratorVisits generators, counted before anything
    is built. The counts are upper bounds of what readSf2Contents does (it
    drops global zones and bad references), read from the bag and generator
    indices in time linear in their number. */
bool expansionWithinLimits(const Sf2Records& records, std::string& message)
{
    const auto fail = [&message]
    {
        message = "SoundFont is damaged: its presets expand to too many zones";
        return false;
    };

    // In an intact file each bag's generators follow the previous bag's, so
    // all the lists together hold each generator once.
    const auto& instrumentBags = records.instrumentZoneBags;
    // Running totals with a leading 0, so the generators in bags first to end - 1 are entry end
    // minus entry first. The extra element lets end equal the number of bags.
    std::vector<uint64_t> instrumentGeneratorsBefore(instrumentBags.size() + 1, 0);
    for (size_t bag = 0; bag < instrumentBags.size(); ++bag)
        instrumentGeneratorsBefore[bag + 1] =
            instrumentGeneratorsBefore[bag] +
            bagLength(instrumentBags, records.instrumentGenerators.size(), bag);

    const auto& presetBags = records.presetBags;
    const auto& generators = records.presetGenerators;
    uint64_t allPresetGenerators = 0;
    for (size_t bag = 0; bag < presetBags.size(); ++bag)
        allPresetGenerators += bagLength(presetBags, generators.size(), bag);
    // This check must precede the loop below, which scans the preset generators bag by bag.
    // Overlapping bags could otherwise make that scan itself very long.
    if (allPresetGenerators > maxSf2GeneratorVisits ||
        instrumentGeneratorsBefore.back() > maxSf2GeneratorVisits)
        return fail();

    // Per preset bag, summed over the bags before it (presets may share bag
    // ranges, so each preset is counted in constant time): the zones of the
    // instrument it links, and the generators read for it, its own and every
    // one of that instrument's, which are read again for each link.
    std::vector<uint64_t> zonesBefore(presetBags.size() + 1, 0), visitsBefore(presetBags.size() + 1, 0);
    for (size_t bag = 0; bag < presetBags.size(); ++bag)
    {
        const uint64_t length = bagLength(presetBags, generators.size(), bag);
        // A bag without a usable instrument link adds no zones, but its own generators still count
        // as visits because they are copied and searched.
        uint64_t zones = 0, visits = length;
        for (size_t g = presetBags[bag]; g < presetBags[bag] + length; ++g)
        {
            if (generators[g].op != opInstrument)
                continue;
            const int instrument = generators[g].amount();
            // The last instrument record only closes the range before it, so with 3 records just
            // links 0 and 1 count. appendPresetZones applies the same test, and the two must stay
            // in step for the count to remain an upper bound.
            if (instrument >= 0 && static_cast<size_t>(instrument) + 1 < records.instrumentBags.size())
            {
                const size_t first = records.instrumentBags[(size_t)instrument];
                const size_t end = records.instrumentBags[(size_t)instrument + 1];
                // An empty, reversed or overlong bag range gives no zones, as in
                // collectZoneGenerators. The test also keeps both lookups in
                // instrumentGeneratorsBefore within its bounds.
                if (first < end && end <= instrumentBags.size())
                {
                    zones = end - first;
                    visits += instrumentGeneratorsBefore[end] - instrumentGeneratorsBefore[first];
                }
            }
            break; // the first link counts, as for the zones themselves
        }
        // If three bags link 0, 3 and 5 zones, zonesBefore holds 0, 0, 3, 8, and a preset made of
        // the last two bags counts 8 - 0 = 8 zones.
        zonesBefore[bag + 1] = zonesBefore[bag] + zones;
        visitsBefore[bag + 1] = visitsBefore[bag] + visits;
    }

    uint64_t zones = 0, visits = 0;
    const auto& headers = records.presetHeaders;
    // Writing i + 1 < size rather than i < size - 1 keeps an empty header list from wrapping the
    // unsigned size, which matters because a listing can arrive here with no headers.
    for (size_t i = 0; i + 1 < headers.size(); ++i)
    {
        const size_t first = headers[i].bagIndex, end = headers[i + 1].bagIndex;
        // collectZoneGenerators returns nothing for such a range, so the preset stays empty and
        // costs nothing.
        if (first >= end || end > presetBags.size())
            continue;
        zones += zonesBefore[end] - zonesBefore[first];
        visits += visitsBefore[end] - visitsBefore[first];
        // The totals run over all presets so far, so many moderate presets can reach a limit
        // together as well as one large one.
        if (zones > maxSf2Zones || visits > maxSf2GeneratorVisits)
            return fail();
    }
    return true;
}

// Makes one sample per header except the last, in file order and without gaps, because zones refer
// to samples by that position. A header with a bad range therefore fails the load instead of being
// dropped, which would shift the later indices. There must be at least one header, or the size
// passed to reserve would wrap; readSf2Contents requires two.
bool makeSamples(const Sf2Records& records, SoundFont::Contents& contents, std::string& message)
{
    // The last sample header is the format's terminal record.
    const auto& headers = records.sampleHeaders;
    contents.samples.reserve(headers.size() - 1);
    for (size_t i = 0; i + 1 < headers.size(); ++i)
    {
        const auto& header = headers[i];
        // Checking start against end first keeps the later subtraction from wrapping, and end may
        // equal the count because it is exclusive.
        if (header.start > header.end || header.end > contents.sampleDataCount)
        {
            message = "SoundFont sample range is outside the sample data";
            return false;
        }

        SoundFont::Sample sample;
        sample.name = header.name;
        // A rate of 0 falls back to 44,100 Hz, and a pitch above 127 to key 60, so neither reaches
        // the zones.
        sample.sampleRate = header.sampleRate == 0 ? 44100.0 : static_cast<double>(header.sampleRate);
        sample.rootKey = header.originalPitch < 128 ? header.originalPitch : 60;
        sample.pitchCorrection = header.pitchCorrection;
        // Two bytes per 16-bit value: a start of 1,000 lies 2,000 bytes into the sample data.
        sample.dataOffset = contents.sampleDataOffset + 2 * static_cast<int64_t>(header.start);
        // end is at most the word count of "smpl", whose 32-bit byte size
        // keeps it below 2^31.
        const uint32_t length = header.end - header.start;
        sample.length = static_cast<int32_t>(length);
        // Makes a loop point relative to the sample and keeps it between 0 and length. For a
        // sample from 1,000 to 5,000, the point 1,200 becomes 200, 900 becomes 0 and 6,000 becomes
        // 4,000.
        const auto loopPoint = [&](uint32_t point)
        { return point < header.start ? 0 : static_cast<int32_t>(std::min(point - header.start, length)); };
        sample.loopStart = loopPoint(header.startLoop);
        sample.loopEnd = loopPoint(header.endLoop);
        contents.samples.push_back(std::move(sample));
    }
    return true;
}

// Flattens the two levels of the format, preset zones linking instruments and instrument zones
// linking samples, into one zone per usable pair. Broken links and empty ranges are skipped
// silently, so a partly damaged preset keeps the zones that can be built.
void appendPresetZones(SoundFont::Preset& preset, const std::vector<Sf2GeneratorList>& presetZones,
                       const Sf2Records& records, const std::vector<SoundFont::Sample>& samples)
{
    Sf2GeneratorList presetGlobal;
    std::vector<const Sf2GeneratorList*> instrumentLinks;
    splitZones(presetZones, opInstrument, presetGlobal, instrumentLinks);

    // Each list is applied once where its zones share it: the merge is the
    // same as applying all four lists to every zone, in the same order.
    Sf2ZoneAccumulator presetGlobalPart;
    applyGenerators(presetGlobalPart, presetGlobal, true);

    for (const auto* presetZone : instrumentLinks)
    {
        // The last instrument record is the format's terminal record.
        const int instrument = findOperator(*presetZone, opInstrument)->amount();
        if (instrument < 0 || static_cast<size_t>(instrument) + 1 >= records.instrumentBags.size())
            continue;

        const auto instrumentZones = collectZoneGenerators(
            records.instrumentZoneBags, records.instrumentGenerators,
            records.instrumentBags[(size_t)instrument], records.instrumentBags[(size_t)instrument + 1]);
        Sf2GeneratorList instrumentGlobal;
        std::vector<const Sf2GeneratorList*> sampleLinks;
        splitZones(instrumentZones, opSampleId, instrumentGlobal, sampleLinks);

        // Working on a copy gives the next link the preset's global part again, without anything
        // this instrument added. The copy for a single zone below serves the same purpose among
        // the instrument's zones.
        Sf2ZoneAccumulator linkPart = presetGlobalPart;
        applyGenerators(linkPart, *presetZone, true);
        // Instrument lists come after preset lists because some operators assign instead of
        // adding, and there the later list has to win.
        applyGenerators(linkPart, instrumentGlobal, false);

        for (const auto* instrumentZone : sampleLinks)
        {
            Sf2ZoneAccumulator merged = linkPart;
            applyGenerators(merged, *instrumentZone, false);
            // The ranges were intersected, so a preset zone for keys 0 to 47 and an instrument
            // zone for 48 to 127 leave 48 to 47: no key can play it.
            if (merged.keyLo > merged.keyHi || merged.velLo > merged.velHi)
                continue;

            const int sampleIndex = findOperator(*instrumentZone, opSampleId)->amount();
            // samples has no entry for the closing header, so a link to that header is dropped
            // here too.
            if (sampleIndex < 0 || static_cast<size_t>(sampleIndex) >= samples.size())
                continue;
            const auto& sample = samples[(size_t)sampleIndex];

            SoundFont::Zone zone;
            zone.sampleIndex = sampleIndex;
            zone.keyLo = merged.keyLo;
            zone.keyHi = merged.keyHi;
            zone.velLo = merged.velLo;
            zone.velHi = merged.velHi;
            // -1 marks that no list gave an override, so 0 remains usable as a root key.
            zone.rootKey = merged.overridingRootKey != -1 ? merged.overridingRootKey : sample.rootKey;
            zone.coarseTune = clampToInt32(merged.coarseTune);
            zone.fineTune = clampToInt32(merged.fineTune);
            // The instrument's value and the sum of the preset offsets were kept apart until now:
            // 50 with an offset of 20 gives 70.
            zone.scaleTuning = clampToInt32(merged.scaleTuning + merged.presetScaleTuning);
            zone.fixedKey = merged.fixedKey;
            zone.sampleModes = merged.sampleModes;
            zone.attenuation = clampToInt32(merged.attenuation);
            zone.pan = clampToInt32(merged.pan);
            zone.pitchCorrection = sample.pitchCorrection;
            zone.sampleRate = sample.sampleRate;
            preset.zones.push_back(zone);
        }
    }
}
} // namespace

// Reads a chunk header and leaves the stream behind the whole chunk, pad byte included, so a loop
// can ignore a chunk by simply calling again. To read the contents, the caller seeks back to
// dataPosition. The limit is the end of the enclosing form or list, so a nested chunk cannot reach
// outside its parent.
bool readSf2ChunkHeader(SoundFontStream& stream, int64_t limit, Sf2ChunkHeader& header, std::string& message)
{
    const int64_t position = stream.getPosition();
    if (position > limit || limit - position < 8 || !riff::readFourCC(stream, header.id))
    {
        message = "SF2 chunk header is truncated";
        return false;
    }
    if (!riff::readU32(stream, header.size))
    {
        message = "SF2 chunk size is truncated";
        return false;
    }
    header.dataPosition = stream.getPosition();

    // The addition is done in 64 bits, so a size near 2^32 cannot wrap. Data at 100 with size 5
    // ends at 106, counting the pad byte.
    const int64_t end = header.dataPosition + header.size + (header.size & 1);
    if (end > limit)
    {
        message = "SF2 chunk extends past the file";
        return false;
    }
    if (!stream.setPosition(end))
    {
        message = "SF2 chunk could not be skipped";
        return false;
    }
    return true;
}

// Locates the sample data without loading it and copies the body of the "pdta" list into
// presetData. Success does not mean that either was found: without them the offset stays -1, the
// count 0 and presetData empty, and the callers detect missing records. If "smpl" or "pdta" occurs
// more than once, the last one counts.
bool readSf2File(const SoundFontSource& source, int64_t& sampleDataOffset, uint64_t& sampleDataCount,
                 std::vector<uint8_t>& presetData, std::string& message)
{
    sampleDataOffset = -1;
    sampleDataCount = 0;
    presetData.clear();

    auto form = openRiffForm(source);
    if (form.status == RiffForm::Status::unreadable)
    {
        message = "SoundFont file could not be read: " + source.getDisplayName();
        return false;
    }
    if (form.status != RiffForm::Status::ok || form.formType != "sfbk")
    {
        message = "not a SoundFont 2 RIFF file";
        return false;
    }

    auto& stream = form.stream;
    const int64_t formEnd = form.end;
    // The RIFF size includes the 4-byte form type that has already been read, so a smaller value
    // contradicts the header.
    if (form.riffSize < 4)
    {
        message = "SoundFont RIFF size is invalid";
        return false;
    }

    while (stream->getPosition() < formEnd)
    {
        Sf2ChunkHeader chunk;
        if (!readSf2ChunkHeader(*stream, formEnd, chunk, message))
            return false;
        // A list shorter than 4 bytes has no room for its type and is passed over like a chunk of
        // another kind.
        if (chunk.id != "LIST" || chunk.size < 4)
            continue; // already skipped

        if (!stream->setPosition(chunk.dataPosition))
            return false;
        std::string listType;
        if (!riff::readFourCC(*stream, listType))
        {
            message = "SF2 LIST chunk is missing its type";
            return false;
        }

        if (listType == "sdta")
        {
            const int64_t listEnd = chunk.dataPosition + chunk.size;
            // The type has just been read, so the first inner chunk starts 4 bytes into the list's
            // data.
            while (stream->getPosition() < listEnd)
            {
                Sf2ChunkHeader inner;
                if (!readSf2ChunkHeader(*stream, listEnd, inner, message))
                    return false;
                if (inner.id != "smpl")
                    continue;
                if ((inner.size & 1) != 0)
                {
                    message = "SF2 sample data has a partial 16-bit value";
                    return false;
                }
                // Only the place and the number of 16-bit values are kept, so a large file costs
                // no memory for its samples here.
                sampleDataOffset = inner.dataPosition;
                sampleDataCount = inner.size / 2;
            }
        }
        else if (listType == "pdta")
        {
            presetData.clear();
            // The 4 type bytes are part of the size, so a size of 4 means an empty list and leaves
            // presetData empty.
            if (chunk.size >= 5)
            {
                bool ok = stream->setPosition(chunk.dataPosition + 4);
                try
                {
                    // Bounded by the file's length, checked above.
                    presetData.resize(chunk.size - 4);
                }
                catch (const std::bad_alloc&)
                {
                    // Running out of memory is reported like a failed read, so the exception does
                    // not leave this function.
                    ok = false;
                }
                if (!ok ||
                    !riff::readFully(*stream, presetData.data(), static_cast<int64_t>(presetData.size())))
                {
                    presetData.clear();
                    message = "SF2 preset data could not be read";
                    return false;
                }
            }
        }

        // The branches leave the stream at different places, so the loop seeks explicitly to the
        // next chunk, past the pad byte of an odd-sized list.
        if (!stream->setPosition(chunk.dataPosition + chunk.size + (chunk.size & 1)))
            return false;
    }
    return true;
}

// Reads the first 26 bytes of a record and ignores the other 12. bagIndex is where the preset's
// bags begin; they end at the bagIndex of the next header.
bool parseSf2PresetHeaders(const uint8_t* data, uint32_t size, std::vector<Sf2PresetHeader>& headers,
                           std::string& message)
{
    return parseRecords(data, size, presetRecordSize, "SF2 preset chunk has a partial record", headers,
                        message,
                        [](const uint8_t* record)
                        {
                            Sf2PresetHeader header;
                            header.name = fixedNameToString(record, 20);
                            header.preset = riff::u16(record + 20);
                            header.bank = riff::u16(record + 22);
                            header.bagIndex = riff::u16(record + 24);
                            return header;
                        });
}

// Serves preset and instrument bags alike. Of the 4 bytes, the first two hold the generator index
// that is kept; the other two are ignored.
bool parseSf2Bags(const uint8_t* data, uint32_t size, std::vector<uint16_t>& generatorIndices,
                  std::string& message)
{
    return parseRecords(data, size, bagRecordSize, "SF2 bag chunk has a partial record", generatorIndices,
                        message, [](const uint8_t* record) { return riff::u16(record); });
}

bool parseSf2Generators(const uint8_t* data, uint32_t size, std::vector<Sf2Generator>& generators,
                        std::string& message)
{
    return parseRecords(data, size, generatorRecordSize, "SF2 generator chunk has a partial record",
                        generators, message,
                        [](const uint8_t* record) {
                            // The amount stays as two bytes because its meaning depends on the
                            // operator: a pair of bounds or a single number.
                            return Sf2Generator{riff::u16(record), record[2], record[3]};
                        });
}

// Copies out the generator list of each well-formed bag from firstBag up to, but not including,
// endBag. With indices 0, 3, 3, 7 and at least 7 generators, bags 0 to 2 give lists of 3, 0 and 4
// entries. The empty list is kept, while a bag with a malformed range is left out, so a position
// in the result need not match the bag number.
std::vector<Sf2GeneratorList> collectZoneGenerators(const std::vector<uint16_t>& bagGeneratorIndices,
                                                    const std::vector<Sf2Generator>& generators,
                                                    size_t firstBag, size_t endBag)
{
    std::vector<Sf2GeneratorList> zones;
    // A reversed or overlong range gives no zones rather than an error, and the caller's preset or
    // instrument simply stays silent.
    if (endBag < firstBag || endBag > bagGeneratorIndices.size() || firstBag == endBag)
        return zones;

    for (size_t bag = firstBag; bag < endBag; ++bag)
    {
        const size_t first = bagGeneratorIndices[bag];
        const size_t end =
            bag + 1 < bagGeneratorIndices.size() ? bagGeneratorIndices[bag + 1] : generators.size();
        if (end < first || end > generators.size())
            continue;
        zones.emplace_back(generators.begin() + (std::ptrdiff_t)first,
                           generators.begin() + (std::ptrdiff_t)end);
    }
    return zones;
}

// Folds one list into the zone built so far. Pan, attenuation and tuning add up, key and velocity
// ranges can only shrink, and sample modes, fixed key and root key take the latest value. The
// caller must therefore apply preset lists before instrument lists.
void applyGenerators(Sf2ZoneAccumulator& zone, const Sf2GeneratorList& generators, bool presetLevel)
{
    for (const auto& generator : generators)
    {
        const int amount = generator.amount();
        switch (generator.op)
        {
            case opPan:
                zone.pan += amount;
                break;
            case opKeyRange:
                // Intersection: a range of 48 to 127 applied to 0 to 60 leaves 48 to 60. Ranges
                // that do not meet leave lo above hi, which appendPresetZones uses to drop the
                // zone.
                zone.keyLo = std::max<int>(zone.keyLo, generator.low);
                zone.keyHi = std::min<int>(zone.keyHi, generator.high);
                break;
            case opVelRange:
                zone.velLo = std::max<int>(zone.velLo, generator.low);
                zone.velHi = std::min<int>(zone.velHi, generator.high);
                break;
            case opKeynum:
                // A fixed key is accepted only from an instrument list and only as a key from 0 to
                // 127; otherwise the earlier value stays.
                if (!presetLevel && generator.unsignedAmount() <= 127)
                    zone.fixedKey = amount;
                break;
            case opInitialAttenuation:
                zone.attenuation += amount;
                break;
            case opCoarseTune:
                zone.coarseTune += amount;
                break;
            case opFineTune:
                zone.fineTune += amount;
                break;
            case opSampleModes:
                zone.sampleModes = amount;
                break;
            case opScaleTuning:
                // Preset amounts are offsets to the instrument's value. They go to a separate sum
                // because the assignment made later by an instrument list would erase them.
                if (presetLevel)
                    zone.presetScaleTuning += amount;
                else
                    zone.scaleTuning = amount;
                break;
            case opOverridingRootKey:
                // An amount above 127 is no key and leaves the earlier override, or its absence,
                // in place.
                if (generator.unsignedAmount() <= 127)
                    zone.overridingRootKey = amount;
                break;
            default: // instrument and sample links, and everything not played
                break;
        }
    }
}

// An empty result can mean failure or a file with no presets beyond the closing header; message is
// set for the failures found after the file was read.
std::vector<SoundFont::Preset> listSf2Presets(const SoundFontSource& source, std::string& message)
{
    int64_t sampleDataOffset = -1;
    uint64_t sampleDataCount = 0;
    std::vector<uint8_t> presetData;
    if (!readSf2File(source, sampleDataOffset, sampleDataCount, presetData, message))
        return {};

    // The first "phdr" names the presets. Damage after it is the load's
    // business, except for how far the presets expand: that limit holds for
    // listing too, so the bag and generator indices are read where they read.
    RiffChunkWalker walker(presetData.data(), presetData.size());
    RiffChunkWalker::Chunk chunk;
    Sf2Records records;
    bool found = false;
    // Receives errors from chunks that do not decide the listing, so message is not filled when
    // presets are returned.
    std::string ignored;
    while (!walker.atEnd())
    {
        if (!walker.next(chunk, found ? ignored : message))
        {
            if (!found)
                return {};
            break;
        }
        // A later "phdr" matches none of the other branches either and is ignored, so the first
        // one stands even if others follow.
        if (chunk.id == "phdr" && !found)
        {
            found = true;
            if (!parseSf2PresetHeaders(chunk.data, chunk.size, records.presetHeaders, message))
                return {};
        }
        else if (chunk.id == "pbag")
            parseSf2Bags(chunk.data, chunk.size, records.presetBags, ignored);
        else if (chunk.id == "pgen")
            parseSf2Generators(chunk.data, chunk.size, records.presetGenerators, ignored);
        else if (chunk.id == "inst")
            parseInstruments(chunk.data, chunk.size, records.instrumentBags, ignored);
        else if (chunk.id == "ibag")
            parseSf2Bags(chunk.data, chunk.size, records.instrumentZoneBags, ignored);
    }
    // This also covers a file without any "pdta" list, for which presetData is empty and the loop
    // never runs.
    if (!found)
    {
        message = "SoundFont is missing preset records";
        return {};
    }
    if (!expansionWithinLimits(records, message))
        return {};

    const auto& headers = records.presetHeaders;

    // The last header is the format's terminal record.
    std::vector<SoundFont::Preset> presets;
    for (size_t i = 0; i + 1 < headers.size(); ++i)
        presets.push_back(presetFromHeader(headers[i]));
    return presets;
}

// Fills contents directly, so after a failure it may hold partial results and should not be used.
// The order of the steps matters: the record counts and the expansion limit are checked before
// samples are made, and samples exist before the zones that copy their root key, rate and pitch
// correction.
bool readSf2Contents(const SoundFontSource& source, SoundFont::Contents& contents, std::string& message)
{
    std::vector<uint8_t> presetData;
    if (!readSf2File(source, contents.sampleDataOffset, contents.sampleDataCount, presetData, message))
        return false;

    Sf2Records records;
    if (!parseRecords(presetData, records, message))
        return false;

    // Two records are the minimum for one real entry plus the closing one. Generators are not
    // required, since without them the presets merely have no zones.
    if (records.presetHeaders.size() < 2 || records.presetBags.size() < 2 ||
        records.instrumentBags.size() < 2 || records.instrumentZoneBags.size() < 2 ||
        records.sampleHeaders.size() < 2)
    {
        message = "SoundFont is missing required preset, instrument, or sample records";
        return false;
    }

    if (!expansionWithinLimits(records, message))
        return false;

    if (!makeSamples(records, contents, message))
        return false;

    const auto& headers = records.presetHeaders;
    contents.presets.reserve(headers.size() - 1);
    for (size_t i = 0; i + 1 < headers.size(); ++i)
    {
        auto preset = presetFromHeader(headers[i]);
        // The next header supplies the end of the bag range, which is why the last header can
        // close a range but not be a preset.
        const auto presetZones = collectZoneGenerators(records.presetBags, records.presetGenerators,
                                                       headers[i].bagIndex, headers[i + 1].bagIndex);
        appendPresetZones(preset, presetZones, records, contents.samples);
        // A preset without usable zones is kept, so positions agree with those from listSf2Presets
        // for a file with one "phdr" chunk.
        contents.presets.push_back(std::move(preset));
    }
    return true;
}
} // namespace vlm
