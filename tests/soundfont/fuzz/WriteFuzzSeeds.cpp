// Writes the fuzz target's seed corpus: small valid SoundFont 2 and DLS
// files and truncated copies of them, and a file that expands too far.
//   vlm_soundfont_fuzz_seeds OUTPUT-FOLDER

#include "tests/soundfont/DlsFixture.h"
#include "tests/soundfont/Sf2Fixture.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
void write(const std::string& folder, const std::string& name, const riffbuild::Bytes& bytes)
{
    // std::ofstream creates the file but not its folder, so the output folder must exist
    // beforehand. Binary mode keeps the bytes unchanged on platforms that translate line ends.
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeWithTruncations(const std::string& folder, const std::string& name, const riffbuild::Bytes& bytes)
{
    write(folder, name, bytes);
    // 11 bytes stop one short of the 12-byte RIFF header, and 20 end just after the first chunk
    // header inside it. A file of 1000 bytes is also cut at 333, 500 and 999. The input must hold
    // at least 20 bytes, or begin() + cut would pass its end.
    for (size_t cut : {size_t(11), size_t(20), bytes.size() / 3, bytes.size() / 2, bytes.size() - 1})
        write(folder, name + ".cut" + std::to_string(cut),
              riffbuild::Bytes(bytes.begin(), bytes.begin() + cut));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];

    auto sf2 = Sf2Fixture::single();
    writeWithTruncations(folder, "single.sf2", sf2.build());
    // A first zone without an instrument is global in SoundFont 2 and supplies defaults to the
    // zones after it. Its keys 36 to 96 meet the instrument's 0 to 72 below, leaving 36 to 72.
    sf2.presets[0].zones = {{Sf2Fixture::keyRange(36, 96), Sf2Fixture::gen(48, 20)},
                            {Sf2Fixture::instrument(0)}};
    sf2.instruments[0].zones = {{Sf2Fixture::gen(56, 50)},
                                {Sf2Fixture::keyRange(0, 72), Sf2Fixture::sampleId(0)}};
    writeWithTruncations(folder, "globals.sf2", sf2.build());
    // Four million zones asked for in 33 KB: the reader must refuse it.
    write(folder, "zonebomb.sf2", Sf2Fixture::zoneBomb(2048, 2048).build());

    auto dls = DlsFixture::single();
    writeWithTruncations(folder, "single.dls", dls.build());

    // Starts again from single() so that these changes stay out of the other DLS seeds.
    auto drums = DlsFixture::single();
    drums.instruments[0].bank = 0x80000000u;
    drums.waves[0].bitsPerSample = 8;
    drums.waves[0].dataFirst = true;
    // The region has to be added before the next line can reach it as regions[1].
    drums.instruments[0].regions.push_back({});
    drums.instruments[0].regions[1].sampleInfo = DlsFixture::SampleInfo{50, -3, 655360, {{0, 20}}};
    writeWithTruncations(folder, "drums8bit.dls", drums.build());

    auto stereo = DlsFixture::single();
    stereo.waves[0].channels = 2;
    write(folder, "stereo.dls", stereo.build());
    return 0;
}
