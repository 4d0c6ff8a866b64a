// The wrapper's saved state and its programs, while loading, ready and
// failed.
#include "tests/support/XmlSamples.h"
#include "tests/wrapper/WrapperTestSupport.h"

#include <cstring>
#include <string>

using vlm::test::pumpFor;
using vlm::test::pumpUntil;
using Mode = AudioUnitStandInFormat::CreationMode;

namespace
{
// Adds nothing to the shared fixture and serves to group these tests under one suite name.
class WrapperStateTest : public vlm::test::WrapperTest
{
};

// What a wrapper writes before any editor size or instrument data has reached it: -1 stands for a
// size not yet set. The text is compared character for character, so the single space after the
// XML declaration matters.
constexpr const char* emptyStateXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <WrapperState><WrapperSettings savedWrapperEditorWidth=\"-1\" "
    "savedWrapperEditorHeight=\"-1\"/></WrapperState>";

/** The wrapper's form around the given XML text. */
juce::MemoryBlock wrapperForm(const juce::String& xml, int lengthField = -1)
{
    // A negative lengthField writes the true length; zero or more is written as given, so a test
    // can make the header lie about the text that follows.
    juce::MemoryOutputStream out;
    out.write("VC2!", 4);
    const auto bytes = xml.toRawUTF8();
    const auto size = static_cast<int>(std::strlen(bytes));
    // The length counts the text without its closing zero byte. For "<WrapperState/>" the field
    // holds 15 and the whole block is 8 + 15 + 1 = 24 bytes.
    out.writeInt(lengthField >= 0 ? lengthField : size + 0);
    out.write(bytes, static_cast<size_t>(size));
    out.writeByte(0);
    return out.getMemoryBlock();
}

/** The wrapper's form with the given stored editor size. */
juce::MemoryBlock wrapperSize(const char* width, const char* height)
{
    return wrapperForm(juce::String("<WrapperState><WrapperSettings savedWrapperEditorWidth=\"") + width +
                       "\" savedWrapperEditorHeight=\"" + height + "\"/></WrapperState>");
}

juce::String xmlText(const juce::MemoryBlock& state)
{
    // Drops the 8 header bytes and the closing zero, 9 in all, so the block must hold at least
    // that many. A 154-byte state gives 145 bytes of text.
    return juce::String::fromUTF8(static_cast<const char*>(state.getData()) + 8, static_cast<int>(state.getSize()) - 9);
}

/** Bytes the instrument would take: kept while loading. */
juce::MemoryBlock keptState(YSK3_WrapperAudioProcessor& wrapper)
{
    // Looks at the kept bytes from outside, by saving the wrapper and decoding the
    // InternalPluginData element. The result is empty when the state does not parse or has no such
    // element.
    juce::MemoryBlock state;
    wrapper.getStateInformation(state);
    const auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    juce::MemoryBlock kept;
    if (xml != nullptr)
        if (const auto* data = xml->getChildByName("InternalPluginData"))
        {
            // The stream writes straight into kept and trims it to the written length when
            // destroyed, so its scope must end before kept is returned.
            juce::MemoryOutputStream out(kept, false);
            juce::Base64::convertFromBase64(out, data->getAllSubText());
        }
    return kept;
}

bool sameBytes(const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    // Two empty blocks are equal without a call to memcmp, since an empty block's data pointer may
    // be null.
    return a.getSize() == b.getSize() && (a.getSize() == 0 || std::memcmp(a.getData(), b.getData(), a.getSize()) == 0);
}
} // namespace

TEST_F(WrapperStateTest, AStateWrittenWhileLoadingIsTheHeaderTheSettingsAndAZeroByte)
{
    auto wrapper = makeLoadingWrapper();
    juce::MemoryBlock state;
    // The leftover bytes show that saving replaces the block's contents: had it appended, the size
    // below would be 157.
    state.append("old", 3);
    wrapper->getStateInformation(state);
    // 4 bytes of magic, 4 of length, 145 of text and 1 zero make 154. The check is fatal because
    // the lines below read up to index 153.
    ASSERT_EQ(state.getSize(), 154u);
    const auto* bytes = static_cast<const std::uint8_t*>(state.getData());
    EXPECT_EQ(std::memcmp(bytes, "VC2!", 4), 0);
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), 154u - 9u);
    EXPECT_EQ(xmlText(state), emptyStateXml);
    EXPECT_EQ(bytes[153], 0);

    const char hello[] = "hello";
    // Passes 5 of the array's 6 bytes, leaving out the terminator. Being shorter than the header,
    // they cannot be the wrapper's form, so they are kept whole and come back as Base64.
    wrapper->setStateInformation(hello, 5);
    wrapper->getStateInformation(state);
    EXPECT_EQ(xmlText(state),
              juce::String(emptyStateXml).replace("</WrapperState>", "<InternalPluginData>aGVsbG8=</InternalPluginData></WrapperState>"));
    // The four characters "VC2!" read as one little-endian integer: 0x56 is V, 0x43 is C, 0x32 is
    // 2 and 0x21 is the exclamation mark.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(state.getData()) , 0x21324356u);
}

