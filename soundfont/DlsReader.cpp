/*
 * Turns a DLS RIFF file into presets, zones and samples. Listing and loading both start in
 * readInstruments, which walks the file's top-level chunks for the pool table, the instrument list
 * and the start of the wave pool, then parses the instrument list from memory. Listing stops
 * there. Loading opens a second stream and follows each region's wave index through the pool table
 * to a "wave" list inside the pool. A malformed region or instrument header fails the whole read
 * with a message, while a region whose wave is missing or unplayable is just dropped.
 */
#include "soundfont/DlsReader.h"

#include "parsing/FixedName.h"
#include "soundfont/RiffChunkWalker.h"
#include "soundfont/RiffReading.h"

#include <algorithm>
#include <limits>
#include <map>
#include <new>
#include <tuple>
#include <unordered_map>

namespace vlm
{
namespace
{
bool isList(const RiffChunkWalker::Chunk& chunk, const char* type)
{
    // The size test comes before fourCC so that the type is read only when the chunk holds its
    // four bytes.
    return chunk.id == "LIST" && chunk.size >= 4 && riff::fourCC(chunk.data) == type;
}

// Walks one region list from offset 4, just past its type. The chunks may come in any order, and a
// repeated one overwrites the values of the earlier one. False fails the whole instrument parse,
// not just this region.
bool parseRegion(const RiffChunkWalker::Chunk& list, DlsRegion& region, std::string& message)
{
    RiffChunkWalker walker(list.data, list.size, 4);
    RiffChunkWalker::Chunk chunk;
    bool hasHeader = false;
    while (!walker.atEnd())
    {
        if (!walker.next(chunk, message))
            return false;

        if (chunk.id == "rgnh")
        {
            if (chunk.size < 8)
            {
                message = "DLS rgnh chunk is truncated";
                return false;
            }
            // Keys and velocities are 16-bit in the file; the upper cap turns a range of 0 to
            // 65535 into 0 to 127.
            const auto range = [&](int at) { return std::min<int>(riff::u16(chunk.data + at), 127); };
            region.keyLo = range(0);
            region.keyHi = range(2);
            region.velLo = range(4);
            region.velHi = range(6);
            hasHeader = true;
        }
        else if (chunk.id == "wsmp")
        {
            if (!parseDlsWsmp(chunk.data, chunk.size, region.sampleInfo, message))
                return false;
            // Marks that the region's own values replace those of the wave, which readDlsContents
            // uses otherwise.
            region.hasSampleInfo = true;
        }
        else if (chunk.id == "wlnk")
        {
            if (chunk.size < 12)
            {
                message = "DLS wlnk chunk is truncated";
                return false;
            }
            // Only the pool table index is taken. It is not checked here, because the table's
            // length is known only to readDlsContents.
            region.waveIndex = riff::u32(chunk.data + 8);
            region.hasWaveLink = true;
        }
    }
    // Only a region with both a header and a wave link is kept.
    region.hasWaveLink = region.hasWaveLink && hasHeader;
    return true;
}

// Appends to the instrument's regions, so several "lrgn" lists in one instrument add up.
bool parseRegionList(const RiffChunkWalker::Chunk& list, DlsInstrument& instrument, std::string& message)
{
    RiffChunkWalker walker(list.data, list.size, 4);
    RiffChunkWalker::Chunk chunk;
    while (!walker.atEnd())
    {
        if (!walker.next(chunk, message))
            return false;
        // Level 1 and level 2 region lists are parsed alike; a list of size 4 holds its type and
        // nothing more.
        if (!(isList(chunk, "rgn ") || isList(chunk, "rgn2")) || chunk.size == 4)
            continue;

        DlsRegion region;
        if (!parseRegion(chunk, region, message))
            return false;
        if (region.hasWaveLink)
            instrument.regions.push_back(region);
    }
    return true;
}

/** The first "INAM" of an "INFO" list; a malformed chunk leaves the name empty. */
std::string readInfoName(const RiffChunkWalker::Chunk& list)
{
    RiffChunkWalker walker(list.data, list.size, 4);
    RiffChunkWalker::Chunk chunk;
    std::string ignored;
    while (!walker.atEnd() && walker.next(chunk, ignored))
        if (chunk.id == "INAM")
            return fixedNameToString(chunk.data, chunk.size);
    return {};
}

/** One "ins " list; false with a message when it is malformed. hasHeader
    tells whether it held an "insh", without which it is no instrument. */
bool parseInstrument(const RiffChunkWalker::Chunk& list, DlsInstrument& instrument, bool& hasHeader,
                     std::string& message)
{
    RiffChunkWalker walker(list.data, list.size, 4);
    RiffChunkWalker::Chunk chunk;
    hasHeader = false;
    while (!walker.atEnd())
    {
        if (!walker.next(chunk, message))
            return false;

        if (chunk.id == "insh")
        {
            if (chunk.size < 12)
            {
                message = "DLS insh chunk is truncated";
                return false;
            }
            // The bank is kept with all its flag bits; presetFromInstrument takes it apart later.
            instrument.bank = riff::u32(chunk.data + 4);
            instrument.instrument = riff::u32(chunk.data + 8);
            hasHeader = true;
        }
        else if (isList(chunk, "lrgn"))
        {
            if (!parseRegionList(chunk, instrument, message))
                return false;
        }
        else if (isList(chunk, "INFO") && instrument.name.empty())
            instrument.name = readInfoName(chunk);
    }
    return true;
}

// Maps the DLS bank and instrument numbers to a preset without zones; readDlsContents adds those.
// Both entry points use it, so a listed preset and a loaded one carry the same name, bank and
// program.
SoundFont::Preset presetFromInstrument(const DlsInstrument& instrument)
{
    SoundFont::Preset preset;
    preset.name = instrument.name;
    const bool isDrum = (instrument.bank & 0x80000000u) != 0;
    // Drum instruments all land in bank 128, whatever their other bank bits say. For the rest,
    // bits 8 to 14 count: 0x00000800 gives bank 8, and 0x80000800 gives 128.
    preset.bank = isDrum ? 128 : static_cast<int32_t>((instrument.bank >> 8) & 0x7F);
    preset.program = static_cast<int32_t>(instrument.instrument & 0x7F);
    return preset;
}

/** A wave of the pool; dataOffset -1 when it cannot be played. */
struct DlsWave
{
    int64_t dataOffset = -1;
    int32_t length = 0; // frames
    int bitsPerSample = 16;
    double sampleRate = 44100.0;
    DlsSampleInfo sampleInfo;
};

/** Reads the "wave" list at position. Any problem makes the wave unusable;
    none is reported, the regions on it are only dropped. */
DlsWave readWave(SoundFontStream& stream, int64_t position)
{
    const DlsWave unusable;
    const int64_t total = stream.getTotalLength();
    // At least 8 bytes must remain for the list's id and size. The position comes from the pool
    // table, so it can point anywhere.
    if (!stream.setPosition(position) || position > total || total - position < 8)
        return unusable;

    std::string id, type;
    uint32_t size = 0;
    if (!riff::readFourCC(stream, id) || !riff::readU32(stream, size))
        return unusable;
    // Positions are 64-bit, so adding a 32-bit size from the file cannot wrap around and slip past
    // the end checks.
    const int64_t listData = position + 8;
    const int64_t listEnd = listData + size;
    if (id != "LIST" || listEnd > total || size < 4 || !riff::readFourCC(stream, type) || type != "wave")
        return unusable;

    // Without a "fmt " chunk the wave counts as 16-bit mono at 44100 Hz, from these defaults and
    // those of DlsWave.
    DlsWave wave;
    int channels = 1;
    int64_t dataSize = 0;
    for (int64_t cursor = listData + 4; cursor < listEnd;)
    {
        uint32_t chunkSize = 0;
        if (listEnd - cursor < 8 || !riff::readFourCC(stream, id) || !riff::readU32(stream, chunkSize))
            return unusable;
        const int64_t chunkData = cursor + 8;
        // A chunk has to end inside its list, which also bounds the allocation for "wsmp" below.
        if (chunkData + chunkSize > listEnd)
            return unusable;

        if (id == "fmt ")
        {
            uint8_t format[16];
            if (chunkSize < 16 || !riff::readFully(stream, format, 16))
                return unusable;
            const uint16_t formatTag = riff::u16(format);
            const uint16_t bits = riff::u16(format + 14);
            // Format tag 1 is PCM; only 8-bit and 16-bit samples are taken.
            if (formatTag != 1 || (bits != 8 && bits != 16))
                return unusable;
            // A channel count of 0 is treated as mono. Waves with more than one channel are turned
            // down after the loop.
            channels = std::max<int>(1, riff::u16(format + 2));
            const uint32_t rate = riff::u32(format + 4);
            wave.sampleRate = rate == 0 ? 44100.0 : static_cast<double>(rate);
            wave.bitsPerSample = bits;
        }
        else if (id == "wsmp")
        {
            std::vector<uint8_t> bytes(chunkSize); // bounded by the list, inside the file
            std::string ignored;
            if (!riff::readFully(stream, bytes.data(), chunkSize) ||
                !parseDlsWsmp(bytes.data(), chunkSize, wave.sampleInfo, ignored))
                return unusable;
        }
        else if (id == "data")
        {
            // Only the place of the samples is noted; the audio itself is not read here. The frame
            // count waits until the loop ends, since "fmt " may follow "data".
            wave.dataOffset = chunkData;
            dataSize = chunkSize;
        }

        // Chunks start on even offsets relative to the list, so an odd size is followed by a pad
        // byte: a 5-byte chunk moves the cursor by 8 + 5 + 1 = 14.
        cursor = chunkData + chunkSize + (chunkSize & 1);
        if (!stream.setPosition(cursor))
            break;
    }

    // Bytes become frames, and a partial frame at the end is left out: 1001 bytes at 16 bits give
    // 500 frames. A single byte gives 0, which readDlsContents rejects.
    const int64_t length = dataSize / (wave.bitsPerSample / 8);
    if (wave.dataOffset < 0 || dataSize < 1 || channels > 1 || length > std::numeric_limits<int32_t>::max())
        return unusable;
    wave.length = static_cast<int32_t>(length);
    return wave;
}

// The shared first half of listing and loading. A missing wave pool is no error here and leaves
// wavePoolBase at -1, so such a file can still be listed.
bool readInstruments(const SoundFontSource& source, std::vector<uint32_t>& poolOffsets,
                     std::vector<DlsInstrument>& instruments, int64_t& wavePoolBase, std::string& message)
{
    std::vector<uint8_t> instrumentList;
    if (!readDlsFile(source, poolOffsets, instrumentList, wavePoolBase, message) ||
        !parseDlsInstruments(instrumentList, instruments, message))
        return false;
    // Also catches a file without a "lins" list, which parses to an empty result without an error.
    if (instruments.empty())
    {
        message = "DLS file contains no instruments";
        return false;
    }
    return true;
}
} // namespace

// On failure, including a lack of memory for count bytes, the buffer is left empty and message is
// set. A count of 0 succeeds without touching the stream.
bool readDlsChunkData(SoundFontStream& stream, int64_t position, uint32_t count, std::vector<uint8_t>& buffer,
                      std::string& message)
{
    bool ok = true;
    try
    {
        buffer.resize(count); // callers bound count by the file's length
    }
    catch (const std::bad_alloc&)
    {
        ok = false;
    }
    if (ok && count != 0)
        ok = stream.setPosition(position) && riff::readFully(stream, buffer.data(), count);
    if (!ok)
    {
        buffer.clear();
        message = "DLS chunk could not be read";
    }
    return ok;
}

bool readDlsFile(const SoundFontSource& source, std::vector<uint32_t>& poolOffsets,
                 std::vector<uint8_t>& instrumentList, int64_t& wavePoolBase, std::string& message)
{
    // The outputs are reset first, so a failed read leaves nothing from an earlier file in them.
    poolOffsets.clear();
    instrumentList.clear();
    wavePoolBase = -1;

    auto form = openRiffForm(source);
    if (form.status == RiffForm::Status::unreadable)
    {
        message = "DLS file could not be read: " + source.getDisplayName();
        return false;
    }
    if (form.status != RiffForm::Status::ok || form.formType != "DLS ")
    {
        message = "not a DLS RIFF file";
        return false;
    }

    auto& stream = form.stream;
    const int64_t formEnd = form.end;
    // Reads inside the body move the stream, so each pass ends by setting the position of the next
    // chunk explicitly.
    for (int64_t position = stream->getPosition(); position < formEnd; position = stream->getPosition())
    {
        std::string id;
        uint32_t size = 0;
        if (formEnd - position < 8 || !riff::readFourCC(*stream, id) || !riff::readU32(*stream, size))
        {
            message = "DLS chunk header is truncated";
            return false;
        }
        const int64_t dataPosition = position + 8;
        if (dataPosition + size > formEnd)
        {
            message = "DLS chunk extends past the file";
            return false;
        }

        if (id == "ptbl")
        {
            std::vector<uint8_t> table;
            if (!readDlsChunkData(*stream, dataPosition, size, table, message))
                return false;
            if (size < 8)
            {
                message = "DLS ptbl chunk is truncated";
                return false;
            }
            // A later "ptbl" replaces the table of an earlier one instead of extending it.
            poolOffsets.clear();
            const uint32_t headerSize = riff::u32(table.data());
            const uint32_t cueCount = riff::u32(table.data() + 4);
            if (cueCount != 0)
            {
                // The cues start after the header size the table states. A value below 8 or beyond
                // the chunk is replaced by 8, the length of the two fields just read.
                const uint64_t first = headerSize < 8 || headerSize > size ? 8 : headerSize;
                // The product is taken in 64 bits, because a count of 0x40000000 times 4 would
                // wrap to 0 in 32 bits and pass. With an 8-byte header, 3 cues need a chunk of at
                // least 20 bytes.
                if (first + 4 * static_cast<uint64_t>(cueCount) > size)
                {
                    message = "DLS pool table is truncated";
                    return false;
                }
                poolOffsets.reserve(cueCount);
                for (uint32_t cue = 0; cue < cueCount; ++cue)
                    poolOffsets.push_back(riff::u32(table.data() + first + 4 * static_cast<uint64_t>(cue)));
            }
        }
        else if (id == "LIST" && size >= 4)
        {
            std::string listType;
            if (!stream->setPosition(dataPosition) || !riff::readFourCC(*stream, listType))
            {
                message = "DLS LIST chunk is missing its type";
                return false;
            }
            // The instrument list is copied into memory, while for the wave pool just the start is
            // kept: pool table offsets are relative to it.
            if (listType == "lins")
            {
                if (!readDlsChunkData(*stream, dataPosition, size, instrumentList, message))
                    return false;
            }
            else if (listType == "wvpl")
                wavePoolBase = dataPosition + 4;
        }

        // Skips the pad byte after an odd size: data at 108 with size 5 puts the next chunk at
        // 114. If the stream cannot go there, the walk ends and what was found so far is kept.
        if (!stream->setPosition(dataPosition + size + (size & 1)))
            break;
    }
    return true;
}

// Reads the 20 fixed bytes and at most one loop record. Both regions and waves use it, and data
// must hold size bytes.
bool parseDlsWsmp(const uint8_t* data, uint32_t size, DlsSampleInfo& info, std::string& message)
{
    constexpr uint32_t fixedPart = 20, loopRecordSize = 16;
    if (size < fixedPart)
    {
        message = "DLS wsmp chunk is truncated";
        return false;
    }

    const uint16_t unityNote = riff::u16(data + 4);
    // A unity note outside 0 to 127 falls back to 60.
    info.rootKey = unityNote < 128 ? unityNote : 60;
    info.fineTune = riff::s16(data + 6);
    info.attenuation = riff::s32(data + 8);
    // The loop is cleared before the early return, so a chunk without loops leaves none from an
    // earlier call on the same info.
    info.hasLoop = false;
    info.loopStart = info.loopLength = 0;
    if (riff::u32(data + 16) == 0)
        return true;

    const uint32_t headerSize = riff::u32(data);
    // The stated header size locates the loop record, with 20 standing in for a value that is too
    // small or beyond the chunk. loopRecord therefore never exceeds size, and the subtraction
    // below cannot wrap. With a header of 20 and a size of 36, the remaining 16 bytes are exactly
    // one record.
    const uint32_t loopRecord = headerSize < fixedPart || headerSize > size ? fixedPart : headerSize;
    if (size - loopRecord < loopRecordSize)
    {
        message = "DLS wsmp loop record is truncated";
        return false;
    }
    // Only the first loop is played, whatever its type.
    const uint32_t loopLength = riff::u32(data + loopRecord + 12);
    // A loop of zero length counts as no loop.
    if (loopLength != 0)
    {
        info.hasLoop = true;
        info.loopStart = riff::u32(data + loopRecord + 8);
        info.loopLength = loopLength;
    }
    return true;
}

bool parseDlsInstruments(const std::vector<uint8_t>& instrumentList, std::vector<DlsInstrument>& instruments,
                         std::string& message)
{
    instruments.clear();
    // A list too short for its type yields no instruments and still succeeds.
    if (instrumentList.size() < 4)
        return true;

    RiffChunkWalker walker(instrumentList.data(), instrumentList.size(), 4);
    RiffChunkWalker::Chunk chunk;
    std::string ignored;
    // A malformed chunk at this level ends the list early without a message.
    while (!walker.atEnd() && walker.next(chunk, ignored))
    {
        if (!isList(chunk, "ins "))
            continue;
        DlsInstrument instrument;
        bool hasHeader = false;
        if (!parseInstrument(chunk, instrument, hasHeader, message))
        {
            // Instruments already parsed are thrown away too, so the result is never partial after
            // a failure.
            instruments.clear();
            return false;
        }
        if (hasHeader)
            instruments.push_back(std::move(instrument));
    }
    return true;
}

std::vector<SoundFont::Preset> listDlsPresets(const SoundFontSource& source, std::string& message)
{
    std::vector<uint32_t> poolOffsets;
    std::vector<DlsInstrument> instruments;
    int64_t wavePoolBase = -1;
    if (!readInstruments(source, poolOffsets, instruments, wavePoolBase, message))
        return {};

    std::vector<SoundFont::Preset> presets;
    presets.reserve(instruments.size());
    for (const auto& instrument : instruments)
        presets.push_back(presetFromInstrument(instrument));
    return presets;
}

// Appends to contents.presets and contents.samples. Zones refer to samples by their index in
// contents.samples, so that order must stay as it is built here.
bool readDlsContents(const SoundFontSource& source, SoundFont::Contents& contents, std::string& message)
{
    std::vector<uint32_t> poolOffsets;
    std::vector<DlsInstrument> instruments;
    int64_t wavePoolBase = -1;
    if (!readInstruments(source, poolOffsets, instruments, wavePoolBase, message))
        return false;

    auto stream = source.createStream();
    // Without a pool start the table's offsets have nothing to be added to.
    if (stream == nullptr || wavePoolBase < 0)
    {
        message = "DLS file has no wave pool";
        return false;
    }

    // Each sample carries its own absolute file position in dataOffset, so the shared sample area
    // stays empty.
    contents.sampleDataOffset = 0;
    contents.sampleDataCount = 0;
    std::unordered_map<uint32_t, DlsWave> waves; // read once per load, usable or not
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, int32_t> sampleOfWaveAndLoop;

    for (const auto& instrument : instruments)
    {
        auto preset = presetFromInstrument(instrument);
        for (const auto& region : instrument.regions)
        {
            if (region.waveIndex >= poolOffsets.size())
                continue;

            // An unusable wave is stored as well, so further regions on it do not read the file
            // again.
            auto found = waves.find(region.waveIndex);
            if (found == waves.end())
                found = waves
                            .emplace(region.waveIndex,
                                     readWave(*stream, wavePoolBase + poolOffsets[region.waveIndex]))
                            .first;
            const DlsWave& wave = found->second;
            if (wave.dataOffset < 0 || wave.length < 1)
                continue;

            // The choice is all or nothing: a region with its own "wsmp" takes no single value
            // from the wave's.
            const auto& info = region.hasSampleInfo ? region.sampleInfo : wave.sampleInfo;
            const auto length = static_cast<uint32_t>(wave.length);
            uint32_t loopStart = 0, loopEnd = 0;
            if (info.hasLoop)
            {
                // The loop is clamped to the wave. With 1000 frames, start 200 and length 300 give
                // 200 to 500; start 1200 gives 1000 to 1000, which is no loop. If start plus
                // length wraps in 32 bits, the end does not come after the start, so again nothing
                // loops.
                loopStart = std::min(length, info.loopStart);
                loopEnd = std::min(length, static_cast<uint32_t>(info.loopStart + info.loopLength));
            }

            // Built from the clamped loop, so regions that end up with the same loop on a wave
            // share one sample. Tuning and root key are not part of the key, because each zone
            // carries its own.
            const auto key = std::make_tuple(region.waveIndex, loopStart, loopEnd);
            auto sampleIndex = sampleOfWaveAndLoop.find(key);
            if (sampleIndex == sampleOfWaveAndLoop.end())
            {
                SoundFont::Sample sample;
                // A shared sample keeps the name and root key from the region that first needed
                // it.
                sample.name = instrument.name;
                sample.loopStart = static_cast<int32_t>(loopStart);
                sample.loopEnd = static_cast<int32_t>(loopEnd);
                sample.dataOffset = wave.dataOffset;
                sample.length = wave.length;
                sample.bitsPerSample = wave.bitsPerSample;
                sample.sampleRate = wave.sampleRate;
                sample.rootKey = info.rootKey;
                sample.pitchCorrection = 0;
                sampleIndex =
                    sampleOfWaveAndLoop.emplace(key, static_cast<int32_t>(contents.samples.size())).first;
                contents.samples.push_back(std::move(sample));
            }

            SoundFont::Zone zone;
            zone.sampleIndex = sampleIndex->second;
            zone.keyLo = region.keyLo;
            zone.keyHi = region.keyHi;
            zone.velLo = region.velLo;
            zone.velHi = region.velHi;
            zone.rootKey = info.rootKey;
            zone.fineTune = info.fineTune;
            zone.sampleModes = info.hasLoop && loopEnd > loopStart ? 1 : 0;
            // DLS gives a gain in 1/65536 centibel; the zone wants an attenuation.
            zone.attenuation = -(info.attenuation / 65536);
            zone.sampleRate = wave.sampleRate;
            preset.zones.push_back(zone);
        }
        // The preset is added even when all its regions were dropped.
        contents.presets.push_back(std::move(preset));
    }

    if (contents.samples.empty())
    {
        message = "DLS file contains no usable samples";
        return false;
    }
    return true;
}
} // namespace vlm
