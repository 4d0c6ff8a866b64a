#include "programfiles/tape/TapeAudioReader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace vlm::tape
{
namespace
{
constexpr double longestTapeSeconds = 20.0 * 60.0;
/** The most frames a framework reader may deliver, whatever its rate. */
constexpr juce::int64 mostFrames = 345600000;
/** The limit of a file whose rate is too low to decode still leaves room to
    read it and say so. */
constexpr double lowestRateForTheLimit = 8000.0;
/** Frames read, converted and handed on at a time: what a read holds
    whatever the audio's length. */
constexpr int framesPerBlock = 1 << 15;
/** The reason audio over the limit is refused, the same in every format. */
const char* const longerThanAnyTapeReason = "audio longer than 20 minutes";

std::uint16_t readLittleEndian16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t readLittleEndian32(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

bool hasTag(const std::uint8_t* at, const char* tag)
{
    return std::memcmp(at, tag, 4) == 0;
}

bool fail(juce::String& error, const char* text)
{
    error = text;
    return false;
}

/** Whether audio of so many frames at the rate lasts longer than any tape
    file is read: 20 minutes, counted at no less than the lowest rate (so
    that a rate too low to decode can still be read and reported), and never
    more than mostFrames. */
bool isLongerThanAnyTape(double frames, double rate)
{
    return frames > std::min(static_cast<double>(mostFrames),
                             longestTapeSeconds * std::max(rate, lowestRateForTheLimit));
}

/** Both channels to one, truncated toward zero. */
std::int16_t mixToMono(int left, int right)
{
    return static_cast<std::int16_t>((left + right) / 2);
}

int truncatedRate(double rate)
{
    if (!(rate >= 0.0))
        return 0;
    return static_cast<int>(std::min(rate, static_cast<double>(std::numeric_limits<int>::max())));
}

/** A framework sample scaled to 16 bits, truncated toward zero. */
int toSixteenBits(float sample)
{
    if (std::isnan(sample))
        return 0;
    return static_cast<int>(std::clamp(static_cast<double>(sample) * 32767.0, -32768.0, 32767.0));
}

struct WavFormat
{
    bool present = false;
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
};

/** Hands frames to the sink a block at a time: read(start, count, block)
    fills the block with the mono samples of frames start .. start + count
    (false: they could not be read). The cancel flag is read and the share of
    frames done reported before each block. */
template <typename ReadBlock>
bool passInBlocks(std::uint64_t frames, int sampleRate, TapeAudioSink& sink, juce::String& error,
                  const TapeJobControl& control, ReadBlock&& read)
{
    sink.beginAudio(sampleRate, static_cast<size_t>(frames));
    std::vector<std::int16_t> block(static_cast<size_t>(std::min<std::uint64_t>(frames, framesPerBlock)));
    for (std::uint64_t start = 0; start < frames; start += framesPerBlock)
    {
        if (control.isCancelled())
            return fail(error, "cancelled");
        control.report(static_cast<double>(start) / static_cast<double>(frames));
        const auto count = static_cast<int>(std::min<std::uint64_t>(framesPerBlock, frames - start));
        if (!read(start, count, block.data()))
            return fail(error, "could not read audio data");
        sink.addSamples(block.data(), static_cast<size_t>(count));
    }
    control.report(1.0);
    return true;
}

/** Reads exactly count bytes at the stream's position; false when fewer are
    there (a file cut short, or shortened while it is read). */
bool readExactly(juce::InputStream& in, std::uint8_t* into, juce::int64 count)
{
    return count >= 0 && count <= std::numeric_limits<int>::max() &&
           in.read(into, static_cast<int>(count)) == static_cast<int>(count);
}

/** The data chunk's samples, dataSize bytes from the stream's position. */
bool readPcmData(juce::InputStream& in, std::uint64_t dataSize, const WavFormat& format, TapeAudioSink& sink,
                 juce::String& error, const TapeJobControl& control)
{
    if (dataSize == 0)
        return fail(error, "WAV missing data chunk");
    if (!format.present || format.tag != 1)
        return fail(error, "only PCM WAV is supported");
    if (format.bitsPerSample != 16)
        return fail(error, "only 16-bit PCM WAV is supported");
    if (format.channels != 1 && format.channels != 2)
        return fail(error, "only mono or stereo WAV is supported");
    if (format.sampleRate < 8000)
        return fail(error, "sample rate too low for FSK decode");

    const std::uint64_t frameBytes = 2u * format.channels;
    const std::uint64_t frames = dataSize / frameBytes;
    if (2 * frames < format.sampleRate)
        return fail(error, "WAV too short for a full tape dump");
    if (isLongerThanAnyTape(static_cast<double>(frames), format.sampleRate))
        return fail(error, longerThanAnyTapeReason);

    std::vector<std::uint8_t> bytes(static_cast<size_t>(std::min<std::uint64_t>(frames, framesPerBlock) * frameBytes));
    return passInBlocks(
        frames, truncatedRate(format.sampleRate), sink, error, control,
        [&](std::uint64_t, int count, std::int16_t* block)
        {
            if (!readExactly(in, bytes.data(), static_cast<juce::int64>(count * frameBytes)))
                return false;
            const auto* frame = bytes.data();
            for (int i = 0; i < count; ++i, frame += frameBytes)
            {
                const int left = static_cast<std::int16_t>(readLittleEndian16(frame));
                block[i] = format.channels == 1
                               ? static_cast<std::int16_t>(left)
                               : mixToMono(left, static_cast<std::int16_t>(readLittleEndian16(frame + 2)));
            }
            return true;
        });
}

/** parseWavPcm16 on a stream that knows its length and goes to any
    position in it. */
bool parseWav(juce::InputStream& in, TapeAudioSink& sink, juce::String& error, const TapeJobControl& control)
{
    constexpr std::uint64_t chunkHeaderSize = 8;
    const juce::int64 length = in.getTotalLength();
    if (length < 44)
        return fail(error, "WAV too small");
    const auto total = static_cast<std::uint64_t>(length);

    WavFormat format;
    std::uint64_t offset = 12;
    for (;;)
    {
        if (offset + chunkHeaderSize > total)
            return fail(error, "WAV missing data chunk");

        std::uint8_t header[chunkHeaderSize];
        if (!in.setPosition(static_cast<juce::int64>(offset)) || !readExactly(in, header, chunkHeaderSize))
            return fail(error, "could not read audio data");
        const std::uint64_t chunkSize = readLittleEndian32(header + 4);
        const std::uint64_t body = offset + chunkHeaderSize;

        if (hasTag(header, "data"))
            return readPcmData(in, std::min(chunkSize, total - body), format, sink, error, control);

        if (hasTag(header, "fmt "))
        {
            if (chunkSize < 16 || body + 16 > total)
                return fail(error, "invalid fmt chunk");
            std::uint8_t fmt[16];
            if (!readExactly(in, fmt, sizeof(fmt)))
                return fail(error, "could not read audio data");
            format.present = true;
            format.tag = readLittleEndian16(fmt);
            format.channels = readLittleEndian16(fmt + 2);
            format.sampleRate = readLittleEndian32(fmt + 4);
            format.bitsPerSample = readLittleEndian16(fmt + 14);
        }
        offset = body + chunkSize + (chunkSize & 1);
    }
}

/** The caller's stream as a framework reader takes it: the reader deletes
    its view, never the stream. A read that finds no data before the end the
    stream counts is a failed read (a disk's error, or a file that another
    took the name of): it is noted in readFailed, and the stream ends for the
    reader until it goes elsewhere in it, since a file's stream still counts
    bytes to come and the FLAC reader would ask for them for ever. */
class ReaderView final : public juce::InputStream
{
public:
    ReaderView(juce::InputStream& source, bool& readFailed) : source(source), readFailed(readFailed)
    {
        source.setPosition(0);
    }

    juce::int64 getTotalLength() override { return source.getTotalLength(); }
    bool isExhausted() override { return foundNoData || source.isExhausted(); }
    juce::int64 getPosition() override { return source.getPosition(); }
    bool setPosition(juce::int64 position) override
    {
        foundNoData = false;
        return source.setPosition(position);
    }
    int read(void* destination, int count) override
    {
        const int got = source.read(destination, count);
        foundNoData = count > 0 && got <= 0;
        if (foundNoData && !source.isExhausted())
        {
            readFailed = true;
            // The Ogg reader's library tells a failed read from the end of
            // the data by errno, and without it would seek back for a page
            // for ever.
            errno = EIO;
        }
        return got;
    }

private:
    juce::InputStream& source;
    bool& readFailed;
    bool foundNoData = false;
};

/** The framework's readers that may take non-RIFF data, in the order they are
    tried, each reading the stream from its start through a view that notes
    a failed read in readFailed. */
std::unique_ptr<juce::AudioFormatReader> createFrameworkReader(juce::InputStream& in, bool& readFailed)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    for (juce::AudioFormat* format : std::initializer_list<juce::AudioFormat*>{&wav, &aiff, &flac, &ogg})
    {
        // A view for each: a reader that refuses deletes the one it was given.
        if (auto* reader = format->createReaderFor(new ReaderView(in, readFailed), true))
            return std::unique_ptr<juce::AudioFormatReader>(reader);
    }
    return nullptr;
}

bool readWithFramework(juce::AudioFormatReader& reader, TapeAudioSink& sink, juce::String& error,
                       const TapeJobControl& control)
{
    const juce::int64 length = reader.lengthInSamples;
    if (length < 1 || reader.numChannels < 1)
        return fail(error, "could not read audio data");
    if (isLongerThanAnyTape(static_cast<double>(length), reader.sampleRate))
        return fail(error, longerThanAnyTapeReason);

    const int channels = reader.numChannels >= 2 ? 2 : 1;
    std::vector<float> left(framesPerBlock), right(framesPerBlock);
    float* const destinations[] = {left.data(), right.data()};
    return passInBlocks(static_cast<std::uint64_t>(length), truncatedRate(reader.sampleRate), sink, error,
                        control,
                        [&](std::uint64_t start, int count, std::int16_t* block)
                        {
                            if (!reader.read(destinations, channels, static_cast<juce::int64>(start), count))
                                return false;
                            for (size_t i = 0; i < static_cast<size_t>(count); ++i)
                            {
                                const int l = toSixteenBits(left[i]);
                                block[i] = channels == 1 ? static_cast<std::int16_t>(l)
                                                         : mixToMono(l, toSixteenBits(right[i]));
                            }
                            return true;
                        });
}

/** readTapeAudio's choice of reader, and the read. */
bool readAnyFormat(juce::InputStream& in, TapeAudioSink& sink, juce::String& error, const TapeJobControl& control)
{
    std::uint8_t head[12];
    if (in.setPosition(0) && readExactly(in, head, sizeof(head)) && hasTag(head, "RIFF") && hasTag(head + 8, "WAVE"))
        return parseWav(in, sink, error, control);

    bool readFailed = false;
    auto reader = in.getTotalLength() > 0 ? createFrameworkReader(in, readFailed) : nullptr;
    if (reader == nullptr)
        return fail(error, readFailed ? "could not read audio data" : "unsupported audio format");
    if (!readWithFramework(*reader, sink, error, control))
        return false;
    // The framework's readers fill what they could not read with silence.
    if (readFailed)
        return fail(error, "could not read audio data");
    return true;
}

/** Keeps every sample it is given. */
class WholeAudio final : public TapeAudioSink
{
public:
    explicit WholeAudio(TapeAudio& audio) : audio(audio) {}

    void beginAudio(int sampleRate, size_t frames) override
    {
        audio.sampleRate = sampleRate;
        audio.samples.clear();
        audio.samples.reserve(frames);
    }
    void addSamples(const std::int16_t* samples, size_t count) override
    {
        audio.samples.insert(audio.samples.end(), samples, samples + count);
    }

private:
    TapeAudio& audio;
};
} // namespace

bool parseWavPcm16(const void* data, size_t size, TapeAudio& audio, juce::String& error,
                   const TapeJobControl& control)
{
    WholeAudio whole(audio);
    return parseWavPcm16(data, size, whole, error, control);
}

bool parseWavPcm16(const void* data, size_t size, TapeAudioSink& sink, juce::String& error,
                   const TapeJobControl& control)
{
    juce::MemoryInputStream in(data, data != nullptr ? size : 0, false);
    return parseWav(in, sink, error, control);
}

bool readTapeAudio(const void* data, size_t size, TapeAudio& audio, juce::String& error,
                   const TapeJobControl& control)
{
    WholeAudio whole(audio);
    return readTapeAudio(data, size, whole, error, control);
}

bool readTapeAudio(const void* data, size_t size, TapeAudioSink& sink, juce::String& error,
                   const TapeJobControl& control)
{
    juce::MemoryInputStream in(data, data != nullptr ? size : 0, false);
    return readTapeAudio(in, sink, error, control);
}

bool readTapeAudio(juce::InputStream& in, TapeAudioSink& sink, juce::String& error, const TapeJobControl& control)
{
    const juce::int64 length = in.getTotalLength();
    if (!readAnyFormat(in, sink, error, control))
        return false;
    // A file cut short or replaced while it was read may still have given
    // every byte asked for: that it changed shows only in its length.
    if (in.getTotalLength() != length)
        return fail(error, "could not read audio data");
    return true;
}
} // namespace vlm::tape
