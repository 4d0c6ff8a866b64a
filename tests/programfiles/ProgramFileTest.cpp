/*
 * Checks program and bank files in both directions: the exact bytes an export writes, which files
 * an import accepts, and what an import changes in the engine, the SoundFont assignments and the
 * save counters. Most import tests build a file in memory with fileBytes(), damage or extend it
 * with the small helpers, and pass it to an ImportFixture, whose fake host starts from a known
 * state. Bank imports take two steps: readBankFileImport() parses the stream without touching a
 * host, and applyBankFileImport() then stores the result. Records are compared byte for byte.
 */
#include "programfiles/ProgramFile.h"
#include "engine/ProgramRecordLimits.h"
#include "engine/ZefFactoryPrograms.h"
#include "engine/ZefLegacyProgram.h"
#include "parsing/JsonReader.h"
#include "programfiles/ProgramFileExport.h"
#include "programfiles/ProgramFileImport.h"
#include "tests/programfiles/FakeProgramFileHost.h"
#include "tests/programfiles/TapeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vlm::programfiles;
using programfiletest::FakeProgramFileHost;
using Bank = vlm::bankfile::Bank;

namespace
{
const char* const programFailureTitle = "Failed to load a program";
const char* const programFailureMessage =
    "The specified file is unable to load or not a VELMORA program file.";

// Compares the raw bytes, so the name and the terminator count as well as the parameters.
bool sameRecord(const ProgramRecord& a, const ProgramRecord& b)
{
    return std::memcmp(a.bytes(), b.bytes(), ProgramRecord::size) == 0;
}

bool sameBank(const Bank& a, const Bank& b)
{
    return std::memcmp(a.data(), b.data(), sizeof(Bank)) == 0;
}

/** A record that the import changes: values outside their ranges and a
    last byte that is not 0. */
ProgramRecord outOfRangeRecord()
{
    auto record = factoryProgram(4);
    record.parameters[2] = 100;  // OSC-1 WAVE: 0..3
    record.parameters[15] = -90; // an envelope time
    record.setName("Imported");
    record.terminator = 0x55;
    return record;
}

// Builds a program file by hand, without the exporter, so that the import tests do not depend on
// it. The record fills bytes 16 to 150 and an optional VLS1 chunk follows at 151: tag, four length
// bytes, then the JSON from 159. With json as nullptr the file ends after the record.
juce::MemoryBlock fileBytes(const ProgramRecord& record, const char* json, int major = 1, int minor = 0,
                            int patch = 39)
{
    juce::MemoryOutputStream out;
    // Eight tag bytes, three version bytes and a zero, then the record size 135 as a big-endian
    // number in bytes 12 to 15. The chunk length further down is little-endian.
    const std::uint8_t header[16] = {'V',
                                     'L',
                                     'M',
                                     'R',
                                     'P',
                                     'r',
                                     'o',
                                     'g',
                                     static_cast<std::uint8_t>(major),
                                     static_cast<std::uint8_t>(minor),
                                     static_cast<std::uint8_t>(patch),
                                     0,
                                     0,
                                     0,
                                     0,
                                     135};
    out.write(header, sizeof header);
    out.write(record.bytes(), ProgramRecord::size);
    if (json != nullptr)
    {
        const auto length = static_cast<int>(std::strlen(json));
        out.write("VLS1", 4);
        out.writeInt(length); // little-endian
        out.write(json, static_cast<size_t>(length));
    }
    return out.getMemoryBlock();
}

// Takes the block by value, so the caller's copy stays intact and calls can be nested to change
// several bytes.
juce::MemoryBlock withByte(juce::MemoryBlock bytes, size_t offset, std::uint8_t value)
{
    bytes[offset] = static_cast<char>(value);
    return bytes;
}

juce::MemoryBlock appended(juce::MemoryBlock bytes, const char* more)
{
    bytes.append(more, std::strlen(more));
    return bytes;
}

// A size beyond the end returns the whole block, so nothing is read past it.
juce::MemoryBlock truncated(const juce::MemoryBlock& bytes, size_t size)
{
    return juce::MemoryBlock(bytes.getData(), std::min(size, bytes.getSize()));
}

/** A host whose current program 7 holds a stored record, unsaved edits in the
    edit buffer and an assignment. */
struct ImportFixture
{
    // The order matters: the slot is filled before program 7 becomes current, and the parameter is
    // set last so that the edit lands in the edit buffer of program 7. Slot and edit buffer then
    // differ, which lets the tests tell which of them an import touched.
    ImportFixture()
    {
        auto stored = factoryProgram(2);
        convertLegacyProgram(stored.bytes());
        limitProgramRecord(stored);
        host.engine.setProgram(7, stored);
        host.engine.setCurrentProgram(7);
        host.engine.setParameter(0, 3); // an edit not yet stored
        // Slot 7 starts with an assignment so that clearing it can be seen; slot 8 has one to show
        // that neighbours are left alone.
        host.assignments[7] = {"Old.sf2", 2};
        host.assignments[8] = {"Eight.sf2", 8};
    }

