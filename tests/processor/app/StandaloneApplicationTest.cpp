// The standalone application as a user runs it: started as its own process
// on the virtual display, with its home and data folders in a temporary
// folder, driven through its window and ended by a signal or a close
// request.
#include "tests/support/gui/XWindowDriver.h"

#include <juce_core/juce_core.h>

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

using vlm::test::XWindowDriver;

namespace
{
// Generous: under the sanitizers on a loaded machine, the application's exit
// (with its leak scan) can take many seconds.
constexpr int startTimeoutMs = 60000, quitTimeoutMs = 60000;
/** The notice that no audio device runs: its colour and its strip's height. */
constexpr std::uint32_t noticeColour = 0x8a2a1e;
constexpr int noticeStripHeight = 32;

/** A program (the built application, or a server it needs) running with
    its own environment; ended when the test ends early. */
class ChildProcess
{
public:
    ChildProcess(std::vector<std::string> arguments, const std::map<std::string, std::string>& overrides,
                 const juce::File& log)
    {
        std::vector<std::string> entries;
        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string entry(*e);
            const auto name = entry.substr(0, entry.find('='));
            if (overrides.count(name) == 0)
                entries.push_back(entry);
        }
        for (const auto& [name, value] : overrides)
            entries.push_back(name + "=" + value);
        std::vector<char*> environment;
        for (auto& entry : entries)
            environment.push_back(entry.data());
        environment.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const auto logPath = log.getFullPathName().toStdString();
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    /** Asks a program still running to end (a server then removes its
        files), and kills it when it does not. */
    ~ChildProcess()
    {
        if (pid <= 0 || exitStatus)
            return;
        kill(pid, SIGTERM);
        if (!waitForExit(5000))
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    int getPid() const noexcept { return pid; }

    bool isRunning()
    {
        poll();
        return pid > 0 && !exitStatus;
    }

    /** The exit status once the process has ended within the time. */
    std::optional<int> waitForExit(int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
        while (isRunning() && juce::Time::getMillisecondCounter() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return exitStatus;
    }

    void interrupt() { sendSignal(SIGINT); }
    void sendSignal(int signal) { kill(pid, signal); }

private:
    void poll()
    {
        if (pid <= 0 || exitStatus)
            return;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    pid_t pid = -1;
    std::optional<int> exitStatus;
};

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class StandaloneApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(driver.isConnected()) << "needs a display";
        home.createDirectory();
        data.createDirectory();
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << "Application output:\n" << log.loadFileAsString() << std::endl;
        root.deleteRecursively();
    }

    struct StartOptions
    {
        std::string modal;           ///< VLM_TEST_MODAL_AT_START
        juce::File dataFolder;       ///< the fixture's own when empty
        std::string jackServer = {}; ///< none that runs when empty
        /** The first-run tutorials marked seen in a data folder without
            settings. Tests that click the views start so: on a loaded
            machine a click while the first-run tutorial runs can be lost. */
        bool firstRunTutorialsSeen = false;
        /** More variables of the application's environment. */
        std::map<std::string, std::string> environment = {};
    };

    static StartOptions withFirstRunTutorialsSeen()
    {
        StartOptions options;
        options.firstRunTutorialsSeen = true;
        return options;
    }

    std::unique_ptr<ChildProcess> start(const std::string& modal = {}) { return start(StartOptions{modal, {}}); }

    std::unique_ptr<ChildProcess> start(const StartOptions& options)
    {
        const auto dataFolder = options.dataFolder == juce::File() ? data : options.dataFolder;
        const auto settings = dataFolder.getChildFile("VELMORA").getChildFile("SystemSettings.xml");
        if (options.firstRunTutorialsSeen && !settings.exists())
        {
            settings.getParentDirectory().createDirectory();
            settings.replaceWithText(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZefSettings>\n"
                "  <SeenTutorials>first-run,ftue,first-run_ls,ftue_ls,first-run_pt,ftue_pt</SeenTutorials>\n"
                "</ZefSettings>\n");
        }
        std::map<std::string, std::string> environment{
            {"HOME", home.getFullPathName().toStdString()},
            {"XDG_DATA_HOME", dataFolder.getFullPathName().toStdString()},
            // Sanitizer builds: the windowing libraries that the framework
            // loads and unloads at run time leave allocations behind that no
            // stack can name. The leak report stays in the log; our own code's
            // leaks are checked by the in-process tests.
            {"LSAN_OPTIONS", "exitcode=0"},
            // A JACK server of the machine's own is never met.
            {"JACK_DEFAULT_SERVER",
             options.jackServer.empty() ? "vlm-none-" + juce::Uuid().toDashedString().toStdString()
                                        : options.jackServer},
        };
        if (!options.modal.empty())
            environment["VLM_TEST_MODAL_AT_START"] = options.modal;
        for (const auto& [name, value] : options.environment)
            environment[name] = value;
        return std::make_unique<ChildProcess>(std::vector<std::string>{VLM_STANDALONE_APPLICATION}, environment,
                                              log);
    }

    /** The application's window once it has stayed the same for a moment:
        the framework replaces the window right after showing it. */
    XWindowDriver::WindowId waitForWindow(ChildProcess& app)
    {
        XWindowDriver::WindowId window = 0;
        juce::uint32 since = 0;
        waitFor(
            [&]
            {
                const auto found = driver.findWindow(app.getPid());
                const auto now = juce::Time::getMillisecondCounter();
                if (found != window)
                {
                    window = found;
                    since = now;
                }
                return (window != 0 && now - since >= 500) || !app.isRunning();
            },
            startTimeoutMs);
        return app.isRunning() ? window : 0;
    }

    /** Whether the notice that no audio device runs shows along the
        window's bottom. */
    bool noticeShows(XWindowDriver::WindowId window)
    {
        const auto size = driver.sizeOf(window);
        return driver.pixel(window, 8, size.height - 3) == noticeColour;
    }

    /** A point of the editor's design space in the window: the editor fills
        the window's width above the notice's strip, or at the bottom while
        there is none (a notice of the framework's may sit above it). */
    struct WindowPoint
    {
        int x, y;
    };
    WindowPoint inWindow(XWindowDriver::WindowId window, int x, int y)
    {
        const auto size = driver.sizeOf(window);
        const double scale = size.width / 1024.0;
        const int editorBottom = size.height - (noticeShows(window) ? noticeStripHeight : 0);
        const int editorTop = editorBottom - juce::roundToInt(768 * scale);
        return {juce::roundToInt(x * scale), editorTop + juce::roundToInt(y * scale)};
    }

    /** Clicks a point of the editor's design space once the window has kept
        its size for a second: until then a notice appearing above the editor,
        or the editor fitting itself to the screen, moves the point, and a
        slow start can take long to settle. */
    void clickInEditor(XWindowDriver::WindowId window, int x, int y)
    {
        auto size = driver.sizeOf(window);
        auto since = juce::Time::getMillisecondCounter();
        waitFor(
            [&]
            {
                const auto now = driver.sizeOf(window);
                if (now.width != size.width || now.height != size.height)
                {
                    size = now;
                    since = juce::Time::getMillisecondCounter();
                }
                return juce::Time::getMillisecondCounter() - since >= 1000;
            },
            30000);
        const auto where = inWindow(window, x, y);
        driver.click(window, where.x, where.y);
    }

    /** Whether the play view's panel colour shows in the editor's top-right
        corner, where the full editor shows its page: the front panel's cream
        faceplate at the top right, and its black display strip. */
    bool showsPlayView(XWindowDriver::WindowId window)
    {
        const auto channels = [&](int x, int y)
        {
            const auto where = inWindow(window, x, y);
            const auto rgb = driver.pixel(window, where.x, where.y);
            return std::array<int, 3>{(int)(rgb >> 16) & 0xff, (int)(rgb >> 8) & 0xff, (int)rgb & 0xff};
        };
        const auto cream = channels(980, 20);
        const auto strip = channels(330, 100);
        return cream[0] >= 0xc8 && cream[1] >= 0xc0 && cream[2] >= 0x98 && cream[0] - cream[2] >= 0x10 &&
               strip[0] < 0x30 && strip[1] < 0x30 && strip[2] < 0x30;
    }

    /** The processor state the holder saved in a data folder (the
        fixture's own by default), empty when there is none. */
    juce::MemoryBlock savedState(const juce::File& dataFolder = {}) const
    {
        const auto folder = dataFolder == juce::File() ? data : dataFolder;
        juce::MemoryBlock state;
        if (auto xml = juce::parseXML(folder.getChildFile("VELMORA.settings")))
            for (auto* value : xml->getChildWithTagNameIterator("VALUE"))
                if (value->getStringAttribute("name") == "filterState")
                    state.fromBase64Encoding(value->getStringAttribute("val"));
        return state;
    }

    /** The UI-mode flag at the state's end ("VLUI" and one byte), or -1. */
    int savedUiMode(const juce::File& dataFolder = {}) const
    {
        const auto state = savedState(dataFolder);
        if (state.getSize() < 5)
            return -1;
        const auto* bytes = static_cast<const char*>(state.getData()) + state.getSize() - 5;
        return juce::String(bytes, 4) == "VLUI" ? bytes[4] : -1;
    }

    /** The current program in the state the holder saved (the byte after
        the program and global chunks, each a tag, five bytes and its
        length), or -1. */
    int savedProgram() const
    {
        const auto state = savedState();
        const auto* bytes = static_cast<const std::uint8_t*>(state.getData());
        size_t at = 0;
        for (const char* tag : {"VLMP", "VLMG"})
        {
            if (state.getSize() < at + 10 || std::memcmp(bytes + at, tag, 4) != 0)
                return -1;
            at += 10 + bytes[at + 9];
        }
        return at < state.getSize() ? bytes[at] : -1;
    }

    /** The colours of the front panel's LCD on the play view. */
    std::vector<std::uint32_t> panelLcd(XWindowDriver::WindowId window)
    {
        const auto topLeft = inWindow(window, 528, 82), bottomRight = inWindow(window, 653, 98);
        return driver.pixels(window, topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
    }

    juce::File root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getChildFile("vlm-app-test-" + juce::Uuid().toDashedString());
    juce::File home = root.getChildFile("home");
    juce::File data = root.getChildFile("data");
    juce::File log = root.getChildFile("application.log");
    XWindowDriver driver;
};
} // namespace

/** How the application is ended: SIGINT (a terminal's Ctrl+C), SIGTERM (a
    logout or a service manager), SIGHUP (a closed terminal). */
class QuitSignalTest : public StandaloneApplicationTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(QuitSignalTest, EndsTheApplicationWithTheLastEditSaved)
{
    auto app = start(withFirstRunTutorialsSeen());
    const auto window = waitForWindow(*app);
    ASSERT_NE(window, 0u) << "no window";
    // The edit: the maker's name switches the full editor to the play view.
    const auto makersName = inWindow(window, 144, 17);
    ASSERT_TRUE(waitFor([&] { return driver.pixel(window, makersName.x, makersName.y) != 0; }, 30000));
    clickInEditor(window, 144, 17);
    ASSERT_TRUE(waitFor([&] { return showsPlayView(window); }, 30000));

