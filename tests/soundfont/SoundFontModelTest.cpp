/*
 * Tests what lies around the format readers: choosing a reader by content, opening files, caching
 * loaded objects and reading sample frames on demand. Tests of files and the cache write real
 * files to a temporary folder, while those of sample reading use a memory source whose shared
 * state counts streams and bytes and can be told to fail. Frames follow the structure in a second
 * step: SoundFont::load() gives the model, then loadPresetSamples() fills in the samples of one
 * preset.
 */
#include "soundfont/JuceSoundFontSource.h"
#include "soundfont/JuceSoundFontStream.h"
#include "soundfont/RiffReading.h"
#include "soundfont/SoundFont.h"
#include "tests/soundfont/DlsFixture.h"
#include "tests/soundfont/MemorySoundFontSource.h"
#include "tests/soundfont/Sf2Fixture.h"
#include "tests/soundfont/SoundFontTestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

using namespace vlm;
using riffbuild::Bytes;
using soundfonttest::TemporaryFolder;

// The form type is the four characters after the RIFF size. The file names here contradict the
// content on purpose, so a choice made by extension would fail.
TEST(SoundFontDispatch, TheRiffFormTypeChoosesTheReaderNeverTheName)
{
    TemporaryFolder folder;
    std::string message;

    // DLS content named .sf2 is read as DLS.
    const auto dlsNamedSf2 = folder.write("looks.sf2", DlsFixture::single().build());
    const auto presets = SoundFont::listPresets(JuceSoundFontSource(dlsNamedSf2), message);
    ASSERT_EQ(presets.size(), 1u) << message;
    EXPECT_EQ(presets[0].name, "Flute");
    EXPECT_NE(SoundFont::load(JuceSoundFontSource(dlsNamedSf2), message), nullptr) << message;

    // SF2 content named .dls is read as SF2.
    const auto sf2NamedDls = folder.write("looks.dls", Sf2Fixture::single().build());
    EXPECT_NE(SoundFont::load(JuceSoundFontSource(sf2NamedDls), message), nullptr) << message;

    // Anything that is not DLS gets the SoundFont 2 reader's messages.
    auto wave = riffbuild::list("WAVE", {riffbuild::chunk("data", Bytes(8, 0))}, "RIFF");
    const auto waveNamedDls = folder.write("song.dls", wave);
    // Emptied so that the text checked next can only come from this load.
    message.clear();
    EXPECT_EQ(SoundFont::load(JuceSoundFontSource(waveNamedDls), message), nullptr);
    EXPECT_EQ(message, "not a SoundFont 2 RIFF file");

    // One byte short of the 12 that the RIFF id, size and form type take up.
    const auto tiny = folder.write("tiny.dls", Bytes(11, 'R'));
    EXPECT_TRUE(SoundFont::listPresets(JuceSoundFontSource(tiny), message).empty());
    EXPECT_EQ(message, "SoundFont file could not be read: " + tiny.getFullPathName().toStdString());

    EXPECT_EQ(readRiffFormType(JuceSoundFontSource(waveNamedDls)), std::optional<std::string>("WAVE"));
    EXPECT_EQ(readRiffFormType(JuceSoundFontSource(tiny)), std::nullopt);
    EXPECT_EQ(readRiffFormType(JuceSoundFontSource(folder.getFolder().getChildFile("missing"))),
              std::nullopt);
}

