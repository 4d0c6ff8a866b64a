/*
 * Checks the update check from version comparison and reply parsing up to the dialog and the
 * settings it leaves behind. The fixture puts a local HTTP server in place of the release service
 * and takes over the clock and the browser, so a test sets the reply, moves the time and sees
 * which page would open. A check sends its request from a worker, whose result comes back as a
 * post to the message thread; the tests therefore pump messages before they look. They judge by
 * the server's request count, by the alert among the editor's children and by settings read again
 * from the file.
 */
#include "processor/updatecheck/ReleaseRequest.h"
#include "processor/updatecheck/ReleaseRequestWorkers.h"
#include "processor/updatecheck/UpdateCheck.h"
#include "processor/updatecheck/UpdateCheckEnvironment.h"
#include "processor/editor/ZEFAudioProcessorEditor.h"
#include "VlmVersion.h"
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/gui/ToolkitTestSupport.h"
#include "tests/support/XmlSamples.h"
#include "tests/support/MessagePump.h"
#include "ui/toolkit/Q7AlertComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace vlm::updatecheck;
using vlm::test::pumpFor;
using vlm::test::pumpUntil;

namespace
{
// The type must have 64 bits: 1000 * hourMs, used below, is 3,600,000,000 and does not fit a
// 32-bit int.
constexpr juce::int64 hourMs = 60 * 60 * 1000;
// The clock starts at a fixed value, so a stored prompt time can be compared exactly as text.
constexpr juce::int64 startMs = 1'800'000'000'000;
// The server answers by path, so this must equal what detail::releaseAddress builds for the
// product "velmora".
const char* const releasePath = "/api/products/velmora/release";

// The arguments are pasted in without escaping, so a quote or backslash in one would change the
// JSON. Passing "null" gives the quoted text and not a JSON null. The version stands under "mac",
// the key these tests expect to be read.
juce::String reply(const juce::String& version, const juce::String& productPage = "https://velmora.example/p",
                   const juce::String& downloadPage = "https://velmora.example/d")
{
    return "{\"productPageUrl\": \"" + productPage + "\", \"downloadPageUrl\": \"" + downloadPage +
           "\", \"latest\": {\"mac\": {\"version\": \"" + version + "\"}}}";
}

// The dialog is added directly to its editor, so one level of children is enough. Null means that
// no dialog is open.
q7juce::Q7AlertComponent* alertOver(juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* alert = dynamic_cast<q7juce::Q7AlertComponent*>(child))
            return alert;
    return nullptr;
}

// Joins the children in their order, a label as "text|" and a visible button as "[text]". A label
// A with buttons X and Y gives "A|[X][Y]", so one comparison covers the wording, the order and
// which buttons are shown.
juce::String textsOf(juce::Component& component)
{
    juce::String texts;
    for (auto* child : component.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*>(child))
            texts << label->getText() << "|";
        if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && button->isVisible())
            texts << "[" << button->getButtonText() << "]";
    }
    return texts;
}

/** A release service on 127.0.0.1, a settings folder of its own, a clock and
    a browser under the test's control. */