    app->sendSignal(GetParam());
    const auto exit = app->waitForExit(quitTimeoutMs);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 0) << "a clean exit, not the signal's";
    EXPECT_GT(savedState().getSize(), 300u) << "the holder's settings hold the state";
    EXPECT_EQ(savedUiMode(), 0) << "the play view comes back at the next start";
    EXPECT_TRUE(data.getChildFile("VELMORA").getChildFile("UserPresets.vlmrabank").existsAsFile());
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return std::string(info.param == SIGINT ? "SIGINT" : info.param == SIGTERM ? "SIGTERM" : "SIGHUP"); });

TEST_F(StandaloneApplicationTest, ASecondStartOnTheSameDataFolderQuitsAndBringsTheFirstToTheFront)
{
    auto app = start();
    const auto window = waitForWindow(*app);
    ASSERT_NE(window, 0u) << "no window";
    driver.watchActivationRequests();

    auto second = start();
    const auto secondExit = second->waitForExit(quitTimeoutMs);
    ASSERT_TRUE(secondExit.has_value()) << "a second instance keeps running";
    EXPECT_EQ(*secondExit, 0);
    EXPECT_TRUE(log.loadFileAsString().contains("Another instance is running - quitting..."));
    EXPECT_TRUE(app->isRunning());
    EXPECT_TRUE(waitFor([&] { return driver.activationRequested(window); }, 30000))
        << "the first window asks to come to the front";

    app->interrupt();
    const auto exit = app->waitForExit(quitTimeoutMs);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 0);
    EXPECT_GT(savedState().getSize(), 300u);

    // The lock goes with the process: the next start runs.
    auto next = start();
    ASSERT_NE(waitForWindow(*next), 0u);
    next->interrupt();
    ASSERT_TRUE(next->waitForExit(quitTimeoutMs).has_value());
}

