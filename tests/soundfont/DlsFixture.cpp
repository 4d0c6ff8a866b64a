/*
 * Turns the fixture's description into the bytes of a DLS file, working from the inside out:
 * payloads are filled field by field, wrapped as chunks, and gathered into lists up to the outer
 * RIFF form. The pool table is filled while the waves are written, because its offsets come from
 * their finished sizes. Byte counts and switches in the description are applied last to a payload,
 * so a test can shorten or drop one part and leave the rest well formed.
 */
#include "tests/soundfont/DlsFixture.h"

using namespace riffbuild;

// The value of a frame is its index, so a reader that starts at the wrong place shows up at once.
// Values wrap after 65535.
Bytes DlsFixture::ramp16(int frames)
{
    Bytes out;
    for (int i = 0; i < frames; ++i)
        putU16(out, static_cast<uint16_t>(i));
    return out;
}

DlsFixture DlsFixture::single()
{
    DlsFixture fixture;
    Wave wave;
    wave.data = ramp16(50);
    // The loop is given as start and length, so it ends before frame 10 + 30 = 40.
    wave.sampleInfo = SampleInfo{60, 0, 0, {{10, 30}}};
    fixture.waves.push_back(wave);

    Instrument flute;
    flute.name = "Flute";
    flute.program = 73;
    flute.regions.push_back(Region{});
    fixture.instruments.push_back(flute);
    return fixture;
}

Bytes DlsFixture::sampleInfoChunk(const SampleInfo& info)
{
    Bytes data;
    putU32(data, info.headerSize);
    putU16(data, info.unityNote);
    putU16(data, static_cast<uint16_t>(info.fineTune));
    putU32(data, static_cast<uint32_t>(info.attenuation));
    putU32(data, 0); // options
    putU32(data, static_cast<uint32_t>(info.loops.size()));
    // The fields above take 20 bytes. A headerSize of 24 adds four zero bytes before the loops;
    // one below 20 adds nothing and only makes the stated size too small.
    while (data.size() < info.headerSize)
        data.push_back(0);
    for (const auto& loop : info.loops)
    {
        putU32(data, 16);
        putU32(data, 0); // forward loop
        putU32(data, loop.start);
        putU32(data, loop.length);
    }
    // Cutting comes after the loops so that it can reach into them: a header of 20 and one loop
    // make 36 bytes, and keeping 35 breaks the loop record.
    if (info.keepBytes >= 0)
        data.resize((size_t)info.keepBytes);
    return chunk("wsmp", data);
}

Bytes DlsFixture::instrumentList() const
{
    std::vector<Bytes> instrumentChunks;
    for (const auto& instrument : instruments)
    {
        std::vector<Bytes> regionChunks;
        for (const auto& region : instrument.regions)
        {
            std::vector<Bytes> parts;
            if (region.withHeader)
            {
                Bytes header;
                for (uint16_t value : {region.keyLo, region.keyHi, region.velLo, region.velHi})
                    putU16(header, value);
                putU16(header, 0); // options
                putU16(header, 0); // key group
                // The six values make 12 bytes. A smaller headerBytes cuts them from the end, a
                // larger one appends zeros.
                header.resize((size_t)region.headerBytes);
                parts.push_back(chunk("rgnh", header));
            }
            if (region.sampleInfo)
                parts.push_back(sampleInfoChunk(*region.sampleInfo));
            if (region.withWaveLink)
            {
                Bytes link;
                putU16(link, 0); // options
                putU16(link, 0); // phase group
                putU32(link, 1); // channel
                putU32(link, region.waveIndex);
                link.resize((size_t)region.waveLinkBytes);
                parts.push_back(chunk("wlnk", link));
            }
            regionChunks.push_back(list(instrument.regionListType, parts));
        }

        std::vector<Bytes> parts;
        if (instrument.withHeader)
        {
            Bytes header;
            putU32(header, static_cast<uint32_t>(instrument.regions.size()));
            putU32(header, instrument.bank);
            putU32(header, instrument.program);
            header.resize((size_t)instrument.headerBytes);
            parts.push_back(chunk("insh", header));
        }
        parts.push_back(list("lrgn", regionChunks));
        parts.push_back(list("lart", {}));
        if (instrument.name)
        {
            // The comment chunk is there even for an empty name, which gives an INFO list that has
            // no INAM in it.
            std::vector<Bytes> info{chunk("ICMT", {'x', 0})};
            Bytes name(instrument.name->begin(), instrument.name->end());
            name.push_back(0);
            if (!instrument.name->empty())
                info.push_back(chunk("INAM", name));
            parts.push_back(list("INFO", info));
        }
        instrumentChunks.push_back(list("ins ", parts));
    }
    // The tail goes in raw, after the last complete instrument, without a chunk header of its own.
    // A tail of 5 bytes is padded to 6.
    Bytes tail = instrumentListTail;
    if (tail.size() % 2 != 0)
        tail.push_back(0); // keep the list itself well formed
    instrumentChunks.push_back(tail);
    return list("lins", instrumentChunks);
}

Bytes DlsFixture::build() const
{
    std::vector<Bytes> waveLists;
    Bytes poolTable;
    // The table's own header: its size of 8 bytes, then the number of offsets that follow.
    putU32(poolTable, 8);
    putU32(poolTable, static_cast<uint32_t>(waves.size()));
    uint32_t offset = 0;
    for (const auto& wave : waves)
    {
        Bytes format;
        putU16(format, wave.formatTag);
        putU16(format, wave.channels);
        putU32(format, wave.sampleRate);
        // Bytes per second: 22050 x 1 x 16 / 8 = 44100 for the default wave. The next field is the
        // size of one frame, here 2.
        putU32(format, wave.sampleRate * wave.channels * wave.bitsPerSample / 8);
        putU16(format, static_cast<uint16_t>(wave.channels * wave.bitsPerSample / 8));
        putU16(format, wave.bitsPerSample);

        std::vector<Bytes> parts;
        // The extra chunk lies between the data and the format, so a reader has to skip it to find
        // the format.
        if (wave.dataFirst)
        {
            parts.push_back(chunk("data", wave.data));
            parts.push_back(chunk("guid", Bytes(16, 7)));
        }
        if (wave.withFormat)
            parts.push_back(chunk("fmt ", format));
        if (wave.sampleInfo)
            parts.push_back(sampleInfoChunk(*wave.sampleInfo));
        if (!wave.dataFirst)
            parts.push_back(chunk("data", wave.data));

        waveLists.push_back(list("wave", parts));
        // An offset is the total size of the wave lists before this one, so the first is 0. It has
        // to be written before the current size is added.
        putU32(poolTable, offset);
        offset += static_cast<uint32_t>(waveLists.back().size());
    }

    Bytes collection;
    putU32(collection, static_cast<uint32_t>(instruments.size()));
    std::vector<Bytes> parts{chunk("colh", collection), instrumentList()};
    // The table is filled in either case; leaving it out while the pool stays makes the wave
    // indices of the regions point at nothing.
    if (withPoolTable)
        parts.push_back(chunk("ptbl", poolTable));
    if (withWavePool)
        parts.push_back(list("wvpl", waveLists));
    return list("DLS ", parts, "RIFF");
}