// A RIFF size beyond the file's end is not an error in itself: the reader goes by the real length,
// and the result must equal that of the exact size. Only a chunk that really lacks bytes makes the
// file fail.
TEST(SoundFontReaders, BothReadARiffSizeThatOverstatesTheFileUpToTheFilesEnd)
{
    struct Reader
    {
        const char* what;
        Bytes good;
        std::string cutMessage;
    };
    const Reader readers[] = {
        {"SoundFont 2", Sf2Fixture::single().build(), "SF2 chunk extends past the file"},
        {"DLS", DlsFixture::single().build(), "DLS chunk extends past the file"},
    };
    for (const auto& reader : readers)
    {
        SCOPED_TRACE(reader.what);
        const auto expected = soundfonttest::loadAndList(reader.good, "/memory/test");
        ASSERT_NE(expected.soundFont, nullptr) << expected.loadMessage;

        // The RIFF size leaves out its own 8 header bytes.
        const auto exactSize = static_cast<uint32_t>(reader.good.size() - 8);
        // The largest value also catches an end computed in 32 bits: 0xFFFFFFFF + 8 would wrap
        // round to 7.
        for (const uint32_t riffSize : {exactSize + 1, exactSize + 1000, 0xFFFFFFFFu})
        {
            auto overstated = reader.good;
            riffbuild::pokeU32(overstated, 4, riffSize);
            const auto outcome = soundfonttest::loadAndList(overstated, "/memory/test");
            ASSERT_NE(outcome.soundFont, nullptr) << riffSize << ": " << outcome.loadMessage;
            // Sample and zone counts are compared as well as the listing, so a reader that stopped
            // early without an error would be noticed.
            EXPECT_EQ(soundfonttest::presetLines(outcome.listed),
                      soundfonttest::presetLines(expected.listed));
            EXPECT_EQ(outcome.soundFont->samples.size(), expected.soundFont->samples.size());
            EXPECT_EQ(outcome.soundFont->presets.at(0).zones.size(),
                      expected.soundFont->presets.at(0).zones.size());
        }

        // Cut short inside its last chunk, a file whose RIFF size still counts
        // the missing bytes is read up to its end, where that chunk fails.
        const Bytes cut(reader.good.begin(), reader.good.end() - 6);
        const auto outcome = soundfonttest::loadAndList(cut, "/memory/test");
        EXPECT_EQ(outcome.soundFont, nullptr);
        EXPECT_EQ(outcome.loadMessage, reader.cutMessage);
        EXPECT_EQ(outcome.listMessage, reader.cutMessage);
    }
}

// The cache tells files apart by this key, so path, size and modification time must all be in it,
// and a clone must give the same key as its original. A missing file is reported when it is used,
// not when the source is made.
TEST(JuceSoundFontSource, KeysByPathSizeAndTimeAndFailsCleanlyOnMissingFiles)
{
    TemporaryFolder folder;
    const auto file = folder.write("a.sf2", Bytes(100, 1));
    // JUCE counts months from 0, so the 1 means February.
    const juce::Time time(2020, 1, 2, 3, 4, 5); // file systems here keep whole seconds
    ASSERT_TRUE(file.setLastModificationTime(time));

    const JuceSoundFontSource source(file);
    const auto path = file.getFullPathName().toStdString();
    EXPECT_EQ(source.getCacheKey(), path + "\n100\n" + std::to_string(time.toMilliseconds()));
    EXPECT_EQ(source.getDisplayName(), path);
    EXPECT_EQ(source.clone()->getCacheKey(), source.getCacheKey());

    const JuceSoundFontSource missing(folder.getFolder().getChildFile("gone.sf2"));
    EXPECT_EQ(missing.createStream(), nullptr);
    std::string message;
    EXPECT_EQ(SoundFont::load(missing, message), nullptr);
    EXPECT_EQ(message, "SoundFont file could not be read: " + missing.getDisplayName());

    // A stream without a file behind it still answers each call: it refuses to seek, stays at 0,
    // has the length -1 and reads nothing.
    JuceSoundFontStream empty(nullptr);
    char byte = 0;
    EXPECT_FALSE(empty.setPosition(0));
    EXPECT_EQ(empty.getPosition(), 0);
    EXPECT_EQ(empty.getTotalLength(), -1);
    EXPECT_EQ(empty.read(&byte, 1), 0);
}

