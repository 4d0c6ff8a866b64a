/*
 * These tests hand JSON text to parseTutorialScript and compare the returned script and error
 * string with fixed expectations. Text that must parse goes through parse(), which records a
 * failure on any error, and parseStep() wraps a single step in a minimal script around it. Tests
 * of bad input call the parser directly, since they expect an error, and use expectDefaults() to
 * show that a failed parse returns nothing it had already read.
 */
#include "ui/toolkit/tutorial/Q7TutorialScript.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
// The checks are EXPECT because ASSERT needs a void function. After a failed check the script is
// still returned, so the caller's own expectations run and add their messages.
Q7TutorialScript parse(const juce::String& text)
{
    juce::String error;
    auto script = parseTutorialScript(text, error);
    EXPECT_TRUE(error.isEmpty()) << error << "\n" << text;
    EXPECT_TRUE(script.id.isNotEmpty()) << text;
    return script;
}

/** A script with one step given as JSON text. */
Q7TutorialStep parseStep(const juce::String& stepJson)
{
    // The step text is spliced in as it is, so it must be complete JSON: "3" gives {"id": "t",
    // "steps": [3]}.
    const auto script = parse(R"({"id": "t", "steps": [)" + stepJson + "]}");
    EXPECT_EQ(script.steps.size(), 1u);
    // A missing step has already been recorded as a failure above; the default step avoids front()
    // on an empty vector, which is undefined.
    return script.steps.empty() ? Q7TutorialStep{} : script.steps.front();
}

/** The bytes as a string; JUCE's MemoryBlock comparison memcmps null when empty. */
std::string bytesOf(const juce::MemoryBlock& block)
{
    return block.isEmpty() ? std::string()
                           : std::string(static_cast<const char*>(block.getData()), block.getSize());
}

// Holds for the whole result of a failed parse, including keys that were valid. A script with
// factoryIndex 3 and a bad dump must come back with -1, not 3.
void expectDefaults(const Q7TutorialScript& script)
{
    EXPECT_TRUE(script.id.isEmpty());
    EXPECT_TRUE(script.titleEn.isEmpty());
    EXPECT_TRUE(script.titleJa.isEmpty());
    EXPECT_EQ(script.layouts, juce::StringArray({"desktop", "portrait", "landscape"}));
    EXPECT_EQ(script.factoryIndex, -1);
    EXPECT_EQ(script.programDump.getSize(), 0u);
    EXPECT_TRUE(script.steps.empty());
    EXPECT_TRUE(script.root.isVoid());
}
} // namespace

TEST(TutorialScriptParser, MinimalScriptHasDefaults)
{
    const auto script = parse(R"({"id": "intro", "steps": []})");
    EXPECT_EQ(script.id, "intro");
    EXPECT_EQ(script.layouts, juce::StringArray({"desktop", "portrait", "landscape"}));
    // An absent program gives -1, which differs from the 0 that a present but unusable
    // factoryIndex such as null gives.
    EXPECT_EQ(script.factoryIndex, -1);
    EXPECT_TRUE(script.steps.empty());
    EXPECT_TRUE(script.root.isObject());
}

TEST(TutorialScriptParser, FailuresGiveTheirMessageAndAnEmptyId)
{
    struct Case
    {
        const char* text;
        const char* message; // null: the JSON reader's own message
    };
    // The rows with a title, a step or a factoryIndex beside the faulty key are there for
    // expectDefaults(): those values must not survive the error.
    const Case cases[] = {
        {"{\"id\": \"x\", \"steps\": [}", nullptr},
        {"", nullptr},
        {"[1, 2]", "Tutorial script root must be a JSON object"},
        {"\"id\"", "Tutorial script root must be a JSON object"},
        {R"({"steps": []})", "Tutorial script missing required string key \"id\""},
        {R"({"id": 5, "steps": []})", "Tutorial script missing required string key \"id\""},
        {R"({"id": null, "steps": []})", "Tutorial script missing required string key \"id\""},
        {R"({"id": "", "steps": []})", "Tutorial script \"id\" must be non-empty"},
        {R"({"id": "x"})", "Tutorial script missing required array key \"steps\""},
        {R"({"id": "x", "steps": {}, "title": {"en": "T"}})",
         "Tutorial script missing required array key \"steps\""},
        {R"({"id": "x", "steps": [{}], "title": {"en": "T"}, "program": {"factoryIndex": 3, "dump": "TW Fu"}})",
         "Tutorial script program.dump is not valid base64"},
    };

    for (auto& c : cases)
    {
        // Starting with old text makes a row with an exact message fail if the parser leaves the
        // string alone or appends to it.
        juce::String error = "stale";
        const auto script = parseTutorialScript(c.text, error);
        expectDefaults(script);
        // The reader's wording is not pinned down; it only has to be there and lack the parser's
        // own "Tutorial script" prefix.
        if (c.message != nullptr)
            EXPECT_EQ(error, c.message) << c.text;
        else
            EXPECT_TRUE(error.isNotEmpty() && !error.startsWith("Tutorial script"))
                << c.text << ": " << error;
    }
}

