#include "ui/programs/ZefProgramListLarge.h"

#include "ui/programs/ZefProgramListControls.h"

using namespace vlm::programlist;

ZefProgramListLarge::ZefProgramListLarge(ZEFAudioProcessor& owner, bool isWriteMode)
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
    importSingle->setBounds(400, 64, 80, 32);
    importCaption = makeLabel(*this, "IMPORT");
    importCaption->setBounds(336, 64, 64, 32);
    importAll = makeButton(*this, *this, "ALL");
    importAll->setBounds(488, 64, 80, 32);
    exportCaption = makeLabel(*this, "EXPORT");
    exportCaption->setBounds(680, 64, 64, 32);
    exportSingle = makeButton(*this, *this, "SINGLE");
    exportSingle->setBounds(752, 64, 80, 32);
    exportAll = makeButton(*this, *this, "ALL");
    exportAll->setBounds(840, 64, 80, 32);
    importRer = makeButton(*this, *this, "RER");
    importRer->setBounds(576, 64, 80, 32);
    exportRer = makeButton(*this, *this, "RER");
    exportRer->setBounds(928, 64, 80, 32);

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
    exportRerButton = exportRer.get();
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
