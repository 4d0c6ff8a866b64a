#include "ui/programs/ZefProgramListPT.h"

ZefProgramListPT::ZefProgramListPT(ZEFAudioProcessor& owner, bool isWriteMode)
    : ZefProgramListBase(owner, isWriteMode, true)
{
    closeControl = addButton(closeButton, "X", *this, {16, 16, 32, 32});
    listControl = addListBox();
    prompt = addLabel(promptLabel, "Select a program to play.");
    moveUp = addButton(moveUpButton, "MOVE UP", *this);
    moveDown = addButton(moveDownButton, "MOVE DOWN", *this);
    reorderCaption = addLabel(reorderLabel, "REORDER");
    write = addButton(writeButton, "WRITE", *this);
    name = std::make_unique<juce::TextEditor>();
    addNameEditor(*name);
    nameCaption = addLabel(nameLabel, "NAME");
    keys = addKeyboard();
    importSingle = addButton(importSingleButton, "SINGLE", *this, {88, 96, 72, 24});
    importCaption = addLabel(importLabel, "IMPORT", {16, 96, 64, 24});
    importAll = addButton(importAllButton, "ALL", *this, {168, 96, 64, 24});
    exportCaption = addLabel(exportLabel, "EXPORT", {16, 128, 64, 24});
    exportSingle = addButton(exportSingleButton, "SINGLE", *this, {88, 128, 104, 24});
    exportAll = addButton(exportAllButton, "ALL", *this, {200, 128, 104, 24});
    importRer = addButton(importRerButton, "RER", *this, {240, 96, 64, 24});

    finishLayout(designWidth, designHeight);
}

ZefProgramListPT::~ZefProgramListPT()
{
    releaseEngineLinks();
}

void ZefProgramListPT::paint(juce::Graphics& g)
{
    ZefProgramListBase::paint(g);
}

void ZefProgramListPT::resized()
{
    const int w = getWidth(), h = getHeight();
    if (writeMode)
        listControl->setBounds(16, 96, w - 32, h - 128);
    else
        listControl->setBounds(16, 208, w - 32, h - 224);
    prompt->setBounds(64, 16, w - 80, 32);
    moveUp->setBounds(w - 120, 56, 104, 24);
    moveDown->setBounds(w - 232, 56, 104, 24);
    reorderCaption->setBounds(w - 304, 56, 72, 24);
    write->setBounds(w - 104, 56, 88, 32);
    name->setBounds(w - 256, 56, 144, 32);
    nameCaption->setBounds(w - 304, 56, 48, 32);
    keys->setBounds(16, 160, w - 32, 40);
}

void ZefProgramListPT::buttonClicked(juce::Button* button)
{
    handleButton(button);
}
