#include "ui/programs/ZefProgramListLarge.h"

ZefProgramListLarge::ZefProgramListLarge(ZEFAudioProcessor& owner, bool isWriteMode)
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
    importSingle = addButton(importSingleButton, "SINGLE", *this, {400, 64, 80, 32});
    importCaption = addLabel(importLabel, "IMPORT", {336, 64, 64, 32});
    importAll = addButton(importAllButton, "ALL", *this, {488, 64, 80, 32});
    exportCaption = addLabel(exportLabel, "EXPORT", {680, 64, 64, 32});
    exportSingle = addButton(exportSingleButton, "SINGLE", *this, {752, 64, 80, 32});
    exportAll = addButton(exportAllButton, "ALL", *this, {840, 64, 80, 32});
    importRer = addButton(importRerButton, "RER", *this, {576, 64, 80, 32});
    exportRer = addButton(exportRerButton, "RER", *this, {928, 64, 80, 32});

    finishLayout(designWidth, designHeight);
}

ZefProgramListLarge::~ZefProgramListLarge()
{
    releaseEngineLinks();
}

void ZefProgramListLarge::paint(juce::Graphics& g)
{
    ZefProgramListBase::paint(g);
}

void ZefProgramListLarge::resized()
{
    const int w = getWidth(), h = getHeight();
    listControl->setBounds(16, 160, w - 32, h - 176);
    prompt->setBounds(64, 16, w - 72, 32);
    moveUp->setBounds(w - 824, 64, 104, 32);
    moveDown->setBounds(w - 936, 64, 104, 32);
    reorderCaption->setBounds(w - 1008, 64, 72, 32);
    write->setBounds(w - 808, 64, 88, 32);
    name->setBounds(w - 960, 64, 144, 32);
    nameCaption->setBounds(w - 1008, 64, 48, 32);
    keys->setBounds(16, 112, w - 32, 40);
}

void ZefProgramListLarge::buttonClicked(juce::Button* button)
{
    handleButton(button);
}
