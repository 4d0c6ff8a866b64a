// The built VST3 bundle, loaded as a host loads it: through the framework's
// VST3 hosting, on this process's message thread. The instrument inside runs
// its own copy of the framework, with a message thread of its own, as in any
// other host.
#include "engine/ZefManager.h"
#include "tests/support/CloudStandInFolders.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
constexpr int numInstrumentParameters = ZefManager::numParameters;
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** The state the instrument gave the host: the framework's host wraps each
    VST3 state in XML; the component's part starts with the instrument's own
    blob. */
juce::MemoryBlock instrumentBlob(const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock blob;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize())))
        if (const auto* component = xml->getChildByName("IComponent"))
            blob.fromBase64Encoding(component->getAllSubText());
    return blob;
}

/** The host's state with the instrument's blob changed in place. */
juce::MemoryBlock withInstrumentBlob(const juce::MemoryBlock& hostState,
                                     const std::function<void(juce::MemoryBlock&)>& change)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize()));
    auto* component = xml != nullptr ? xml->getChildByName("IComponent") : nullptr;
    if (component == nullptr)
        return {};
    juce::MemoryBlock blob;
    blob.fromBase64Encoding(component->getAllSubText());
    change(blob);
    component->deleteAllTextElements();
    component->addTextElement(blob.toBase64Encoding());
    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary(*xml, changed);
    return changed;
}

std::uint8_t byteAt(const juce::MemoryBlock& blob, size_t offset)
{
    return static_cast<std::uint8_t>(blob[offset]);
}

class HostedInstrumentTest : public ::testing::Test
{
protected:
    /** Before the instrument: it reads its folders when it is made. */
    vlm::test::CloudStandInFolders folders;
    juce::VST3PluginFormat format;

    juce::PluginDescription describe()
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile(types, VLM_VST3_BUNDLE);
        EXPECT_EQ(types.size(), 1) << VLM_VST3_BUNDLE;
        return types.isEmpty() ? juce::PluginDescription() : *types[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription(describe(), sampleRate, blockSize, error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    }

    /** Blocks with the MIDI at the start of the first; the RMS of each
        channel over all of them. */
    static std::array<float, 2> play(juce::AudioPluginInstance& instance, const juce::MidiBuffer& midi, int blocks)
    {
        juce::AudioBuffer<float> buffer(instance.getTotalNumOutputChannels(), blockSize);
        std::array<double, 2> sum{};
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            juce::MidiBuffer block = b == 0 ? midi : juce::MidiBuffer();
            instance.processBlock(buffer, block);
            for (int c = 0; c < 2 && c < buffer.getNumChannels(); ++c)
                sum[static_cast<size_t>(c)] += std::pow(buffer.getRMSLevel(c, 0, blockSize), 2.0);
        }
        return {static_cast<float>(std::sqrt(sum[0] / blocks)), static_cast<float>(std::sqrt(sum[1] / blocks))};
    }
};
} // namespace

TEST_F(HostedInstrumentTest, TheHostSeesAStereoInstrumentWithMidiInput)
{
    const auto description = describe();
    EXPECT_EQ(description.name, "VELMORA");
    EXPECT_EQ(description.manufacturerName, "VELMORA");
    EXPECT_EQ(description.version, "1.0.39");
    EXPECT_TRUE(description.isInstrument);
    // The input is there for a host that enables it; the output is active
    // before any host asks.
    EXPECT_EQ(description.numInputChannels, 0);
    EXPECT_EQ(description.numOutputChannels, 2);

    const auto instance = load();
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->acceptsMidi());
    EXPECT_FALSE(instance->producesMidi());
    ASSERT_EQ(instance->getBusCount(false), 1);
    EXPECT_TRUE(instance->getBus(false, 0)->isEnabled());
    EXPECT_EQ(instance->getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    ASSERT_EQ(instance->getBusCount(true), 1);
    EXPECT_FALSE(instance->getBus(true, 0)->isEnabled());
}