    ImportOutcome import(const juce::MemoryBlock& bytes)
    {
        // The stream refers to the block's memory without copying it, so the block must outlive
        // the stream. Both last until this call returns.
        juce::MemoryInputStream in(bytes, false);
        return importProgramFile(host, &in);
    }

    FakeProgramFileHost host;
};
} // namespace

TEST(ProgramFile, LayoutIsExact)
{
    const tapetest::TemporaryFolder root;
    FakeProgramFileHost host;
    host.engine.setCurrentProgram(5);
    host.engine.setParameter(0, 7);
    host.engine.setProgramName(5, "Breathy");
    host.assignments[5] = {"TimGM6mb.sf2", 3};

    const auto staged = stageProgramExport(host, root.file(""));
    ASSERT_TRUE(staged.isReady());
    EXPECT_EQ(staged.file.getFileName(), "Breathy.vlmraprog");
    const auto bytes = tapetest::readFile(staged.file);
    const auto* data = static_cast<const std::uint8_t*>(bytes.getData());
    // Stops here if the file is too short, since the checks below read at fixed offsets up to 159.
    ASSERT_GT(bytes.getSize(), 159u);

    // These are the bytes fileBytes() writes by default. The patch byte 0x27 is 39 in decimal, not
    // the 27 at which legacy conversion stops, and 0x87 is the record size 135.
    const std::uint8_t header[16] = {0x56, 0x4C, 0x4D, 0x52, 0x50, 0x72, 0x6F, 0x67,
                                     0x01, 0x00, 0x27, 0x00, 0x00, 0x00, 0x00, 0x87};
    EXPECT_EQ(std::memcmp(data, header, sizeof header), 0);
    // The export must hold the edited parameter and the new name, so the comparison is with the
    // edit buffer.
    EXPECT_EQ(std::memcmp(data + 16, host.engine.getEditBuffer().bytes(), ProgramRecord::size), 0);
    EXPECT_EQ(std::memcmp(data + 151, "VLS1", 4), 0);
    const auto length = juce::ByteOrder::littleEndianInt(data + 155);
    // 159 is 16 header bytes, 135 record bytes, 4 tag bytes and 4 length bytes. Equality means
    // that nothing follows the JSON.
    EXPECT_EQ(length, bytes.getSize() - 159);

    juce::var json;
    ASSERT_TRUE(
        vlm::readJson(
            juce::String::fromUTF8(reinterpret_cast<const char*>(data + 159), static_cast<int>(length)), json)
            .wasOk());
    const auto& members = json.getDynamicObject()->getProperties();
    // The order of the two members is part of the layout, and the count has to be right before
    // they are read by index.
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members.getName(0).toString(), "file");
    EXPECT_EQ(members.getName(1).toString(), "preset");
    EXPECT_EQ(json["file"].toString(), "TimGM6mb.sf2");
    EXPECT_TRUE(json["preset"].isInt());
    EXPECT_EQ(static_cast<int>(json["preset"]), 3);
}

