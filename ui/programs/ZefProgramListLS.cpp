#include "ui/programs/ZefProgramListLS.h"

ZefProgramListLS::ZefProgramListLS(ZEFAudioProcessor& owner, bool isWriteMode)
    : ZefProgramListBase(owner, isWriteMode, true)
{
    closeControl = addButton(closeButton, "X", *this, {16, 16, 32, 32});
    prompt = addLabel(promptLabel, "Select a program to play.");
    moveUp = addButton(moveUpButton, "MOVE UP", *this);
    moveDown = addButton(moveDownButton, "MOVE DOWN", *this);
    reorderCaption = addLabel(reorderLabel, "REORDER");
    write = addButton(writeButton, "WRITE", *this);
    name = std::make_unique<q7juce::Q7TextEditor>();
    addNameEditor(*name);
    nameCaption = addLabel(nameLabel, "NAME");
    importSingle = addButton(importSingleButton, "SINGLE", *this, {320, 144, 72, 32});
    importCaption = addLabel(importLabel, "IMPORT", {320, 120, 64, 24});
    importAll = addButton(importAllButton, "ALL", *this, {400, 144, 72, 32});
    exportCaption = addLabel(exportLabel, "EXPORT", {320, 192, 64, 24});
    exportSingle = addButton(exportSingleButton, "SINGLE", *this, {320, 216, 112, 32});
    exportAll = addButton(exportAllButton, "ALL", *this, {440, 216, 112, 32});
    listControl = addListBox();
    keys = addKeyboard();
    importRer = addButton(importRerButton, "RER", *this, {480, 144, 72, 32});

    finishLayout(designWidth, designHeight);
}

ZefProgramListLS::~ZefProgramListLS()
{
    releaseEngineLinks();
}

void ZefProgramListLS::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff323e44));
}

void ZefProgramListLS::resized()
{
    const int w = getWidth(), h = getHeight();
    listControl->setBounds(16, 64, w - 280, h - 80);
    prompt->setBounds(56, 16, w - 72, 32);
    moveUp->setBounds(w - 128, 80, 112, 32);
    moveDown->setBounds(w - 248, 80, 112, 32);
    reorderCaption->setBounds(w - 248, 56, 72, 24);
    write->setBounds(w - 96, 80, 80, 32);
    name->setBounds(w - 248, 80, 144, 32);
    nameCaption->setBounds(w - 256, 24, 0, 24);
    keys->setBounds(320, 264, w - 336, 40);
}

void ZefProgramListLS::buttonClicked(juce::Button* button)
{
    handleButton(button);
}
