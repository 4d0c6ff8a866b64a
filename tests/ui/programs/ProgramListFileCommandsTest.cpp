/*
 * Exercises the list's import and export of single programs, whole banks and tape audio, with a
 * responder standing in for the file chooser. A command's request is recorded and its reply parked
 * in pendingAnswer until the test calls answer, which posts it to the message thread; the alerts
 * that follow are found over the list or the window and clicked. Tape work runs in the background,
 * so helpers pump the message loop until a dialog goes or a chooser opens, or leave the loop still
 * to hold a result back. Set-up and tear-down give a test its own temporary folder and check that
 * nothing is left in it or beside the program.
 */
#include "programfiles/tape/RerBankApplication.h"
#include "programfiles/tape/RerBankImage.h"
#include "tests/programfiles/TapeTestSupport.h"
#include "tests/support/LargestAllocationWatch.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/WorkerThreadsCheck.h"
#include "tests/ui/programs/ProgramListFixture.h"
#include "ui/programs/ZefProgramListLarge.h"
#include "ui/toolkit/ZefFileChooser.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>

using namespace vlm::test;
using toolkittest::pump;

using Mode = ZefFileChooser::Mode;

namespace
{
const char* const saveFailedMessage =
    "Could not save a file, please try again. If the problem persists, please reboot your device.";
// Compared as one string, so the order of the patterns counts as well as their presence.
const char* const tapePatterns = "*.wav;*.aif;*.aiff;*.flac;*.ogg";

/** Compares two blocks that may be empty. */
bool sameBytes(const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    // The size test comes first because an empty block may have a null pointer, which memcmp must
    // not be given even for zero bytes.
    return a.getSize() == b.getSize() && (a.getSize() == 0 || std::memcmp(a.getData(), b.getData(), a.getSize()) == 0);
}

juce::MemoryBlock fileBytes(const juce::File& file)
{
    // A missing file comes back as an empty block, which sameBytes can compare.
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

/** Staging folders of one export kind (any with "*") in the system's
    temporary folder, which is the test's own. */
juce::Array<juce::File> stagingFolders(const juce::String& suffix)
{
    // The search looks at the top level only and takes folders such as vlm_1.VLMRAProg for the
    // suffix VLMRAProg.
    return juce::File::getSpecialLocation(juce::File::tempDirectory)
        .findChildFiles(juce::File::findDirectories, false, "vlm_*." + suffix);
}

/** A file of the program's kind: tag, version 1.0.39, the length field and
    zeroed record bytes (which may disagree with the field). */
juce::File writeRecordFile(const juce::File& file, const char* tag, int lengthField, int recordBytes)
{
    juce::MemoryOutputStream bytes;
    // Exactly eight bytes are taken, without a closing zero, so the tag must have at least eight
    // characters.
    bytes.write(tag, 8);
    for (const int versionByte : {1, 0, 39, 0})
        bytes.writeByte(static_cast<char>(versionByte));
    // The field is big-endian: 134 is written as 00 00 00 86. With the tag and the version it
    // makes 16 bytes before the record.
    bytes.writeIntBigEndian(lengthField);
    bytes.writeRepeatedByte(0, static_cast<size_t>(recordBytes));
    file.replaceWithData(bytes.getData(), bytes.getDataSize());
    return file;
}

/** One second of a plain tone: audio, but no tape. */
void writeToneWav(const juce::File& file)
{
    juce::AudioBuffer<float> tone(1, 44100);
    // A 440 Hz sine at half of full scale: readable audio that gets past the opening of the file
    // and fails only in the tape decoder.
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample(0, i, 0.5f * std::sin(2.0f * juce::MathConstants<float>::pi * 440.0f * i / 44100.0f));
    juce::WavAudioFormat wav;
    // The writer takes over the stream and completes the WAV header when it is destroyed, so the
    // file is ready only once this function has returned.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), 44100.0, 1, 16, {}, 0));
    ASSERT_NE(writer, nullptr);
    writer->writeFromAudioSampleBuffer(tone, 0, tone.getNumSamples());
}
} // namespace

/** The list's file and tape commands driven through its buttons and alerts,
    with the chooser seam answering in the user's place. */
class ProgramListFileCommandsTest : public ProgramListTest
{
protected:
    void SetUp() override
    {
        ProgramListTest::SetUp();
        folders.scratch().createDirectory();
        // Taken before the test does anything, as the reference for the comparison in TearDown.
        workingFolderBefore = workingFolderListing();
        // A temporary folder of the test's own: the staging folders it finds
        // there are this test's, whatever else runs on the machine.
        const auto* formerTemporary = getenv("TMPDIR");
        // The text is copied, because setenv may invalidate the pointer that getenv returned. An
        // empty optional means the variable was not set, which differs from being set to nothing.
        formerTemporaryFolder = formerTemporary != nullptr ? std::optional<std::string>(formerTemporary) : std::nullopt;
        temporaryFolder.createDirectory();
        setenv("TMPDIR", temporaryFolder.getFullPathName().toRawUTF8(), 1);
        // The responder only stores the reply and does not call it, so a test decides when, and
        // whether, the user answers. A second chooser replaces the reply of the first.
        ZefFileChooser::setResponder(
            [this](const ZefFileChooser::Request& request, ZefFileChooser::Answer answer)
            {
                requests.push_back(request);
                pendingAnswer = std::move(answer);
            });
        processor->setStandaloneStateSave([this] { ++stateSaves; });
    }