class UpdateCheckTest : public vlm::test::ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        // A trailing "/" on the base address is dropped.
        setenv("VLM_UPDATE_CHECK_BASE_URL", server.urlFor("/api/").toString(false).toRawUTF8(), 1);
        // The hook reads the member at each call, so a test moves the time just by changing now.
        testhooks::setClock([this] { return now; });
        testhooks::setBrowser([this](const juce::URL& page) { opened.add(page.toString(false)); });
        // The dialog takes the keyboard focus, so its editor must be showing.
        editor.setBounds(0, 0, 800, 600);
        window.content().addAndMakeVisible(editor);
    }

    void TearDown() override
    {
        // Both hooks hold a pointer to this fixture and must be cleared before it is destroyed, or
        // a later call would use a dead object.
        testhooks::setClock({});
        testhooks::setBrowser({});
        setenv("VLM_UPDATE_CHECK_BASE_URL", "http://127.0.0.1:9", 1); // as the test main leaves it
        ProcessorTest::TearDown();
    }

    /** Starts a check for a plain editor and waits until the service has
        answered and the worker's post, if any, has run. */
    q7juce::Q7AlertComponent* check(juce::Component& editor, const juce::String& installed = "1.0.39")
    {
        // The count is taken before the start, so a rise belongs to this check even when the test
        // has made others. Null is returned both when no request arrives within 5 seconds and when
        // the reply opens no dialog; requestCount() tells the two apart.
        const int before = server.requestCount();
        maybeStartUpdateCheck(editor, "velmora", installed);
        if (!pumpUntil([&] { return server.requestCount() > before; }, 5000))
            return nullptr;
        // The worker has to be idle before the messages are flushed, since a flush that came
        // earlier could miss its post.
        pumpUntil([] { return !ReleaseRequestWorkers::getInstance()->isBusy(); }, 10000);
        vlm::test::flushMessages(); // the worker's post
        return alertOver(editor);
    }

    juce::String stored(const char* key)
    {
        // The file is opened anew for each call, so the answer is what has reached the disk. The
        // text "<no file>" keeps a file that could not be opened apart from a key that is not set,
        // which gives an empty string.
        auto settings = openSettingsFile();
        return settings != nullptr ? settings->getValue(key) : juce::String("<no file>");
    }

    vlm::test::LocalHttpServer server;
    juce::int64 now = startMs;
    juce::StringArray opened;
    toolkittest::TestWindow window{800, 600};
    // Declared after the window, the editor is destroyed before it and takes itself out of the
    // window's content.
    juce::Component editor;
};
} // namespace

TEST(UpdateCheckRules, VersionsComparePartByPart)
{
    struct Case
    {
        const char* latest;
        bool newer;
    } cases[] = {{"1.0.40", true},   {"1.1", true},      {"1.0.39.1", true},  {"2", true},
                 {"1.0.39", false},  {"1.0.3", false},   {"1.0.39.0", false}, {"1.0.38.9", false},
                 {"1.0.x", false},   {"", false},        {"1.0.39b", false},  {"1.0.40-beta", true},
                 // A part of thirty digits saturates instead of wrapping round.
                 {"1.0.999999999999999999999999999999", true}};
    for (const auto& c : cases)
        EXPECT_EQ(detail::isNewerVersion("1.0.39", c.latest), c.newer) << c.latest;
    // The same rule from the installed side: 2147483647 is the largest 32-bit int, and a saturated
    // part must not fall below it, or this release would look newer.
    EXPECT_FALSE(detail::isNewerVersion("1.0.999999999999999999999999999999", "1.0.2147483647"));
}

TEST(UpdateCheckRules, RepliesAreReadStrictlyAndOnlyWebPagesAreKept)
{
    const auto good = detail::parseReleaseReply(reply("1.0.40", "null", "https://velmora.example/d"));
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(good->latestVersion, "1.0.40");
    EXPECT_EQ(good->productPageUrl, "") << "the text \"null\" is no address";
    EXPECT_EQ(good->downloadPageUrl, "https://velmora.example/d");

    // A refused page costs only its own field. The reply still holds a value, which is why the
    // result can be read directly here. The rows cover other schemes, a blank inside an address, a
    // line break and a web scheme without its slashes.
    for (const auto* page : {"file:///etc/passwd", "javascript:alert(1)", "velmora://open", "https://a b",
                             "https://x/$(touch /tmp/x)\n", "http:relative", "ftp://velmora.example"})
        EXPECT_EQ(detail::parseReleaseReply(reply("1.0.40", page))->productPageUrl, "") << page;
    // The scheme is compared without case, but the address is kept as it was written.
    EXPECT_EQ(detail::parseReleaseReply(reply("1.0.40", "HTTPS://velmora.example/p"))->productPageUrl,
              "HTTPS://velmora.example/p");

    // Here the reply is refused as a whole: text that is not JSON, a root that is not an object,
    // no entry for "mac", or a version that is empty or absent.
    for (const auto* body : {"", "not json", "[1, 2]", "\"1.0.40\"", "{\"latest\": {\"win\": {\"version\": \"2\"}}}",
                             "{\"latest\": \"1.0.40\"}", "{\"latest\": {\"mac\": {\"version\": \"\"}}}",
                             "{\"latest\": {\"mac\": {}}} trailing"})
        EXPECT_FALSE(detail::parseReleaseReply(body).has_value()) << body;

    // Both trailing slashes go, so the path is joined with exactly one.
    EXPECT_EQ(detail::releaseAddress("https://velmora.example/api//", "velmora").toString(false),
              "https://velmora.example/api/products/velmora/release");
}