TEST(TutorialScriptParser, ProgramDumpIsStrictBase64)
{
    juce::MemoryBlock record(135);
    // All 135 bytes differ, because 7 shares no factor with 256, so a lost or swapped byte shows.
    // The values pass through the whole upper half too: i = 36 gives 255, and i = 37 gives 262,
    // which the cast wraps to 6.
    for (size_t i = 0; i < record.getSize(); ++i)
        record[i] = (char)(i * 7 + 3);
    const auto encoded = juce::Base64::toBase64(record.getData(), record.getSize());

    auto script =
        parse(R"({"id": "x", "steps": [], "program": {"factoryIndex": 4, "dump": ")" + encoded + "\"}}");
    EXPECT_EQ(script.factoryIndex, 4);
    EXPECT_EQ(bytesOf(script.programDump), bytesOf(record));

    struct Valid
    {
        const char* dump;
        const char* bytes;
    };
    // The rows cover two, one and no padding characters. The last uses both symbols of the
    // alphabet: + is 62 and / is 63, so the bits 111110 111111 111110 111111 regroup into the
    // bytes fb ff bf.
    for (auto& c : {Valid{"", ""}, Valid{"TQ==", "M"}, Valid{"TWE=", "Ma"}, Valid{"TWFu", "Man"},
                    Valid{"+/+/", "\xfb\xff\xbf"}})
    {
        script = parse(R"({"id": "x", "steps": [], "program": {"dump": ")" + juce::String(c.dump) + "\"}}");
        EXPECT_EQ(bytesOf(script.programDump), std::string(c.bytes)) << c.dump;
    }

    // Rejected are blanks, line breaks, lengths that are no multiple of four, misplaced padding,
    // the URL-safe symbols - and _, and non-ASCII letters. The doubled backslashes leave JSON
    // escapes, so the decoder meets a real newline and a real é.
    for (auto* dump : {"TWFu TWFu", "TWFu\\nTWFu", "TWF", "TWFuT", "T===", "TQ==TWFu", "TW=u", "TWF-", "TWF_",
                       "=TWF", "TWFu=", "\\u00e9TWF"})
    {
        juce::String error;
        const auto bad =
            parseTutorialScript(R"({"id": "x", "steps": [{}], "program": {"factoryIndex": 2, "dump": ")" +
                                    juce::String(dump) + "\"}}",
                                error);
        EXPECT_EQ(error, "Tutorial script program.dump is not valid base64") << dump;
        expectDefaults(bad);
    }
}

TEST(TutorialScriptParser, NonObjectStepHasDefaults)
{
    // A step that is no object is kept as a default step, not dropped, since parseStep() still
    // counts one. Dropping it would shift the index of the steps after it.
    const auto step = parseStep("3");
    EXPECT_TRUE(step.id.isEmpty());
    EXPECT_TRUE(step.when.isEmpty());
    EXPECT_EQ(step.advance, "next");
    EXPECT_EQ(step.place, "main");
    EXPECT_TRUE(step.events.isEmpty());
    EXPECT_TRUE(step.onEvent.empty());
    EXPECT_TRUE(step.layoutInfo.empty());
}

