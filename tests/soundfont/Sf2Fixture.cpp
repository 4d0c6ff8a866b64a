/*
 * Turns a small description of presets, instruments and samples into the bytes of a SoundFont 2
 * file. build() wraps the sample values and the output of presetData() in RIFF lists, and
 * presetData() uses writeZones() once for presets and once for instruments. The two sides are tied
 * together by indices: a header names its first bag, and a bag names its first generator. Every
 * table ends in a terminal record, which closes the range of the last real one.
 */
#include "tests/soundfont/Sf2Fixture.h"

using namespace riffbuild;

namespace
{
/** Bag and generator chunks for a list of zones, with the terminal bag. */
void writeZones(const std::vector<std::vector<Sf2Fixture::Zone>>& owners, Bytes& bags, Bytes& generators,
                std::vector<uint16_t>& firstBags)
{
    // The counters are the indices of the next bag and generator. They are 16 bits wide like the
    // fields they fill, so one call can number at most 65535 of each before they wrap.
    uint16_t bagCount = 0, generatorCount = 0;
    for (const auto& zones : owners)
    {
        firstBags.push_back(bagCount);
        for (const auto& zone : zones)
        {
            putU16(bags, generatorCount);
            putU16(bags, 0);
            ++bagCount;
            for (const auto& generator : zone)
            {
                putU16(generators, generator.op);
                putU16(generators, generator.amount);
                ++generatorCount;
            }
        }
    }
    // One entry more than there are owners, for the terminal header. For single() the presets give
    // {0, 1}.
    firstBags.push_back(bagCount);
    putU16(bags, generatorCount); // terminal bag
    putU16(bags, 0);
    putU32(generators, 0); // terminal generator
}
} // namespace

Sf2Fixture Sf2Fixture::single()
{
    Sf2Fixture fixture;
    // A ramp from -5000 to 4900, so a test can tell from a value which frame it came from.
    for (int i = 0; i < 100; ++i)
        fixture.sampleData.push_back(static_cast<int16_t>(i * 100 - 5000));
    fixture.samples.push_back({"Tone", 0, 100, 10, 90, 22050, 64, -5});
    fixture.instruments.push_back({"Tone", {{sampleId(0)}}});
    fixture.presets.push_back({"Lead", 0, 0, {{instrument(0)}}});
    return fixture;
}

Sf2Fixture Sf2Fixture::zoneBomb(int presetZones, int instrumentZones)
{
    auto fixture = single();
    fixture.presets[0].zones.assign(static_cast<size_t>(presetZones), {instrument(0)});
    fixture.instruments[0].zones.assign(static_cast<size_t>(instrumentZones), {sampleId(0)});
    return fixture;
}

Bytes Sf2Fixture::presetData() const
{
    std::vector<std::vector<Zone>> presetZones, instrumentZones;
    for (const auto& preset : presets)
        presetZones.push_back(preset.zones);
    for (const auto& inst : instruments)
        instrumentZones.push_back(inst.zones);

    Bytes pbag, pgen, ibag, igen;
    std::vector<uint16_t> presetBags, instrumentBags;
    writeZones(presetZones, pbag, pgen, presetBags);
    writeZones(instrumentZones, ibag, igen, instrumentBags);

    Bytes phdr;
    // The extra pass writes the terminal record. Each record takes 38 bytes (20 + 3 * 2 + 3 * 4),
    // a size the tests use to cut records off.
    for (size_t i = 0; i <= presets.size(); ++i)
    {
        const bool terminal = i == presets.size();
        putText(phdr, terminal ? "EOP" : presets[i].name, 20);
        putU16(phdr, terminal ? 0 : presets[i].program);
        putU16(phdr, terminal ? 0 : presets[i].bank);
        putU16(phdr, presetBags[i]);
        putU32(phdr, 0);
        putU32(phdr, 0);
        putU32(phdr, 0);
    }

    Bytes inst;
    for (size_t i = 0; i <= instruments.size(); ++i)
    {
        putText(inst, i == instruments.size() ? "EOI" : instruments[i].name, 20);
        putU16(inst, instrumentBags[i]);
    }

    Bytes shdr;
    for (size_t i = 0; i <= samples.size(); ++i)
    {
        const Sample sample = i == samples.size() ? Sample{"EOS"} : samples[i];
        putText(shdr, sample.name, 20);
        putU32(shdr, sample.start);
        putU32(shdr, sample.end);
        putU32(shdr, sample.startLoop);
        putU32(shdr, sample.endLoop);
        putU32(shdr, sample.sampleRate);
        shdr.push_back(sample.originalPitch);
        shdr.push_back(static_cast<uint8_t>(sample.pitchCorrection));
        putU16(shdr, 0);
        putU16(shdr, 1);
    }

    // Shared by "pmod" and "imod", since writeZones() gives each bag the modulator index 0.
    Bytes modulators(10, 0); // one terminal modulator record
    Bytes out;
    for (const auto& part : {chunk("phdr", phdr), chunk("pbag", pbag), chunk("pmod", modulators),
                             chunk("pgen", pgen), chunk("inst", inst), chunk("ibag", ibag),
                             chunk("imod", modulators), chunk("igen", igen), chunk("shdr", shdr)})
        append(out, part);
    return out;
}

Bytes Sf2Fixture::build() const
{
    Bytes version;
    putU16(version, 2);
    putU16(version, 1);
    Bytes pcm;
    for (auto value : sampleData)
        putU16(pcm, static_cast<uint16_t>(value));

    std::vector<Bytes> sampleParts;
    if (withSampleData)
        sampleParts.push_back(chunk("smpl", pcm));

    // presetData() returns finished chunks, so the list type is put in front by hand.
    Bytes pdta;
    putText(pdta, "pdta", 4);
    append(pdta, presetData());
    return list("sfbk",
                {list("INFO", {chunk("ifil", version)}), list("sdta", sampleParts), chunk("LIST", pdta)},
                "RIFF");
}