TEST_F(WrapperStateTest, ReadingTellsTheWrappersFormFromTheInstrumentsOwn)
{
    auto otherMagic = wrapperForm("<WrapperState/>");
    // One changed byte leaves the length and text valid, so the magic alone decides this case.
    static_cast<char*>(otherMagic.getData())[0] = 'X';
    struct Case
    {
        const char* name;
        juce::MemoryBlock data;
        bool instrumentsOwn;          // kept whole
        // -2 is used because -1 is a real result: it is what the settings become when a stored
        // size cannot be read.
        int width, height;            // the settings after reading (-2: unchanged)
        // Null where instrumentsOwn is true, as that branch compares whole blocks and does not
        // read it.
        const char* keptText;         // kept instrument bytes when in the wrapper's form
    };
    const juce::String settings12x9 =
        "<WrapperSettings savedWrapperEditorWidth=\"1200\" savedWrapperEditorHeight=\"900\"/>";
    // Kept text "old" means the state brought no usable instrument data and the earlier bytes
    // stayed; "hello" means it replaced them. One unreadable attribute resets both sizes to -1,
    // even with a valid 900 beside it. Clamped results keep 4:3, as in 2048 x 1536 and 512 x 384,
    // while 1022 x 767 passes unchanged because 1022 * 3 / 4 = 766.5 rounds to 767. A length
    // beyond the data is tolerated, but a zero length makes the block the instrument's own.
    std::vector<Case> cases = {
        {"wrapper form", wrapperForm("<WrapperState>" + settings12x9 + "<InternalPluginData>aGVsbG8=</InternalPluginData></WrapperState>"), false, 1200, 900, "hello"},
        {"tags in another letter case", wrapperForm("<wrapperstate><WRAPPERSETTINGS savedWrapperEditorWidth=\"1200\" savedWrapperEditorHeight=\"900\"/><internalplugindata>aGVsbG8=</internalplugindata></wrapperstate>"), false, 1200, 900, "hello"},
        {"attribute in another letter case", wrapperForm("<WrapperState><WrapperSettings SavedWrapperEditorWidth=\"1200\" savedWrapperEditorHeight=\"900\"/></WrapperState>"), false, -1, -1, "old"},
        {"size not a number", wrapperForm("<WrapperState><WrapperSettings savedWrapperEditorWidth=\"wide\" savedWrapperEditorHeight=\"900\"/></WrapperState>"), false, -1, -1, "old"},
        // Stored sizes are kept within the editor's range and 4:3 shape.
        {"huge size", wrapperSize("100000", "100000"), false, 2048, 1536, "old"},
        {"largest int", wrapperSize("2147483647", "2147483647"), false, 2048, 1536, "old"},
        {"degenerate shape", wrapperSize("3000", "1"), false, 2048, 1536, "old"},
        {"too small", wrapperSize("100", "75"), false, 512, 384, "old"},
        {"a settled size", wrapperSize("1022", "767"), false, 1022, 767, "old"},
        // Refused by the guarded reader: unreadable, neither the wrapper's
        // nor the instrument's.
        {"entity definitions", wrapperForm("<!DOCTYPE WrapperState [<!ENTITY a \"&a;&a;\">]><WrapperState>" + settings12x9 + "&a;</WrapperState>"), false, -2, -2, "old"},
        {"UTF-8 cut short", vlm::test::binaryStateForm("<WrapperState><WrapperSettings savedWrapperEditorWidth=\"1200\" savedWrapperEditorHeight=\"900\"/>\xE3\x82"), false, -2, -2, "old"},
        {"nested ten thousand deep", wrapperForm("<WrapperState>" + settings12x9 + juce::String::repeatedString("<a>", 10000) + "</WrapperState>"), false, -2, -2, "old"},
        {"no settings", wrapperForm("<WrapperState><InternalPluginData>aGVsbG8=</InternalPluginData></WrapperState>"), false, -2, -2, "hello"},
        {"data that does not decode", wrapperForm("<WrapperState>" + settings12x9 + "<InternalPluginData>aGVs bG8=</InternalPluginData></WrapperState>"), false, 1200, 900, "old"},
        {"length beyond the data", wrapperForm("<WrapperState>" + settings12x9 + "</WrapperState>", 100000), false, 1200, 900, "old"},
        {"eight bytes", juce::MemoryBlock("VC2!\x10\0\0\0", 8), true, -2, -2, nullptr},
        {"another magic", otherMagic, true, -2, -2, nullptr},
        {"zero length", wrapperForm("<WrapperState/>", 0), true, -2, -2, nullptr},
        {"text that does not parse", wrapperForm("WrapperState, but not XML"), true, -2, -2, nullptr},
        {"another root", wrapperForm("<Other>" + settings12x9 + "</Other>"), true, -2, -2, nullptr},
    };
    // Forms the framework's parser nests far deeper than the stack allows.
    for (const auto& form : vlm::test::deepXmlForms("WrapperState", 1 << 20))
        cases.push_back({form.what, vlm::test::binaryStateForm(form.text), false, -2, -2, "old"});

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto wrapper = makeLoadingWrapper();
        // 700 x 525 differs from every size expected in the table, so a case marked unchanged
        // cannot pass by coincidence.
        wrapper->savedWrapperEditorWidth = 700;
        wrapper->savedWrapperEditorHeight = 525;
        const juce::MemoryBlock old("old", 3);
        // Three bytes are too short for the wrapper's form, so they become the kept instrument
        // data that the state under test then replaces or leaves.
        wrapper->setStateInformation(old.getData(), 3);
        wrapper->setStateInformation(c.data.getData(), static_cast<int>(c.data.getSize()));
        const auto kept = keptState(*wrapper);
        if (c.instrumentsOwn)
        {
            // Compared as raw bytes because these blocks contain zeros, at which a text comparison
            // could stop.
            EXPECT_TRUE(sameBytes(kept, c.data));
        }
        else
        {
            EXPECT_EQ(kept.toString(), c.keptText);
        }
        EXPECT_EQ(wrapper->savedWrapperEditorWidth.load(), c.width == -2 ? 700 : c.width);
        EXPECT_EQ(wrapper->savedWrapperEditorHeight.load(), c.height == -2 ? 525 : c.height);
        wrapper.reset();
        // makeLoadingWrapper waits for exactly one held creation, so this one must be let go
        // before the next case starts.
        AudioUnitStandInFormat::releaseHeldCreations();
    }
}

