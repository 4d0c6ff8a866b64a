/*
 * Pins the byte layout of the saved plugin state and how a state is read back. Most tests save a
 * processor, alter single bytes or the SoundFont text in the blob, load the result and look at the
 * engine, panel, interface fields and library. The fixed part comes first: program block at 0,
 * globals block at 145, program number at 217. The SoundFont JSON has a variable length, so what
 * follows it is addressed from the end of the blob, and a change to the layout moves the offsets
 * used throughout.
 */
#include "engine/ZefGlobals.h"
#include "soundfont/library/ZefSoundFontAssignmentJson.h"
#include "soundfont/library/ZefSoundFontLibrary.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <cstring>
#include <limits>
#include <utility>

using vlm::test::ProcessorTest;

namespace
{
juce::MemoryBlock stateOf(ZEFAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

std::uint8_t* bytesOf(juce::MemoryBlock& block)
{
    return static_cast<std::uint8_t*>(block.getData());
}

void load(ZEFAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}

// Compares the raw bytes of both records, so a difference in any stored byte counts, not just in
// the parameters.
bool sameRecord(const ProgramRecord& a, const ProgramRecord& b)
{
    return std::memcmp(a.bytes(), b.bytes(), ProgramRecord::size) == 0;
}
} // namespace

TEST_F(ProcessorTest, TheStateBlobHasItsLayout)
{
    auto processor = makeProcessor();
    auto state = stateOf(*processor);
    const auto* bytes = bytesOf(state);
    const size_t n = state.getSize();
    const auto json = juce::JSON::toString(processor->getSoundFontLibrary()->createStateVar());
    // The fixed bytes are 231 before the JSON and 90 after it, 321 together. The text is counted
    // in UTF-8 bytes, not characters, because that is what the blob stores.
    ASSERT_EQ(n, 313u + 8u + json.getNumBytesAsUTF8());

    const std::uint8_t programHeader[] = {0x56, 0x4C, 0x4D, 0x50, 0x01, 0x00, 0x1B, 0x00, 0x00, 0x87};
    const std::uint8_t globalsHeader[] = {0x56, 0x4C, 0x4D, 0x47, 0x01, 0x00, 0x23, 0x00, 0x00, 0x3E};
    // The last header byte is the payload length: 0x87 is 135, so the program block ends at 10 +
    // 135 = 145, and 0x3E is 62, so the globals end at 155 + 62 = 217.
    EXPECT_EQ(0, std::memcmp(bytes, programHeader, 10));
    EXPECT_EQ(0, std::memcmp(bytes + 145, globalsHeader, 10));
    // Stored high byte first: 4400 is 0x1130.
    EXPECT_EQ(bytes[157], 0x11); // A4 440.0 x 10 = 4400
    EXPECT_EQ(bytes[158], 0x30);
    for (int i = 218; i <= 221; ++i)
        EXPECT_EQ(bytes[i], 0xFF) << "no editor has existed";
    EXPECT_EQ(0, std::memcmp(bytes + 223, "VLSF", 4));
    // Counted from the end, the tail is a tag and contrast byte at n - 90, an eight-byte tag and
    // the 72-byte panel record at n - 85, and a tag with the mode byte at n - 5.
    EXPECT_EQ(0, std::memcmp(bytes + n - 90, "VLLC", 4));
    EXPECT_EQ(bytes[n - 86], 50);
    EXPECT_EQ(0, std::memcmp(bytes + n - 85, "RERPH\0\0\0", 8));
    std::uint8_t panel[72] = {1, 0, 0, 0, 0, 0};
    // Sixteen groups of four bytes fill offsets 6 to 69, which leaves 70 and 71 for the last two
    // settings.
    for (int m = 0; m < 16; ++m)
        std::memcpy(panel + 6 + 4 * m, "\x0D\x11\x14\x12", 4);
    panel[70] = 9;
    panel[71] = 0;
    EXPECT_EQ(0, std::memcmp(bytes + n - 77, panel, 72));
    EXPECT_EQ(0, std::memcmp(bytes + n - 5, "VLUI", 4));
    EXPECT_EQ(bytes[n - 1], 1);
}

TEST_F(ProcessorTest, AStateRoundTripsWithItsSoundFontAssignment)
{
    auto first = makeProcessor();
    const auto file = installSoundFont(*first, vlm::test::timGm6mb);
    // The program comes first, because selecting one replaces the edit buffer and its SoundFont
    // assignment; the edits below would be lost the other way round.
    first->setCurrentProgram(12);
    first->selectSoundFont(file.getFileName(), 4);
    first->getHostParameter(10).setValueNotifyingHost(0.25f);
    first->getEngine().setGlobalParameter(ZefGlobals::tuningA4, 442.5f);
    first->getEngine().setGlobalParameter(ZefGlobals::vibratoReturnSpeed, 1.4f);
    // These differ from the defaults, contrast 50 and mode 1, so a field that is not restored
    // shows up.
    first->lcdContrast = 77;
    first->uiModeFlag = 0;
    first->savedEditorWidth = 900;
    first->savedEditorHeight = 700;
    first->savedUiType = 2;
    first->getEngine().setProgramName(12, "Round Trip");
    // A front panel unlike the defaults, byte by byte.
    vlm::rer::PanelRecord panel{};
    // Starting from the saved record keeps the bytes not listed below at values the panel itself
    // produced. The load is asserted, since a refused record would leave the defaults in place and
    // prove nothing.
    first->getPanelModel().saveRecord(panel);
    const std::pair<int, int> panelBytes[] = {{1, 5},   {2, 42}, {3, 2},  {5, 7}, {6, 3},
                                              {41, 11}, {69, 0}, {70, 4}, {71, 1}};
    for (const auto& [offset, value] : panelBytes)
        panel[static_cast<size_t>(offset)] = static_cast<std::uint8_t>(value);
    ASSERT_TRUE(first->getPanelModel().loadRecord(panel));
    const auto state = stateOf(*first);
    // A copy, taken because the first processor is destroyed before the comparison.
    const auto edit = first->getEngine().getEditBuffer();
    first.reset();

    auto second = makeProcessor();
    load(*second, state);
    EXPECT_EQ(second->getEngine().getCurrentProgram(), 12);
    EXPECT_TRUE(sameRecord(second->getEngine().getEditBuffer(), edit));
    EXPECT_FLOAT_EQ(second->getEngine().getGlobalParameter(ZefGlobals::tuningA4), 442.5f);
    EXPECT_FLOAT_EQ(second->getEngine().getGlobalParameter(ZefGlobals::vibratoReturnSpeed), 1.4f);
    EXPECT_EQ(second->lcdContrast.load(), 77);
    EXPECT_EQ(second->uiModeFlag.load(), 0);
    EXPECT_EQ(second->savedEditorWidth.load(), 900);
    EXPECT_EQ(second->savedEditorHeight.load(), 700);
    EXPECT_EQ(second->savedUiType.load(), 2);
    vlm::rer::PanelRecord restoredPanel{};
    second->getPanelModel().saveRecord(restoredPanel);
    EXPECT_EQ(restoredPanel, panel);
    // The host's normalised value, converted back to the parameter's range, must agree with the
    // edit buffer, so host and engine show the same setting after a load.
    EXPECT_EQ(second->getHostParameter(10).convertFrom0to1(second->getHostParameter(10).getValue()),
              static_cast<float>(edit.parameters[10]));
    const auto assignment = second->getSoundFontLibrary()->getEditAssignment();
    EXPECT_EQ(assignment.file, file.getFileName());
    EXPECT_EQ(assignment.preset, 4);
    // The assignment is there as soon as the state is read, but the font finishes loading later
    // and needs messages to be pumped.
    ASSERT_TRUE(vlm::test::pumpUntil([&]
        { return second->getSoundFontLibrary()->getLoadState() == ZefSoundFontLibrary::LoadState::Loaded; }));
}

TEST_F(ProcessorTest, RejectedStatesChangeNothing)
{
    auto processor = makeProcessor();
    // Saved at program 0 before the change to 5, so a state wrongly accepted would show as a
    // program change.
    auto good = stateOf(*processor);
    processor->setCurrentProgram(5);
    const auto before = processor->getEngine().getEditBuffer();

    // Each row overwrites one byte; a size of 0 passes the whole blob. The last row writes the V
    // already there and only shortens the blob to 216 bytes, one less than the 217 that the next
    // test loads. Program 128 is the first number out of range.
    const struct
    {
        const char* what;
        size_t offset;
        std::uint8_t value;
        size_t size;
    } cases[] = {
        {"program tag", 0, 'X', 0},      {"program length", 9, 0x86, 0}, {"globals tag", 145, 'X', 0},
        {"globals length", 154, 0x3D, 0}, {"program byte 200", 217, 200, 0}, {"program byte 128", 217, 128, 0},
        {"too short", 0, 'V', 216},
    };
    for (const auto& c : cases)
    {
        auto state = good;
        bytesOf(state)[c.offset] = c.value;
        processor->setStateInformation(state.getData(), static_cast<int>(c.size != 0 ? c.size : state.getSize()));
        EXPECT_EQ(processor->getEngine().getCurrentProgram(), 5) << c.what;
        EXPECT_TRUE(sameRecord(processor->getEngine().getEditBuffer(), before)) << c.what;
    }
    processor->setStateInformation(nullptr, 400);
    EXPECT_EQ(processor->getEngine().getCurrentProgram(), 5);
}

TEST_F(ProcessorTest, ShortAndOldStatesTakeTheirDefaults)
{
    auto processor = makeProcessor();
    // Contrast, mode and program are moved off their defaults before saving, so that falling back
    // to a default can be told from reading the blob.
    processor->lcdContrast = 20;
    processor->uiModeFlag = 0;
    processor->setCurrentProgram(9);
    auto state = stateOf(*processor);

    // 217 bytes: no program byte, so program 0, and the interface defaults.
    processor->setStateInformation(state.getData(), 217);
    EXPECT_EQ(processor->getEngine().getCurrentProgram(), 0);
    EXPECT_EQ(processor->lcdContrast.load(), 50);
    EXPECT_EQ(processor->uiModeFlag.load(), 1);
    EXPECT_EQ(processor->savedEditorWidth.load(), -1);

    // Globals of 1.0.34: the tail is ignored, the SoundFont chunk still read.
    auto old = state;
    // Byte 6 of the globals header at 145, which is written as 35. With 34 the contrast and mode
    // bytes in the blob, 20 and 0, are passed over, while the program number 9 at byte 217 still
    // counts.
    bytesOf(old)[151] = 34;
    processor->getSoundFontLibrary()->clearAssignments();
    processor->setStateInformation(old.getData(), static_cast<int>(old.getSize()));
    EXPECT_EQ(processor->lcdContrast.load(), 50);
    EXPECT_EQ(processor->uiModeFlag.load(), 1);
    EXPECT_EQ(processor->getEngine().getCurrentProgram(), 9);

    // A contrast of 101 reads as 50, 100 as 100.
    for (const auto& [stored, expected] : {std::pair<int, int>{101, 50}, {100, 100}})
    {
        auto contrast = state;
        bytesOf(contrast)[contrast.getSize() - 86] = static_cast<std::uint8_t>(stored);
        load(*processor, contrast);
        EXPECT_EQ(processor->lcdContrast.load(), expected);
    }

    // A panel record with byte 70 = 13 brings back the panel's defaults.
    processor->getPanelModel().loadRecord([]
    {
        // Byte 2 is 0 by default; setting it to 40 first makes the return to the defaults visible.
        auto record = vlm::rer::PanelSettings{}.toRecord();
        record[2] = 40;
        return record;
    }());
    auto panel = state;
    bytesOf(panel)[panel.getSize() - 77 + 70] = 13;
    load(*processor, panel);
    vlm::rer::PanelRecord now{};
    processor->getPanelModel().saveRecord(now);
    EXPECT_EQ(now, vlm::rer::PanelSettings{}.toRecord());
}

TEST_F(ProcessorTest, ProgramValuesFromAStateAreLimited)
{
    auto processor = makeProcessor();
    auto state = stateOf(*processor);
    // The program's parameters start after the ten header bytes, so parameter 115 is at 125. The
    // value 127 fits a byte but must arrive as 100 in both the engine and the edit buffer.
    bytesOf(state)[10 + 115] = 127; // DL:FEEDBACK beyond its 100
    bytesOf(state)[10 + 134] = 7;
    load(*processor, state);
    EXPECT_EQ(processor->getEngine().getParameter(115), 100);
    EXPECT_EQ(processor->getEngine().getEditBuffer().parameters[115], 100);
}

TEST_F(ProcessorTest, ProgramsInterfaceIgnoresIndicesOutOfRange)
{
    auto processor = makeProcessor();
    processor->setCurrentProgram(128);
    processor->setCurrentProgram(-1);
    EXPECT_EQ(processor->getCurrentProgram(), 0);
    EXPECT_EQ(processor->getProgramName(128), "");
    // The é takes two bytes, so these ten characters are 11 bytes of UTF-8. Nine characters in 10
    // bytes come back.
    processor->changeProgramName(3, juce::CharPointer_UTF8("Caf\xc3\xa9 Tokyo"));
    EXPECT_EQ(processor->getProgramName(3), juce::CharPointer_UTF8("Caf\xc3\xa9 Toky"));
    // Has no expectation of its own: an index out of range only has to be survived.
    processor->changeProgramName(200, "x");
}

namespace
{
/** The state with its SoundFont chunk's text replaced. */
juce::MemoryBlock withSoundFontJson(const juce::MemoryBlock& state, const std::string& json)
{
    const auto* bytes = static_cast<const std::uint8_t*>(state.getData());
    // The length is stored low byte first after the tag at 223. The top byte is widened before its
    // shift, as 24 places could overflow an int. The state must hold a complete SoundFont chunk,
    // since nothing here checks it.
    const size_t oldLength = bytes[227] | (bytes[228] << 8) | (bytes[229] << 16) | (static_cast<size_t>(bytes[230]) << 24);
    juce::MemoryBlock result(bytes, 227);
    const auto length = static_cast<std::uint32_t>(json.size());
    const std::uint8_t lengthBytes[] = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                        static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
    result.append(lengthBytes, 4);
    result.append(json.data(), json.size());
    // Appends what followed the old text unchanged, so contrast, panel and mode keep their
    // distance from the end.
    result.append(bytes + 231 + oldLength, state.getSize() - 231 - oldLength);
    return result;
}
} // namespace

TEST_F(ProcessorTest, SoundFontChunksOfAStateAreReadStrictlyAndConfinedToTheLibrary)
{
    auto processor = makeProcessor();
    const auto installed = installSoundFont(*processor, vlm::test::timGm6mb);
    processor->setCurrentProgram(3);
    processor->selectSoundFont(installed.getFileName(), 2);
    const auto good = stateOf(*processor);
    auto* library = processor->getSoundFontLibrary();

    const auto outside = vlm::test::timGm6mb.getFullPathName().toStdString();
    // Program and preset are pasted in as bare JSON text, which lets a row hold numbers no int
    // could carry. The file name goes between quotes unescaped, so a backslash in it becomes a
    // JSON escape.
    const auto edit = [](const std::string& file, const std::string& program, const std::string& preset)
    {
        return R"({"version": 2, "programs": {}, "edit": {"program": )" + program + R"(, "file": ")" + file +
               R"(", "preset": )" + preset + "}}";
    };
    const struct
    {
        const char* what;
        std::string json;
        bool editKept;
    } cases[] = {
        {"as written", edit("Tim.sf2", "3", "2"), true},
        {"ten thousand nested arrays", std::string(10000, '[') + std::string(10000, ']'), false},
        {"edit program far out of range", edit("Tim.sf2", "100000", "2"), false},
        {"edit program beyond int64", edit("Tim.sf2", "99999999999999999999", "2"), false},
        {"edit program as a huge float", edit("Tim.sf2", "1e300", "2"), false},
        {"negative preset", edit("Tim.sf2", "3", "-5"), false},
        {"absolute path", edit(outside, "3", "2"), false},
        {"climbing out", edit("../../Tim.sf2", "3", "2"), false},
        {"Latin-1 bytes", edit("Tim\xE9.sf2", "3", "2"), true},
        {"home folder", edit("~", "3", "2"), false},
        {"another user's home folder", edit("~root", "3", "2"), false},
        {"leading tilde", edit("~Tim.sf2", "3", "2"), false},
        {"escaped BEL", edit("Tim\\a.sf2", "3", "2"), false},
        {"raw control character", edit("Tim\x01.sf2", "3", "2"), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this, an assignment kept from the previous row could pass for one kept from this
        // row.
        library->clearAssignments();
        load(*processor, withSoundFontJson(good, c.json));
        EXPECT_EQ(library->getEditAssignment().file.isNotEmpty(), c.editKept);
        EXPECT_TRUE(library->createProgramsVar()["programs"].getDynamicObject()->getProperties().isEmpty());
    }

    // Stored assignments: keys and presets out of range are dropped, a
    // preset beyond the int range saturates.
    load(*processor, withSoundFontJson(good, R"({"version": 2, "programs": {
        "200": {"file": "Tim.sf2", "preset": 1}, "-1": {"file": "Tim.sf2", "preset": 1},
        "4": {"file": "Tim.sf2", "preset": -5}, "5": {"file": "/etc/Tim.sf2", "preset": 1},
        "6": {"file": "..", "preset": 1}, "7": {"file": "Tim.sf2", "preset": 1e300},
        "8": {"file": "Tim.sf2", "preset": 99999999999999999999}}})"));
    // Of the seven entries 7 and 8 remain: 200 and -1 are no program slots, 4 has a negative
    // preset, 5 an absolute path and 6 a name that leads out of the folder.
    EXPECT_EQ(library->createProgramsVar()["programs"].getDynamicObject()->getProperties().size(), 2);
    EXPECT_EQ(library->getProgramAssignment(7).preset, std::numeric_limits<int>::max());
    EXPECT_EQ(library->getProgramAssignment(8).preset, std::numeric_limits<int>::max());

    // A SoundFont elsewhere on disk is never loaded: the program plays
    // without it, as with a missing file.
    load(*processor, withSoundFontJson(good, edit(outside, "3", "2")));
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return library->getLoadState() == ZefSoundFontLibrary::LoadState::Missing; }));
    // Sets the outside path directly instead of through a state, so loading itself has to refuse
    // it. The pending flag shows that no font was handed to the oscillator.
    library->setEditAssignment({3, juce::String(outside), 2, true, true});
    library->loadForCurrentProgram();
    EXPECT_EQ(library->getLoadState(), ZefSoundFontLibrary::LoadState::Missing);
    EXPECT_EQ(library->getSoundFontOsc().pending.load(), false);
}

