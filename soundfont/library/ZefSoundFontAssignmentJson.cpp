#include "soundfont/library/ZefSoundFontAssignmentJson.h"

#include <cstdlib>
#include <limits>

ZefSoundFontAssignmentJson::ProgramMap ZefSoundFontAssignmentJson::readPrograms(const juce::var& root)
{
    ProgramMap programs;

    if (auto* rootObject = root.getDynamicObject())
    {
        if (auto* programsObject = rootObject->getProperty("programs").getDynamicObject())
        {
            for (const auto& member : programsObject->getProperties())
            {
                const auto ref = ZefSoundFontPresetRef::fromVar(member.value);

                if (ref.file.isNotEmpty())
                    programs[leadingInteger(member.name.toString())] = ref;
            }
        }
    }

    return programs;
}

juce::var ZefSoundFontAssignmentJson::writePrograms(const ProgramMap& programs)
{
    auto programsObject = std::make_unique<juce::DynamicObject>();

    for (const auto& [program, ref] : programs)
        if (ref.file.isNotEmpty())
            programsObject->setProperty(juce::String(program), ref.toVar());

    auto root = std::make_unique<juce::DynamicObject>();
    root->setProperty("version", 1);
    root->setProperty("programs", juce::var(programsObject.release()));
    return juce::var(root.release());
}

int ZefSoundFontAssignmentJson::leadingInteger(const juce::String& text)
{
    // strtol reads as far as the digits go and saturates instead of overflowing.
    const auto value = std::strtol(text.toRawUTF8(), nullptr, 10);
    return (int)juce::jlimit<long>(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
}
