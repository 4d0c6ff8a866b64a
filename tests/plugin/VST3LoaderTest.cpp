// The built VST3 bundle, loaded as a host loads it: through the framework's
// VST3 hosting, on this process's message thread. The instrument inside runs
// its own copy of the framework, with a message thread of its own, as in any
// other host.
#include "engine/ZefGlobals.h"
#include "engine/ZefManager.h"
#include "processor/ParameterMessages.h"
#include "tests/support/CloudStandInFolders.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
constexpr int numInstrumentParameters = ZefManager::numParameters;
/** The framework's VST3 client emulates MIDI controllers with parameters of
    its own: the 128 controllers, channel pressure and pitch bend of each of
    the 16 channels, after the instrument's parameters, bypass and program. */
constexpr int numControllerNumbers = 130;
constexpr int numControllerParameters = 16 * numControllerNumbers;
constexpr int firstControllerParameter = numInstrumentParameters + 2;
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

    /** Blocks with the MIDI at the start of the first; what the instrument
        gave out in all of them. */
    static juce::AudioBuffer<float> render(juce::AudioPluginInstance& instance, const juce::MidiBuffer& midi, int blocks)
    {
        juce::AudioBuffer<float> output(instance.getTotalNumOutputChannels(), blocks * blockSize);
        juce::AudioBuffer<float> buffer(instance.getTotalNumOutputChannels(), blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            juce::MidiBuffer block = b == 0 ? midi : juce::MidiBuffer();
            instance.processBlock(buffer, block);
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                output.copyFrom(c, b * blockSize, buffer, c, 0, blockSize);
        }
        return output;
    }

    /** As render; the RMS of each channel over all the blocks. */
    static std::array<float, 2> play(juce::AudioPluginInstance& instance, const juce::MidiBuffer& midi, int blocks)
    {
        const auto output = render(instance, midi, blocks);
        std::array<float, 2> rms{};
        for (int c = 0; c < 2 && c < output.getNumChannels(); ++c)
            rms[static_cast<size_t>(c)] = output.getRMSLevel(c, 0, output.getNumSamples());
        return rms;
    }

    static juce::MidiBuffer midiOf(std::initializer_list<juce::MidiMessage> messages)
    {
        juce::MidiBuffer midi;
        for (const auto& message : messages)
            midi.addEvent(message, 0);
        return midi;
    }

    /** The framework's host hands a plug-in the controllers of one block as
        the last value of each controller parameter at the block's start, in
        the order of the parameters: data entry before the parameter number.
        An NRPN therefore sends each of its messages in a block of its own. */
    static void sendNrpn(juce::AudioPluginInstance& instance, int parameterMsb, int parameterLsb, int value)
    {
        for (const auto& message : vlm::parameterMessage::nrpn(parameterMsb, parameterLsb, value))
            render(instance, midiOf({juce::MidiMessage(message[0], message[1], message[2])}), 1);
    }

    /** Both sources' VCA envelope at depth 0: their level is breath alone,
        whatever envelope the program gives them. */
    static void levelFollowsBreathAlone(juce::AudioPluginInstance& instance)
    {
        constexpr int source1VcaEgDepth = 24, source2VcaEgDepth = 50;
        for (const int index : {source1VcaEgDepth, source2VcaEgDepth})
            instance.getParameters()[index]->setValueNotifyingHost(0.0f);
    }

    static juce::MemoryBlock stateBlob(juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation(state);
        return instrumentBlob(state);
    }
};

/** Both channels silent in the first RMS pair and sounding in the second. */
void expectQuietThenSounding(const std::array<float, 2>& quiet, const std::array<float, 2>& sounding)
{
    for (size_t c = 0; c < 2; ++c)
    {
        EXPECT_LT(quiet[c], 1e-4f) << "channel " << c;
        EXPECT_GT(sounding[c], 1e-2f) << "channel " << c;
    }
}

/** The period in samples of a steady tone: the lag between shortest and
    longest whose normalised autocorrelation is the strongest. */
int periodOf(const juce::AudioBuffer<float>& tone, int shortest, int longest)
{
    const float* x = tone.getReadPointer(0);
    const int n = tone.getNumSamples() - longest;
    int best = shortest;
    double bestCorrelation = -1.0;
    for (int lag = shortest; lag <= longest; ++lag)
    {
        double product = 0.0, energyA = 0.0, energyB = 0.0;
        for (int i = 0; i < n; ++i)
        {
            product += static_cast<double>(x[i]) * x[i + lag];
            energyA += static_cast<double>(x[i]) * x[i];
            energyB += static_cast<double>(x[i + lag]) * x[i + lag];
        }
        const double correlation = product / std::sqrt(energyA * energyB + 1e-30);
        if (correlation > bestCorrelation)
        {
            bestCorrelation = correlation;
            best = lag;
        }
    }
    return best;
}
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
    // the framework's VST3 client adds, then its controller parameters.
    ASSERT_EQ(parameters.size(), numInstrumentParameters + 2 + numControllerParameters);
    EXPECT_EQ(parameters[numInstrumentParameters]->getName(100), "Bypass");
    EXPECT_EQ(parameters[numInstrumentParameters + 1]->getName(100), "Program");
    EXPECT_TRUE(parameters[numInstrumentParameters]->isAutomatable());
    EXPECT_TRUE(parameters[numInstrumentParameters + 1]->isAutomatable());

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