    void TearDown() override
    {
        // The responder captures this fixture, so it has to be removed before the fixture goes.
        ZefFileChooser::setResponder({});
        // A reply nobody called is dropped with whatever it captured before the folders are
        // counted below.
        pendingAnswer = nullptr;
        // The base is torn down before the checks, so that they also cover what happens while it
        // cleans up.
        ProgramListTest::TearDown();
        // Nothing lands beside the program: save choosers only propose there.
        EXPECT_EQ(workingFolderListing(), workingFolderBefore);
        // Whatever became of an export, its staging folder is gone.
        EXPECT_TRUE(stagingFolders("*").isEmpty()) << stagingFolders("*")[0].getFullPathName();
        // The variable is restored last, since stagingFolders searches the folder it points to.
        if (formerTemporaryFolder)
            setenv("TMPDIR", formerTemporaryFolder->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

    static juce::StringArray workingFolderListing()
    {
        juce::StringArray names;
        for (const auto& file : juce::File::getCurrentWorkingDirectory().findChildFiles(
                 juce::File::findFilesAndDirectories, false))
            names.add(file.getFileName());
        // The order in which a folder is read is not fixed, so two listings can be compared only
        // when sorted.
        names.sort(false);
        return names;
    }

    /** The nth visible button of the list with this text (import before
        export, as the layout makes them). */
    juce::TextButton& nthButton(juce::Component& root, const juce::String& text, int n)
    {
        // The count goes down only on a visible button whose text matches, as the conditions
        // before it cut the test short. With n = 1 the first match lowers it to 0 and the second
        // is returned. Only direct children are searched.
        for (auto* child : root.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*>(child))
                if (button->isVisible() && button->getButtonText() == text && n-- == 0)
                    return *button;
        ADD_FAILURE() << "no button " << text;
        return *findTextButton(root, text);
    }

    void click(const juce::String& text, int n) { clickOn(*window, nthButton(*list, text, n)); }
    void importSingle() { click("SINGLE", 0); }
    void importAll() { click("ALL", 0); }
    void exportSingle() { click("SINGLE", 1); }
    void exportAll() { click("ALL", 1); }
    void importTape() { click("RER", 0); }
    void exportTape() { click("RER", 1); }

    /** Answers the open chooser as the user would, later on the message
        thread; an empty File cancels. */
    void answer(const juce::File& chosen)
    {
        // An empty URL is how a cancelled chooser is reported to the list.
        answerWithItem(chosen == juce::File() ? juce::URL() : juce::URL(chosen));
    }

    /** The same with an item that may be no local file. */
    void answerWithItem(const juce::URL& chosen)
    {
        ASSERT_TRUE(pendingAnswer != nullptr) << "no chooser open";
        // The reply is taken out before it runs, so pendingAnswer is null again and a chooser
        // opened by the reply itself can be recognised.
        auto reply = std::exchange(pendingAnswer, nullptr);
        // The reply and the URL are captured by value, because the call runs from the message loop
        // and not from here.
        juce::MessageManager::callAsync([reply, chosen] { reply(chosen); });
        vlm::test::flushMessages();
    }

    /** Waits until the tape import's decoding is over (its progress dialog
        over the component gone). */
    void waitForDecode(juce::Component& asker)
    {
        // Any other alert also ends the wait, since the question that follows can take the
        // progress dialog's place between two looks. With no alert at all it returns at once, so
        // the decode must have been started before the call.
        EXPECT_TRUE(toolkittest::pumpUntil(
            [&]
            {
                auto* alert = alertOver(asker);
                return alert == nullptr || alert->getMessageLabel().getText() != "Decoding tape audio...";
            },
            60000))
            << "the decode never finished";
    }

    /** Clicks a button of the alert over the component; false when none. */
    bool answerAlert(juce::Component& covered, int buttonNumber)
    {
        // Returning false instead of failing lets the caller assert, which stops the test itself
        // and not just this helper.
        auto* alert = alertOver(covered);
        if (alert == nullptr)
            return false;
        clickOn(*window, alert->getButton(buttonNumber));
        // The flush brings up whatever the answer leads to, such as a second question, so that
        // calls can follow one another.
        vlm::test::flushMessages();
        return true;
    }

    /** The text of the message shown over the window, for a failure's
        report. */
    juce::String shownMessage()
    {
        // Messages are looked for over the top-level component, while the questions of the
        // commands lie over the list.
        auto* shown = alertOver(*window->content().getTopLevelComponent());
        return shown != nullptr ? shown->getMessageLabel().getText() : juce::String("no message");
    }

    void expectMessage(const juce::String& title, const juce::String& message)
    {
        auto* shown = alertOver(*window->content().getTopLevelComponent());
        ASSERT_NE(shown, nullptr) << title;
        EXPECT_EQ(shown->getTitleLabel().getText(), title);
        EXPECT_EQ(shown->getMessageLabel().getText(), message);
        // Closing the message leaves the window free, so that the next case cannot mistake it for
        // its own.
        shown->close();
        pump(10);
    }

    void expectRequest(const juce::String& title, const juce::String& patterns, Mode mode,
                       const juce::File& initialFile = {})
    {
        ASSERT_FALSE(requests.empty());
        // Only the latest request is examined. The default for the initial file is an empty File,
        // which is what an import is expected to pass because it proposes no name.
        const auto& request = requests.back();
        EXPECT_EQ(request.title, title);
        EXPECT_EQ(request.patterns, patterns);
        EXPECT_EQ(request.mode, mode);
        EXPECT_EQ(request.initialFile, initialFile);
    }

    /** Exports the current program through the list into the target. */
    void exportProgramTo(const juce::File& target)
    {
        exportSingle();
        answer(target);
    }

    /** Chooses a bank half in the tape export's question: the progress
        dialog that replaces it, or null. The encoder's progress and result
        reach the list only through the message loop, which this does not
        run: the dialog is there and the run goes on, however fast the
        encoder and however slow the message thread. */
    q7juce::Q7AlertComponent* startEncoding(juce::Component& asker, int half)
    {
        auto* question = alertOver(asker);
        if (question == nullptr)
            return nullptr;
        // No flush follows this click, unlike in answerAlert: running the loop could already
        // deliver the encoder's result.
        clickOn(*window, question->getButton(half));
        auto* progress = alertOver(asker);
        if (progress != nullptr)
        {
            EXPECT_EQ(progress->getMessageLabel().getText(), "Encoding tape audio...");
        }
        return progress;
    }

    /** Runs a tape export of one half (answer 1 or 2) up to the save
        chooser, which it leaves open. */
    void encodeTape(juce::Component& asker, int half)
    {
        ASSERT_NE(startEncoding(asker, half), nullptr);
        // The opening of the save chooser is the sign that the encoder is done; three minutes are
        // allowed for it.
        ASSERT_TRUE(toolkittest::pumpUntil([this] { return pendingAnswer != nullptr; }, 180000)) << "encoder never finished";
        EXPECT_EQ(alertOver(asker), nullptr) << "the progress dialog closes";
    }

    /** Exports the edit buffer and the bank through the list into
        programFile and bankFile, then edits the edit buffer and three stored
        programs, so that an import would show. */
    void exportFilesThenEdit()
    {
        exportProgramTo(programFile);
        exportAll();
        answer(bankFile);
        // The files are complete by now, so from here on the memory differs from them both in the
        // edit buffer and in the bank.
        engine().setParameter(0, 11);
        for (int slot : {0, 64, 127})
        {
            auto changed = engine().getProgram(slot);
            // The sum is an int after promotion and has to be narrowed back to the parameter's
            // type.
            changed.parameters[2] = static_cast<std::int8_t>(changed.parameters[2] + 1);
            engine().setProgram(slot, changed);
        }
    }

    ZefSoundFontPresetRef assignment(int program)
    {
        return processor->getSoundFontLibrary()->getProgramAssignment(program);
    }

    // The folder is derived from a member of the base class, which is constructed before this one.
    const juce::File temporaryFolder = folders.scratch().getChildFile("temporary");
    std::optional<std::string> formerTemporaryFolder;
    const juce::File programFile = folders.scratch().getChildFile("p.vlmraprog");
    const juce::File bankFile = folders.scratch().getChildFile("b.vlmrabank");
    // All requests of a test are kept in order; the checks look at the last.
    std::vector<ZefFileChooser::Request> requests;
    // Null means that no chooser is waiting, which several tests use to show that none was opened.
    ZefFileChooser::Answer pendingAnswer;
    juce::StringArray workingFolderBefore;
    int stateSaves = 0;
};

TEST_F(ProgramListFileCommandsTest, AProgramFileBringsBackTheEditedProgramAndItsSoundFont)
{
    installSoundFont(*processor, timGm6mb);
    processor->setCurrentProgram(5);
    processor->selectSoundFont("TimGM6mb.sf2", 3);
    engine().storeProgram(5);
    // Made after the store, so the edit buffer and the slot differ and the export shows which of
    // them it takes.
    engine().setParameter(0, 7); // unsaved edit
    processor->changeProgramName(5, "Flute 5");
    // This is the expected content for both places after the import: the edited values under the
    // new name.
    const auto exported = engine().getEditBuffer();
    open<ZefProgramListLarge>(false);

    exportSingle();
    expectRequest("Choose a file to save...", "*.vlmraprog", Mode::saveFile,
                  juce::File::getCurrentWorkingDirectory().getChildFile("Flute 5.vlmraprog"));
    const auto target = folders.scratch().getChildFile("mine.vlmraprog");
    answer(target);
    ASSERT_TRUE(target.existsAsFile());

    // Changed after the export: values, name and SoundFont.
    processor->selectSoundFont("TimGM6mb.sf2", 9);
    // The SoundFont change is stored first and the parameter change after it, so slot and edit
    // buffer have both moved away from the file before the import.
    engine().storeProgram(5);
    engine().setParameter(0, -3);
    engine().storeProgram(5);
    // Were the assignment still the exported one, its return below would prove nothing.
    ASSERT_NE(assignment(5), (ZefSoundFontPresetRef{"TimGM6mb.sf2", 3}));
    const int savesBefore = stateSaves;

    importSingle();
    expectRequest("Select a program file to load...", "*.vlmraprog", Mode::openFile);
    answer(target);
    EXPECT_EQ(alertOver(*list), nullptr) << "no question";
    // The import has to reach the stored slot and the edit buffer alike, since the file's program
    // is both stored and current afterwards.
    EXPECT_TRUE(sameRecords(engine().getProgram(5), exported));
    EXPECT_TRUE(sameRecords(engine().getEditBuffer(), exported));
    EXPECT_EQ(assignment(5), (ZefSoundFontPresetRef{"TimGM6mb.sf2", 3}));
    // Counting from savesBefore keeps saves made during the preparation out of the result.
    EXPECT_EQ(stateSaves, savesBefore + 1);
    EXPECT_EQ(closeRequests, 0) << "the list stays open";
    EXPECT_EQ(programName(5), "Flute 5");
}

TEST_F(ProgramListFileCommandsTest, ABankFileCarriesTheStoredSlotsOnly)
{
    processor->setCurrentProgram(9);
    // This value lives in the edit buffer alone and so must not turn up in the bank file.
    engine().setParameter(0, 5); // pending, never stored
    const auto storedBank = engine().getBank();
    const auto pendingEdit = engine().getEditBuffer();
    open<ZefProgramListLarge>(false);

    exportAll();
    // The request's own initial file is passed back, which makes that one comparison hold by
    // itself. The name varies, so its folder and its pattern are checked separately below.
    expectRequest("Choose a file to save...", "*.vlmrabank", Mode::saveFile, requests.back().initialFile);
    EXPECT_EQ(requests.back().initialFile.getParentDirectory(), juce::File::getCurrentWorkingDirectory());
    EXPECT_TRUE(requests.back().initialFile.getFileName().matchesWildcard("VELMORA Bank * * 20* *-*-*.vlmrabank",
                                                                          false))
        << requests.back().initialFile.getFileName();
    const auto target = folders.scratch().getChildFile("all.vlmrabank");
    answer(target);
    ASSERT_TRUE(target.existsAsFile());

    // The first slot, the current one and the last are changed, so an import that left out either
    // end would be noticed.
    for (int slot : {0, 9, 127})
    {
        auto changed = engine().getProgram(slot);
        changed.parameters[1] = static_cast<std::int8_t>(changed.parameters[1] + 3);
        engine().setProgram(slot, changed);
    }
    const int savesBefore = stateSaves;

    importAll();
    expectRequest("Select an all programs file to load...", "*.vlmrabank", Mode::openFile);
    answer(target);
    auto* question = alertOver(*list);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getTitleLabel().getText(), "Confirm overwrite");
    EXPECT_EQ(question->getMessageLabel().getText(), "Overwrite all programs (0-127) with the imported bank?");
    EXPECT_EQ(question->getButton(1).getButtonText(), "OK");
    // The selection is removed while the question is open, so that a selected row 9 afterwards can
    // only come from the list's own refresh.
    box().deselectAllRows();
    ASSERT_TRUE(answerAlert(*list, 1));
    EXPECT_TRUE(refreshSelects(9)) << "the next tick selects the current row again";

    EXPECT_TRUE(sameBanks(engine().getBank(), storedBank));
    EXPECT_FALSE(sameRecords(engine().getEditBuffer(), pendingEdit)) << "the edit was not in the file";
    // Importing a bank reloads the current program from its slot, and the pending edit of
    // parameter 0 is given up.
    EXPECT_TRUE(sameRecords(engine().getEditBuffer(), storedBank[9]));
    EXPECT_EQ(stateSaves, savesBefore + 1);
}

TEST_F(ProgramListFileCommandsTest, ExportsNameLegalFilesAndReplaceOnlyWhenComplete)
{
    // A program name may contain path characters. Used unchanged, this one would lead out of the
    // staging folder.
    processor->changeProgramName(engine().getCurrentProgram(), "../x");
    open<ZefProgramListLarge>(false);

    // The file waits for the chooser in its own staging folder; a cancel
    // takes both away.
    exportSingle();
    const auto proposed = requests.back().initialFile.getFileName();
    EXPECT_FALSE(proposed.containsAnyOf("/\\")) << proposed;
    EXPECT_TRUE(proposed.endsWith(".vlmraprog"));
    const auto waiting = stagingFolders("VLMRAProg");
    // The count is asserted before the first entry is used below.
    ASSERT_EQ(waiting.size(), 1);
    // The file is already complete while the chooser is open; the answer only decides where it
    // goes.
    EXPECT_TRUE(waiting[0].getChildFile(proposed).existsAsFile());
    answer({});
    EXPECT_TRUE(stagingFolders("VLMRAProg").isEmpty());

    // Over an existing file: replaced.
    const auto target = folders.scratch().getChildFile("existing.vlmraprog");
    target.replaceWithText("old content");
    exportProgramTo(target);
    // The old content was 11 bytes long, so a size above 151 can only be the exported program.
    EXPECT_TRUE(fileBytes(target).getSize() > 151);
    EXPECT_EQ(alertOver(*window->content().getTopLevelComponent()), nullptr);
    EXPECT_TRUE(stagingFolders("VLMRAProg").isEmpty());

    // A target the move cannot replace (a folder with content) stays as it was.
    const auto blocked = folders.scratch().getChildFile("blocked.vlmraprog");
    // A folder that is not empty cannot be replaced by a file, so the final step fails after the
    // export itself has succeeded.
    blocked.createDirectory();
    blocked.getChildFile("inside").replaceWithText("kept");
    exportProgramTo(blocked);
    expectMessage("Error", saveFailedMessage);
    EXPECT_EQ(blocked.getChildFile("inside").loadFileAsString(), "kept");
    EXPECT_TRUE(stagingFolders("VLMRAProg").isEmpty()) << "a failed move leaves no staging folder";

    // The bank's export, done and cancelled.
    exportAll();
    // One export goes through and the next is cancelled; neither may leave its folder behind.
    answer(folders.scratch().getChildFile("all.vlmrabank"));
    exportAll();
    answer({});
    EXPECT_TRUE(stagingFolders("VLMRABank").isEmpty());
}

TEST_F(ProgramListFileCommandsTest, ATapeOfTheUpperHalfImportsIntoTheLowerHalf)
{
    processor->setCurrentProgram(70);
    engine().setParameter(0, 9); // unsaved: the tape takes the edit buffer
    // The expected result is built with the tape functions directly, before the list opens.
    // Program 70 is number 6 of the upper half (70 - 64), so after an import into the lower half
    // its edited sound belongs in slot 6.
    const auto image = vlm::tape::buildRerBankImage(engine().getBank(), engine().getEditBuffer(), 70, 64);
    const auto expected = vlm::tape::applyRerBank(image, 0);
    const auto bankBefore = engine().getBank();
    open<ZefProgramListLarge>(false);

    exportTape();
    auto* question = alertOver(*list);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getTitleLabel().getText(), "Export RER2000 tape");
    EXPECT_EQ(question->getMessageLabel().getText(), "Export which program bank as an RER2000 tape WAV?");
    EXPECT_EQ(question->getButton(3).getButtonText(), "Cancel");
    // Answer 2 stands for programs 64 to 127, which the proposed file name confirms.
    encodeTape(*list, 2);
    const auto proposed = requests.back().initialFile;
    EXPECT_TRUE(proposed.getFileName().startsWith("RER2000 64-127 ")) << proposed.getFullPathName();
    expectRequest("Choose a file to save...", "*.wav", Mode::saveFile,
                  juce::File::getCurrentWorkingDirectory().getChildFile(proposed.getFileName()));
    const auto tape = folders.scratch().getChildFile("tape.wav");
    answer(tape);
    // The size is fixed to the byte, so a change in the length of the tape audio shows here before
    // the decoder is even tried.
    ASSERT_EQ(tape.getSize(), 9167268);

