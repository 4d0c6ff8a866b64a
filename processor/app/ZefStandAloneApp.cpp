#include "processor/app/ZefStandAloneApp.h"

#include "parsing/UntrustedXml.h"
#include "platform/PlatformFolders.h"
#include "processor/app/ZefStandaloneWindow.h"
#include "processor/app/ZefTestModalComponent.h"
#include "processor/ZEFAudioProcessor.h"
#include "VlmVersion.h"

namespace juce
{
namespace
{
constexpr int quitRetryDelayMs = 100;
constexpr int settingsSaveDelayMs = 3000;
} // namespace

ZefStandAloneApp::ZefStandAloneApp()
{
    PropertiesFile::Options options;
    options.applicationName = "VELMORA";
    options.filenameSuffix = ".settings";
    options.folderName = "";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = settingsSaveDelayMs;
    options.commonToAllUsers = false;
    // An explicit file: the framework's own choice on this platform would be
    // a hidden folder in the home folder.
    settingsFile().getParentDirectory().createDirectory();
    // The framework parses the file itself: one its parser cannot read
    // safely is set aside first.
    vlm::setAsideRefusedXmlFile(settingsFile());
    settings = std::make_unique<PropertiesFile>(settingsFile(), options);
}

ZefStandAloneApp::~ZefStandAloneApp() = default;

File ZefStandAloneApp::settingsFile()
{
    return vlm::PlatformFolders::applicationSupportFolder().getChildFile("VELMORA.settings");
}

const String ZefStandAloneApp::getApplicationName()
{
    return "VELMORA";
}

const String ZefStandAloneApp::getApplicationVersion()
{
    return vlm::version::text;
}

StandaloneFilterWindow* ZefStandAloneApp::createWindow()
{
    Array<StandalonePluginHolder::PluginInOuts> channels;
    channels.add({2, 2});
    return new ZefStandaloneWindow(
        getApplicationName(),
        LookAndFeel::getDefaultLookAndFeel().findColour(ResizableWindow::backgroundColourId), settings.get(),
        false, {}, nullptr, channels);
}

void ZefStandAloneApp::initialise(const String&)
{
    mainWindow.reset(createWindow());
    if (auto* instrument = dynamic_cast<ZEFAudioProcessor*>(mainWindow->getAudioProcessor()))
    {
        instrument->setStandaloneStateSave([this] { saveStateNow(); });
        instrument->setStandaloneDeviceLoad(
            [this] { return mainWindow != nullptr ? mainWindow->getDeviceManager().getCpuUsage() : 0.0; });
        instrument->setStandaloneDeviceManager(&mainWindow->getDeviceManager());
    }
    mainWindow->centreWithSize(mainWindow->getWidth(), mainWindow->getHeight());
    mainWindow->setVisible(true);
    testModal = ZefTestModalComponent::fromEnvironment();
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
    mainWindow = nullptr;
    if (settings != nullptr)
        settings->saveIfNeeded();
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
    Timer::callAfterDelay(quitRetryDelayMs,
                          []
                          {
                              if (auto* app = JUCEApplicationBase::getInstance())
                                  app->systemRequestedQuit();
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