TEST_F(WrapperStateTest, StatesReachTheInstrumentWhenReadyAndItsOwnStateRestores)
{
    auto first = makeReadyWrapper();
    auto& instrument = instrumentOf(*first);
    // A program change plus a parameter edit on top of it: the state has to carry both for the
    // edit buffers to match below.
    instrument.setCurrentProgram(9);
    instrument.getHostParameter(20).setValueNotifyingHost(0.75f);
    // 1100 x 825 is exactly 4:3 and within range, so reading it back does not adjust it.
    first->savedWrapperEditorWidth = 1100;
    first->savedWrapperEditorHeight = 825;
    juce::MemoryBlock state;
    first->getStateInformation(state);

    auto second = makeReadyWrapper();
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(second->getCurrentProgram(), 9);
    EXPECT_EQ(instrumentOf(*second).getEngine().getEditBuffer().parameters, instrument.getEngine().getEditBuffer().parameters);
    EXPECT_EQ(second->savedWrapperEditorWidth.load(), 1100);

    // The instrument's own state, as it writes it used directly.
    juce::MemoryBlock own;
    // Taken from the instrument directly, without the wrapper's header. The third wrapper receives
    // it while loading, so this covers the kept path, where the second wrapper was already ready.
    instrument.getStateInformation(own);
    auto third = makeLoadingWrapper();
    third->setStateInformation(own.getData(), static_cast<int>(own.getSize()));
    AudioUnitStandInFormat::releaseHeldCreations();
    // Checked without pumping messages: the tests rely on the load being complete when
    // releaseHeldCreations returns.
    ASSERT_EQ(third->getLoadState(), YSK3_WrapperAudioProcessor::ready);
    EXPECT_EQ(third->getCurrentProgram(), 9);
    EXPECT_EQ(instrumentOf(*third).getEngine().getEditBuffer().parameters, instrument.getEngine().getEditBuffer().parameters);
}

