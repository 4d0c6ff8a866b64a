#include "processor/app/ZefStandaloneWindow.h"

void ZefStandaloneWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
