#include "processor/app/ZefStandAloneApp.h"

#include "parsing/SettingsStore.h"
#include "platform/PlatformFolders.h"
#include "platform/WorkerPool.h"
#include "processor/app/ZefInstanceLock.h"
#include "processor/app/ZefSignalWatcher.h"
#include "processor/app/ZefStandaloneWindow.h"
#include "processor/app/ZefTestModalComponent.h"
#include "processor/ZEFAudioProcessor.h"
#include "ui/settings/ZefAudioDeviceNotice.h"
#include "VlmVersion.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace juce
{
namespace
{
constexpr int quitRetryDelayMs = 100;
constexpr int settingsSaveDelayMs = 3000;
/** The instrument's stereo input and output. */
constexpr short deviceInputs = 2, deviceOutputs = 2;
/** What a second start on the same data folder sends the first. */
constexpr int bringToFrontSignal = SIGUSR1;

std::atomic<int> exitStatus{0};

/** Registered at the end of the shutdown, so it runs first at the exit,
    before any static object is destroyed. A worker still running then (a
    read of a slow network file, a request waiting for its server's name) may
    come back and use what the exit would destroy, ours or the libraries'
    (the framework's, the network and TLS libraries'): with the state saved
    by then, the process ends here without destroying anything. */
void endAtOnceWhileWorkersRun()
{
    if (vlm::WorkerPool::getNumLiveThreads() == 0)
        return;
    std::fflush(nullptr);
    std::_Exit(exitStatus.load());
}
} // namespace

ZefStandAloneApp::ZefStandAloneApp()
{
    // An explicit file: the framework's own choice on this platform would be
    // a hidden folder in the home folder. Read by a store of our own, never
    // by the framework's parser.
    settingsFile().getParentDirectory().createDirectory();
    vlm::SettingsStore::Options options;
    options.millisecondsBeforeSaving = settingsSaveDelayMs;
    settings = std::make_unique<vlm::SettingsStore>(settingsFile(), options);
}

ZefStandAloneApp::~ZefStandAloneApp() = default;

File ZefStandAloneApp::settingsFile()
{
    return vlm::PlatformFolders::applicationSupportFolder().getChildFile("VELMORA.settings");
}

File ZefStandAloneApp::instanceLockFile()
{
    return settingsFile().getSiblingFile("VELMORA.lock");
}

const String ZefStandAloneApp::getApplicationName()
{
    return "VELMORA";
}

const String ZefStandAloneApp::getApplicationVersion()
{
    return vlm::version::text;
}

ZefStandaloneWindow* ZefStandAloneApp::createWindow()
{
    Array<StandalonePluginHolder::PluginInOuts> channels;
    channels.add({deviceInputs, deviceOutputs});
    return new ZefStandaloneWindow(
        getApplicationName(),
        LookAndFeel::getDefaultLookAndFeel().findColour(ResizableWindow::backgroundColourId), settings.get(),
        false, {}, nullptr, channels);
}

void ZefStandAloneApp::initialise(const String&)
{
    // Watched before the lock is taken, so that whoever holds it can always
    // be asked to come to the front.
    signals = std::make_unique<ZefSignalWatcher>(std::vector<int>{SIGTERM, SIGHUP, bringToFrontSignal},
                                                 [this](int signal) { handleSignal(signal); });
    instanceLock = std::make_unique<ZefInstanceLock>(instanceLockFile());
    if (instanceLock->getState() == ZefInstanceLock::State::heldByOther)
    {
        if (const int holder = instanceLock->getHolderProcessId(); holder > 0)
            ::kill(holder, bringToFrontSignal);
        std::cerr << "Another instance is running - quitting..." << std::endl;
        quit();
        return;
    }
    if (instanceLock->getState() == ZefInstanceLock::State::unavailable)
        std::cerr << "Cannot lock " << instanceLockFile().getFullPathName()
                  << ": another instance on the same data folder would not be noticed" << std::endl;

    mainWindow.reset(createWindow());
    if (auto* instrument = dynamic_cast<ZEFAudioProcessor*>(mainWindow->getAudioProcessor()))
    {
        instrument->setStandaloneStateSave([this] { saveStateNow(); });
        instrument->setStandaloneDeviceLoad(
            [this] { return mainWindow != nullptr ? mainWindow->getDeviceManager().getCpuUsage() : 0.0; });
        instrument->setStandaloneDeviceManager(&mainWindow->getDeviceManager());
    }
    // The notice first: the window shown is the window with its strip.
    showAudioDeviceNotice();
    mainWindow->showAtStart();
    testModal = ZefTestModalComponent::fromEnvironment();
}

void ZefStandAloneApp::showAudioDeviceNotice()
{
    auto& notice = mainWindow->showAudioDeviceNotice();

    // The holder keeps the error of its attempt to open a device to itself:
    // when a device could have opened and none did, the same attempt once
    // more tells the player why.
    auto& devices = mainWindow->getDeviceManager();
    if (devices.getCurrentAudioDevice() == nullptr && notice.anyOutputDeviceExists())
    {
        const auto saved = settings != nullptr ? settings->getXmlValue("audioSetup") : nullptr;
        notice.reportOpenError(devices.initialise(deviceInputs, deviceOutputs, saved.get(), true));
    }
}

void ZefStandAloneApp::handleSignal(int signal)
{
    if (signal == bringToFrontSignal)
        bringWindowToFront();
    else
        systemRequestedQuit();
}

void ZefStandAloneApp::bringWindowToFront()
{
    if (mainWindow == nullptr)
        return;
    if (mainWindow->isMinimised())
        mainWindow->setMinimised(false);
    mainWindow->toFront(true);
}

void ZefStandAloneApp::shutdown()
{
    testModal.reset();
    if (mainWindow != nullptr)
    {
        if (auto* instrument = dynamic_cast<ZEFAudioProcessor*>(mainWindow->getAudioProcessor()))
            instrument->setStandaloneDeviceManager(nullptr);
        mainWindow->pluginHolder->savePluginState();
    }
    // Written before the instrument goes: its workers get a moment to stop,
    // and whatever ends the process meanwhile finds the state saved.
    if (settings != nullptr)
        settings->saveIfNeeded();
    mainWindow = nullptr;
    if (settings != nullptr)
        settings->saveIfNeeded(); // what the window wrote as it went
    // The lock stays until the application object goes: the next start on
    // this folder must not read the settings before they are written.
    signals.reset();

    exitStatus = getApplicationReturnValue();
    std::atexit(endAtOnceWhileWorkersRun);
}

void ZefStandAloneApp::systemRequestedQuit()
{
    auto& modals = *ModalComponentManager::getInstance();
    const int count = modals.getNumModalComponents();
    if (count == 0)
    {
        quit();
        return;
    }
    // Index 0 is the topmost: the one shown first goes first.
    for (int i = count; --i >= 0;)
        if (auto* modal = modals.getModalComponent(i))
            modal->exitModalState(0);
    // The dismissed components hear of it through a message posted just now,
    // and one that refuses to go enters its modal state again from there. A
    // timer's callback is no message of its own: the framework's timer
    // message may have been waiting since before the close request (X events
    // come in apart from the queue), and on a busy machine it runs the retry
    // before that answer, which then finds no modal component and quits. The
    // retry therefore goes through the queue, behind the answer.
    Timer::callAfterDelay(quitRetryDelayMs,
                          []
                          {
                              MessageManager::callAsync(
                                  []
                                  {
                                      if (auto* app = JUCEApplicationBase::getInstance())
                                          app->systemRequestedQuit();
                                  });
                          });
}

void ZefStandAloneApp::saveStateNow()
{
    if (mainWindow == nullptr)
        return;
    mainWindow->pluginHolder->savePluginState();
    if (settings != nullptr)
        settings->saveIfNeeded();
}
} // namespace juce

JUCE_CREATE_APPLICATION_DEFINE(juce::ZefStandAloneApp)