// Each case breaks one thing in an otherwise valid file. The record in it would change the slot if
// it were stored, so a partial import could not go unnoticed.
TEST(ProgramFile, DamagedFilesAreRejectedAndChangeNothing)
{
    const auto record = outOfRangeRecord();
    const auto good = fileBytes(record, R"({"file": "A.sf2", "preset": 1})");
    juce::MemoryBlock longerThanFile = fileBytes(record, R"({"file": "A.sf2", "preset": 1})");
    // Byte 155 is the lowest byte of the chunk length. The JSON has 30 bytes, so a length of 100
    // points past the end of the file.
    longerThanFile[155] = 100;

    // The cases go through the file from front to back. For the length 2097153, bytes 155 to 157
    // become 01 00 20, which read little-endian is 0x200001, one more than 2 MiB. The last two
    // presets are 2 to the power of 32, which would wrap to 0 in 32 bits, and the largest int plus
    // one.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
    } cases[] = {
        {"empty", juce::MemoryBlock()},
        {"header cut short", truncated(good, 12)},
        {"wrong tag", withByte(good, 7, 'h')},
        {"length field 134", withByte(good, 15, 134)},
        {"length field with a high byte", withByte(good, 12, 1)},
        {"record cut short", truncated(good, 16 + 100)},
        {"chunk header cut short", truncated(good, 151 + 5)},
        {"other chunk tag", withByte(good, 154, 'F')},
        {"VLS1 length 0", withByte(withByte(good, 155, 0), 156, 0)},
        {"VLS1 length 2097153", withByte(withByte(withByte(good, 155, 0x01), 156, 0x00), 157, 0x20)},
        {"VLS1 longer than the file", longerThanFile},
        {"JSON cut short", truncated(good, good.getSize() - 3)},
        {"not JSON", fileBytes(record, "file = A.sf2")},
        {"JSON not an object", fileBytes(record, R"(["A.sf2", 1])")},
        {"file missing", fileBytes(record, R"({"preset": 1})")},
        {"file not text", fileBytes(record, R"({"file": 12, "preset": 1})")},
        {"preset missing", fileBytes(record, R"({"file": "A.sf2"})")},
        {"preset as text", fileBytes(record, R"({"file": "A.sf2", "preset": "1"})")},
        {"preset a fraction", fileBytes(record, R"({"file": "A.sf2", "preset": 1.5})")},
        {"preset with exponent", fileBytes(record, R"({"file": "A.sf2", "preset": 1e0})")},
        {"preset negative", fileBytes(record, R"({"file": "A.sf2", "preset": -1})")},
        {"preset beyond 32 bits", fileBytes(record, R"({"file": "A.sf2", "preset": 4294967296})")},
        {"preset beyond int", fileBytes(record, R"({"file": "A.sf2", "preset": 2147483648})")},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ImportFixture fixture;
        auto& engine = fixture.host.engine;
        // Copies taken before the import; a reference would follow the engine and compare it with
        // itself.
        const auto bankBefore = engine.getBank();
        const auto editBefore = engine.getEditBuffer();
        const auto assignmentsBefore = fixture.host.assignments;

        const auto outcome = fixture.import(c.bytes);
        EXPECT_FALSE(outcome.imported);
        EXPECT_FALSE(outcome.bankSaved);
        EXPECT_EQ(outcome.alert.title, programFailureTitle);
        EXPECT_EQ(outcome.alert.message, programFailureMessage);
        EXPECT_TRUE(sameBank(engine.getBank(), bankBefore));
        EXPECT_TRUE(sameRecord(engine.getEditBuffer(), editBefore));
        EXPECT_EQ(fixture.host.assignments, assignmentsBefore);
        EXPECT_EQ(fixture.host.bankSaves, 0);
        EXPECT_EQ(fixture.host.standaloneSaves, 0);
    }

    // No stream at all (the chosen item could not be opened).
    ImportFixture fixture;
    EXPECT_EQ(importProgramFile(fixture.host, nullptr).alert.message, programFailureMessage);
}