    importTape();
    expectRequest("Select an RER2000 tape audio file...", tapePatterns, Mode::openFile);
    answer(tape);
    waitForDecode(*list);
    question = alertOver(*list);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getTitleLabel().getText(), "Import RER2000 tape");
    EXPECT_EQ(question->getMessageLabel().getText(), "Overwrite which program bank with the 64 decoded programs?");
    // The first answer picks the destination, programs 0 to 63, and leads to a second question.
    // Only the confirmation of that one may change the bank.
    ASSERT_TRUE(answerAlert(*list, 1));
    question = alertOver(*list);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getTitleLabel().getText(), "Confirm overwrite");
    EXPECT_EQ(question->getMessageLabel().getText(), "Overwrite programs 0-63 with the imported RER2000 programs?");
    EXPECT_TRUE(sameBanks(engine().getBank(), bankBefore)) << "nothing before the confirmation";
    const int savesBefore = stateSaves;
    ASSERT_TRUE(answerAlert(*list, 1));

    for (int p = 0; p < 64; ++p)
        EXPECT_TRUE(sameRecords(engine().getProgram(p), expected.programs[static_cast<size_t>(p)])) << p;
    // The upper half has to stay as it was, although the tape came from there.
    for (int p = 64; p < 128; ++p)
        EXPECT_TRUE(sameRecords(engine().getProgram(p), bankBefore[static_cast<size_t>(p)])) << p;
    EXPECT_EQ(stateSaves, savesBefore + 1);
    EXPECT_EQ(alertOver(*window->content().getTopLevelComponent()), nullptr) << "no message";
}

