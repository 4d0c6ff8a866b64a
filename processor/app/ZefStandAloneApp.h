#pragma once

#include "processor/app/StandaloneClientHeaders.h"

#include <memory>

class ZefTestModalComponent;

namespace juce
{
/** The standalone application VELMORA: the framework's standalone holder
    and window with one instance only, a centred window, a quit request that
    first closes open dialogs, the holder's settings file in the data folder
    and the instrument's state saved at shutdown. It also gives the
    instrument what only the holder knows: its audio device's load and an
    immediate save of the state. */
class ZefStandAloneApp : public JUCEApplication
{
public:
    ZefStandAloneApp();
    ~ZefStandAloneApp() override;

    const String getApplicationName() override;
    const String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return false; }
    void anotherInstanceStarted(const String&) override {}

    void initialise(const String& commandLine) override;
    void shutdown() override;
    /** Dismisses open modal components and asks again 100 ms later; quits
        once none is open. */
    void systemRequestedQuit() override;
    void suspended() override {}
    void resumed() override {}

    virtual StandaloneFilterWindow* createWindow();

    /** The holder's settings file: "VELMORA.settings" in the data folder. */
    static File settingsFile();

private:
    /** Writes the holder's state ("filterState") and its settings file now. */
    void saveStateNow();

    std::unique_ptr<PropertiesFile> settings;
    std::unique_ptr<StandaloneFilterWindow> mainWindow;
    std::unique_ptr<ZefTestModalComponent> testModal;
};
} // namespace juce