TEST(ProgramFile, AnImportStoresTheRecordSetsTheAssignmentAndSaves)
{
    const auto record = outOfRangeRecord();
    // What the slot must hold afterwards: the file's record with its values limited. No legacy
    // conversion is involved, because fileBytes() writes version 1.0.39 by default.
    auto expected = record;
    limitProgramRecord(expected);
    ASSERT_FALSE(sameRecord(expected, record)); // the import has something to limit

    // Every file here is accepted; only the resulting assignment differs. A file without a chunk
    // clears the old assignment, and an empty name keeps its preset number. A refused name drops
    // the preset too, so "~A.sf2" with preset 1 becomes {"", 0}. Bytes after the JSON are ignored
    // because the chunk length says where it ends.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        ZefSoundFontPresetRef assignment;
    } cases[] = {
        {"with an assignment", fileBytes(record, R"({"file": "A.sf2", "preset": 1})"), {"A.sf2", 1}},
        {"ending after the record", fileBytes(record, nullptr), {"", 0}},
        {"empty file name", fileBytes(record, R"({"file": "", "preset": 4})"), {"", 4}},
        {"largest preset",
         fileBytes(record, "{\r\n  \"file\": \"B.dls\",\r\n  \"preset\": 2147483647\r\n}"),
         {"B.dls", 2147483647}},
        {"bytes after the JSON",
         appended(fileBytes(record, R"({"file": "C.sf2", "preset": 0})"), "VLS1 }"),
         {"C.sf2", 0}},
        // A SoundFont outside the library's folder: the program comes
        // without it, as with a missing file.
        {"climbing out", fileBytes(record, R"({"file": "../../elsewhere/A.sf2", "preset": 1})"), {"", 0}},
        {"absolute path", fileBytes(record, R"({"file": "/usr/share/sounds/sf2/TimGM6mb.sf2", "preset": 1})"), {"", 0}},
        {"parent folder itself", fileBytes(record, R"({"file": "..", "preset": 1})"), {"", 0}},
        {"backslash folder", fileBytes(record, R"({"file": "..\\A.sf2", "preset": 1})"), {"", 0}},
        // A leading "~" names a home folder, the user's or another's.
        {"home folder", fileBytes(record, R"({"file": "~", "preset": 1})"), {"", 0}},
        {"another user's home folder", fileBytes(record, R"({"file": "~root", "preset": 1})"), {"", 0}},
        {"leading tilde", fileBytes(record, R"({"file": "~A.sf2", "preset": 1})"), {"", 0}},
        // Control characters, as they stand or as the framework escapes them.
        {"raw BEL", fileBytes(record, "{\"file\": \"A\a.sf2\", \"preset\": 1}"), {"", 0}},
        {"escaped BEL", fileBytes(record, R"({"file": "A\a.sf2", "preset": 1})"), {"", 0}},
        {"escaped unit separator", fileBytes(record, R"({"file": "A\u001f.sf2", "preset": 1})"), {"", 0}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ImportFixture fixture;
        // A failed bank save must not undo the import or raise an alert, and the standalone state
        // is still saved once.
        fixture.host.bankSaveSucceeds = false;
        const auto outcome = fixture.import(c.bytes);
        EXPECT_TRUE(outcome.imported);
        EXPECT_FALSE(outcome.bankSaved); // reported, so the list can tell
        EXPECT_TRUE(outcome.alert.isEmpty());

        auto& engine = fixture.host.engine;
        EXPECT_TRUE(sameRecord(engine.getProgram(7), expected));
        EXPECT_TRUE(sameRecord(engine.getEditBuffer(), expected)); // made current again
        EXPECT_EQ(engine.getCurrentProgram(), 7);
        // The fixture had "Old.sf2" here, so an empty expected name shows that the assignment was
        // overwritten, not left alone.
        EXPECT_EQ(fixture.host.assignments[7], c.assignment);
        EXPECT_EQ(fixture.host.assignments[8], (ZefSoundFontPresetRef{"Eight.sf2", 8}));
        EXPECT_EQ(fixture.host.bankSaves, 1);
        EXPECT_EQ(fixture.host.standaloneSaves, 1);
    }
}