TEST_F(StandaloneApplicationTest, InstancesWithTheirOwnDataFoldersRunSideBySide)
{
    const auto otherData = root.getChildFile("other-data");
    ASSERT_TRUE(otherData.createDirectory());

    auto first = start();
    ASSERT_NE(waitForWindow(*first), 0u);
    auto second = start(StartOptions{{}, otherData});
    ASSERT_NE(waitForWindow(*second), 0u) << "the second instance quit";
    EXPECT_TRUE(first->isRunning());

    for (auto* app : {first.get(), second.get()})
    {
        app->interrupt();
        const auto exit = app->waitForExit(quitTimeoutMs);
        ASSERT_TRUE(exit.has_value());
        EXPECT_EQ(*exit, 0);
    }
    EXPECT_GT(savedState().getSize(), 300u);
    EXPECT_GT(savedState(otherData).getSize(), 300u);
}

TEST_F(StandaloneApplicationTest, TheChosenViewComesBackAtTheNextStart)
{
    {
        auto app = start(withFirstRunTutorialsSeen());
        const auto window = waitForWindow(*app);
        ASSERT_NE(window, 0u);
        const auto button = inWindow(window, 144, 17); // the full editor's button over the maker's name
        ASSERT_TRUE(waitFor([&] { return driver.pixel(window, button.x, button.y) != 0; }, 30000))
            << "the button is drawn";
        EXPECT_FALSE(showsPlayView(window));

        clickInEditor(window, 144, 17);
        EXPECT_TRUE(waitFor([&] { return showsPlayView(window); }, 30000));

        app->interrupt();
        ASSERT_TRUE(app->waitForExit(quitTimeoutMs).has_value());
    }
    EXPECT_EQ(savedUiMode(), 0);

    auto again = start();
    const auto window = waitForWindow(*again);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(waitFor([&] { return showsPlayView(window); }, 30000));
    again->interrupt();
    ASSERT_TRUE(again->waitForExit(quitTimeoutMs).has_value());
}

