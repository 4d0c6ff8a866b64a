/*
 * Converts between a map of program numbers to preset references and its JSON tree. The value from
 * parse() can go straight into readPrograms(), where a void one gives an empty map, and
 * writeState() extends the object that writePrograms() builds.
 */
#include "soundfont/library/ZefSoundFontAssignmentJson.h"

#include "parsing/JsonReader.h"
#include "parsing/SaturatingInt.h"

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

                const auto program = vlm::parseLeadingInt(member.name.toString());

                // A name without a leading number has key 0, which is in range, so its entry
                // counts for program 0.
                if (ref.file.isNotEmpty() && isProgram(program))
                    programs[program] = ref;
            }
        }
    }

    return programs;
}

juce::var ZefSoundFontAssignmentJson::writePrograms(const ProgramMap& programs)
{
    auto programsObject = std::make_unique<juce::DynamicObject>();

    // The map is sorted, so the members are added in ascending program order.
    for (const auto& [program, ref] : programs)
        if (ref.file.isNotEmpty())
            programsObject->setProperty(juce::String(program), ref.toVar());

    auto root = std::make_unique<juce::DynamicObject>();
    root->setProperty("version", 1);
    // The var takes ownership by reference count, so the unique_ptr has to let go of the object.
    root->setProperty("programs", juce::var(programsObject.release()));
    return juce::var(root.release());
}

juce::var ZefSoundFontAssignmentJson::writeState(const ProgramMap& programs,
                                                 const std::optional<EditEntry>& edit)
{
    auto state = writePrograms(programs);
    // A borrowed pointer: state keeps the object alive, and changes made through root show in the
    // returned value.
    auto* root = state.getDynamicObject();
    root->setProperty("version", 2); // stays the first member

    if (edit.has_value())
    {
        // Unlike the programs, this entry is written even when its file is empty.
        auto editObject = std::make_unique<juce::DynamicObject>();
        editObject->setProperty("program", edit->program);
        editObject->setProperty("file", edit->assignment.file);
        editObject->setProperty("preset", edit->assignment.preset);
        root->setProperty("edit", juce::var(editObject.release()));
    }

    return state;
}

juce::var ZefSoundFontAssignmentJson::parse(const juce::String& text)
{
    juce::var value;
    return vlm::readJson(text, value).wasOk() ? value : juce::var();
}