// The same version rule applies to single programs and to banks, so each case runs through both
// kinds of file.
TEST(ProgramFile, RecordsOlderThan1_0_27AreConverted)
{
    const auto record = outOfRangeRecord();
    auto converted = record;
    // The expected record is converted first and limited second, so the conversion sees the values
    // as they stand in the file.
    convertLegacyProgram(converted.bytes());
    limitProgramRecord(converted);
    auto unchanged = record;
    limitProgramRecord(unchanged);
    // If both ways gave the same record, the cases below could not show whether a conversion took
    // place.
    ASSERT_FALSE(sameRecord(converted, unchanged));

    // The version is compared as a whole, from the major number down: 0.9.99 is older than 1.0.27
    // although 99 exceeds 27, and 2.0.0 is newer although its patch number is 0.
    const struct
    {
        int major, minor, patch;
        bool converts;
    } cases[] = {{1, 0, 26, true}, {0, 9, 99, true}, {1, 0, 27, false}, {1, 0, 39, false}, {2, 0, 0, false}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.major) + "." + juce::String(c.minor) + "." + juce::String(c.patch));
        const auto& expected = c.converts ? converted : unchanged;

        ImportFixture single;
        single.import(fileBytes(record, nullptr, c.major, c.minor, c.patch));
        EXPECT_TRUE(sameRecord(single.host.engine.getProgram(7), expected));

        Bank bank;
        // The same old record goes into every slot, so the loop below would catch a slot that the
        // conversion missed.
        bank.fill(record);
        juce::MemoryOutputStream out;
        ASSERT_TRUE(vlm::bankfile::writeBank(out, bank, {c.major, c.minor, c.patch}));
        // Reads straight from the memory of the output stream, which must stay alive and unchanged
        // meanwhile.
        juce::MemoryInputStream in(out.getData(), out.getDataSize(), false);
        const auto read = readBankFileImport(&in);
        ASSERT_NE(read.programs, nullptr);
        for (const auto& program : *read.programs)
            EXPECT_TRUE(sameRecord(program, expected));
    }
}

// With memory protect on, a single import still counts as imported: the assignment changes and
// both saves run, but the slot keeps its record.
TEST(ProgramFile, MemoryProtectKeepsTheSlotOfASingleImportOnly)
{
    ImportFixture fixture;
    auto& engine = fixture.host.engine;
    engine.memoryProtect = true;
    const auto stored = engine.getProgram(7);

    const auto outcome = fixture.import(fileBytes(outOfRangeRecord(), R"({"file": "New.sf2", "preset": 5})"));
    EXPECT_TRUE(outcome.imported);
    EXPECT_TRUE(sameRecord(engine.getProgram(7), stored));
    EXPECT_TRUE(sameRecord(engine.getEditBuffer(), stored)); // reloaded: the unstored edit is gone
    EXPECT_EQ(fixture.host.assignments[7], (ZefSoundFontPresetRef{"New.sf2", 5}));
    EXPECT_EQ(fixture.host.bankSaves, 1);
    EXPECT_EQ(fixture.host.standaloneSaves, 1);

    // A bank import replaces every slot regardless, and no assignment.
    FakeProgramFileHost source;
    auto programs = source.engine.getBank();
    // Makes slot 7 differ from what the fixture holds, so the edit buffer check below can tell the
    // new record from the old one. It is limited first because the banks are compared byte for
    // byte.
    programs[7] = outOfRangeRecord();
    limitProgramRecord(programs[7]);
    const auto assignmentsBefore = fixture.host.assignments;
    const auto bankOutcome = applyBankFileImport(fixture.host, programs);
    EXPECT_TRUE(bankOutcome.imported);
    EXPECT_TRUE(bankOutcome.bankSaved);
    EXPECT_TRUE(sameBank(engine.getBank(), programs));
    EXPECT_TRUE(sameRecord(engine.getEditBuffer(), programs[7]));
    EXPECT_EQ(engine.getCurrentProgram(), 7);
    EXPECT_EQ(fixture.host.assignments, assignmentsBefore);
    // The counters go on from the single import above, so 2 means one more save of each kind.
    EXPECT_EQ(fixture.host.bankSaves, 2);
    EXPECT_EQ(fixture.host.standaloneSaves, 2);
}

TEST(ProgramFile, DamagedBankFilesAreRejected)
{
    FakeProgramFileHost host;
    juce::MemoryOutputStream out;
    ASSERT_TRUE(writeBankFile(host, out));
    const auto good = out.getMemoryBlock();

    // The last two cases miss the right size by one byte: 17280 is 128 records of 135 bytes, or
    // 0x4380, so 0x7F as the lowest length byte gives 17279.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
    } cases[] = {
        {"empty", juce::MemoryBlock()},
        {"program file tag", withByte(withByte(withByte(withByte(good, 4, 'P'), 5, 'r'), 6, 'o'), 7, 'g')},
        {"length 17279", withByte(good, 15, 0x7F)},
        {"records cut short", truncated(good, 16 + 17279)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::MemoryInputStream in(c.bytes, false);
        const auto read = readBankFileImport(&in);
        EXPECT_EQ(read.programs, nullptr);
        EXPECT_EQ(read.alert.title, "Failed to load all programs");
        EXPECT_EQ(read.alert.message,
                  "The specified file is unable to load or not a VELMORA all programs file.");
    }
    EXPECT_EQ(readBankFileImport(nullptr).alert.title, "Failed to load all programs");

    // The SoundFont chunk is never read: a damaged one does not matter.
    auto damagedChunk = good;
    // Overwrites a byte four bytes into the chunk after the records; the next line also cuts off
    // the last two bytes of the file.
    damagedChunk[16 + 17280 + 4] = static_cast<char>(0xFF);
    const auto cutChunk = truncated(damagedChunk, good.getSize() - 2);
    juce::MemoryInputStream in(cutChunk, false);
    EXPECT_NE(readBankFileImport(&in).programs, nullptr);
}