TEST_F(StandaloneApplicationTest, ItsSettingsFileIsReadByItsOwnReaderAndTheAudioSettingsComeBack)
{
    // The audio settings as the framework's holder stores them, and a value
    // whose XML has an element after text: the framework's reader wrote it
    // back with a null line break at every start.
    const auto settings = data.getChildFile("VELMORA.settings");
    const juce::String audioSetup =
        "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Nowhere\" audioDeviceRate=\"48000.0\"/>";
    const juce::String mixed = "<v>x<b><c/></b></v>";
    ASSERT_TRUE(settings.replaceWithText("<PROPERTIES><VALUE name=\"audioSetup\">" + audioSetup +
                                         "</VALUE><VALUE name=\"k\">" + mixed + "</VALUE></PROPERTIES>"));

    auto app = start();
    ASSERT_NE(waitForWindow(*app), 0u) << "no window";
    app->interrupt();
    const auto exit = app->waitForExit(quitTimeoutMs);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 0);

    const auto saved = juce::parseXML(settings);
    ASSERT_NE(saved, nullptr);
    const auto valueXml = [&](const char* name) -> const juce::XmlElement*
    {
        for (auto* value : saved->getChildWithTagNameIterator("VALUE"))
            if (value->getStringAttribute("name") == name)
                return value->getFirstChildElement();
        return nullptr;
    };
    ASSERT_NE(valueXml("audioSetup"), nullptr);
    EXPECT_TRUE(valueXml("audioSetup")->isEquivalentTo(juce::parseXML(audioSetup).get(), false));
    ASSERT_NE(valueXml("k"), nullptr);
    EXPECT_TRUE(valueXml("k")->isEquivalentTo(juce::parseXML(mixed).get(), false)) << "nothing lost";
    EXPECT_GT(savedState().getSize(), 300u);
}