TEST_F(ProgramListFileCommandsTest, EveryOfferedTapeFormatDecodesADumpWrittenBySox)
{
    open<ZefProgramListLarge>(false);
    const auto dump = folders.scratch().getChildFile("dump.wav");
    const auto wav = tapetest::encodeToWav(tapetest::variedImage());
    ASSERT_TRUE(dump.replaceWithData(wav.getData(), wav.getSize()));
    importTape();
    // The chooser is opened only to read its patterns and is then cancelled. The loop below thus
    // follows what the list really offers and not a copy of it.
    const auto patterns = juce::StringArray::fromTokens(requests.back().patterns, ";", "");
    answer({});
    // Every format the decoder reads is offered, under each of its usual
    // extensions, and every format offered decodes.
    for (const char* readable : {"*.wav", "*.aif", "*.aiff", "*.flac", "*.ogg"})
        EXPECT_TRUE(patterns.contains(readable)) << readable << " is not offered";

    for (const auto& pattern : patterns)
    {
        SCOPED_TRACE(pattern);
        ASSERT_TRUE(pattern.startsWith("*.")) << "one extension per pattern";
        // Dropping the star turns *.flac into converted.flac; sox picks the output format by this
        // extension.
        const auto converted = folders.scratch().getChildFile("converted" + pattern.substring(1));
        tapetest::sox("'" + dump.getFullPathName() + "' '" + converted.getFullPathName() + "'");
        importTape();
        answer(converted);
        waitForDecode(*list);
        auto* question = alertOver(*list);
        ASSERT_NE(question, nullptr) << "no question: the file did not decode";
        EXPECT_EQ(question->getTitleLabel().getText(), "Import RER2000 tape");
        // Answer 3 cancels the import, so the next format starts without a question in the way.
        ASSERT_TRUE(answerAlert(*list, 3));
    }
}

