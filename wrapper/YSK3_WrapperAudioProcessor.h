#pragma once

#include "engine/ZefManager.h"
#include "wrapper/ParameterUpdateQueue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <mutex>

/** The plug-in "VELMORA (Wrapped)": makes no sound of its own, but creates
    the instrument's Audio Unit inside the host and passes audio, MIDI,
    preparation, programs, state and parameters to it.

    The instrument is created asynchronously on the message thread after
    construction. Until it is ready (loadState 1) the plug-in is silent and
    keeps what the host sets (rate, block size, program, state, parameter
    changes) to hand it over when the instance arrives; when it cannot be
    created (loadState -1) the plug-in stays silent and keeps answering from
    the kept values. Parameter changes are kept a little longer, until the
    host has been told the instrument's values: a change the host makes
    during the hand-over, on any thread, wins over them on both sides.

    Threads: the host's audio thread runs processBlock and drains the
    host-to-instrument queue; the message thread creates the instance,
    completes loading, passes the instrument's changes and gestures to the
    host and runs the editor. The kept values and their hand-over are guarded
    by one mutex that the audio thread never takes; every host-thread call
    decides under it whether to forward or to keep. loadState publishes the
    instance (release when it becomes 1, acquire where it is read), and the
    instance is never replaced once it is 1. */
class YSK3_WrapperAudioProcessor : public juce::AudioProcessor,
                                   public juce::AudioProcessorParameter::Listener,
                                   public juce::AsyncUpdater
{
public:
    static constexpr const char* pluginName = "VELMORA (Wrapped)";
    static constexpr const char* failureMessage = "Could not load plugin. Please make sure you have VELMORA app.";
    static constexpr int numPrograms = 128;

    /** The client is the framework's plug-in client that creates the
        processor (PluginHostType::getPluginLoadedAs()); it chooses the
        buses. */
    explicit YSK3_WrapperAudioProcessor(WrapperType client);
    ~YSK3_WrapperAudioProcessor() override;

    const juce::String getName() const override { return pluginName; }
    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return numPrograms; }
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported(const BusesLayout& layout) const override;

    // The plug-in's own parameters: host to instrument.
    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;
    // The instrument's changes, on the message thread: instrument to host.
    void handleAsyncUpdate() override;

    /** A gesture of the instrument: reaches the host on the message thread. */
    void AUParameterGestureChanged(int parameterIndex, bool gestureIsStarting);

    //==============================================================================
    // Read by the editor (message thread) and the tests
    enum LoadState
    {
        failed = -1,
        loading = 0,
        ready = 1
    };
    int getLoadState() const noexcept { return loadState.load(std::memory_order_acquire); }
    /** The hosted instrument; null until loadState is 1. */
    juce::AudioPluginInstance* getHostedInstance() const noexcept
    {
        return getLoadState() == ready ? hostedInstance.get() : nullptr;
    }

    /** The last settled editor size, -1 for none. */
    std::atomic<int> savedWrapperEditorWidth{-1}, savedWrapperEditorHeight{-1};

    /** What the plug-in describes to its format to be created. */
    static juce::PluginDescription describeHostedInstrument();

private:
    /** Listener of every hosted parameter (instrument to host). */
    class AUParameterObserver : public juce::AudioProcessorParameter::Listener
    {
    public:
        explicit AUParameterObserver(YSK3_WrapperAudioProcessor& owner) : processor(owner) {}
        void parameterValueChanged(int parameterIndex, float newValue) override;
        void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;

    private:
        YSK3_WrapperAudioProcessor& processor;
    };

    /** Whether the processor still exists, for calls posted to the message
        thread: they hold it and do nothing once it is gone. The lock is held
        while such a call runs, so that the processor is not destroyed
        under it. */
    struct LifeToken
    {
        std::mutex lock;
        bool alive = true;
    };

    static BusesProperties busesFor(WrapperType client);
    void registerParameters();
    /** Message thread: asks the format for the instrument. */
    void requestHostedInstance();
    /** Message thread: the instance arrived, or none did. */
    void completeCreation(std::unique_ptr<juce::AudioPluginInstance> instance);
    /** Parameter changes the host made while loading that the completion
        did not see: relayed through the queue once the host's changes go
        straight to the instrument. */
    void relayLateLoadingChanges() noexcept;
    /** Audio thread: the host's changes into the hosted parameters. */
    void relayHostChanges() noexcept;
    /** Message thread: the instrument's queued changes to the host. */
    void deliverInstrumentChanges();
    /** Message thread, once ready: every parameter of the host takes the
        instrument's value, which a state or program handed over may have
        changed before the instrument was observed; except those the host
        has changed since loading began, which the instrument takes. */
    void tellHostOfInstrumentValues();
    /** Whether a report of the host's parameter is the instrument's value
        that tellHostOfInstrumentValues is setting. */
    bool isInstrumentValueBeingTold(int parameterIndex, float value) const noexcept;
    /** Posts the editor-size change of a restored state to an open editor. */
    void resizeOpenEditor(int width, int height);
    /** The instrument's state, taken whole, by loadState. Under keptValuesLock. */
    void applyInstrumentState(juce::MemoryBlock state);

    ParameterUpdateQueue hostToInstrumentFifo;
    ParameterUpdateQueue instrumentToHostFifo;
    std::unique_ptr<std::atomic<bool>[]> echoFlags;
    juce::AudioPluginFormatManager formatManager;
    std::unique_ptr<juce::AudioPluginInstance> hostedInstance;
    std::atomic<int> loadState{loading};
    /** Set once the host has been told the instrument's values: from then on
        the host's changes go straight into the queue. Until then, also
        after loadState is ready, they are marked in
        parametersChangedWhileLoading, win over the instrument's values and
        are relayed afterwards. */
    std::atomic<bool> relayingHostChanges{false};
    /** The parameter tellHostOfInstrumentValues is setting (-1 for none),
        and the value; the value is read and written on the message thread
        only. */
    std::atomic<int> parameterBeingTold{-1};
    float valueBeingTold = 0.0f;
    AUParameterObserver observer{*this};
    /** Read only for its parameter table. */
    const ZefManager engine;

    /** Guards the kept values below and their hand-over. Never taken by the
        audio thread. */
    mutable std::mutex keptValuesLock;
    int pendingProgram = 0;
    double lastSampleRate = 44100.0;
    int lastBlockSize = 512;
    juce::MemoryBlock pendingState;
    /** One per parameter, made in the constructor: changed by the host while
        loading, or during the hand-over before relayingHostChanges. */
    std::unique_ptr<std::atomic<bool>[]> parametersChangedWhileLoading;

    const std::shared_ptr<LifeToken> lifeToken = std::make_shared<LifeToken>();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(YSK3_WrapperAudioProcessor)
};