TEST(ProgramFile, TheProgramExportHoldsTheEditBufferAndTheBankExportTheStoredSlots)
{
    const tapetest::TemporaryFolder root;
    FakeProgramFileHost host;
    host.engine.setCurrentProgram(3);
    // A copy from before the edits. The bank export must match it even though the parameter and
    // the name of program 3 have changed since.
    const auto stored = host.engine.getBank();
    host.engine.setParameter(0, 9); // edited, not stored
    host.engine.setProgramName(3, "Unstored");
    const auto edited = host.engine.getEditBuffer();
    ASSERT_FALSE(sameRecord(edited, stored[3]));
    // A text of its own instead of the host's default, so the last check proves that the chunk
    // comes from this host.
    host.soundFontChunkText = R"({"version": 1, "programs": {"3": {"file": "Three.sf2", "preset": 3}}})";

    const auto program = stageProgramExport(host, root.file(""));
    juce::FileInputStream programIn(program.file);
    const auto content = readProgramFile(programIn);
    ASSERT_TRUE(content.has_value());
    EXPECT_TRUE(sameRecord(content->record, edited));

    const auto bank = stageBankExport(host, juce::Time(2026, 2, 5, 9, 7, 3, 0, true), root.file(""));
    ASSERT_TRUE(bank.isReady());
    EXPECT_EQ(bank.file.getFileName(), "VELMORA Bank 5 Mar 2026 9-07-03.vlmrabank");
    EXPECT_TRUE(bank.folder.getFileName().endsWith(".VLMRABank"));
    juce::FileInputStream bankIn(bank.file);
    vlm::bankfile::Version version;
    const auto programs = vlm::bankfile::readBank(bankIn, version);
    ASSERT_TRUE(programs.has_value());
    EXPECT_TRUE(sameBank(*programs, stored));
    EXPECT_EQ(version.number(), vlm::bankfile::Version::current().number());
    // Has to follow readBank() on the same stream, which leaves the read position at the start of
    // the chunk.
    EXPECT_EQ(vlm::bankfile::readSoundFontChunk(bankIn), host.soundFontChunkText);
}

// The export does not refuse such a name and the import does not reject the file; only the
// assignment is lost on the way in.
TEST(ProgramFile, AnOddFileNameExportsToAFileThatImportsWithoutIt)
{
    const tapetest::TemporaryFolder root;
    // "\001" is octal, which takes at most three digits, so the "A" after it stays a letter.
    // Written as "\x01A", the hex escape would swallow it.
    for (const juce::String name : {"A\a.sf2", "\001A.sf2", "A\x7f.sf2", "~", "~root"})
    {
        // Printed in JSON form so that the control characters show up as escapes in the test
        // output.
        SCOPED_TRACE(juce::JSON::toString(name, true));
        FakeProgramFileHost host;
        host.engine.setCurrentProgram(3);
        host.assignments[3] = {name, 1};
        const auto exported = stageProgramExport(host, root.file(""));
        ASSERT_TRUE(exported.isReady());

        ImportFixture fixture;
        juce::FileInputStream in(exported.file);
        const auto outcome = importProgramFile(fixture.host, &in);
        EXPECT_TRUE(outcome.imported);
        EXPECT_TRUE(outcome.alert.isEmpty());
        // The fixture started with "Old.sf2" in this slot, so an empty assignment shows that the
        // old one was cleared as well.
        EXPECT_EQ(fixture.host.assignments[7], ZefSoundFontPresetRef{});
    }
}