TEST_F(ProgramListFileCommandsTest, ALongTapeFileIsReadAsItIsDecodedNeverHeldWhole)
{
    if (!LargestAllocationWatch::canWatch())
        GTEST_SKIP() << "this build cannot watch the heap";
    open<ZefProgramListLarge>(false);
    // A dump followed by three minutes of noise, which FLAC cannot shrink
    // much either: files of over 20 MB, read to the end while nothing on
    // any thread takes a block of 1 MiB.
    constexpr size_t largestAllocation = 1 << 20;
    const auto scratch = folders.scratch();
    const auto dump = scratch.getChildFile("dump.wav");
    const auto wav = tapetest::encodeToWav(tapetest::variedImage());
    ASSERT_TRUE(dump.replaceWithData(wav.getData(), wav.getSize()));
    const auto noise = scratch.getChildFile("noise.wav");
    // At 44100 samples a second and two bytes a sample, 180 seconds of noise alone come to
    // 15,876,000 bytes.
    tapetest::sox("-n -r 44100 -b 16 -c 1 '" + noise.getFullPathName() + "' synth 180 whitenoise vol 0.5");

    for (const char* name : {"long.wav", "long.flac"})
    {
        SCOPED_TRACE(name);
        const auto tape = scratch.getChildFile(name);
        // Given several inputs, sox joins them end to end, so the dump comes first and the noise
        // has to be read past.
        tapetest::sox("'" + dump.getFullPathName() + "' '" + noise.getFullPathName() + "' '" +
                      tape.getFullPathName() + "'");
        // More than 16 MiB is asked for, so a file held whole in one block would exceed the limit
        // sixteen times over. It also catches a FLAC that has become too small to prove anything.
        ASSERT_GT(tape.getSize(), juce::int64(16 * largestAllocation));
        importTape();
        {
            // The watch exists only while the file is answered and decoded, which keeps the
            // allocations of the preparation out of its figure.
            const LargestAllocationWatch watch;
            answer(tape);
            waitForDecode(*list);
            EXPECT_LT(watch.largest(), largestAllocation);
        }
        auto* question = alertOver(*list);
        ASSERT_NE(question, nullptr) << "no question: " << shownMessage();
        EXPECT_EQ(question->getTitleLabel().getText(), "Import RER2000 tape");
        ASSERT_TRUE(answerAlert(*list, 3));
    }
}

TEST_F(ProgramListFileCommandsTest, ATapeFromAUrlDecodesAndLeavesNoCopyBehind)
{
    open<ZefProgramListLarge>(false);
    LocalHttpServer server({{"/tape.wav", tapetest::encodeToWav(tapetest::variedImage())}});
    // The search goes into subfolders too, so a copy inside a staging folder would be counted.
    const auto copies = [this] { return temporaryFolder.findChildFiles(juce::File::findFiles, true).size(); };
    // The folder starts empty, so a count of zero later means that nothing was left.
    ASSERT_EQ(copies(), 0);

    importTape();
    answerWithItem(server.urlFor("/tape.wav"));
    waitForDecode(*list);
    auto* question = alertOver(*list);
    ASSERT_NE(question, nullptr) << "no question: " << shownMessage();
    EXPECT_EQ(question->getTitleLabel().getText(), "Import RER2000 tape");
    ASSERT_TRUE(answerAlert(*list, 3));
    EXPECT_EQ(copies(), 0) << "the copy went with the decode";

    // An item the server does not have reads as nothing.
    importTape();
    // The server knows only /tape.wav, so this request fails at reading and not at decoding, and
    // the message says so.
    answerWithItem(server.urlFor("/missing.wav"));
    waitForDecode(*list);
    EXPECT_EQ(alertOver(*list), nullptr) << "no question";
    expectMessage("Failed to import RER tape", "Could not read the selected file.");
    EXPECT_EQ(copies(), 0);
}

