// Writes the seed corpus of the settings-values fuzz target: the values the
// standalone holder and the update check keep, and values the settings
// store once refused or wrote in a form it refused.
//   vlm_parsing_fuzz_seeds OUTPUT-FOLDER
// (The untrusted XML target's seeds come from the outside-input seed writer
// in tests/processor.)

#include "tests/parsing/fuzz/ParsingFuzz.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const auto folder =
        juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]).getChildFile("settingsvalues");
    folder.createDirectory();
    const auto write = [&](const char* name, bool ignoreCase,
                           const std::vector<std::pair<juce::String, juce::String>>& values)
    {
        const auto bytes = ParsingInput::encodeSettingsValues(ignoreCase, values);
        folder.getChildFile(name).replaceWithData(bytes.data(), bytes.size());
    };

    juce::XmlElement device("DEVICESETUP");
    device.setAttribute("deviceType", "ALSA & <more>");
    device.createNewChildElement("MIDIINPUT")->setAttribute("name", "Wind \"controller\"");
    const auto character = [](juce::juce_wchar c) { return juce::String::charToString(c); };
    write("holder", false,
          {{"audioSetup", device.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())},
           {"shouldMuteInput", "1"},
           {"filterState", "5000.ThRuQYtdO.JMI2k7FtAq"},
           {"lastStateFile", "/home/u/" + character(0xD800) + "/state"}});
    write("updatecheck", true,
          {{"updateCheckDisabled", "0"},
           {"lastUpdatePromptMs", "1800000000000"},
           {"skippedUpdateVersion", " 9.0 <beta>"}});
    write("refused", false,
          {{"lone", "<"},
           {"text", " 1 < 2"},
           {"mixed", "<b>bold</b> and more"},
           {"two", "<a/><b/>"},
           {"spaced", " <a  x='1'>\r\n<![CDATA[c\r]]></a>\r"},
           {"beyond", "hw " + character(0x11006C)},
           {"inXml", "<d n=\"&#55296;\"/>"},
           {"Key\t\x01", "x\r\n"}});
    return 0;
}
