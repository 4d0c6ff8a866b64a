#include "ui/toolkit/QueuedXEventDispatcher.h"

#include "tests/support/ProbeProcess.h"
#include "tests/support/gui/ToolkitTestSupport.h"
#include "tests/support/gui/XWindowDriver.h"
#include "tests/ui/toolkit/IdleTestWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using toolkittest::IdleWindow;

class QueuedXEventDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        toolkittest::tolerateXErrors();
        // The second connection, as a window manager's: made first, since it
        // also makes the close request's atoms, which the framework looks
        // up only when its own connection opens.
        ASSERT_TRUE(driver.isConnected());
        window = std::make_unique<IdleWindow>();
        ASSERT_TRUE(toolkittest::pumpUntil([this] { return window->content.paints > 0; }));
        // A close request on the ordinary path: the window knows them, and
        // whatever its start left on the connection has been dispatched.
        driver.requestClose(window->nativeWindow());
        ASSERT_TRUE(toolkittest::pumpUntil([this] { return window->closeRequests == 1; }))
            << "the framework's connection opened before the close request's atoms existed";
    }

    /** A close request and an expose that Xlib reads on a round trip of the
        framework's connection, as the framework's own calls do: they wait
        in Xlib's queue with the connection's socket empty. */
    void sendCloseAndExposeThenMakeARoundTrip()
    {
        const auto nativeWindow = window->nativeWindow();
        driver.requestClose(nativeWindow);
        driver.expose(nativeWindow);
        (void)juce::Desktop::getMousePosition();
        ASSERT_GT(QueuedXEventDispatcher::countQueuedEvents(), 0) << "the events wait in Xlib's queue";
    }

    vlm::test::XWindowDriver driver;
    std::unique_ptr<IdleWindow> window;
};
} // namespace

TEST_F(QueuedXEventDispatcherTest, AnIdleWindowAnswersACloseRequestAndAnExposeLeftInXlibsQueue)
{
    const int paintsBefore = window->content.paints;
    sendCloseAndExposeThenMakeARoundTrip();

    const auto answered = [&] { return window->closeRequests == 2 && window->content.paints > paintsBefore; };
    EXPECT_TRUE(toolkittest::pumpUntil(answered));
    EXPECT_EQ(window->closeRequests, 2) << "the close request was answered";
    EXPECT_GT(window->content.paints, paintsBefore) << "the expose was painted";
}

TEST_F(QueuedXEventDispatcherTest, AWindowThatGoesOnTheCloseRequestIsNotTouchedAfterwards)
{
    // The dispatch runs apart from the window's refresh: the close request
    // deletes the window, its peer and the refresh's own attachment.
    window->onClose = [this] { window.reset(); };
    sendCloseAndExposeThenMakeARoundTrip();

    EXPECT_TRUE(toolkittest::pumpUntil([this] { return window == nullptr; }));
    EXPECT_TRUE(toolkittest::pumpUntil([] { return QueuedXEventDispatcher::countQueuedEvents() == 0; }))
        << "the expose behind the close request was dispatched as well";
}

TEST(QueuedXEventDispatcherRestartTest, AFrameworkShutDownWithADispatchPostedLeavesTheNextRunDispatching)
{
    // A process of its own: the tests' framework runs once for the whole
    // test program.
    const auto output = vlm::test::runProbe(juce::File(VLM_X_DISPATCH_RESTART_PROBE), "restart");
    EXPECT_TRUE(output.contains("answered after the restart")) << output;
}