TEST_F(ProgramListFileCommandsTest, ATapeCopiedSlowlyFromAUrlHasNoNameAndStopsAtCancel)
{
    open<ZefProgramListLarge>(false);
    // 8 MiB at 32 KiB a second: over four minutes to copy whole.
    LocalHttpServer server({{"/slow.wav", juce::MemoryBlock(8 << 20, true)}});
    // At this rate Cancel is certain to come while the copy is still under way.
    server.setBytesPerSecond(32 << 10);

    importTape();
    answerWithItem(server.urlFor("/slow.wav"));
    // Waiting for more than 64 KiB, about two seconds' worth, makes sure that data is really
    // flowing when the folder is searched.
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return server.bodyBytesSent() > (64 << 10); }, 60000));
    // However the process ended now, no copy could be left behind.
    const auto named = temporaryFolder.findChildFiles(juce::File::findFiles, true);
    EXPECT_TRUE(named.isEmpty()) << "the copy has a name: " << named[0].getFullPathName();

    auto* progress = alertOver(*list);
    ASSERT_NE(progress, nullptr);
    clickOn(*window, progress->getButton(1));
    // The server's count of abandoned answers shows the connection being dropped. That the dialog
    // has closed would not prove that the copying has stopped.
    EXPECT_TRUE(toolkittest::pumpUntil([&] { return server.abandonedAnswers() == 1; }, 60000))
        << "the copy went on after Cancel";
    EXPECT_EQ(alertOver(*window->content().getTopLevelComponent()), nullptr) << "no message";
}

TEST_F(ProgramListFileCommandsTest, TheTapeDecodeRunsUnderAProgressDialogThatCancels)
{
    open<ZefProgramListLarge>(false);
    const auto dump = folders.scratch().getChildFile("dump.wav");
    const auto wav = tapetest::encodeToWav(tapetest::variedImage());
    ASSERT_TRUE(dump.replaceWithData(wav.getData(), wav.getSize()));
    const auto bank = engine().getBank();

    // The answer comes at once, and Cancel before any result can be back.
    importTape();
    // The reply is called directly, because answer would run the message loop and could let the
    // decode's result in before Cancel is clicked.
    std::exchange(pendingAnswer, nullptr)(juce::URL(dump));
    auto* progress = alertOver(*list);
    ASSERT_NE(progress, nullptr) << "the decode runs behind a progress dialog";
    EXPECT_EQ(progress->getTitleLabel().getText(), "Import RER2000 tape");
    EXPECT_EQ(progress->getMessageLabel().getText(), "Decoding tape audio...");
    EXPECT_EQ(progress->getButton(1).getButtonText(), "Cancel");
    // The pointer turns null when the dialog is deleted, so the wait below does not touch a
    // component that is gone.
    juce::Component::SafePointer<juce::Component> dialog(progress);
    clickOn(*window, progress->getButton(1));
    EXPECT_TRUE(toolkittest::pumpUntil([&] { return dialog == nullptr; }));

    // The next import runs as if nothing had been.
    importTape();
    // A result left over from the cancelled run would show up here as a second question or a
    // message, which the checks at the end rule out.
    answer(dump);
    waitForDecode(*list);
    auto* question = alertOver(*list);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getMessageLabel().getText(), "Overwrite which program bank with the 64 decoded programs?");
    ASSERT_TRUE(answerAlert(*list, 3));
    pump(30);
    EXPECT_EQ(alertOver(*list), nullptr);
    EXPECT_EQ(alertOver(*window->content().getTopLevelComponent()), nullptr) << "no message";
    EXPECT_TRUE(sameBanks(engine().getBank(), bank));
}

TEST_F(ProgramListFileCommandsTest, RejectedFilesShowTheirAlertAndChangeNothing)
{
    const auto scratch = folders.scratch();
    const auto empty = scratch.getChildFile("empty.bin");
    empty.create();
    // The length field agrees with the bytes here, so it is the record length itself that is
    // refused. In the bank below the field promises 17280 bytes and one is missing.
    const auto badProgram = writeRecordFile(scratch.getChildFile("bad.vlmraprog"), "VLMRProg", 134, 134);
    const auto shortBank = writeRecordFile(scratch.getChildFile("short.vlmrabank"), "VLMRBank", 17280, 17279);
    const auto tone = scratch.getChildFile("tone.wav");
    writeToneWav(tone);
    // Larger than any tape: refused before a byte is read (sparse, so cheap).
    const auto huge = scratch.getChildFile("huge.wav");
    huge.create();
    // truncate gives the file a length of 314,572,800 bytes without writing them.
    ASSERT_EQ(::truncate(huge.getFullPathName().toRawUTF8(), 300LL * 1024 * 1024), 0);
    const auto folder = scratch.getChildFile("folder.wav");
    ASSERT_TRUE(folder.createDirectory());

    const juce::String programTitle = "Failed to load a program",
                       programText = "The specified file is unable to load or not a VELMORA program file.",
                       bankTitle = "Failed to load all programs",
                       bankText = "The specified file is unable to load or not a VELMORA all programs file.",
                       tapeTitle = "Failed to import RER tape", unreadable = "Could not read the selected file.";
    // The rows also hand each command a file of the other kind, so a check of the contents is
    // needed and not just of the extension. The gone.wav row names a file that is not created at
    // all.
    const struct
    {
        const char* what;
        int command; // 0 single, 1 all, 2 tape
        juce::File file;
        juce::String title, message;
    } cases[] = {
        {"program: wrong record length", 0, badProgram, programTitle, programText},
        {"program: empty", 0, empty, programTitle, programText},
        {"program: a bank file", 0, shortBank, programTitle, programText},
        {"bank: records cut short", 1, shortBank, bankTitle, bankText},
        {"bank: empty", 1, empty, bankTitle, bankText},
        {"bank: a program file", 1, badProgram, bankTitle, bankText},
        {"tape: empty", 2, empty, tapeTitle, unreadable},
        {"tape: 300 MiB", 2, huge, tapeTitle, unreadable},
        {"tape: a folder", 2, folder, tapeTitle, unreadable},
        {"tape: gone before it is read", 2, scratch.getChildFile("gone.wav"), tapeTitle, unreadable},
        {"tape: a plain tone", 2, tone, tapeTitle,
         "The file could not be decoded as an RER2000 tape dump.\n(could not decode FSK stream)"},
    };

    installSoundFont(*processor, timGm6mb);
    // The preparation gives every part something to lose: a SoundFont assignment, an unsaved edit
    // and the bank file on disk.
    processor->setCurrentProgram(3);
    processor->selectSoundFont("TimGM6mb.sf2", 2);
    engine().storeProgram(3);
    engine().setParameter(0, 4);
    const auto bank = engine().getBank();
    const auto edit = engine().getEditBuffer();
    const auto userBankBytes = fileBytes(processor->getBankFile());
    open<ZefProgramListLarge>(false);

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.command == 0)
            importSingle();
        else if (c.command == 1)
            importAll();
        else
            importTape();
        answer(c.file);
        // Only a tape is decoded in the background; the other two commands have their result when
        // answer returns.
        if (c.command == 2)
            waitForDecode(*list);
        EXPECT_EQ(alertOver(*list), nullptr) << "no question";
        expectMessage(c.title, c.message);
        // The cases share one list and one processor, so checking after each shows which file
        // caused a change.
        EXPECT_TRUE(sameBanks(engine().getBank(), bank));
        EXPECT_TRUE(sameRecords(engine().getEditBuffer(), edit));
        EXPECT_EQ(assignment(3), (ZefSoundFontPresetRef{"TimGM6mb.sf2", 2}));
        EXPECT_TRUE(sameBytes(juce::MemoryBlock(fileBytes(processor->getBankFile())), userBankBytes));
    }
    // The total over all cases: a refused file does not ask for a state save either.
    EXPECT_EQ(stateSaves, 0);
}