TEST(TutorialScriptParser, SettingsClosedAdvanceBecomesEvents)
{
    // "settings-closed" is a shorthand: the parser rewrites it to an "events" step with the open
    // and close pair, so code using the step never sees the short form.
    auto step = parseStep(R"({"advance": "settings-closed"})");
    EXPECT_EQ(step.advance, "events");
    EXPECT_EQ(step.events, juce::StringArray({"settings.opened", "settings.closed"}));
    EXPECT_EQ(step.place, "settings");

    // Events and a place given in the step win over those the shorthand would supply.
    step = parseStep(R"({"advance": "settings-closed", "events": ["audio.closed"], "place": "main"})");
    EXPECT_EQ(step.advance, "events");
    EXPECT_EQ(step.events, juce::StringArray({"audio.closed"}));
    EXPECT_EQ(step.place, "main");

    // A present empty string is kept; only an absent advance becomes "next".
    step = parseStep(R"({"advance": "", "when": ""})");
    EXPECT_EQ(step.advance, "");
    EXPECT_EQ(step.when, "");
}

TEST(TutorialScriptParser, PlaceComesFromTheKeyOrFromTheEvents)
{
    struct Case
    {
        const char* step;
        const char* place;
    };
    // Without a place key, closing programList or audio names that panel, while opening
    // programList alone leaves "main". Opening audio alone gives "settings", and settings also
    // wins when both programList and settings are closed. An unknown event such as vco.opened
    // changes nothing.
    const Case cases[] = {
        {R"({"place": "vcf"})", "vcf"},
        {R"({"place": ""})", "main"},
        {R"({"place": "", "events": ["audio.closed"]})", "main"}, // a present key stops the inference
        {R"({"events": ["programList.opened"]})", "main"},
        {R"({"events": ["programList.opened", "programList.closed"]})", "programList"},
        {R"({"events": ["programList.opened", "audio.closed"]})", "audio"},
        {R"({"events": ["audio.opened"]})", "settings"},
        {R"({"events": ["settings.closed", "audio.opened"]})", "settings"},
        {R"({"events": ["programList.closed", "settings.closed"]})", "settings"},
        {R"({"events": ["vco.opened"]})", "main"},
    };

    for (auto& c : cases)
        EXPECT_EQ(parseStep(c.step).place, c.place) << c.step;
}

TEST(TutorialScriptParser, TitlesTextsAndLayouts)
{
    // fromUTF8 is needed because juce::String's plain char constructor expects ASCII. A title that
    // is no object gives no titles, and layouts that are no array fall back to the default three.
    auto script = parse(juce::String::fromUTF8(R"({"id": "x", "steps": [{"text": {"ja": "こんにちは"}}],
                                                   "title": "plain", "layouts": "desktop"})"));
    EXPECT_TRUE(script.titleEn.isEmpty());
    EXPECT_TRUE(script.titleJa.isEmpty());
    EXPECT_EQ(script.layouts, juce::StringArray({"desktop", "portrait", "landscape"}));
    EXPECT_TRUE(script.steps[0].textEn.isEmpty());
    EXPECT_EQ(script.steps[0].textJa, juce::String(juce::CharPointer_UTF8("こんにちは")));

    // An empty layouts array is taken at its word and stays empty, unlike an absent one.
    script = parse(R"({"id": "x", "steps": [], "title": {"en": "Hello", "ja": 2}, "layouts": []})");
    EXPECT_EQ(script.titleEn, "Hello");
    EXPECT_EQ(script.titleJa, "2");
    EXPECT_TRUE(script.layouts.isEmpty());

    // Each element is turned into text in its place, so null becomes an empty entry and the count
    // stays five.
    script = parse(R"({"id": "x", "steps": [], "layouts": ["portrait", "", 7, null, true]})");
    EXPECT_EQ(script.layouts, juce::StringArray({"portrait", "", "7", "", "true"}));
}