// Anything that is neither a regular file nor a link to one must be refused before it is opened,
// because opening a pipe can block for as long as nobody writes to it.
TEST(JuceSoundFontSource, OpensRegularFilesOnlyAndNeverWaitsOnAPipe)
{
    TemporaryFolder folder;
    const auto real = folder.write("Real.sf2", Sf2Fixture::single().build());
    const auto link = folder.getFolder().getChildFile("Link.sf2");
    ASSERT_TRUE(real.createSymbolicLink(link, true));
    const auto pipe = folder.getFolder().getChildFile("Pipe.sf2");
    ASSERT_EQ(mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto directory = folder.getFolder().getChildFile("Folder.sf2");
    ASSERT_TRUE(directory.createDirectory().wasOk());

    EXPECT_TRUE(JuceSoundFontSource::isRegularFile(real));
    // The check looks at the target of the link, not at the link.
    EXPECT_TRUE(JuceSoundFontSource::isRegularFile(link));
    std::string message;
    EXPECT_NE(SoundFont::load(JuceSoundFontSource(link), message), nullptr) << message;

    for (const auto& refused : {pipe, directory})
    {
        EXPECT_FALSE(JuceSoundFontSource::isRegularFile(refused));
        // Opening the pipe for reading would wait for a writer: one comes
        // after two seconds, so that a regression fails instead of hanging.
        auto listed = std::async(std::launch::async,
                                 [refused]
                                 {
                                     std::string text;
                                     SoundFont::listPresets(JuceSoundFontSource(refused), text);
                                     return text;
                                 });
        if (listed.wait_for(std::chrono::seconds(2)) != std::future_status::ready)
        {
            ADD_FAILURE() << "waited on " << refused.getFileName();
            // With O_NONBLOCK this open succeeds only if a reader is waiting on the pipe, and
            // otherwise fails at once, so the test itself cannot hang here. Opening and closing
            // the writer lets the blocked reader go on to the end of its input, and get() below
            // can return.
            const int writer = ::open(pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        EXPECT_EQ(listed.get(),
                  "SoundFont file could not be read: " + refused.getFullPathName().toStdString());
    }
}

namespace
{
/** A source whose streams open only after a long sleep, in which a thread
    can be cancelled. */
struct SleepingSource : MemorySoundFontSource
{
    SleepingSource() : MemorySoundFontSource(Sf2Fixture::single().build()) {}

    // ::sleep() is a cancellation point in POSIX, so pthread_cancel() takes effect here, in the
    // middle of the reader's call. The 60 seconds only have to be much longer than the 200
    // milliseconds the test waits before it cancels.
    std::unique_ptr<vlm::SoundFontStream> createStream() const override
    {
        ::sleep(60);
        return MemorySoundFontSource::createStream();
    }
};
} // namespace

// A thread that is cancelled (as the framework ends a worker that does not
// stop in time) unwinds through the reader: a handler that swallowed the
// unwinding would end the process.
TEST(SoundFontReaders, ACancelledThreadUnwindsThroughTheReader)
{
    // This style runs the statement in a freshly started copy of the test program, which keeps
    // threads of the current process out of it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child ends with 0 only if the joined thread reports PTHREAD_CANCELED. A load that
    // returned normally would give nullptr and so 1, and a process that was aborted does not exit
    // with a code at all.
    EXPECT_EXIT(
        {
            pthread_t reader;
            pthread_create(
                &reader, nullptr,
                [](void*) -> void*
                {
                    std::string message;
                    SoundFont::load(SleepingSource(), message);
                    return nullptr;
                },
                nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            pthread_cancel(reader);
            void* result = nullptr;
            pthread_join(reader, &result);
            std::exit(result == PTHREAD_CANCELED ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Walks one file through a hit, a change on disk and the release of the last owner. The objects
// are compared by address, as equal content would not show whether the file was parsed again.
TEST(SoundFontCache, SharesALiveObjectUntilTheFileChanges)
{
    TemporaryFolder folder;
    auto fixture = Sf2Fixture::single();
    const auto file = folder.write("cached.sf2", fixture.build());
    const JuceSoundFontSource source(file);

    std::string message;
    const auto first = SoundFont::load(source, message);
    ASSERT_NE(first, nullptr) << message;

    // A hit neither parses nor touches the message.
    message = "left alone";
    // A separate source object for the same file has the same key, so it finds the object that
    // first keeps alive.
    EXPECT_EQ(SoundFont::load(JuceSoundFontSource(file), message), first);
    EXPECT_EQ(message, "left alone");

    // A rewritten file (new size) is parsed again.
    fixture.sampleData.push_back(1);
    folder.write("cached.sf2", fixture.build());
    auto second = SoundFont::load(source, message);
    ASSERT_NE(second, nullptr) << message;
    EXPECT_NE(second, first);
    // A real parse resets the text left from the hit above.
    EXPECT_EQ(message, "");

    // The cache never keeps a SoundFont alive: once the last owner lets go,
    // the next load parses a fresh object.
    ASSERT_TRUE(second->loadPresetSamples(0, message));
    const std::weak_ptr<SoundFont> watch = second;
    second.reset();
    EXPECT_TRUE(watch.expired());
    const auto third = SoundFont::load(source, message);
    ASSERT_NE(third, nullptr) << message;
    EXPECT_EQ(third->presetLoaded, std::vector<uint8_t>{0});
}

// The threads may miss the cache together and parse the file more than once, so the test does not
// ask for one common object. It asks that each result be complete, including when several threads
// load the samples of a shared object.
TEST(SoundFontCache, ParallelLoadsOfOneFileAllSucceed)
{
    TemporaryFolder folder;
    const auto file = folder.write("parallel.sf2", Sf2Fixture::single().build());

    // Sized before the threads start. Each thread writes only its own element, so the vector needs
    // no lock, and it is read after all threads are joined.
    std::vector<std::shared_ptr<SoundFont>> results(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back(
            [&, i]
            {
                std::string message;
                results[i] = SoundFont::load(JuceSoundFontSource(file), message);
                if (results[i] != nullptr)
                    results[i]->loadPresetSamples(0, message);
            });
    for (auto& thread : threads)
        thread.join();

    for (const auto& result : results)
    {
        ASSERT_NE(result, nullptr);
        ASSERT_NE(result->samples[0].pcm, nullptr);
        EXPECT_EQ(result->samples[0].pcm[99], 99 * 100 - 5000);
    }
    // Once one object is cached and alive, every later load returns it.
    std::string message;
    const auto later = SoundFont::load(JuceSoundFontSource(file), message);
    // results still owns the objects, so the cached one is alive and must be among them.
    EXPECT_NE(std::find(results.begin(), results.end(), later), results.end());
}

namespace
{
/** A preset with two zones on sample 0 and one on sample 1, and a second
    preset on an empty sample. */
Sf2Fixture sharedSampleFixture()
{
    // The 300 values run from -150 to 149. A takes the first 100 frames, B the other 200, and the
    // third sample starts and ends at 300, just behind the last frame.
    Sf2Fixture fixture;
    for (int i = 0; i < 300; ++i)
        fixture.sampleData.push_back(static_cast<int16_t>(i - 150));
    fixture.samples = {{"A", 0, 100}, {"B", 100, 300}, {"Empty", 300, 300}};
    fixture.instruments = {
        {"Both",
         {{Sf2Fixture::keyRange(0, 59), Sf2Fixture::sampleId(0)},
          {Sf2Fixture::keyRange(60, 127), Sf2Fixture::sampleId(0)},
          {Sf2Fixture::sampleId(1)}}},
        {"Nothing", {{Sf2Fixture::sampleId(2)}}},
    };
    fixture.presets = {{"Shared", 0, 0, {{Sf2Fixture::instrument(0)}}},
                       {"Silent", 1, 0, {{Sf2Fixture::instrument(1)}}}};
    return fixture;
}
} // namespace

// The source's counters show what was really read, which the returned samples alone would not
// reveal.
TEST(SoundFontPresetSamples, ReadsEachSampleOnceAndOnlyWhatIsMissing)
{
    MemorySoundFontSource source(sharedSampleFixture().build());
    std::string message;
    const auto soundFont = SoundFont::load(source, message);
    ASSERT_NE(soundFont, nullptr) << message;
    ASSERT_EQ(soundFont->presets[0].zones.size(), 3u);
    auto& state = source.state();

    // The indices just outside the two presets, one on each side.
    for (int bad : {-1, 2})
    {
        EXPECT_FALSE(soundFont->loadPresetSamples(bad, message));
        EXPECT_EQ(message, "SoundFont preset index is out of range");
    }

    // Samples A (100 frames) and B (200 frames): 600 bytes, each sample once.
    const auto readBefore = state.bytesRead.load();
    ASSERT_TRUE(soundFont->loadPresetSamples(0, message)) << message;
    // Two zones use sample A. Reading once for each zone would give 800 bytes instead of (100 +
    // 200) * 2.
    EXPECT_EQ(state.bytesRead - readBefore, 600);
    const auto& a = soundFont->samples[0];
    ASSERT_EQ(a.pcmCount, 100);
    // pcm points into the sample's own storage, so it is valid only while that vector is neither
    // resized nor destroyed.
    EXPECT_EQ(a.pcm, a.pcmStorage.data());
    EXPECT_EQ(a.pcm[0], -150);
    EXPECT_EQ(soundFont->samples[1].pcm[199], 149);
    EXPECT_EQ(soundFont->presetLoaded, (std::vector<uint8_t>{1, 0}));

    // A loaded preset reads nothing; a length-0 sample is never read.
    const auto streamsBefore = state.streamsCreated.load();
    // Both calls must do without opening a stream: the first preset has its flag set, and the
    // second refers only to the empty sample. The second still ends up marked as loaded.
    EXPECT_TRUE(soundFont->loadPresetSamples(0, message));
    EXPECT_TRUE(soundFont->loadPresetSamples(1, message));
    EXPECT_EQ(state.streamsCreated.load(), streamsBefore);
    EXPECT_EQ(soundFont->samples[2].pcm, nullptr);
    EXPECT_EQ(soundFont->presetLoaded, (std::vector<uint8_t>{1, 1}));
}

// Samples are kept one by one, but the preset's flag is set only when all of them are there. A
// retry can therefore skip the finished ones.
TEST(SoundFontPresetSamples, AFailedReadKeepsWhatWasReadAndARetryReadsTheRest)
{
    MemorySoundFontSource source(sharedSampleFixture().build());
    std::string message;
    const auto soundFont = SoundFont::load(source, message);
    ASSERT_NE(soundFont, nullptr) << message;
    auto& state = source.state();

    // Break the reads in the middle of sample B.
    state.failReadsAtOrAfter = soundFont->samples[1].dataOffset + 10;
    EXPECT_FALSE(soundFont->loadPresetSamples(0, message));
    EXPECT_EQ(message, "SoundFont sample data could not be read");
    EXPECT_NE(soundFont->samples[0].pcm, nullptr);
    EXPECT_EQ(soundFont->samples[1].pcm, nullptr);
    // The partly read buffer must be released too, or B could pass for loaded at the next attempt.
    EXPECT_TRUE(soundFont->samples[1].pcmStorage.empty());
    EXPECT_EQ(soundFont->presetLoaded[0], 0);

    // -1 turns the failure off again.
    state.failReadsAtOrAfter = -1;
    const auto readBefore = state.bytesRead.load();
    ASSERT_TRUE(soundFont->loadPresetSamples(0, message));
    EXPECT_EQ(state.bytesRead - readBefore, 400); // only sample B
    EXPECT_EQ(soundFont->presetLoaded[0], 1);

    // No stream at all is a failure too.
    MemorySoundFontSource other(sharedSampleFixture().build());
    const auto second = SoundFont::load(other, message);
    ASSERT_NE(second, nullptr);
    // Set only after load(), which needs a stream itself.
    other.state().refuseStreams = true;
    EXPECT_FALSE(second->loadPresetSamples(0, message));
    EXPECT_EQ(message, "SoundFont sample data could not be read");
}

// 8-bit wave data is unsigned with its middle at 0x80, while the model holds signed 16-bit values.
// Each byte becomes (value - 128) * 256, so 0xFF gives 127 * 256 = 32512 and 0x00 gives -32768.
TEST(SoundFontPresetSamples, EightBitDataIsWidenedAroundZero)
{
    auto fixture = DlsFixture::single();
    fixture.waves[0].bitsPerSample = 8;
    // Five bytes are an odd chunk size, so the length of 5 also shows that a pad byte is not taken
    // for a frame.
    fixture.waves[0].data = {0x80, 0x00, 0xFF, 0x01, 0x7F};
    fixture.waves[0].sampleInfo.reset();

    MemorySoundFontSource source(fixture.build(), "/memory/eight.dls");
    std::string message;
    const auto soundFont = SoundFont::load(source, message);
    ASSERT_NE(soundFont, nullptr) << message;
    ASSERT_EQ(soundFont->samples.size(), 1u);
    EXPECT_EQ(soundFont->samples[0].bitsPerSample, 8);
    EXPECT_EQ(soundFont->samples[0].length, 5);
    ASSERT_TRUE(soundFont->loadPresetSamples(0, message)) << message;
    const auto& pcm = soundFont->samples[0].pcmStorage;
    EXPECT_EQ(pcm, (std::vector<int16_t>{0, -32768, 32512, -32512, -256}));
}
