#include "soundfont/SoundFont.h"

#include "platform/KeptForWorkers.h"
#include "soundfont/DlsReader.h"
#include "soundfont/RiffReading.h"
#include "soundfont/Sf2Reader.h"

#include <juce_core/juce_core.h>

#include <exception>
#include <map>
#include <new>

namespace vlm
{
namespace
{
/** The process-wide map from cache key to the SoundFont parsed for it. It
    never keeps a SoundFont alive. */
struct SoundFontCache
{
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<SoundFont>> entries;

    /** Kept for a load left running at the end of the process (held up in
        a read of a slow network file): it comes back after the exit and
        still adds its entry here. */
    static SoundFontCache& get()
    {
        static const vlm::KeptForWorkers<SoundFontCache> cache;
        return cache.get();
    }

    std::shared_ptr<SoundFont> find(const std::string& key)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto entry = entries.find(key);
        if (entry == entries.end())
            return nullptr;
        if (auto soundFont = entry->second.lock())
            return soundFont;
        entries.erase(entry);
        return nullptr;
    }

    void add(const std::string& key, const std::shared_ptr<SoundFont>& soundFont)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // Entries of SoundFonts that are gone (other files, or older versions
        // of this one) would otherwise pile up for the life of the process.
        for (auto entry = entries.begin(); entry != entries.end();)
            entry = entry->second.expired() && entry->first != key ? entries.erase(entry) : std::next(entry);

        auto& entry = entries[key];
        if (entry.expired()) // a live entry of a parse that finished first stays
            entry = soundFont;
    }
};

bool isDls(const SoundFontSource& source)
{
    const auto formType = readRiffFormType(source);
    return formType.has_value() && *formType == "DLS ";
}

std::string unreadableMessage(const SoundFontSource& source)
{
    try
    {
        return "SoundFont file could not be read: " + source.getDisplayName();
    }
    catch (const std::exception&)
    {
        return "SoundFont file could not be read: ";
    }
}
} // namespace

SoundFont::SoundFont(std::unique_ptr<SoundFontSource> sourceToKeep, Contents contents)
    : source(std::move(sourceToKeep)), sampleDataOffset(contents.sampleDataOffset),
      sampleDataCount(contents.sampleDataCount), samples(std::move(contents.samples)),
      presets(std::move(contents.presets)), presetLoaded(presets.size(), 0)
{
}

std::shared_ptr<SoundFont> SoundFont::parse(const SoundFontSource& source, std::string& message)
{
    // The kind of file comes from its RIFF form type, never from its name;
    // whatever is not DLS gets the SoundFont 2 reader and its messages.
    Contents contents;
    const bool ok = isDls(source) ? readDlsContents(source, contents, message)
                                  : readSf2Contents(source, contents, message);
    if (!ok)
        return nullptr;
    return std::shared_ptr<SoundFont>(new SoundFont(source.clone(), std::move(contents)));
}

std::shared_ptr<SoundFont> SoundFont::load(const SoundFontSource& source, std::string& message)
{
    try
    {
        auto& cache = SoundFontCache::get();
        const auto key = source.getCacheKey();
        if (auto cached = cache.find(key))
            return cached;

        // Parsed without the cache lock: two threads may parse the same file
        // at once, and each gets the object it parsed.
        message.clear();
        auto soundFont = parse(source, message);
        if (soundFont != nullptr)
            cache.add(key, soundFont);
        return soundFont;
    }
    catch (const std::exception&)
    {
        // Out of memory on a hostile file, or a source that throws. Only
        // exceptions: a catch-all would also stop the unwinding of a thread
        // that is being cancelled, and the process would end.
        message = unreadableMessage(source);
        return nullptr;
    }
}

std::vector<SoundFont::Preset> SoundFont::listPresets(const SoundFontSource& source, std::string& message)
{
    try
    {
        return isDls(source) ? listDlsPresets(source, message) : listSf2Presets(source, message);
    }
    catch (const std::exception&)
    {
        message = unreadableMessage(source);
        return {};
    }
}

bool SoundFont::loadPresetSamples(int presetIndex, std::string& message)
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (presetIndex < 0 || static_cast<size_t>(presetIndex) >= presets.size())
    {
        message = "SoundFont preset index is out of range";
        return false;
    }
    if (presetLoaded[(size_t)presetIndex] != 0)
        return true;

    for (const auto& zone : presets[(size_t)presetIndex].zones)
    {
        auto& sample = samples[(size_t)zone.sampleIndex];
        if ((sample.pcm != nullptr && sample.pcmCount >= 1) || sample.length <= 0)
            continue;
        if (!readSamplePcm(sample))
        {
            message = "SoundFont sample data could not be read";
            return false;
        }
    }

    presetLoaded[(size_t)presetIndex] = 1;
    return true;
}

bool SoundFont::readSamplePcm(Sample& sample)
{
    if (source == nullptr)
        return false;
    try
    {
        auto stream = source->createStream();
        if (stream == nullptr || !stream->setPosition(sample.dataOffset))
            return false;

        // The parse bounded the data by the file's length; the file may have
        // shrunk since, and nothing is allocated for data that is not there.
        const int64_t byteCount = static_cast<int64_t>(sample.length) * (sample.bitsPerSample == 8 ? 1 : 2);
        if (stream->getTotalLength() - sample.dataOffset < byteCount)
            return false;

        sample.pcmStorage.resize(static_cast<size_t>(sample.length));
        bool ok = false;
        if (sample.bitsPerSample == 8)
        {
            // 8-bit PCM is unsigned: (b - 128) * 256.
            std::vector<uint8_t> bytes(static_cast<size_t>(sample.length));
            ok = riff::readFully(*stream, bytes.data(), sample.length);
            for (size_t i = 0; ok && i < bytes.size(); ++i)
                sample.pcmStorage[i] = static_cast<int16_t>((bytes[i] << 8) ^ 0x8000);
        }
        else
        {
            // The file's little-endian words go straight into their storage.
            static_assert(sizeof(int16_t) == 2);
            ok = riff::readFully(*stream, sample.pcmStorage.data(), byteCount);
            if (ok && juce::ByteOrder::isBigEndian())
                for (auto& value : sample.pcmStorage)
                    value = static_cast<int16_t>(juce::ByteOrder::swap(static_cast<uint16_t>(value)));
        }

        if (!ok)
        {
            sample.pcmStorage = {};
            return false;
        }
        sample.pcm = sample.pcmStorage.data();
        sample.pcmCount = static_cast<int32_t>(sample.pcmStorage.size());
        return true;
    }
    catch (const std::bad_alloc&)
    {
        sample.pcmStorage = {};
        return false;
    }
}
} // namespace vlm