TEST_F(WrapperStateTest, ProgramsWhileLoadingAreKeptAndHandedOver)
{
    auto wrapper = makeLoadingWrapper();
    // While loading there is no instrument to ask, so the wrapper answers with a fixed count and
    // names built from the index, with no range check, as -2 shows.
    EXPECT_EQ(wrapper->getNumPrograms(), 128);
    EXPECT_EQ(wrapper->getProgramName(3), "Program 3");
    EXPECT_EQ(wrapper->getProgramName(-2), "Program -2");
    wrapper->setCurrentProgram(7);
    EXPECT_EQ(wrapper->getCurrentProgram(), 7);
    // A rename made while loading is dropped, unlike the program number, which is kept and handed
    // over.
    wrapper->changeProgramName(7, "Lost");
    AudioUnitStandInFormat::releaseHeldCreations();
    ASSERT_EQ(wrapper->getLoadState(), YSK3_WrapperAudioProcessor::ready);
    auto& instrument = instrumentOf(*wrapper);
    EXPECT_EQ(instrument.getCurrentProgram(), 7);
    EXPECT_NE(wrapper->getProgramName(7), "Lost");
    EXPECT_EQ(wrapper->getProgramName(7), instrument.getProgramName(7));

    // Once ready, program changes and renames go straight through to the instrument.
    wrapper->setCurrentProgram(11);
    EXPECT_EQ(instrument.getCurrentProgram(), 11);
    wrapper->changeProgramName(11, "Kept");
    EXPECT_EQ(instrument.getProgramName(11), "Kept");

    // An index out of range is handed over and ignored by the instrument.
    auto outOfRange = makeLoadingWrapper();
    // 300 lies past the 128 programs. Reading 0 afterwards shows that a ready wrapper reports the
    // instrument's program, not the number it had kept.
    outOfRange->setCurrentProgram(300);
    AudioUnitStandInFormat::releaseHeldCreations();
    EXPECT_EQ(outOfRange->getCurrentProgram(), 0);
}

TEST_F(WrapperStateTest, AFailedPluginGivesBackTheStateItWasOpenedWith)
{
    // Must come before makeWrapper, since the new wrapper starts looking for the instrument by
    // itself.
    component.uninstall();
    auto wrapper = makeWrapper();
    ASSERT_TRUE(waitUntilLoaded(*wrapper));
    // waitUntilLoaded returns true for any state other than loading, so failure has to be checked
    // separately.
    ASSERT_EQ(wrapper->getLoadState(), YSK3_WrapperAudioProcessor::failed);
    const auto given = wrapperForm("<WrapperState><WrapperSettings savedWrapperEditorWidth=\"1100\" "
                                   "savedWrapperEditorHeight=\"825\"/><InternalPluginData>aGVsbG8=</InternalPluginData></WrapperState>");
    wrapper->setStateInformation(given.getData(), static_cast<int>(given.getSize()));
    juce::MemoryBlock back;
    wrapper->getStateInformation(back);
    // The given text has no XML declaration and the wrapper writes one. Everything after it must
    // come back unchanged, including the instrument data that no instrument took.
    EXPECT_EQ(xmlText(back), "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + xmlText(given));
    wrapper->setCurrentProgram(7);
    EXPECT_EQ(wrapper->getCurrentProgram(), 7);
}

TEST_F(WrapperStateTest, AHostThatAsksForTheProgramWhenToldOfTheChangeGetsItsAnswer)
{
    // The framework's VST3 client asks for the current program while it is
    // told that the program changed, on the thread that tells it.
    struct AskingHost : juce::AudioProcessorListener
    {
        explicit AskingHost(juce::AudioProcessor& p) : processor(p) {}
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
        {
            // Other kinds of change are skipped, so the list holds one entry for each program
            // change reported.
            if (details.programChanged)
                programs.push_back(processor.getCurrentProgram());
        }
        juce::AudioProcessor& processor;
        std::vector<int> programs;
    };
    auto wrapper = makeLoadingWrapper();
    // Set before the listener is added, so the list records just what the finished load reports.
    wrapper->setCurrentProgram(7);
    AskingHost host(*wrapper);
    wrapper->addListener(&host);
    AudioUnitStandInFormat::releaseHeldCreations();
    ASSERT_EQ(wrapper->getLoadState(), YSK3_WrapperAudioProcessor::ready);
    // Comparing the whole list checks both that the answer was already 7 and that the change was
    // told once.
    EXPECT_EQ(host.programs, std::vector<int>{7});
    // host is declared after wrapper and so destroyed first; without this the wrapper would be
    // left with a dangling listener.
    wrapper->removeListener(&host);
}