TEST_F(ProgramListFileCommandsTest, CancellingAnyChooserOrQuestionChangesNothing)
{
    // Files a cancelled question must not apply.
    open<ZefProgramListLarge>(false);
    // Memory and files now differ, so an import that went ahead in spite of the cancel could not
    // go unnoticed.
    exportFilesThenEdit();
    const auto bank = engine().getBank();
    const auto edit = engine().getEditBuffer();
    const auto userBank = fileBytes(processor->getBankFile());
    const auto tapeFoldersBefore = stagingFolders("RER2000Tape");

    const auto unchanged = [&]
    {
        EXPECT_TRUE(sameBanks(engine().getBank(), bank));
        EXPECT_TRUE(sameRecords(engine().getEditBuffer(), edit));
        EXPECT_TRUE(sameBytes(juce::MemoryBlock(fileBytes(processor->getBankFile())), userBank));
        EXPECT_EQ(alertOver(*window->content().getTopLevelComponent()), nullptr) << "no message";
        EXPECT_EQ(alertOver(*list), nullptr);
    };

    // A trace lasts until the end of its scope, so a failure further down also lists the earlier
    // stages; the latest one applies.
    SCOPED_TRACE("import choosers");
    importSingle();
    answer({});
    importAll();
    answer({});
    importTape();
    answer({});
    unchanged();

    SCOPED_TRACE("bank question");
    importAll();
    answer(bankFile);
    // The bank question is declined with answer 2, while the tape export's question has its Cancel
    // at 3 because two answers choose a bank half.
    ASSERT_TRUE(answerAlert(*list, 2));
    unchanged();

    SCOPED_TRACE("tape questions");
    exportTape();
    ASSERT_TRUE(answerAlert(*list, 3));
    unchanged();
    EXPECT_EQ(stagingFolders("RER2000Tape"), tapeFoldersBefore);

    SCOPED_TRACE("tape progress");
    exportTape();
    auto* progress = startEncoding(*list, 1);
    ASSERT_NE(progress, nullptr);
    clickOn(*window, progress->getButton(1)); // Cancel, before any result can be back
    // The encoder stops in its own time after Cancel, so the disappearance of its folder is waited
    // for and not checked at once.
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return stagingFolders("RER2000Tape") == tapeFoldersBefore; }, 60000))
        << "a cancelled run leaves nothing";
    // A chooser opened late by mistake gets time to appear before its absence is checked.
    pump(100);
    EXPECT_TRUE(pendingAnswer == nullptr) << "no save chooser";
    unchanged();
    EXPECT_EQ(stateSaves, 0);
}

TEST_F(ProgramListFileCommandsTest, ACancelClickedWhileTheFinishedRunsResultIsOnItsWayOffersNoSave)
{
    open<ZefProgramListLarge>(false);
    const auto before = stagingFolders("RER2000Tape");
    // Counted before the export starts; the encoder is over when the count is back to this number.
    const int threads = ThreadCensus::count();
    exportTape();
    auto* progress = startEncoding(*list, 1);
    ASSERT_NE(progress, nullptr);
    // The encoder's thread ends once it has posted its result; the message
    // loop, which would deliver it, does not run meanwhile.
    const auto start = juce::Time::getMillisecondCounter();
    // The wait sleeps and does not pump. Pumping would deliver the result and close the dialog
    // that Cancel is to be clicked on.
    while (ThreadCensus::count() > threads && juce::Time::getMillisecondCounter() - start < 180000)
        juce::Thread::sleep(5);
    ASSERT_LE(ThreadCensus::count(), threads) << ThreadCensus::names().joinIntoString(", ");

    // The posted result is still in the queue when the click is made, so it reaches the list only
    // in the pumping below, after the cancel.
    clickOn(*window, progress->getButton(1));
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return stagingFolders("RER2000Tape") == before; }, 60000))
        << "the WAV goes with the cancelled run";
    pump(100);
    EXPECT_TRUE(pendingAnswer == nullptr) << "no save chooser";
}

TEST_F(ProgramListFileCommandsTest, ACancelledTapeSaveDeletesTheWav)
{
    open<ZefProgramListLarge>(false);
    const auto before = stagingFolders("RER2000Tape");
    exportTape();
    encodeTape(*list, 1);
    // This shows that there is a WAV to delete; without it the check after the cancel could pass
    // on an export that wrote nothing.
    EXPECT_NE(stagingFolders("RER2000Tape"), before) << "the WAV waits for the chooser";
    answer({});
    EXPECT_EQ(stagingFolders("RER2000Tape"), before);
}