// The window is half open: an elapsed time from 0 up to 86,399,999 ms counts as recent, and
// 86,400,000 ms, a full day, no longer does. Stored text that is no usable time counts as no
// prompt.
TEST_F(UpdateCheckTest, PromptsCountForLessThanADay)
{
    struct Case
    {
        juce::String stored;
        juce::int64 elapsed;
        bool recent;
    } cases[] = {{"", 0, false},
                 {juce::String(startMs), 0, true},
                 {juce::String(startMs), 86'399'999, true},
                 {juce::String(startMs), 86'400'000, false},
                 // A clock set back: the stored time lies in the future.
                 {juce::String(startMs), -1, false},
                 {"0", 0, false},
                 {"soon", 0, false},
                 {"12abc", 0, false}};
    auto settings = openSettingsFile();
    ASSERT_NE(settings, nullptr);
    for (const auto& c : cases)
    {
        settings->setValue("lastUpdatePromptMs", c.stored);
        now = startMs + c.elapsed;
        EXPECT_EQ(wasPromptedRecently(settings.get()), c.recent) << c.stored << " + " << c.elapsed;
    }
    // Without a settings object there is no prompt on record, so null must be accepted and
    // answered with false.
    EXPECT_FALSE(wasPromptedRecently(nullptr));
    EXPECT_EQ(settings->getFile(),
              folders.data().getChildFile("VELMORA").getChildFile("VELMORAUpdateCheck.settings"));
}

TEST_F(UpdateCheckTest, TheSettingsFileIsReadByOurOwnReaderAndOneItRefusesIsSetAside)
{
    const auto file = folders.data().getChildFile("VELMORA").getChildFile("VELMORAUpdateCheck.settings");
    const auto aside = file.getSiblingFile("VELMORAUpdateCheck.settings.unreadable");
    struct Case
    {
        const char* what;
        std::string text;
        // True for files that are refused as a whole: the settings then start empty and the old
        // bytes are kept beside the file.
        bool setAside;
    };
    // Well-formed files the framework's reader stumbled on.
    std::vector<Case> cases = {
        {"its first read ends inside a character", vlm::test::propertyFileCutAtTheFirstRead(), false},
        {"an element after text in a value", vlm::test::propertyFileWithMixedContent(), false}};
    // A value the framework would parse as XML, nested too deep: it alone
    // is dropped.
    std::string escaped = "<PROPERTIES><VALUE name=\"lastUpdatePromptMs\" val=\"";
    // Each round adds nine characters, 900,000 in all. To the file's own parser they are plain
    // attribute text; they become nested elements only if the value itself is parsed as XML.
    for (int i = 0; i < 100000; ++i)
        escaped += "&lt;a&gt;";
    cases.push_back({"markup in a value", escaped + "\"/></PROPERTIES>", false});
    for (auto& form : vlm::test::deepXmlForms("PROPERTIES", 1 << 20))
        cases.push_back({form.what, std::move(form.text), true});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(file.replaceWithData(c.text.data(), c.text.size()));
        auto settings = openSettingsFile();
        ASSERT_NE(settings, nullptr);
        if (c.setAside)
        {
            EXPECT_EQ(settings->getAllProperties().size(), 0);
        }
        // Taken after opening, so the count leaves out what the reader dropped. In the markup case
        // the dropped value has the very key set next: had it been kept, setting it would not
        // raise the count by one.
        const auto before = settings->getAllProperties().size();
        settings->setValue("lastUpdatePromptMs", "1");
        EXPECT_EQ(aside.existsAsFile(), c.setAside);
        // getSize() gives 0 for a file that does not exist, so one comparison serves both
        // outcomes.
        EXPECT_EQ(aside.getSize(), c.setAside ? static_cast<juce::int64>(c.text.size()) : 0) << "kept beside";
        // The first object is still alive here, so the value must have been written by setValue
        // and not by a save on destruction.
        const auto reopened = openSettingsFile();
        EXPECT_EQ(reopened->getValue("lastUpdatePromptMs"), "1") << "saved at once";
        EXPECT_EQ(reopened->getAllProperties().size(), before + 1);
        // A file left over from this case would make the next one look set aside.
        aside.deleteFile();
    }
}

