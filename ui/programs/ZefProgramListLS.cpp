#include "ui/programs/ZefProgramListLS.h"

#include "ui/programs/ZefProgramListControls.h"

using namespace vlm::programlist;

ZefProgramListLS::ZefProgramListLS(ZEFAudioProcessor& owner, bool isWriteMode)
    : ZefProgramListBase(owner, isWriteMode, true)
{
    closeControl = makeButton(*this, *this, "X");
    closeControl->setBounds(16, 16, 32, 32);
    prompt = makeLabel(*this, "Select a program to play.");
    moveUp = makeButton(*this, *this, "MOVE UP");
    moveDown = makeButton(*this, *this, "MOVE DOWN");
    reorderCaption = makeLabel(*this, "REORDER");
    write = makeButton(*this, *this, "WRITE");
    name = std::make_unique<q7juce::Q7TextEditor>();
    addNameEditor(*this, *name);
    nameCaption = makeLabel(*this, "NAME");
    importSingle = makeButton(*this, *this, "SINGLE");
    importSingle->setBounds(320, 144, 72, 32);
    importCaption = makeLabel(*this, "IMPORT");
    importCaption->setBounds(320, 120, 64, 24);
    importAll = makeButton(*this, *this, "ALL");
    importAll->setBounds(400, 144, 72, 32);
    exportCaption = makeLabel(*this, "EXPORT");
    exportCaption->setBounds(320, 192, 64, 24);
    exportSingle = makeButton(*this, *this, "SINGLE");
    exportSingle->setBounds(320, 216, 112, 32);
    exportAll = makeButton(*this, *this, "ALL");
    exportAll->setBounds(440, 216, 112, 32);
    listControl = makeListBox(*this, *this);
    keys = makeKeyboard(*this, keyboardState);
    importRer = makeButton(*this, *this, "RER");
    importRer->setBounds(480, 144, 72, 32);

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