TEST_F(HostedInstrumentTest, ParametersKeepTheirNamesRangesAndTexts)
{
    const auto instance = load();
    ASSERT_NE(instance, nullptr);
    const auto& parameters = instance->getParameters();
    // The instrument's 124, then the bypass and the program parameter that
    // the framework's VST3 client adds.
    ASSERT_EQ(parameters.size(), numInstrumentParameters + 2);
    EXPECT_EQ(parameters[numInstrumentParameters]->getName(100), "Bypass");
    EXPECT_EQ(parameters[numInstrumentParameters + 1]->getName(100), "Program");

    // Every range comes from the engine's blocks, as the instrument builds
    // them. A host sees a choice as its steps and an integer parameter as a
    // continuous one whose texts are whole numbers (the framework's VST3
    // client reports no steps for integer parameters), so the range shows at
    // both ends.
    const ZefManager engine;
    const auto valueText = [](int index, int value)
    {
        const bool milliseconds = index >= 84 && index <= 86;
        return milliseconds ? juce::String(value * 10) + " ms" : juce::String(value);
    };
    for (int i = 0; i < numInstrumentParameters; ++i)
    {
        const auto& description = engine.getParameterDescriptions()[static_cast<size_t>(i)];
        auto* parameter = parameters[i];
        SCOPED_TRACE("parameter " + juce::String(i));
        EXPECT_EQ(parameter->getName(100), juce::String::fromUTF8(description.name));
        EXPECT_TRUE(parameter->isAutomatable());

        const float span = static_cast<float>(description.maximum - description.minimum);
        EXPECT_NEAR(parameter->getDefaultValue(), (description.defaultValue - description.minimum) / span, 1e-6f);
        if (description.valueNames != nullptr)
        {
            EXPECT_EQ(parameter->getNumSteps(), description.numValueNames);
            for (int v = 0; v < description.numValueNames; ++v)
                EXPECT_EQ(parameter->getText(static_cast<float>(v) / span, 100),
                          juce::String::fromUTF8(description.valueNames[v]));
        }
        else
        {
            EXPECT_EQ(parameter->getText(0.0f, 100), valueText(i, description.minimum));
            EXPECT_EQ(parameter->getText(1.0f, 100), valueText(i, description.maximum));
        }
    }

    // The texts a host shows for the values.
    const struct
    {
        int index;
        float normalised;
        const char* text;
    } texts[] = {
        {85, 0.07f, "70 ms"}, {85, 0.0f, "0 ms"},  {79, 0.07f, "7"},        {1, 0.475f, "-5"},
        {0, 0.5f, "6"},       {0, 0.0f, "-12"},    {8, 0.5f, "NOISE"},      {83, 1.0f, "RER"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(parameters[t.index]->getText(t.normalised, 100), t.text) << t.index << " at " << t.normalised;
}

TEST_F(HostedInstrumentTest, AStateWrittenByOneInstanceRestoresTheEditBufferGlobalsAndProgramInAnother)
{
    constexpr int program = 5, eqGain = 123, eqGainValue = 7, tuning = 4420;
    // The A4 reference as value x scale, in the globals chunk after its tag,
    // version and length.
    constexpr size_t tuningAt = 145 + 10 + 2 * ZefGlobals::tuningA4;

    const auto first = load();
    ASSERT_NE(first, nullptr);
    // The program through the client's program parameter, and a parameter as
    // the host automates it.
    first->setCurrentProgram(program);
    EXPECT_EQ(first->getCurrentProgram(), program);
    first->getParameters()[eqGain]->setValueNotifyingHost((eqGainValue + 18) / 36.0f);
    // Globals are not host parameters, and a VST3 host hands the instrument
    // no MIDI controllers to set them by NRPN: a state sets one.
    juce::MemoryBlock state;
    first->getStateInformation(state);
    const auto tuned = withInstrumentBlob(state,
                                          [&](juce::MemoryBlock& blob)
                                          {
                                              blob[tuningAt] = static_cast<char>(tuning >> 8);
                                              blob[tuningAt + 1] = static_cast<char>(tuning & 0xFF);
                                          });
    first->setStateInformation(tuned.getData(), static_cast<int>(tuned.getSize()));

    juce::MemoryBlock written;
    first->getStateInformation(written);
    const auto blob = instrumentBlob(written);
    ASSERT_GE(blob.getSize(), 218u);
    ASSERT_EQ(blob.toString().substring(0, 4), "VLMP");
    EXPECT_EQ(byteAt(blob, 217), program);
    EXPECT_EQ(static_cast<std::int8_t>(byteAt(blob, 10 + eqGain)), eqGainValue);
    EXPECT_EQ((byteAt(blob, tuningAt) << 8) | byteAt(blob, tuningAt + 1), tuning);

    const auto second = load();
    ASSERT_NE(second, nullptr);
    second->setStateInformation(written.getData(), static_cast<int>(written.getSize()));
    EXPECT_EQ(second->getCurrentProgram(), program);
    EXPECT_NEAR(second->getParameters()[eqGain]->getValue(), (eqGainValue + 18) / 36.0f, 1e-6f);

    juce::MemoryBlock rewritten;
    second->getStateInformation(rewritten);
    const auto restored = instrumentBlob(rewritten);
    ASSERT_GE(restored.getSize(), 218u);
    // The edit buffer's chunk, the globals' chunk and the current program.
    EXPECT_EQ(0, std::memcmp(blob.getData(), restored.getData(), 218));
}

TEST_F(HostedInstrumentTest, ANoteSoundsWithoutTheHostEnablingAnyBus)
{
    const auto instance = load();
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->getTotalNumOutputChannels(), 2);
    instance->prepareToPlay(sampleRate, blockSize);

    const auto quiet = play(*instance, {}, 4);
    juce::MidiBuffer note;
    note.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    const auto sounding = play(*instance, note, 20);
    instance->releaseResources();

    for (size_t c = 0; c < 2; ++c)
    {
        EXPECT_LT(quiet[c], 1e-4f) << "channel " << c;
        EXPECT_GT(sounding[c], 1e-2f) << "channel " << c;
    }
}

TEST_F(HostedInstrumentTest, ItsBankLandsInTheApplicationSupportFolder)
{
    // For the VST3 wrapper the bank folder is the application-support one
    // ($XDG_DATA_HOME here); the installation settings are read from the
    // data folder and written only when a settings page changes them.
    const auto instance = load();
    ASSERT_NE(instance, nullptr);
    const auto folder = folders.data().getChildFile("VELMORA");
    const auto bank = folder.getChildFile("UserPresets.vlmrabank");
    ASSERT_TRUE(bank.existsAsFile());
    juce::MemoryBlock bytes;
    ASSERT_TRUE(bank.loadFileAsData(bytes));
    EXPECT_EQ(bytes.toString().substring(0, 8), "VLMRBank");
    EXPECT_GE(bytes.getSize(), 16u + 17280u);
    EXPECT_FALSE(folder.getChildFile("SystemSettings.xml").exists());
}