TEST_F(ProcessorTest, AnOddSoundFontNameInAStateLosesOnlyItsOwnAssignment)
{
    auto processor = makeProcessor();
    auto* library = processor->getSoundFontLibrary();
    const auto good = stateOf(*processor);
    const ZefSoundFontPresetRef valid{"b.sf2", 2};

    // The octal \001 is deliberate: a hex escape would take the following A as another digit.
    for (const juce::String name : {"A\a.sf2", "\001A.sf2", "A\x7f.sf2", "~", "~root", "~A.sf2"})
    {
        SCOPED_TRACE(juce::JSON::toString(name, true));
        // Written as the framework writes the state: program 0 assigned
        // validly, program 1 and the edit buffer the odd name.
        const ZefSoundFontPresetRef odd{name, 1};
        const auto json = ZefSoundFontAssignmentJson::writeState(
            {{0, valid}, {1, odd}}, ZefSoundFontAssignmentJson::EditEntry{1, odd});

        library->clearAssignments();
        load(*processor, withSoundFontJson(good, juce::JSON::toString(json).toStdString()));
        // Program 0 keeps its entry although its neighbour and the edit buffer are dropped, so one
        // bad name does not discard the whole chunk.
        EXPECT_EQ(library->getProgramAssignment(0), valid);
        EXPECT_EQ(library->getProgramAssignment(1), ZefSoundFontPresetRef{});
        EXPECT_FALSE(library->getEditAssignment().valid);

        // And what is kept survives the next round.
        auto next = makeProcessor();
        // Saves what was kept and reads it into a fresh processor, so the state written after a
        // partial load must be readable too.
        load(*next, stateOf(*processor));
        EXPECT_EQ(next->getSoundFontLibrary()->getProgramAssignment(0), valid);
    }
}
