// The plug-in's state and programs: forwarded to the instrument when it is
// ready, kept and handed over later while it loads, answered from the kept
// values while it loads or has failed.
#include "wrapper/YSK3_WrapperAudioProcessor.h"

#include "parsing/StrictBase64.h"
#include "parsing/UntrustedXml.h"
#include "wrapper/YSK3_WrapperAudioProcessorEditor.h"

#include <cstring>

namespace
{
constexpr const char* rootTag = "WrapperState";
constexpr const char* settingsTag = "WrapperSettings";
constexpr const char* instrumentDataTag = "InternalPluginData";
constexpr const char* widthAttribute = "savedWrapperEditorWidth";
constexpr const char* heightAttribute = "savedWrapperEditorHeight";

/** The framework's tag lookups assert on a difference of letter case, which
    this state accepts. */
const juce::XmlElement* firstChildTagged(const juce::XmlElement& parent, const char* tag)
{
    for (const auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(tag))
            return child;
    return nullptr;
}

/** An attribute by its exact name: -1 when missing, 0 when not a number. */
int exactIntAttribute(const juce::XmlElement& element, const char* name)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName(i) == name)
            return element.getAttributeValue(i).getIntValue();
    return -1;
}
} // namespace

int YSK3_WrapperAudioProcessor::getCurrentProgram()
{
    const std::lock_guard<std::mutex> lock(keptValuesLock);
    return getLoadState() == ready ? hostedInstance->getCurrentProgram() : pendingProgram;
}

void YSK3_WrapperAudioProcessor::setCurrentProgram(int index)
{
    const std::lock_guard<std::mutex> lock(keptValuesLock);
    if (getLoadState() == ready)
        hostedInstance->setCurrentProgram(index);
    else
        pendingProgram = index;
}

const juce::String YSK3_WrapperAudioProcessor::getProgramName(int index)
{
    const std::lock_guard<std::mutex> lock(keptValuesLock);
    if (getLoadState() == ready)
        return hostedInstance->getProgramName(index);
    return "Program " + juce::String(index);
}

void YSK3_WrapperAudioProcessor::changeProgramName(int index, const juce::String& newName)
{
    const std::lock_guard<std::mutex> lock(keptValuesLock);
    if (getLoadState() == ready)
        hostedInstance->changeProgramName(index, newName);
}

void YSK3_WrapperAudioProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    juce::XmlElement root(rootTag);
    auto* settings = root.createNewChildElement(settingsTag);
    settings->setAttribute(widthAttribute, savedWrapperEditorWidth.load());
    settings->setAttribute(heightAttribute, savedWrapperEditorHeight.load());

    juce::MemoryBlock instrumentData;
    {
        const std::lock_guard<std::mutex> lock(keptValuesLock);
        if (getLoadState() == ready)
            hostedInstance->getStateInformation(instrumentData);
        else
            instrumentData = juce::MemoryBlock(pendingState);
    }
    if (!instrumentData.isEmpty())
        root.createNewChildElement(instrumentDataTag)
            ->addTextElement(juce::Base64::toBase64(instrumentData.getData(), instrumentData.getSize()));

    destination.reset();
    copyXmlToBinary(root, destination);
}

void YSK3_WrapperAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 0)
        return;

    bool refused = false;
    const auto xml = vlm::parseUntrustedXmlFromBinary(data, static_cast<size_t>(sizeInBytes), &refused);
    // Text in the wrapper's form that the guarded reader refuses is
    // unreadable: neither the wrapper's nor handed on as the instrument's.
    if (refused)
        return;
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(rootTag))
    {
        // Not the wrapper's: the instrument's own state, taken whole.
        const std::lock_guard<std::mutex> lock(keptValuesLock);
        applyInstrumentState(juce::MemoryBlock(data, static_cast<size_t>(sizeInBytes)));
        return;
    }

    if (const auto* settings = firstChildTagged(*xml, settingsTag))
    {
        // Whatever the state says, the size stays within the editor's range
        // and shape.
        const auto size = YSK3_WrapperAudioProcessorEditor::clampedSavedSize(
            exactIntAttribute(*settings, widthAttribute), exactIntAttribute(*settings, heightAttribute));
        savedWrapperEditorWidth = size.isEmpty() ? -1 : size.getWidth();
        savedWrapperEditorHeight = size.isEmpty() ? -1 : size.getHeight();
        if (!size.isEmpty())
            resizeOpenEditor(size.getWidth(), size.getHeight());
    }

    if (const auto* instrumentData = firstChildTagged(*xml, instrumentDataTag))
    {
        juce::MemoryBlock decoded;
        if (vlm::decodeStrictBase64(instrumentData->getAllSubText(), decoded))
        {
            const std::lock_guard<std::mutex> lock(keptValuesLock);
            applyInstrumentState(juce::MemoryBlock(decoded));
        }
    }
}

void YSK3_WrapperAudioProcessor::applyInstrumentState(juce::MemoryBlock state)
{
    if (getLoadState() == ready)
    {
        hostedInstance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        return;
    }
    pendingState = juce::MemoryBlock(state);
    // The state wins over the parameter changes made before it.
    for (int i = 0; i < ZefManager::numParameters; ++i)
        parametersChangedWhileLoading[i] = false;
}

void YSK3_WrapperAudioProcessor::resizeOpenEditor(int width, int height)
{
    // getActiveEditor takes the framework's editor lock.
    if (getActiveEditor() == nullptr)
        return;
    // The editor belongs to the message thread: it is looked up there, and
    // the call does nothing once the editor or the processor is gone.
    juce::MessageManager::callAsync(
        [this, token = lifeToken, width, height]
        {
            const std::lock_guard<std::mutex> lock(token->lock);
            if (!token->alive)
                return;
            if (auto* open = getActiveEditor())
                open->setBounds(open->getX(), open->getY(), width, height);
        });
}
