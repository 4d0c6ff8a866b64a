#pragma once

#include "processor/app/StandaloneClientHeaders.h"

/** The application's main window: the framework's standalone window, whose
    close button asks the application to quit as a quit request from the
    system does, so that open dialogs are dismissed first. */
class ZefStandaloneWindow : public juce::StandaloneFilterWindow
{
public:
    using juce::StandaloneFilterWindow::StandaloneFilterWindow;

    void closeButtonPressed() override;
};