TEST_F(UpdateCheckTest, TheSettingsComeBackAfterASaveAndALoad)
{
    // As the framework wrote the file before, with keys in another case.
    const auto file = folders.data().getChildFile("VELMORA").getChildFile("VELMORAUpdateCheck.settings");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(vlm::test::writeFrameworkPropertiesFile(file));
    {
        juce::PropertiesFile::Options options;
        // The framework's object lives only in this block. It must be gone before the file is
        // opened below, since its destructor may still save.
        juce::PropertiesFile framework(file, options);
        framework.setValue("SKIPPEDUPDATEVERSION", "1.0.40");
        ASSERT_TRUE(framework.save());
    }
    auto settings = openSettingsFile();
    EXPECT_TRUE(wasPromptedRecently(settings.get())) << "the prompt time the framework stored";
    // The key was written in capitals and is found in mixed case.
    EXPECT_EQ(settings->getValue("skippedUpdateVersion"), "1.0.40");
    EXPECT_EQ(settings->getValue("plain"), "a < b");
    // The value is itself XML, so its "&" and "<" have to survive being escaped twice, once in the
    // element and once in the file.
    EXPECT_EQ(settings->getXmlValue("audioSetup")->getStringAttribute("deviceType"), "ALSA & <more>");

    settings->setValue("skippedUpdateVersion", "1.0.41");
    settings->setValue("updateCheckDisabled", true);
    // Letting the object go makes the check and the later reads depend on the file alone.
    settings.reset();
    server.serve(releasePath, reply("1.0.42"));
    maybeStartUpdateCheck(editor, "velmora", "1.0.39");
    // No event marks a check that does not start, so the test gives a stray request 300 ms to show
    // up.
    pumpFor(300);
    EXPECT_EQ(server.requestCount(), 0) << "the switch came back";
    EXPECT_EQ(stored("skippedUpdateVersion"), "1.0.41");
    EXPECT_EQ(stored("plain"), "a < b");
    // The five are the prompt time, the skipped version, "plain", "audioSetup" and the switch. A
    // sixth would mean that the skipped version was stored twice, once for each spelling of its
    // key.
    EXPECT_EQ(openSettingsFile()->getAllProperties().size(), 5);
}

TEST_F(UpdateCheckTest, ANewerReleaseIsOfferedOverTheFirstEditorOnly)
{
    server.serve(releasePath, reply("1.0.40"));
    auto processor = makeProcessor();
    std::unique_ptr<juce::AudioProcessorEditor> first(processor->createEditorIfNeeded());
    window.content().addAndMakeVisible(*first);
    ASSERT_TRUE(pumpUntil([&] { return alertOver(*first) != nullptr; }));
    auto* alert = alertOver(*first);
    EXPECT_EQ(textsOf(*alert), "Update Available|A newer version of VELMORA is available.\n\nInstalled: " +
                                   juce::String(vlm::version::text) +
                                   "\nLatest: 1.0.40|[Download][Skip this version][Close]");
    EXPECT_EQ(stored("lastUpdatePromptMs"), juce::String(startMs)) << "recorded when the dialog opens";

    // The clock moves so that the time recorded at the button differs from the one recorded at
    // opening.
    now += hourMs;
    alert->dismiss(1);
    // The button's result is handled through the message queue, so the test waits until both the
    // page and the new time have arrived.
    pumpUntil([&] { return !opened.isEmpty() && stored("lastUpdatePromptMs") != juce::String(startMs); });
    EXPECT_EQ(opened, juce::StringArray("https://velmora.example/p"));
    EXPECT_EQ(stored("lastUpdatePromptMs"), juce::String(startMs + hourMs)) << "and at every button";
    EXPECT_EQ(stored("skippedUpdateVersion"), "");

    // The same processor's next editor asks nobody.
    processor->editorBeingDeleted(first.get());
    // The processor has just been told that this editor is going, so createEditorIfNeeded() makes
    // a new one instead of handing back the old.
    first.reset();
    std::unique_ptr<juce::AudioProcessorEditor> second(processor->createEditorIfNeeded());
    pumpFor(300);
    EXPECT_EQ(server.requestCount(), 1);
    processor->editorBeingDeleted(second.get());
}

