/*
 * Turns the JSON text of a tutorial script into a Q7TutorialScript. parseTutorialScript() checks
 * the root, the id and the steps array, then reads titles, layouts, program and steps through
 * small converters. The converters are lenient: a value of the wrong type becomes text, 0, an
 * empty rectangle or a default. Errors come only from unreadable JSON, a root that is no object, a
 * bad id, a missing steps array or a bad dump, and each one returns a script with an empty id.
 */
#include "ui/toolkit/tutorial/Q7TutorialScript.h"

#include "parsing/JsonReader.h"
#include "parsing/SaturatingInt.h"
#include "parsing/StrictBase64.h"

namespace
{
/** True for JSON objects only (a juce::var array also counts as an object). */
bool isJsonObject(const juce::var& value)
{
    return value.getDynamicObject() != nullptr;
}

// Tells an absent key from one that is present with a null value, which indexing the var alone
// would not.
bool hasKey(const juce::var& object, const char* key)
{
    auto* dynamicObject = object.getDynamicObject();
    return dynamicObject != nullptr && dynamicObject->hasProperty(key);
}

/** A value as text: strings unchanged, null and absent values empty, numbers
    and booleans as they read in JSON, objects and arrays as compact JSON. */
juce::String textForm(const juce::var& value)
{
    if (value.isVoid() || value.isUndefined())
        return {};
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return (bool)value ? "true" : "false";
    if (value.isObject() || value.isArray())
        return juce::JSON::toString(value, true);
    return value.toString();
}

/** Integers of the script: JSON integers and truncated fractions, and strings
    read like atoi; all saturate at the 32-bit limits, anything else is 0. */
int integerForm(const juce::var& value)
{
    if (value.isInt())
        return (int)value;
    // For example, 3000000000 becomes 2147483647. Booleans match none of these branches and give
    // 0.
    if (value.isInt64())
        return vlm::saturateToInt((juce::int64)value);
    if (value.isDouble())
        return vlm::saturateToInt((double)value);
    if (value.isString())
        return vlm::parseLeadingInt(value.toString());
    return 0;
}

juce::Rectangle<int> rectangleForm(const juce::var& value)
{
    if (!isJsonObject(value))
        return {};

    // A missing member reads as 0, so a rectangle without "w" or "h" counts as none.
    return {integerForm(value["x"]), integerForm(value["y"]), integerForm(value["w"]),
            integerForm(value["h"])};
}

void readTexts(const juce::var& object, juce::String& en, juce::String& ja)
{
    // Anything but an object leaves both strings as they were.
    if (!isJsonObject(object))
        return;

    en = textForm(object["en"]);
    ja = textForm(object["ja"]);
}

/** The place a step implies by the events it waits for, when it names none;
    the first rule that matches wins. */
juce::String inferPlace(const juce::StringArray& events)
{
    // The order matters: a step waiting for "audio.opened" and then "audio.closed" gives "audio",
    // because the closing event is tested first. One waiting only for "settings.opened" matches no
    // rule and gives "main".
    static const std::pair<const char*, const char*> rules[] = {
        {"audio.closed", "audio"},
        {"audio.opened", "settings"},
        {"settings.closed", "settings"},
        {"programList.closed", "programList"},
    };

    for (auto& [event, place] : rules)
        if (events.contains(event))
            return place;

    return "main";
}

Q7TutorialLayoutInfo readLayoutInfo(const juce::var& value)
{
    Q7TutorialLayoutInfo info;

    if (!isJsonObject(value))
        return info;

    if (hasKey(value, "highlight"))
        info.highlight = rectangleForm(value["highlight"]);
    if (hasKey(value, "card"))
        info.card = rectangleForm(value["card"]);
    if (hasKey(value, "page"))
        info.page = textForm(value["page"]);

    return info;
}

Q7TutorialStep readStep(const juce::var& value)
{
    Q7TutorialStep step;

    // An array element that is no object still becomes a step, with default values and an empty
    // id.
    if (!isJsonObject(value))
        return step;

    step.id = textForm(value["id"]);

    if (hasKey(value, "when"))
        step.when = textForm(value["when"]);

    // The key's presence alone turns off the inference below; an empty place therefore keeps the
    // default "main".
    const bool hasPlace = hasKey(value, "place");
    if (hasPlace)
    {
        const auto place = textForm(value["place"]);
        if (place.isNotEmpty())
            step.place = place;
    }

    if (hasKey(value, "advance"))
        step.advance = textForm(value["advance"]);

    // Order and duplicates are kept, since the player works through the events one by one from the
    // front. Entries with empty text are dropped because the player ignores empty events.
    if (auto* events = value["events"].getArray())
        for (auto& event : *events)
            if (auto text = textForm(event); text.isNotEmpty())
                step.events.add(text);

    // A pair needs both an event and a target; otherwise it is left out.
    if (auto* onEvent = value["onEvent"].getDynamicObject())
        for (auto& member : onEvent->getProperties())
        {
            const auto event = member.name.toString();
            const auto target = textForm(member.value);
            if (event.isNotEmpty() && target.isNotEmpty())
                step.onEvent[event] = target;
        }

    // Older scripts wrote "settings-closed" for "open the settings and close them again".
    if (step.advance == "settings-closed")
    {
        step.advance = "events";
        if (step.events.isEmpty())
            step.events = {"settings.opened", "settings.closed"};
    }

    // This has to follow the rewrite above: "settings-closed" without events has by now received
    // its two events, from which the place becomes "settings".
    if (!hasPlace && !step.events.isEmpty())
        step.place = inferPlace(step.events);

    readTexts(value["text"], step.textEn, step.textJa);

    // A layout that is not mentioned gets no entry, and the player relies on that to leave the
    // step out on the desktop. A key with a null value still makes an entry, with empty areas.
    for (auto* layout : {"desktop", "portrait", "landscape"})
        if (hasKey(value, layout))
            step.layoutInfo[layout] = readLayoutInfo(value[layout]);

    return step;
}

// Lets a failing check set the message and return an empty script in one statement, discarding
// what was read so far.
Q7TutorialScript failed(juce::String& error, const juce::String& message)
{
    error = message;
    return {};
}
} // namespace