TEST_F(StandaloneApplicationTest, ThePlayViewAndTheFullEditorSwitchBothWaysAndTheApplicationQuitsCleanly)
{
    auto app = start(withFirstRunTutorialsSeen());
    const auto window = waitForWindow(*app);
    ASSERT_NE(window, 0u);
    const auto makersName = inWindow(window, 144, 17);
    ASSERT_TRUE(waitFor([&] { return driver.pixel(window, makersName.x, makersName.y) != 0; }, 30000))
        << "the full editor is drawn";
    ASSERT_FALSE(showsPlayView(window));

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        clickInEditor(window, 144, 17);
        ASSERT_TRUE(waitFor([&] { return showsPlayView(window); }, 30000)) << "the maker's name opens the play view";
        clickInEditor(window, 124, 44); // the panel's logo
        ASSERT_TRUE(waitFor([&] { return !showsPlayView(window); }, 30000)) << "the logo brings the full editor back";
        EXPECT_TRUE(app->isRunning());
    }

    app->interrupt();
    const auto exit = app->waitForExit(quitTimeoutMs);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 0);
    EXPECT_EQ(savedUiMode(), 1) << "the full editor was the last view";
    EXPECT_FALSE(log.loadFileAsString().contains("JUCE Assertion failure")) << "no assertion on the way";
}

TEST_F(StandaloneApplicationTest, ThePanelsKeysWorkOnThePlayViewAfterTheSwitchAndAtTheNextStart)
{
    // A BANK key chooses the first program of its bank: BANK 2 on the play
    // view the full editor's button opened, BANK 3 on the play view the
    // next start opens.
    const struct
    {
        const char* way;
        bool switchedTo;
        unsigned long bankKey;
        int program;
    } runs[] = {{"switched to", true, XK_2, 8}, {"at the next start", false, XK_3, 16}};
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.way);
        auto app = start(withFirstRunTutorialsSeen());
        const auto window = waitForWindow(*app);
        ASSERT_NE(window, 0u);
        if (run.switchedTo)
        {
            const auto makersName = inWindow(window, 144, 17);
            ASSERT_TRUE(waitFor([&] { return driver.pixel(window, makersName.x, makersName.y) != 0; }, 30000));
            ASSERT_FALSE(showsPlayView(window));
            clickInEditor(window, 144, 17);
        }
        ASSERT_TRUE(waitFor([&] { return showsPlayView(window); }, 30000));
        // The application activates its window itself where no window
        // manager does (and the click did).
        ASSERT_TRUE(waitFor([&] { return driver.hasFocus(window); }, 30000)) << "the window is not active";

        const auto before = panelLcd(window);
        ASSERT_FALSE(before.empty());
        driver.key(run.bankKey, true);
        const bool shown = waitFor([&] { return panelLcd(window) != before; }, 30000);
        driver.key(run.bankKey, false);
        EXPECT_TRUE(shown) << "the LCD did not change under the key";

        app->interrupt();
        const auto exit = app->waitForExit(quitTimeoutMs);
        ASSERT_TRUE(exit.has_value());
        EXPECT_EQ(*exit, 0);
        EXPECT_EQ(savedUiMode(), 0);
        EXPECT_EQ(savedProgram(), run.program);
    }
}

TEST_F(StandaloneApplicationTest, AQuitRequestDismissesAModalComponentAndQuitsOnTheRetry)
{
    auto app = start("leaves");
    const auto window = waitForWindow(*app);
    ASSERT_NE(window, 0u);
    driver.requestClose(window);
    const auto exit = app->waitForExit(quitTimeoutMs);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 0);
    EXPECT_GT(savedState().getSize(), 300u);
}

