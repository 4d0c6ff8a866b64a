// Writes the tape fuzz target's seed corpus: the start of a dump as 16-bit
// WAV (mono, stereo, cut short), AIFF, FLAC and Ogg Vorbis, and a whole dump
// as a square-wave description.
//   vlm_tape_fuzz_seeds OUTPUT-FOLDER

#include "programfiles/tape/RerBankImage.h"
#include "programfiles/tape/TapeEncoder.h"
#include "programfiles/tape/TapeSignal.h"
#include "programfiles/tape/TapeWavFile.h"
#include "tests/programfiles/fuzz/TapeFuzzInput.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>
#include <cstring>

namespace
{
void write(const juce::File& folder, const juce::String& name, std::uint8_t entry, const void* data,
           size_t size)
{
    juce::MemoryBlock seed(&entry, 1);
    seed.append(data, size);
    folder.getChildFile(name).replaceWithData(seed.getData(), seed.getSize());
}

/** The leader's end and the first bytes of a dump: 0.6 s. */
std::vector<std::int16_t> dumpStart()
{
    vlm::tape::RerBankImage image;
    image.bytes[0] = vlm::tape::RerBankImage::marker;
    std::vector<std::int16_t> samples;
    double phase = 0.0;
    vlm::tape::appendToneCycles(samples, phase, 22, 600, vlm::tape::TapeSignal::toneAmplitude);
    for (int i = 0; i < 18; ++i)
        vlm::tape::appendTapeByte(samples, phase, image.bytes[static_cast<size_t>(i)]);
    return samples;
}

void writeThroughFramework(const juce::File& folder, const juce::String& name, juce::AudioFormat& format,
                           const std::vector<std::int16_t>& samples, int bits, int quality)
{
    juce::AudioBuffer<float> buffer(1, static_cast<int>(samples.size()));
    for (size_t i = 0; i < samples.size(); ++i)
        buffer.setSample(0, static_cast<int>(i), samples[i] / 32768.0f);

    // The writer owns the stream and completes the file when it is destroyed.
    juce::MemoryBlock bytes;
    auto* stream = new juce::MemoryOutputStream(bytes, false);
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream, 44100.0, 1, bits, {}, quality));
    if (writer == nullptr)
    {
        delete stream;
        std::fprintf(stderr, "no writer for %s\n", name.toRawUTF8());
        return;
    }
    writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
    writer.reset();
    write(folder, name, tapefuzz::audioReader, bytes.getData(), bytes.getSize());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);

    const auto start = dumpStart();
    const auto wav = vlm::tape::makeTapeWav(start);
    write(folder, "start.wav", tapefuzz::wavParser, wav.getData(), wav.getSize());
    write(folder, "start-read.wav", tapefuzz::audioReader, wav.getData(), wav.getSize());
    for (const size_t cut : {size_t(12), size_t(43), size_t(44), size_t(1000)})
        write(folder, "start.wav.cut" + juce::String(static_cast<juce::int64>(cut)), tapefuzz::wavParser,
              wav.getData(), cut);

    // Stereo at 16 kHz: half a second in a third of the bytes.
    std::vector<std::int16_t> stereo;
    for (size_t i = 0; i < 8000; ++i)
        stereo.insert(stereo.end(), {start[i], static_cast<std::int16_t>(-start[i] / 2)});
    auto stereoWav = vlm::tape::makeTapeWav(stereo);
    auto* header = static_cast<std::uint8_t*>(stereoWav.getData());
    header[22] = 2;                       // channels
    header[24] = 0x80, header[25] = 0x3E; // 16000 Hz
    write(folder, "stereo.wav", tapefuzz::wavParser, stereoWav.getData(), stereoWav.getSize());

    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    writeThroughFramework(folder, "start.aiff", aiff, start, 16, 0);
    writeThroughFramework(folder, "start.flac", flac, start, 16, 0);
    writeThroughFramework(folder, "start.ogg", ogg, start, 16, 2);

    // A whole dump as square-wave runs at 8000 Hz, where the tones' cycles
    // last 4 and 8 samples: two stop bits, both polarities, 750 µs.
    vlm::tape::RerBankImage image;
    image.bytes[0] = vlm::tape::RerBankImage::marker;
    image.bytes[1] = 12;
    for (int p = 0; p < vlm::tape::RerBankImage::numPatches; ++p)
        std::memcpy(image.bytes.data() + vlm::tape::RerBankImage::nameOffset(p), "FLUTE SOLO", 10);
    constexpr auto high = 4, low = 8;
    std::vector<std::uint8_t> runs{1, 1 << 3};
    runs.insert(runs.end(), 100, tapefuzz::runByte(high, 8));
    const auto frame = [&runs](std::uint8_t value)
    {
        runs.push_back(tapefuzz::runByte(low, 1));
        for (int bit = 0; bit < 8; ++bit)
            runs.push_back(((value >> bit) & 1) != 0 ? tapefuzz::runByte(high, 2)
                                                     : tapefuzz::runByte(low, 1));
        runs.insert(runs.end(), 2, tapefuzz::runByte(high, 8));
    };
    for (const auto byte : image.bytes)
        frame(byte);
    write(folder, "dump.runs", tapefuzz::squareWave, runs.data(), runs.size());
    return 0;
}
