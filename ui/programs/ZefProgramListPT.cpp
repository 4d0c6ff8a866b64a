#include "ui/programs/ZefProgramListPT.h"

#include "ui/programs/ZefProgramListControls.h"

using namespace vlm::programlist;

ZefProgramListPT::ZefProgramListPT(ZEFAudioProcessor& owner, bool isWriteMode)
    : ZefProgramListBase(owner, isWriteMode, true)
{
    closeControl = makeButton(*this, *this, "X");
    closeControl->setBounds(16, 16, 32, 32);
    listControl = makeListBox(*this, *this);
    prompt = makeLabel(*this, "Select a program to play.");
    moveUp = makeButton(*this, *this, "MOVE UP");
    moveDown = makeButton(*this, *this, "MOVE DOWN");
    reorderCaption = makeLabel(*this, "REORDER");
    write = makeButton(*this, *this, "WRITE");
    name = std::make_unique<juce::TextEditor>();
    addNameEditor(*this, *name);
    nameCaption = makeLabel(*this, "NAME");
    keys = makeKeyboard(*this, keyboardState);
    importSingle = makeButton(*this, *this, "SINGLE");
    importSingle->setBounds(88, 96, 72, 24);
    importCaption = makeLabel(*this, "IMPORT");
    importCaption->setBounds(16, 96, 64, 24);
    importAll = makeButton(*this, *this, "ALL");
    importAll->setBounds(168, 96, 64, 24);
    exportCaption = makeLabel(*this, "EXPORT");
    exportCaption->setBounds(16, 128, 64, 24);
    exportSingle = makeButton(*this, *this, "SINGLE");
    exportSingle->setBounds(88, 128, 104, 24);
    exportAll = makeButton(*this, *this, "ALL");
    exportAll->setBounds(200, 128, 104, 24);
    importRer = makeButton(*this, *this, "RER");
    importRer->setBounds(240, 96, 64, 24);

    setSize(designWidth, designHeight);
    listControl->setRowHeight(rowHeight);
    listControl->updateContent();

    closeButton = closeControl.get();
    moveUpButton = moveUp.get();
    moveDownButton = moveDown.get();
    writeButton = write.get();
    importSingleButton = importSingle.get();
    importAllButton = importAll.get();
    exportSingleButton = exportSingle.get();
    exportAllButton = exportAll.get();
    importRerButton = importRer.get();
    promptLabel = prompt.get();
    reorderLabel = reorderCaption.get();
    nameLabel = nameCaption.get();
    importLabel = importCaption.get();
    exportLabel = exportCaption.get();
    nameEditor = name.get();
    listBox = listControl.get();
    keyboard = keys.get();

    finishInitialisation();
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