Q7TutorialScript parseTutorialScript(const juce::String& text, juce::String& error)
{
    error.clear();

    juce::var root;
    if (auto parsed = vlm::readJson(text, root); parsed.failed())
        return failed(error, parsed.getErrorMessage());

    if (!isJsonObject(root))
        return failed(error, "Tutorial script root must be a JSON object");

    // The id must be a real JSON string; a number is refused here, though textForm() would accept
    // it elsewhere.
    if (!root["id"].isString())
        return failed(error, "Tutorial script missing required string key \"id\"");

    Q7TutorialScript script;
    script.id = root["id"].toString();
    if (script.id.isEmpty())
        return failed(error, "Tutorial script \"id\" must be non-empty");

    auto* steps = root["steps"].getArray();
    if (steps == nullptr)
    {
        // Only the id has been read; clearing it leaves the defaults.
        script.id.clear();
        error = "Tutorial script missing required array key \"steps\"";
        return script;
    }

    readTexts(root["title"], script.titleEn, script.titleJa);

    // An array replaces the three default layouts, so an empty one leaves a script that the player
    // will not start. Any other value keeps the defaults.
    if (hasKey(root, "layouts"))
        if (auto* layouts = root["layouts"].getArray())
        {
            script.layouts.clear();
            for (auto& layout : *layouts)
                script.layouts.add(textForm(layout));
        }

    if (const auto& program = root["program"]; isJsonObject(program))
    {
        // Without this key the index stays at -1.
        if (hasKey(program, "factoryIndex"))
            script.factoryIndex = integerForm(program["factoryIndex"]);

        if (hasKey(program, "dump") &&
            !vlm::decodeStrictBase64(textForm(program["dump"]), script.programDump))
            return failed(error, "Tutorial script program.dump is not valid base64");
    }

    for (auto& step : *steps)
        script.steps.push_back(readStep(step));

    script.root = root;
    return script;
}