// The update check's request waits for its server's name as it would with a
// name server that does not answer; the request has nothing to save, and the
// quit neither waits for it nor trips over it at the exit.
TEST_F(StandaloneApplicationTest, AQuitEndsAtOnceWhileTheUpdateChecksRequestWaitsForItsServersName)
{
    const auto lookups = root.getChildFile("lookups");
    ASSERT_TRUE(lookups.createDirectory());
    ASSERT_TRUE(lookups.getChildFile("hold").create());
    auto options = withFirstRunTutorialsSeen();
    options.environment = {
        {"LD_PRELOAD", VLM_HELD_NAME_LOOKUP},
        {"VLM_TEST_LOOKUP_FOLDER", lookups.getFullPathName().toStdString()},
        {"VLM_UPDATE_CHECK_BASE_URL", "https://release-service.velmora.example/api"},
    };
    auto app = start(options);
    const auto window = waitForWindow(*app);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitFor([&] { return lookups.getChildFile("started").exists(); }, startTimeoutMs))
        << "the update check looks its server's name up";

    driver.requestClose(window);
    const auto exit = app->waitForExit(quitTimeoutMs);
    lookups.getChildFile("hold").deleteFile();
    ASSERT_TRUE(exit.has_value()) << "the quit waits for the name lookup";
    EXPECT_EQ(*exit, 0);
    EXPECT_GT(savedState().getSize(), 300u) << "the state was saved before the end";
    const auto output = log.loadFileAsString();
    EXPECT_FALSE(output.contains("Sanitizer") || output.contains("runtime error") ||
                 output.contains("JUCE Assertion failure"))
        << "the exit left the request alone";
}

TEST_F(StandaloneApplicationTest, AModalComponentThatRefusesToLeaveKeepsTheApplicationRunning)
{
    auto app = start("refuses");
    const auto window = waitForWindow(*app);
    ASSERT_NE(window, 0u);
    driver.requestClose(window);
    EXPECT_FALSE(app->waitForExit(1500).has_value()) << "asked again every 100 ms, and refused";

    app->interrupt();
    const auto exit = app->waitForExit(quitTimeoutMs);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 0);
}

