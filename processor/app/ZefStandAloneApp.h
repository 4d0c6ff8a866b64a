#pragma once

#include "processor/app/StandaloneClientHeaders.h"

#include <memory>

class ZefInstanceLock;
class ZefSignalWatcher;
class ZefStandaloneWindow;
class ZefTestModalComponent;

namespace vlm
{
class SettingsStore;
}

namespace juce
{
/** The standalone application VELMORA: the framework's standalone holder
    and window with one instance per data folder, a window that comes back
    at the size and place it was left (centred at the first start), a quit
    request that first closes open dialogs (from the window, SIGTERM or
    SIGHUP; SIGINT quits at once), the holder's settings file in the data
    folder, the instrument's state saved at shutdown and a notice below the
    view while no audio device runs. It also gives the instrument what only
    the holder knows: its audio device's load and an immediate save of the
    state. */
class ZefStandAloneApp : public JUCEApplication
{
public:
    ZefStandAloneApp();
    ~ZefStandAloneApp() override;

    const String getApplicationName() override;
    const String getApplicationVersion() override;
    /** The framework's own check locks one file for the whole machine;
        initialise() locks the data folder instead. */
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const String&) override {}

    void initialise(const String& commandLine) override;
    void shutdown() override;
    /** Dismisses open modal components and asks again 100 ms later; quits
        once none is open. */
    void systemRequestedQuit() override;
    void suspended() override {}
    void resumed() override {}

    virtual ZefStandaloneWindow* createWindow();

    /** The holder's settings file: "VELMORA.settings" in the data folder. */
    static File settingsFile();
    /** The lock of the running instance: "VELMORA.lock" beside the settings. */
    static File instanceLockFile();

private:
    /** Writes the holder's state ("filterState") and its settings file now. */
    void saveStateNow();
    void handleSignal(int signal);
    void bringWindowToFront();
    void showAudioDeviceNotice();

    std::unique_ptr<ZefSignalWatcher> signals;
    std::unique_ptr<ZefInstanceLock> instanceLock;

    std::unique_ptr<vlm::SettingsStore> settings;
    std::unique_ptr<ZefStandaloneWindow> mainWindow;
    std::unique_ptr<ZefTestModalComponent> testModal;
};
} // namespace juce