// The bodies with status 404 and 500 are good replies, so the status alone must stop them. The
// last row is a good reply followed by 1,048,576 blanks, which JSON permits, so only its length
// can be the reason to refuse it.
TEST_F(UpdateCheckTest, FailedRequestsShowNothingAndRecordNothing)
{
    struct Case
    {
        const char* name;
        juce::String body;
        int status;
    } cases[] = {{"404", reply("1.0.40"), 404},
                 {"500", reply("1.0.40"), 500},
                 {"not JSON", "<html>release 1.0.40</html>", 200},
                 {"an array", "[" + reply("1.0.40") + "]", 200},
                 {"no platform key", "{\"latest\": {\"linux\": {\"version\": \"1.0.40\"}}}", 200},
                 {"not newer", reply("1.0.39.0"), 200},
                 {"longer than 1 MiB", reply("1.0.40") + juce::String::repeatedString(" ", 1024 * 1024), 200}};
    for (const auto& c : cases)
    {
        server.serve(releasePath, c.body, c.status);
        EXPECT_EQ(check(editor), nullptr) << c.name;
        EXPECT_EQ(server.requestCount() > 0, true) << c.name;
        // A time recorded here would hold back the check of the next row for a day.
        EXPECT_EQ(stored("lastUpdatePromptMs"), "") << c.name;
    }
}

TEST_F(UpdateCheckTest, SkippedAndClosedReleasesFollowTheirRules)
{
    server.serve(releasePath, reply("1.0.40", "null", "https://velmora.example/d"));
    auto* alert = check(editor);
    ASSERT_NE(alert, nullptr);
    alert->dismiss(2);
    pumpUntil([&] { return stored("skippedUpdateVersion").isNotEmpty(); });
    EXPECT_EQ(stored("skippedUpdateVersion"), "1.0.40");
    EXPECT_TRUE(opened.isEmpty());

    // A skipped version never comes back, however long it has been.
    now += 1000 * hourMs;
    // The 1000 hours are over 41 days, far past the one-day limit, so only the skipped version can
    // keep the dialog away.
    EXPECT_EQ(check(editor), nullptr);

    // A later one does, once a day has passed since the last prompt.
    server.serve(releasePath, reply("1.0.41", "null", "https://velmora.example/d"));
    alert = check(editor);
    ASSERT_NE(alert, nullptr);
    window.pressKey(juce::KeyPress(juce::KeyPress::escapeKey)); // "Close"
    ASSERT_TRUE(pumpUntil([&] { return alertOver(editor) == nullptr; }));
    // Closing leaves the skipped version as it was; only the skip button writes it.
    EXPECT_EQ(stored("skippedUpdateVersion"), "1.0.40");
    now += 23 * hourMs;
    maybeStartUpdateCheck(editor, "velmora", "1.0.39");
    pumpFor(300);
    EXPECT_EQ(alertOver(editor), nullptr) << "closed less than a day ago, even across restarts";

    // A clock set back puts the last prompt in the future: it does not count.
    now -= 100 * hourMs;
    // The last prompt was 23 hours ago and the clock went back 100, so it now lies 77 hours ahead.
    alert = check(editor);
    ASSERT_NE(alert, nullptr);
    alert->dismiss(1);
    pumpUntil([&] { return !opened.isEmpty(); });
    EXPECT_EQ(opened, juce::StringArray("https://velmora.example/d")) << "the download page stands in";
}