TEST_F(HostedInstrumentTest, TheControllerParametersAreTheClientsAndNotAutomatable)
{
    // The client gives its controller parameters no flags at all: they are
    // not automatable (nor hidden, nor read-only). A host tells them apart by
    // that from the instrument's parameters, the bypass and the program,
    // which are all automatable; ardour leaves them out of its list.
    const auto instance = load();
    ASSERT_NE(instance, nullptr);
    const auto& parameters = instance->getParameters();
    ASSERT_EQ(parameters.size(), firstControllerParameter + numControllerParameters);
    for (int i = 0; i < firstControllerParameter; ++i)
        EXPECT_TRUE(parameters[i]->isAutomatable()) << i;
    for (int channel = 0; channel < 16; ++channel)
    {
        for (int number = 0; number < numControllerNumbers; ++number)
        {
            const auto* parameter = parameters[firstControllerParameter + channel * numControllerNumbers + number];
            EXPECT_EQ(parameter->getName(100), "MIDI CC " + juce::String(channel) + "|" + juce::String(number));
            EXPECT_FALSE(parameter->isAutomatable()) << channel << " " << number;
        }
    }
}

TEST_F(HostedInstrumentTest, BreathFromItsControllerSetsTheLevel)
{
    const auto instance = load();
    ASSERT_NE(instance, nullptr);
    levelFollowsBreathAlone(*instance);
    instance->prepareToPlay(sampleRate, blockSize);
    const auto notBlowing =
        play(*instance, midiOf({juce::MidiMessage::controllerEvent(1, 2, 0), juce::MidiMessage::noteOn(1, 60, 0.8f)}), 20);
    const auto blowing = play(*instance, midiOf({juce::MidiMessage::controllerEvent(1, 2, 110)}), 20);
    instance->releaseResources();
    expectQuietThenSounding(notBlowing, blowing);
}

TEST_F(HostedInstrumentTest, NrpnSetsAParameterAndAGlobal)
{
    constexpr int eqHigh = 122, eqHighValue = -5, breathIsPressure = ZefGlobals::channelPressureController;
    const auto instance = load();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(sampleRate, blockSize);
    sendNrpn(*instance, vlm::parameterMessage::flatMsb, eqHigh, eqHighValue);
    sendNrpn(*instance, vlm::parameterMessage::globalMsb, ZefGlobals::breathController, breathIsPressure);
    instance->releaseResources();

    const auto blob = stateBlob(*instance);
    ASSERT_GE(blob.getSize(), 218u);
    EXPECT_EQ(static_cast<std::int8_t>(byteAt(blob, 10 + eqHigh)), eqHighValue);
    // The globals' chunk: tag, version and length, then each global as a
    // 16-bit value.
    constexpr size_t breathControllerAt = 145 + 10 + 2 * ZefGlobals::breathController;
    EXPECT_EQ((byteAt(blob, breathControllerAt) << 8) | byteAt(blob, breathControllerAt + 1), breathIsPressure);
}

TEST_F(HostedInstrumentTest, ChannelPressurePlaysAsBreathWhenTheGlobalSaysSo)
{
    const auto instance = load();
    ASSERT_NE(instance, nullptr);
    levelFollowsBreathAlone(*instance);
    instance->prepareToPlay(sampleRate, blockSize);
    sendNrpn(*instance, vlm::parameterMessage::globalMsb, ZefGlobals::breathController,
             ZefGlobals::channelPressureController);
    const auto notBlowing = play(
        *instance, midiOf({juce::MidiMessage::channelPressureChange(1, 0), juce::MidiMessage::noteOn(1, 60, 0.8f)}), 20);
    const auto blowing = play(*instance, midiOf({juce::MidiMessage::channelPressureChange(1, 110)}), 20);
    instance->releaseResources();
    expectQuietThenSounding(notBlowing, blowing);
}

TEST_F(HostedInstrumentTest, PitchBendRaisesThePitchByTheBendWidth)
{
    // Middle C lasts 183.5 samples at 48 kHz; two semitones up (the bend
    // width of every built-in program), 163.5.
    const auto instance = load();
    ASSERT_NE(instance, nullptr);
    instance->setCurrentProgram(0);
    instance->prepareToPlay(sampleRate, blockSize);
    const auto centre = midiOf({juce::MidiMessage::pitchWheel(1, 0x2000), juce::MidiMessage::controllerEvent(1, 2, 110),
                                juce::MidiMessage::noteOn(1, 60, 0.8f)});
    render(*instance, centre, 10);
    const int unbent = periodOf(render(*instance, {}, 4), 120, 260);
    render(*instance, midiOf({juce::MidiMessage::pitchWheel(1, 0x3FFF)}), 10);
    const int bent = periodOf(render(*instance, {}, 4), 120, 260);
    instance->releaseResources();
    EXPECT_NEAR(unbent, 183.5, 2.0);
    EXPECT_NEAR(bent, 163.5, 2.0);
}

TEST_F(HostedInstrumentTest, AMidiProgramChangeSelectsTheProgram)
{
    // The framework's host passes a program change on as a legacy MIDI event,
    // which the client gives the instrument as MIDI again.
    const auto instance = load();
    ASSERT_NE(instance, nullptr);
    instance->setCurrentProgram(5);
    instance->prepareToPlay(sampleRate, blockSize);
    render(*instance, midiOf({juce::MidiMessage::programChange(1, 12)}), 1);
    instance->releaseResources();
    const auto blob = stateBlob(*instance);
    ASSERT_GE(blob.getSize(), 218u);
    EXPECT_EQ(byteAt(blob, 217), 12);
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
    // Globals are not host parameters: a state sets one here (NRPN does too,
    // see NrpnSetsAParameterAndAGlobal).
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
    // Blown, as a wind controller plays it: breath sets the programs' level.
    const auto sounding =
        play(*instance, midiOf({juce::MidiMessage::controllerEvent(1, 2, 110), juce::MidiMessage::noteOn(1, 60, 0.8f)}), 20);
    instance->releaseResources();

    expectQuietThenSounding(quiet, sounding);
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