TEST_F(ProgramListFileCommandsTest, AFailedBankSaveAfterAnImportIsReported)
{
    open<ZefProgramListLarge>(false);
    // The program has to be exported before the bank file is replaced, so that the import's own
    // file is sound and only the save that follows fails.
    exportProgramTo(programFile);

    // A folder with content where the bank file goes: no save can succeed,
    // even for root.
    const auto userBank = processor->getBankFile();
    userBank.deleteFile();
    userBank.createDirectory();
    userBank.getChildFile("occupied").replaceWithText("x");

    importSingle();
    answer(programFile);
    expectMessage("Error", saveFailedMessage);
    // The failed save is reported and the list stays open, unlike after a WRITE.
    EXPECT_EQ(closeRequests, 0);
    userBank.deleteRecursively();
}

TEST_F(ProgramListFileCommandsTest, AnswersAfterTheListIsGoneDoNothing)
{
    open<ZefProgramListLarge>(false);
    // The files differ from memory from here on, so a late import would change what unchanged
    // compares.
    exportFilesThenEdit();
    const auto bank = engine().getBank();
    const auto edit = engine().getEditBuffer();
    const auto unchanged = [&]
    {
        EXPECT_TRUE(sameBanks(engine().getBank(), bank));
        EXPECT_TRUE(sameRecords(engine().getEditBuffer(), edit));
    };

    {
        SCOPED_TRACE("a chooser");
        importSingle();
        // The list is destroyed while its chooser is open. The reply held by the fixture outlives
        // it and must not reach for it.
        list.reset();
        answer(programFile);
        unchanged();
        open<ZefProgramListLarge>(false);
        exportSingle();
        list.reset();
        const auto target = folders.scratch().getChildFile("late.vlmraprog");
        answer(target);
        // Even with a valid target the late answer writes nothing, as the waiting file was removed
        // together with the list.
        EXPECT_FALSE(target.exists());
        EXPECT_TRUE(stagingFolders("VLMRAProg").isEmpty()) << "the file goes with the list";
    }
    {
        SCOPED_TRACE("a tape's save chooser");
        open<ZefProgramListLarge>(false);
        exportTape();
        encodeTape(*list, 1);
        // Exactly one folder shows that the finished WAV is waiting when the list goes.
        ASSERT_EQ(stagingFolders("RER2000Tape").size(), 1);
        list.reset();
        const auto target = folders.scratch().getChildFile("late.wav");
        answer(target);
        EXPECT_FALSE(target.exists());
        EXPECT_TRUE(stagingFolders("RER2000Tape").isEmpty()) << "the WAV goes with the list";
    }
    {
        SCOPED_TRACE("a replaced chooser");
        open<ZefProgramListLarge>(false);
        importSingle();
        // A copy is kept because the next chooser overwrites pendingAnswer. The list is still
        // alive here, so it has to tell by itself that this reply belongs to a chooser it has
        // replaced.
        auto first = pendingAnswer;
        importAll();
        // Posted by hand, since answer would use the reply of the second chooser. The file is
        // captured by value for the later call.
        juce::MessageManager::callAsync([first, file = programFile] { first(juce::URL(file)); });
        pump(30);
        unchanged();
        answer({});
        list.reset();
    }
    {
        SCOPED_TRACE("a question");
        open<ZefProgramListLarge>(false);
        importAll();
        answer(bankFile);
        ASSERT_NE(alertOver(*list), nullptr);
        // The open question loses the list it belongs to; the pumping afterwards gives anything
        // still queued the chance to do harm.
        list.reset();
        pump(30);
        unchanged();
    }
    {
        SCOPED_TRACE("the progress and the final call");
        open<ZefProgramListLarge>(false);
        const auto before = stagingFolders("RER2000Tape");
        exportTape();
        ASSERT_NE(startEncoding(*list, 1), nullptr);
        // The list goes in the middle of the encoding. Its folder may remain until the run has
        // ended, hence the long limit.
        list.reset();
        ASSERT_TRUE(toolkittest::pumpUntil([&] { return stagingFolders("RER2000Tape") == before; }, 180000))
            << "the result is dropped with its folder";
        pump(50);
        EXPECT_TRUE(pendingAnswer == nullptr);
        unchanged();
    }
}

TEST_F(ProgramListFileCommandsTest, TheTapeCommandsRunOnABareList)
{
    processor->setCurrentProgram(100);
    // Program 100 lies outside the exported half, which starts at 0, but inside the half that the
    // import fills.
    const auto image = vlm::tape::buildRerBankImage(engine().getBank(), engine().getEditBuffer(), 100, 0);
    const auto expected = vlm::tape::applyRerBank(image, 64);
    // The base class is used without a layout of its own, so the commands are called as methods
    // and not through buttons.
    auto bare = std::make_unique<ZefProgramListBase>(*processor, false, false);
    window->content().addAndMakeVisible(*bare);
    // The list needs a size, because its alerts are answered by clicks at places on the screen.
    bare->setBounds(0, 0, 568, 320);

    bare->exportRerPrograms();
    encodeTape(*bare, 1);
    const auto tape = folders.scratch().getChildFile("bare.wav");
    answer(tape);
    ASSERT_TRUE(tape.existsAsFile());

    bare->importRerPrograms();
    answer(tape);
    waitForDecode(*bare);
    // Answer 2 chooses the upper half as the destination and the following 1 confirms the
    // overwrite.
    ASSERT_TRUE(answerAlert(*bare, 2));
    ASSERT_TRUE(answerAlert(*bare, 1));
    for (int p = 64; p < 128; ++p)
        EXPECT_TRUE(sameRecords(engine().getProgram(p), expected.programs[static_cast<size_t>(p - 64)])) << p;
    EXPECT_EQ(engine().getCurrentProgram(), 100);
    // Slot 100 received the tape's program 36 (100 - 64). As it is the current program, the edit
    // buffer has to follow the slot.
    EXPECT_TRUE(sameRecords(engine().getEditBuffer(), expected.programs[36]));
    bare.reset();
}