TEST(TutorialScriptParser, IntegersFollowTheIntegerRuleAndSaturate)
{
    struct Case
    {
        const char* json;
        int expected;
    };
    // Fractions are cut towards zero, strings are read up to the first character that is no digit,
    // and booleans, null and containers give 0. A plain juce::var cast would differ, as it turns
    // true into 1. Values outside int stop at its limits: 3000000000 becomes 2147483647.
    const Case cases[] = {
        {"5", 5},
        {"\"5\"", 5},
        {"2.7", 2},
        {"-2.7", -2},
        {"false", 0},
        {"true", 0},
        {"null", 0},
        {"[1]", 0},
        {"{}", 0},
        {"\"12abc\"", 12},
        {"\"  -7x\"", -7},
        {"\"+8\"", 8},
        {"\"abc\"", 0},
        {"\"\"", 0},
        {"\"99999999999999999999\"", std::numeric_limits<int>::max()},
        {"\"-99999999999999999999\"", std::numeric_limits<int>::min()},
        {"3000000000", std::numeric_limits<int>::max()},
        {"-3000000000", std::numeric_limits<int>::min()},
        {"123456789012345678901234567890", std::numeric_limits<int>::max()},
        {"1e300", std::numeric_limits<int>::max()},
        {"-1e999", std::numeric_limits<int>::min()},
    };

    for (auto& c : cases)
    {
        const auto script =
            parse(R"({"id": "x", "steps": [], "program": {"factoryIndex": )" + juce::String(c.json) + "}}");
        EXPECT_EQ(script.factoryIndex, c.expected) << c.json;
    }

    // Rectangles follow the same rule field by field: "12abc" gives 12, 3.9 gives 3, true gives 0,
    // and the absent h gives 0.
    const auto step = parseStep(R"({"desktop": {"highlight": {"x": "12abc", "y": 3.9, "w": true},
                                                "card": {"x": 1, "y": 2, "w": 3, "h": 4}, "page": "vcf"}})");
    const auto& info = step.layoutInfo.at("desktop");
    EXPECT_EQ(info.highlight, juce::Rectangle<int>(12, 3, 0, 0));
    EXPECT_EQ(info.card, juce::Rectangle<int>(1, 2, 3, 4));
    EXPECT_EQ(info.page, "vcf");
}

TEST(TutorialScriptParser, EventsAndJumps)
{
    // The event list drops empty entries but keeps repeats and order, since a step may wait for
    // the same event twice. In onEvent an empty target removes the jump, and the later of two
    // equal keys wins.
    const auto step = parseStep(R"({"events": ["settings.opened", "", "settings.opened", 4],
                                    "onEvent": {"b.opened": "s2", "a.opened": "", "c.closed": "s3",
                                                "c.closed": "s4", "d.opened": 9}})");
    EXPECT_EQ(step.events, juce::StringArray({"settings.opened", "settings.opened", "4"}));

    const std::map<juce::String, juce::String> expected{
        {"b.opened", "s2"}, {"c.closed", "s4"}, {"d.opened", "9"}};
    EXPECT_EQ(step.onEvent, expected);

    EXPECT_TRUE(parseStep(R"({"events": "settings.opened", "onEvent": ["x"]})").events.isEmpty());
}

TEST(TutorialScriptParser, LayoutEntriesExistWhenTheirKeyDoes)
{
    // A known layout key makes an entry even when its value is unusable, as with 5 here. The
    // unknown "tablet" is skipped, so four keys give three entries.
    const auto step = parseStep(R"({"desktop": 5, "portrait": {"highlight": 3, "page": null},
                                    "tablet": {"page": "vco"}, "landscape": {"card": {"w": 10}}})");
    ASSERT_EQ(step.layoutInfo.size(), 3u);

    const auto& desktop = step.layoutInfo.at("desktop");
    // isEmpty() is true as soon as one side is zero, so the position needs a check of its own.
    EXPECT_TRUE(desktop.highlight.isEmpty() && desktop.highlight.getPosition().isOrigin());
    EXPECT_TRUE(desktop.card.isEmpty() && desktop.card.getPosition().isOrigin());
    EXPECT_TRUE(desktop.page.isEmpty());

    EXPECT_EQ(step.layoutInfo.at("portrait").highlight, juce::Rectangle<int>());
    EXPECT_TRUE(step.layoutInfo.at("portrait").page.isEmpty());
    EXPECT_EQ(step.layoutInfo.at("landscape").card, juce::Rectangle<int>(0, 0, 10, 0));
}

TEST(TutorialScriptParser, ScriptIsMovable)
{
    auto script = parse(R"({"id": "x", "steps": [{"id": "a"}, {"id": "b"}], "title": {"en": "T"}})");
    Q7TutorialScript target;
    target = std::move(script);
    EXPECT_EQ(target.id, "x");
    EXPECT_EQ(target.titleEn, "T");
    ASSERT_EQ(target.steps.size(), 2u);
    EXPECT_EQ(target.steps[1].id, "b");
    EXPECT_TRUE(target.root.isObject());
}