TEST_F(StandaloneApplicationTest, AStoredLedPictureShowsOnTheFullEditorAtStart)
{
    // The breath LED's picture, 16 x 32: a magenta frame over a green one;
    // without breath the top frame shows.
    const unsigned char png[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
                                 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x20, 0x08, 0x02,
                                 0x00, 0x00, 0x00, 0x94, 0xeb, 0x6f, 0x9b, 0x00, 0x00, 0x00, 0x1f, 0x49, 0x44,
                                 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xf0, 0x9f, 0x24, 0xc4, 0x30, 0xaa,
                                 0x61, 0x54, 0xc3, 0x30, 0xd6, 0x40, 0x32, 0x1a, 0xd5, 0x30, 0xaa, 0x61, 0xf8,
                                 0x6a, 0x00, 0x00, 0xee, 0x43, 0xfd, 0x1f, 0xdd, 0xb4, 0x5d, 0xa0, 0x00, 0x00,
                                 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    const auto stored = data.getChildFile("VELMORA").getChildFile("LedPictureBreath.png");
    ASSERT_TRUE(stored.getParentDirectory().createDirectory());
    ASSERT_TRUE(stored.replaceWithData(png, sizeof(png)));

    auto app = start();
    const auto window = waitForWindow(*app);
    ASSERT_NE(window, 0u);
    const auto centre = inWindow(window, 688, 168);
    const auto isMagenta = [&]
    {
        const auto rgb = driver.pixel(window, centre.x, centre.y);
        return ((rgb >> 16) & 0xff) > 0xe0 && ((rgb >> 8) & 0xff) < 0x20 && (rgb & 0xff) > 0xe0;
    };
    EXPECT_TRUE(waitFor(isMagenta, 30000)) << "the stored picture's first frame";
    app->interrupt();
    ASSERT_TRUE(app->waitForExit(quitTimeoutMs).has_value());
}

namespace
{
bool machineHasSoundCard()
{
    const auto cards = juce::File("/proc/asound/cards").loadFileAsString().trim();
    return cards.isNotEmpty() && !cards.contains("no soundcards");
}

/** A JACK client of the test's own with one input port that keeps the
    highest level it has seen. */
class JackPeakMeter
{
public:
    /** Connects to the named server; false while it does not answer. */
    bool open(const std::string& server)
    {
        jack_status_t status{};
        client = jack_client_open("vlm-test-meter", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                  &status, server.c_str());
        if (client == nullptr)
            return false;
        input = jack_port_register(client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client, process, this);
        return input != nullptr && jack_activate(client) == 0;
    }

    ~JackPeakMeter()
    {
        if (client != nullptr)
            jack_client_close(client);
    }

    bool hasPort(const char* name) const { return jack_port_by_name(client, name) != nullptr; }
    bool listenTo(const char* source) { return jack_connect(client, source, jack_port_name(input)) == 0; }
    float getPeak() const { return peak.load(); }

private:
    static int process(jack_nframes_t frames, void* self)
    {
        auto& meter = *static_cast<JackPeakMeter*>(self);
        const auto* samples = static_cast<const float*>(jack_port_get_buffer(meter.input, frames));
        float highest = meter.peak.load();
        for (jack_nframes_t i = 0; i < frames; ++i)
            highest = std::max(highest, std::abs(samples[i]));
        meter.peak.store(highest);
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* input = nullptr;
    std::atomic<float> peak{0.0f};
};

bool jackServerInstalled()
{
    for (const auto& folder : juce::StringArray::fromTokens(juce::SystemStats::getEnvironmentVariable("PATH", {}), ":", {}))
        if (juce::File::isAbsolutePath(folder) && juce::File(folder).getChildFile("jackd").existsAsFile())
            return true;
    return false;
}
} // namespace

TEST_F(StandaloneApplicationTest, WithoutAnAudioDeviceANoticeBelowTheViewSaysSoAndOpensTheAudioSettings)
{
    if (machineHasSoundCard())
        GTEST_SKIP() << "this machine has a sound card";
    auto app = start(withFirstRunTutorialsSeen());
    const auto window = waitForWindow(*app);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(waitFor([&] { return noticeShows(window); }, 30000)) << "the notice along the window's bottom";
    const auto size = driver.sizeOf(window);

    // A strip of its own, with the view's bottom row right above it.
    for (int y = size.height - noticeStripHeight; y < size.height; y += 4)
        EXPECT_EQ(driver.pixel(window, 2, y), noticeColour) << "at " << y;
    EXPECT_NE(driver.pixel(window, 2, size.height - noticeStripHeight - 1), noticeColour);

    // Its button, at the right end, opens the audio settings in a window.
    driver.click(window, size.width - 60, size.height - 16);
    EXPECT_TRUE(waitFor([&] { return driver.countWindows(app->getPid()) == 2; }, 30000));

    app->interrupt();
    const auto exit = app->waitForExit(quitTimeoutMs);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 0);
    EXPECT_FALSE(log.loadFileAsString().contains("JUCE Assertion failure"));
}

TEST_F(StandaloneApplicationTest, PlaysIntoARunningJackServer)
{
    if (!jackServerInstalled())
        GTEST_SKIP() << "jackd is not installed";
    // A server of this test's own, with a dummy backend: no sound card needed.
    const auto server = "vlm-" + juce::Uuid().toDashedString().substring(0, 8).toStdString();
    ChildProcess jackd({"jackd", "--no-realtime", "-n", server, "-d", "dummy", "-r", "48000", "-p", "256"}, {},
                       root.getChildFile("jackd.log"));
    ASSERT_GT(jackd.getPid(), 0);
    JackPeakMeter meter;
    ASSERT_TRUE(waitFor([&] { return meter.open(server) || !jackd.isRunning(); }, startTimeoutMs) &&
                jackd.isRunning())
        << root.getChildFile("jackd.log").loadFileAsString();

    auto app = start(StartOptions{{}, {}, server});
    const auto window = waitForWindow(*app);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitFor([&] { return meter.hasPort("VELMORA:out_1"); }, startTimeoutMs))
        << "the application opens the server as its device";
    ASSERT_TRUE(meter.listenTo("VELMORA:out_1"));
    EXPECT_TRUE(waitFor([&] { return !noticeShows(window); }, 30000)) << "no notice while audio runs";

    // A held key of the on-screen keyboard plays a note with breath; its
    // button (right above it) shows the keyboard first.
    const auto keyboardButton = inWindow(window, 904, 600);
    driver.click(window, keyboardButton.x, keyboardButton.y);
    const auto key = inWindow(window, 500, 660);
    ASSERT_TRUE(waitFor([&] { return driver.pixel(window, key.x, key.y) == 0xffffff; }, 30000))
        << "a white key shows; found " << std::hex << driver.pixel(window, key.x, key.y);
    driver.press(window, key.x, key.y);
    const bool heard = waitFor([&] { return meter.getPeak() > 0.01f; }, 30000);
    driver.release();
    EXPECT_TRUE(heard) << "peak " << meter.getPeak();
    // (The framework asserts when its server goes away: checked before.)
    EXPECT_FALSE(log.loadFileAsString().contains("JUCE Assertion failure"));

    // The server quits under the running application: the notice comes back.
    jackd.sendSignal(SIGTERM);
    EXPECT_TRUE(jackd.waitForExit(quitTimeoutMs).has_value());
    EXPECT_TRUE(waitFor([&] { return noticeShows(window); }, 30000));

    app->interrupt();
    const auto exit = app->waitForExit(quitTimeoutMs);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 0);
}