TEST_F(UpdateCheckTest, AVersionWithMarkupIsSkippedAndKeepsTheOtherSettings)
{
    // The leading blank passes the version comparison; the '<' after it
    // must not cost the settings file at the next start.
    const juce::String version = " 9.0 <beta>";
    server.serve(releasePath, reply(version));
    auto* alert = check(editor);
    ASSERT_NE(alert, nullptr);
    alert->dismiss(2); // "Skip this version"
    ASSERT_TRUE(pumpUntil([&] { return stored("skippedUpdateVersion").isNotEmpty(); }));

    const auto settings = openSettingsFile();
    EXPECT_FALSE(settings->wasSetAside());
    // The text must come back exactly, leading blank included, for the next reply to match it.
    EXPECT_EQ(settings->getValue("skippedUpdateVersion"), version);
    EXPECT_EQ(settings->getValue("lastUpdatePromptMs"), juce::String(startMs));
    now += 1000 * hourMs;
    EXPECT_EQ(check(editor), nullptr) << "skipped for good";
}

TEST_F(UpdateCheckTest, TheSwitchInTheSettingsFileStopsCheckAndDialog)
{
    server.serve(releasePath, reply("1.0.40"));
    // The temporary object is gone after this line, so the check below finds the switch in the
    // file.
    openSettingsFile()->setValue("UPDATECHECKDISABLED", true); // keys compared without case
    maybeStartUpdateCheck(editor, "velmora", "1.0.39");
    pumpFor(300);
    EXPECT_EQ(server.requestCount(), 0);

    // The dialog looks at the switch itself, so one set while a request is under way still counts.
    detail::showUpdateDialog(editor, {"1.0.40", "https://velmora.example/p", ""}, "1.0.39");
    EXPECT_EQ(alertOver(editor), nullptr);
}

TEST_F(UpdateCheckTest, AnEditorGoneBeforeTheReplyGetsNoDialog)
{
    server.serve(releasePath, reply("1.0.40"));
    juce::Component parent;
    window.content().addAndMakeVisible(parent);
    auto goingAway = std::make_unique<juce::Component>();
    parent.addAndMakeVisible(*goingAway);
    maybeStartUpdateCheck(*goingAway, "velmora", "1.0.39");
    // The worker's post waits in the queue while the editor goes.
    const auto deadline = juce::Time::getMillisecondCounter() + 3000;
    // The test sleeps here and does not pump: running the message loop would deliver the post
    // while the editor still exists.
    while (server.requestCount() == 0 && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep(10);
    // This gives the worker time to read the reply and queue its post before the editor is
    // destroyed.
    juce::Thread::sleep(200);
    goingAway.reset();
    pumpFor(300);
    EXPECT_EQ(parent.getNumChildComponents(), 0);
    EXPECT_EQ(stored("lastUpdatePromptMs"), "");
}

TEST_F(UpdateCheckTest, AServiceThatNeverAnswersEndsInSilenceAndQuittingCancelsIt)
{
    server.serve(releasePath, reply("1.0.40"));
    // The server still counts requests but holds back its answers, so the test can tell that one
    // arrived.
    server.holdAnswers();
    maybeStartUpdateCheck(editor, "velmora", "1.0.39");
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount() == 1; }));
    // The request ends at its time-out, well before the test gives up.
    EXPECT_TRUE(pumpUntil([] { return !ReleaseRequestWorkers::getInstance()->isBusy(); }, 30000));
    server.releaseAnswers(); // too late: nobody listens any more
    pumpFor(300);
    EXPECT_EQ(alertOver(editor), nullptr);
    EXPECT_EQ(stored("lastUpdatePromptMs"), "");

    // A request still waiting when the application quits is cancelled.
    server.holdAnswers();
    // The timed-out request recorded no prompt, so a second check may start at the same clock
    // time.
    maybeStartUpdateCheck(editor, "velmora", "1.0.39");
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount() == 2; }));
    // The counter is unsigned, so the difference below is right even if it wraps round in between.
    const auto before = juce::Time::getMillisecondCounter();
    ReleaseRequestWorkers::deleteInstance();
    EXPECT_LT(juce::Time::getMillisecondCounter() - before, (juce::uint32)detail::requestTimeoutMs)
        << "cancelled, not waited out";
}
