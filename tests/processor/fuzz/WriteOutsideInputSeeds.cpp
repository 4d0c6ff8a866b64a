// Writes the seed corpora of the outside-input fuzz targets from files and
// messages the system writes itself, one folder per target:
//   vlm_outside_input_fuzz_seeds OUTPUT-FOLDER
// (The tutorial target's seeds are the scripts in resources/tutorials/.)

#include "platform/AudioComponentRegistry.h"
#include "processor/ParameterMessages.h"
#include "processor/ZEFAudioProcessor.h"
#include "processor/device/DeviceSysExMessage.h"
#include "programfiles/ProgramFile.h"
#include "programfiles/ProgramFileExport.h"
#include "soundfont/library/ZefSoundFontFavoritesFile.h"
#include "soundfont/library/ZefSoundFontLibrary.h"
#include "tests/support/XmlSamples.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace
{
// Both write functions resolve their target folder against this root, so main sets it before the
// first seed is written.
juce::File output;

// A file of the same name is replaced, so a second run into the same folder renews the seeds and
// leaves files under other names alone.
void write(const char* target, const juce::String& name, const void* data, size_t size)
{
    const auto folder = output.getChildFile(target);
    folder.createDirectory();
    folder.getChildFile(name).replaceWithData(data, size);
}

void write(const char* target, const juce::String& name, const juce::MemoryBlock& block)
{
    write(target, name, block.getData(), block.getSize());
}

/** A file's bytes (File::loadFileAsData appends to what a block holds). */
juce::MemoryBlock fileBytes(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

/** The block with a selector byte in front. */
juce::MemoryBlock selected(std::uint8_t selector, const juce::MemoryBlock& block)
{
    // The user bank and side file targets look only at whether this byte is even or odd and read
    // the content from the second byte on, so 0 and 1 are enough to reach both of their branches.
    juce::MemoryBlock result(&selector, 1);
    result.append(block.getData(), block.getSize());
    return result;
}

/** Texts the framework's parser nests too deep for the stack, each under
    the fuzzers' input size limit, with the root the target reads. */
void writeDeepXmlForms(const char* target, const std::string& root, bool binary)
{
    // The count is raised before it is used, so the names run from deep-1 upwards and no form
    // overwrites another in the same folder.
    int number = 0;
    for (const auto& form : vlm::test::deepXmlForms(root, 60000))
    {
        const auto name = "deep-" + juce::String(++number);
        // The wrapper target passes its input to setStateInformation and needs the binary form;
        // the file targets read the XML as plain text.
        if (binary)
            write(target, name, vlm::test::binaryStateForm(form.text));
        else
            write(target, name, form.text.data(), form.text.size());
    }
}

/** MIDI messages as the MIDI target reads them: position, length, bytes. */
void appendEvent(juce::MemoryBlock& block, int position, const juce::MidiMessage& message)
{
    // The length has a single byte, so a longer message is cut: 300 bytes would get the length 255
    // and 255 bytes after it. Positions must stay within 0 to 255 for the same reason.
    const std::uint8_t header[] = {static_cast<std::uint8_t>(position),
                                   static_cast<std::uint8_t>(juce::jmin(255, message.getRawDataSize()))};
    block.append(header, 2);
    // The count comes from the header and not from the message. Bytes beyond it would be read by
    // the target as the position and length of a next event.
    block.append(message.getRawData(), static_cast<size_t>(header[1]));
}
} // namespace

// One processor supplies the bulk of the material: program 3 gets a name and SoundFont
// assignments, the processor saves or serialises what it holds, and the results are copied into
// the target folders. Later steps build on earlier ones, so the set-up of program 3 must stay in
// front of the saves and the state.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    // getChildFile also takes an absolute path, so the argument may be relative to the working
    // directory or absolute.
    output = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    const auto home = juce::File::createTempFile("vlm-seeds");
    home.createDirectory();
    // The environment must point to the temporary folder before the processor is built, so that
    // what it saves lands there and is removed at the end.
    setenv("XDG_DATA_HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);

    {
        juce::ScopedJuceInitialiser_GUI initialiser;
        // A processor takes its wrapper type from this setting while it is constructed, so the
        // call has to come first. It is put back to undefined at the end of the block.
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
        auto processor = std::make_unique<ZEFAudioProcessor>();
        auto* library = processor->getSoundFontLibrary();
        processor->setCurrentProgram(3);
        // The two escaped bytes are one character outside ASCII in UTF-8, so the seeds also carry
        // a name whose byte count differs from its character count.
        processor->getEngine().setProgramName(3, "Seed \xC2\xA5");
        library->setProgramAssignment(3, {"TimGM6mb.sf2", 4});
        library->setEditAssignment({3, "FluidR3_GS.sf2", 2, true, true});
        library->toggleFavorite("TimGM6mb.sf2", 4);

        // Settings and the user bank as the processor writes them.
        processor->addSeenTutorial("first-run");
        processor->addSeenTutorial("ftue_pt");
        // Both saves must come before the reads below, which take the bytes from the files on
        // disk.
        processor->saveSystemSettings();
        processor->saveUserPresets();
        const auto data = ZEFAudioProcessor::getAppDataFolder();
        auto bytes = fileBytes(data.getChildFile("SystemSettings.xml"));
        write("settings", "settings.xml", bytes);
        // This corpus gathers plain XML of several kinds: the settings, the wrapper's state, a
        // component entry and property files.
        write("untrustedxml", "settings.xml", bytes);
        writeDeepXmlForms("settings", "ZefSettings", false);
        writeDeepXmlForms("untrustedxml", "PROPERTIES", false);
        bytes = fileBytes(processor->getBankFile());
        // The even selector makes the user bank target store the bytes as the current bank file.
        // The bank file target has no selector and gets the same bytes bare.
        write("userbank", "bank", selected(0, bytes));
        write("bankfile", "bank.vlmrabank", bytes);

        // The legacy bank: its header and the 128 records.
        juce::MemoryBlock legacy;
        const std::uint8_t header[12] = {'V', 'L', 'M', '2', 1, 0, 20, 0, 0, 128, 0, 135};
        legacy.append(header, sizeof header);
        for (int p = 0; p < 128; ++p)
            legacy.append(processor->getEngine().getProgram(p).bytes(), ProgramRecord::size);
        // The odd selector sends these bytes to "UserPresets.dat" instead.
        write("userbank", "legacy", selected(1, legacy));

        juce::MemoryBlock state;
        // The state is used twice: as it is for its own target, and as Base64 text inside the
        // wrapper's form below.
        processor->getStateInformation(state);
        write("state", "state", state);

        juce::MemoryOutputStream program;
        vlm::programfiles::writeProgramFile(program, processor->getEngine().getEditBuffer(), {"TimGM6mb.sf2", 4},
                                            vlm::bankfile::Version::current());
        write("programfile", "program.vlmraprog", program.getMemoryBlock());

        const auto programsJson = juce::JSON::toString(library->createProgramsVar());
        // The byte count leaves out the terminating null, so the seed ends with the last character
        // of the JSON. Selector 0 picks the programs file and 1, below, the favorites.
        write("sidefiles", "programs", selected(0, juce::MemoryBlock(programsJson.toRawUTF8(), programsJson.getNumBytesAsUTF8())));
        bytes = fileBytes(library->getFavoritesFile());
        write("sidefiles", "favorites", selected(1, bytes));

        // The wrapper's form around the instrument's state.
        juce::XmlElement wrapperState("WrapperState");
        auto* settings = wrapperState.createNewChildElement("WrapperSettings");
        settings->setAttribute("savedWrapperEditorWidth", 1024);
        settings->setAttribute("savedWrapperEditorHeight", 768);
        // The state is binary and XML text cannot hold arbitrary bytes, hence the Base64.
        wrapperState.createNewChildElement("InternalPluginData")
            ->addTextElement(juce::Base64::toBase64(state.getData(), state.getSize()));
        juce::MemoryBlock wrapperBytes;
        juce::AudioProcessor::copyXmlToBinary(wrapperState, wrapperBytes);
        write("wrapperstate", "wrapper", wrapperBytes);
        writeDeepXmlForms("wrapperstate", "WrapperState", true);
        const auto wrapperText = wrapperState.toString();
        write("untrustedxml", "wrapper.xml", wrapperText.toRawUTF8(), wrapperText.getNumBytesAsUTF8());

        const auto entry = home.getChildFile("VELMORA.audiocomponent");
        vlm::AudioComponentRegistry::writeEntry(
            entry, {"aumu", "Vlm2", "Qsn7", "ORIVANTE: VELMORA", juce::File("/usr/local/bin/VELMORA")});
        bytes = fileBytes(entry);
        write("audiocomponent", "VELMORA.audiocomponent", bytes);
        write("untrustedxml", "VELMORA.audiocomponent", bytes);
        writeDeepXmlForms("audiocomponent", "AudioComponent", false);

        const auto propertiesFile = home.getChildFile("seed.settings");
        vlm::test::writeFrameworkPropertiesFile(propertiesFile);
        bytes = fileBytes(propertiesFile);
        write("untrustedxml", "properties.settings", bytes);
        // Well-formed property files the framework's own reader stumbled on.
        const std::pair<const char*, std::string> propertyFiles[] = {
            {"first-read-cut.settings", vlm::test::propertyFileCutAtTheFirstRead()},
            {"mixed-content.settings", vlm::test::propertyFileWithMixedContent()},
            {"many-keys.settings", vlm::test::propertyFileWithKeys(1500)},
            // ... and values the store once refused the file for.
            {"refused-values.settings", "<PROPERTIES><VALUE name=\"a\" val=\"&#55296;&#1114220;\"/>"
                                        "<VALUE name=\"b\" val=\" 1 &lt; 2\"/><VALUE name=\"c\" "
                                        "val=\"&lt;a/&gt;&lt;b/&gt;\"/></PROPERTIES>"}};
        for (const auto& [name, text] : propertyFiles)
            write("untrustedxml", name, text.data(), text.size());

        // MIDI: parameter SysEx and NRPN, the device's messages, an
        // identity reply and a program dump.
        namespace message = vlm::parameterMessage;
        // The positions climb in steps of 16 from 0 to 112, so the whole sequence falls inside the
        // first 256-sample block the MIDI target plays.
        juce::MemoryBlock midi;
        const auto sysEx = message::encodeSysEx(message::flatTarget, 10, 64);
        appendEvent(midi, 0, juce::MidiMessage(sysEx.data(), static_cast<int>(sysEx.size())));
        // These messages share one position. A MidiBuffer keeps events of equal position in the
        // order they were added, which an NRPN sequence depends on.
        for (const auto& m : message::nrpn(message::flatMsb, 11, 20))
            appendEvent(midi, 16, juce::MidiMessage(m[0], m[1], m[2]));
        appendEvent(midi, 32, DeviceSysExMessage::makeProgramParameter(5, 40, 1));
        appendEvent(midi, 48, DeviceSysExMessage::makeProgramName("Seed"));
        appendEvent(midi, 64, DeviceSysExMessage::makeTransferBegin("Seed"));
        appendEvent(midi, 80, DeviceSysExMessage::makeIdentityRequest(3));
        const std::uint8_t identityReply[] = {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x43, 0x00, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7};
        appendEvent(midi, 96, juce::MidiMessage(identityReply, sizeof identityReply));
        appendEvent(midi, 112, juce::MidiMessage::programChange(1, 7));
        write("midi", "messages", midi);

        // The processor is destroyed while the framework is still running; the initialiser,
        // declared before it, shuts the framework down when the block ends.
        processor.reset();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    }
    // This waits for the end of the block above, when the processor that used the folder is gone.
    home.deleteRecursively();
    return 0;
}