namespace
{
/** Where a window shows and how large. */
struct WindowLook
{
    XWindowDriver::Place place;
    XWindowDriver::Size size;
    bool operator==(const WindowLook& other) const
    {
        return place.x == other.place.x && place.y == other.place.y && size.width == other.size.width &&
               size.height == other.size.height;
    }
};

std::ostream& operator<<(std::ostream& out, const WindowLook& look)
{
    return out << look.size.width << "x" << look.size.height << " at " << look.place.x << "," << look.place.y;
}

/** The application's window started again and again on one data folder,
    each start ended by a close request. The window manager the environment
    names (VLM_WINDOW_MANAGER, given with a display of the test's own by the
    ctest entries that run it so) runs while it does; without one, there is
    none. */
class WindowPlaceTest : public StandaloneApplicationTest
{
protected:
    void SetUp() override
    {
        StandaloneApplicationTest::SetUp();
        const auto manager = juce::SystemStats::getEnvironmentVariable("VLM_WINDOW_MANAGER", {});
        if (manager.isEmpty())
            return;
        ASSERT_FALSE(driver.windowManagerRuns()) << "the display has a window manager already";
        windowManager = std::make_unique<ChildProcess>(std::vector<std::string>{manager.toStdString()},
                                                       std::map<std::string, std::string>{
                                                           {"HOME", home.getFullPathName().toStdString()}},
                                                       root.getChildFile("window-manager.log"));
        const auto ready = [&] { return driver.windowManagerRuns() || !windowManager->isRunning(); };
        ASSERT_TRUE(waitFor(ready, startTimeoutMs) && windowManager->isRunning())
            << root.getChildFile("window-manager.log").loadFileAsString();
    }

    void TearDown() override
    {
        windowManager.reset();
        StandaloneApplicationTest::TearDown();
    }

    /** Where the window shows and how large, once it has stayed so for a
        second: a window manager frames, places and may fit a new window. */
    WindowLook settledLook(XWindowDriver::WindowId window)
    {
        const auto look = [&] { return WindowLook{driver.placeOf(window), driver.sizeOf(window)}; };
        auto last = look();
        auto since = juce::Time::getMillisecondCounter();
        waitFor(
            [&]
            {
                const auto now = look();
                if (!(now == last))
                {
                    last = now;
                    since = juce::Time::getMillisecondCounter();
                }
                return juce::Time::getMillisecondCounter() - since >= 1000;
            },
            30000);
        return last;
    }

    void close(XWindowDriver::WindowId window)
    {
        if (windowManager != nullptr)
            driver.askWindowManagerToClose(window);
        else
            driver.requestClose(window); // what a window manager would send
    }

    std::unique_ptr<ChildProcess> windowManager;
};
} // namespace

TEST_F(WindowPlaceTest, SixStartsEachEndedByACloseRequestKeepTheWindowsSizeAndPlace)
{
    std::optional<WindowLook> left;
    for (int run = 1; run <= 6; ++run)
    {
        SCOPED_TRACE("start " + std::to_string(run));
        auto app = start();
        const auto window = waitForWindow(*app);
        ASSERT_NE(window, 0u) << "no window";
        auto look = settledLook(window);
        if (left)
        {
            EXPECT_EQ(look, *left);
        }
        else
        {
            // The player moves the window half way towards the screen's top
            // left corner: it comes back there, not centred again.
            const auto before = look;
            const auto frame = driver.framePlaceOf(window);
            driver.move(window, frame.x / 2, frame.y / 2);
            if (frame.x > 1 || frame.y > 1)
            {
                EXPECT_TRUE(waitFor([&] { return !(settledLook(window) == before); }, 30000)) << "not moved";
            }
            look = settledLook(window);
        }
        left = look;

        close(window);
        const auto exit = app->waitForExit(quitTimeoutMs);
        ASSERT_TRUE(exit.has_value()) << "the close request went unanswered";
        EXPECT_EQ(*exit, 0);
    }
}
