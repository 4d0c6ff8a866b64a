/*
 * Checks the large, portrait and landscape program lists in play and write mode against fixed
 * pixel positions, colours and visibility. Each test builds a list with make, which passes a
 * concrete layout type to the fixture's open, then looks up controls by their caption and compares
 * them. Hidden controls are still children of the list, so lookups and bounds checks work in
 * either mode. Tests that loop over layouts drop the list at the end of each pass, because open
 * builds the new list before it replaces the old one.
 */
#include "tests/ui/programs/ProgramListFixture.h"
#include "ui/programs/ZefProgramListLarge.h"
#include "ui/programs/ZefProgramListLS.h"
#include "ui/programs/ZefProgramListPT.h"
#include "ui/toolkit/Q7TextEditor.h"

#include <algorithm>
#include <vector>

using namespace vlm::test;
using juce::Rectangle;
using toolkittest::countPixels;
using toolkittest::pump;

namespace
{
const juce::Colour writeFill(0xff800000), playFill(0xff323e44), selectedFill(0xff00ffbf);

enum class Kind
{
    large,
    portrait,
    landscape
};

// The result goes into failure traces and also into the preview file names of the snapshot test,
// so changing a string renames those images.
const char* kindName(Kind kind)
{
    return kind == Kind::large ? "Large" : kind == Kind::portrait ? "PT" : "LS";
}

/** The labels and buttons of a list, found by their text. */
juce::Label* findLabel(juce::Component& root, const juce::String& text)
{
    // Searches direct children only and needs the exact text; a label nested deeper is not found.
    for (auto* child : root.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            if (label->getText() == text)
                return label;
    return nullptr;
}

// Captions are not unique in a list: the large layout has two RER buttons, so their number has to
// be tested separately. Hidden buttons count too.
int countButtons(juce::Component& root, const juce::String& text)
{
    int count = 0;
    for (auto* child : root.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            count += button->getButtonText() == text ? 1 : 0;
    return count;
}

// Returns the bounds in child order, relative to root. Callers should not depend on that order
// when a caption occurs twice.
std::vector<Rectangle<int>> buttonBounds(juce::Component& root, const juce::String& text)
{
    std::vector<Rectangle<int>> bounds;
    for (auto* child : root.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            if (button->getButtonText() == text)
                bounds.push_back(button->getBounds());
    return bounds;
}

// Returns the first match in child order, or null. With a repeated caption such as SINGLE, use
// buttonBounds to see them all.
juce::TextButton* anyButton(juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            if (button->getButtonText() == text)
                return button;
    return nullptr;
}
} // namespace

class ProgramListLayoutTest : public ProgramListTest
{
protected:
    // Turns a run-time Kind into the compile-time type that open needs. The fixture owns the list,
    // so the reference is valid only until list is reset or replaced.
    ZefProgramListBase& make(Kind kind, bool writeMode)
    {
        switch (kind)
        {
            case Kind::large:
                return open<ZefProgramListLarge>(writeMode);
            case Kind::portrait:
                return open<ZefProgramListPT>(writeMode);
            case Kind::landscape:
                // Landscape leaves the switch so that the function ends in a return on every path.
                // Without a default label, a compiler can warn when a new Kind is not handled
                // here; it would otherwise come out as the landscape list.
                break;
        }
        return open<ZefProgramListLS>(writeMode);
    }
};

TEST_F(ProgramListLayoutTest, DesignSizeBoundsOfEachLayout)
{
    // Rectangles are x, y, width, height, while size gives width and height only and so starts at
    // 0, 0. The large list box ends at 16 + 992 = 1008 and 160 + 592 = 752, leaving 16 pixels at
    // the right and bottom. MOVE UP and WRITE overlap on purpose and share a right edge (200 + 104
    // = 216 + 88 = 304), as each mode shows only one of them. In portrait write mode the list box
    // starts at 96 instead of 208 and covers the hidden keyboard's place.
    const struct
    {
        Kind kind;
        bool writeMode;
        Rectangle<int> size, listBox, keyboard, moveUp, write, nameEditor, importAll, exportSingle;
    } cases[] = {
        {Kind::large, false, {1024, 768}, {16, 160, 992, 592}, {16, 112, 992, 40}, {200, 64, 104, 32},
         {216, 64, 88, 32}, {64, 64, 144, 32}, {488, 64, 80, 32}, {752, 64, 80, 32}},
        {Kind::portrait, false, {320, 568}, {16, 208, 288, 344}, {16, 160, 288, 40}, {200, 56, 104, 24},
         {216, 56, 88, 32}, {64, 56, 144, 32}, {168, 96, 64, 24}, {88, 128, 104, 24}},
        {Kind::portrait, true, {320, 568}, {16, 96, 288, 440}, {16, 160, 288, 40}, {200, 56, 104, 24},
         {216, 56, 88, 32}, {64, 56, 144, 32}, {168, 96, 64, 24}, {88, 128, 104, 24}},
        {Kind::landscape, false, {568, 320}, {16, 64, 288, 240}, {320, 264, 232, 40}, {440, 80, 112, 32},
         {472, 80, 80, 32}, {320, 80, 144, 32}, {400, 144, 72, 32}, {320, 216, 112, 32}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(kindName(c.kind)) + (c.writeMode ? " write" : " play"));
        auto& shown = make(c.kind, c.writeMode);
        EXPECT_EQ(shown.getLocalBounds(), c.size);
        EXPECT_EQ(shown.getProgramListBox()->getBounds(), c.listBox);
        EXPECT_EQ(shown.getProgramListBox()->getRowHeight(), 40);
        EXPECT_EQ(shown.getKeyboardComponent()->getBounds(), c.keyboard);
        EXPECT_EQ(anyButton(shown, "MOVE UP")->getBounds(), c.moveUp);
        EXPECT_EQ(anyButton(shown, "WRITE")->getBounds(), c.write);
        EXPECT_EQ(shown.getNameEditor()->getBounds(), c.nameEditor);
        EXPECT_EQ(anyButton(shown, "ALL")->getBounds(), c.importAll);
        // SINGLE twice: the import's beside ALL, and the export's.
        const auto singles = buttonBounds(shown, "SINGLE");
        // Stops the test here on a wrong count, since the next checks index both entries.
        ASSERT_EQ(singles.size(), 2u);
        // Either entry may be the import's, so the child order stays free. In portrait the import
        // row is at y 96 and the export button at y 128.
        EXPECT_TRUE(singles[0].getY() == c.importAll.getY() || singles[1].getY() == c.importAll.getY());
        EXPECT_NE(std::find(singles.begin(), singles.end(), c.exportSingle), singles.end())
            << singles[0].toString() << " / " << singles[1].toString();
        EXPECT_EQ(anyButton(shown, "X")->getBounds(), Rectangle<int>(16, 16, 32, 32));
        // Destroys this list before the next pass, so two lists never share the window.
        list.reset();
    }
}

TEST_F(ProgramListLayoutTest, StretchingMovesTheRightAnchoredControlsOnly)
{
    for (const auto kind : {Kind::large, Kind::portrait, Kind::landscape})
    {
        SCOPED_TRACE(kindName(kind));
        auto& shown = make(kind, false);
        auto* moveUp = anyButton(shown, "MOVE UP");
        auto* write = anyButton(shown, "WRITE");
        auto* rer = anyButton(shown, "RER");
        auto* reorder = findLabel(shown, "REORDER");
        // Copies the bounds before resizing; the pointers would afterwards give only the new
        // positions.
        const auto before = std::make_tuple(moveUp->getBounds(), write->getBounds(), rer->getBounds(),
                                            reorder->getBounds(), shown.getProgramListBox()->getBounds(),
                                            shown.getNameEditor()->getBounds());
        // Growing by 200 by 100 must move right-anchored controls by exactly 200 sideways and not
        // at all down: the large MOVE UP goes from x 200 to x 400 and stays at y 64. The list box
        // takes up the whole growth instead, from 992 by 592 to 1192 by 692.
        shown.setSize(shown.getWidth() + 200, shown.getHeight() + 100);
        EXPECT_EQ(moveUp->getBounds(), std::get<0>(before).translated(200, 0));
        EXPECT_EQ(write->getBounds(), std::get<1>(before).translated(200, 0));
        EXPECT_EQ(rer->getBounds(), std::get<2>(before)) << "import and export stay";
        EXPECT_EQ(reorder->getBounds(), std::get<3>(before).translated(200, 0));
        EXPECT_EQ(shown.getNameEditor()->getBounds(), std::get<5>(before).translated(200, 0));
        EXPECT_EQ(shown.getProgramListBox()->getWidth(), std::get<4>(before).getWidth() + 200);
        EXPECT_EQ(shown.getProgramListBox()->getHeight(), std::get<4>(before).getHeight() + 100);
        list.reset();
    }
}

TEST_F(ProgramListLayoutTest, EachModeShowsItsControls)
{
    for (const auto kind : {Kind::large, Kind::portrait, Kind::landscape})
        for (const bool writeMode : {false, true})
        {
            SCOPED_TRACE(juce::String(kindName(kind)) + (writeMode ? " write" : " play"));
            auto& shown = make(kind, writeMode);
            EXPECT_EQ(anyButton(shown, "WRITE")->isVisible(), writeMode);
            EXPECT_EQ(shown.getNameEditor()->isVisible(), writeMode);
            EXPECT_EQ(findLabel(shown, "NAME")->isVisible(), writeMode);
            for (const auto* text : {"MOVE UP", "MOVE DOWN", "SINGLE", "ALL", "RER"})
                EXPECT_EQ(anyButton(shown, text)->isVisible(), !writeMode) << text;
            for (const auto* text : {"REORDER", "IMPORT", "EXPORT"})
                EXPECT_EQ(findLabel(shown, text)->isVisible(), !writeMode) << text;
            EXPECT_EQ(shown.getKeyboardComponent()->isVisible(), !writeMode);
            // The prompt's text depends on the mode, so a missing label here means the wrong text
            // was set. The assert keeps the following lines from using a null pointer.
            auto* prompt = findLabel(shown, writeMode ? "Select a destination and click WRITE."
                                                      : "Select a program to play.");
            ASSERT_NE(prompt, nullptr);
            EXPECT_TRUE(prompt->isVisible());
            EXPECT_EQ(prompt->getFont().getHeight(), 15.0f);
            EXPECT_EQ(countButtons(shown, "RER"), kind == Kind::large ? 2 : 1) << "export RER on the desktop only";

            auto& editor = *shown.getNameEditor();
            // Landscape alone uses the Q7 editor; the colours below must be the same whichever
            // editor class a layout picks.
            EXPECT_EQ(dynamic_cast<q7juce::Q7TextEditor*>(&editor) != nullptr, kind == Kind::landscape);
            EXPECT_EQ(editor.findColour(juce::TextEditor::backgroundColourId), juce::Colour(0xff03e918));
            EXPECT_EQ(editor.findColour(juce::TextEditor::textColourId), juce::Colours::black);
            // Colours are ARGB: the leading bf makes the highlight about three quarters opaque
            // (191 of 255).
            EXPECT_EQ(editor.findColour(juce::TextEditor::highlightColourId), juce::Colour(0xbf000000));
            EXPECT_EQ(editor.findColour(juce::TextEditor::outlineColourId), juce::Colours::black);
            EXPECT_EQ(editor.findColour(juce::TextEditor::shadowColourId), juce::Colour(0x8d000000));
            EXPECT_EQ(editor.findColour(juce::CaretComponent::caretColourId), juce::Colour(0xff3e3e3e));
            if (kind == Kind::landscape) {
                // The label still counts as visible in write mode, which the check above requires;
                // its zero width is what keeps it from being drawn.
                EXPECT_EQ(findLabel(shown, "NAME")->getWidth(), 0) << "the caption shows nothing";
            }
            list.reset();
        }
}

TEST_F(ProgramListLayoutTest, SnapshotsShowTheBackgroundOfEachModeAndTheSelectedRow)
{
    // Set before any list is built, because a list selects the engine's current program when it
    // opens.
    processor->setCurrentProgram(2);
    for (const auto kind : {Kind::large, Kind::portrait, Kind::landscape})
        for (const bool writeMode : {false, true})
            for (const bool stretched : {false, true})
            {
                const auto name = juce::String("ProgramList") + kindName(kind) + (writeMode ? "Write" : "Play") +
                                  (stretched ? "Stretched" : "");
                SCOPED_TRACE(name);
                auto& shown = make(kind, writeMode);
                // Multiplying before dividing keeps the integer sizes exact: 1024 by 768 becomes
                // 1536 by 960, and 568 by 320 becomes 852 by 400.
                if (stretched)
                    shown.setSize(shown.getWidth() * 3 / 2, shown.getHeight() * 5 / 4);
                // Lets pending messages run before the picture is taken.
                pump(20);
                const auto image = toolkittest::snapshot(shown);
                toolkittest::savePreview(image, name + ".png");

                // The corner beside the close button shows the background.
                const auto background = kind != Kind::landscape && writeMode ? writeFill : playFill;
                // All 12 * 12 = 144 pixels must match. The close button starts at 16, 16, so it
                // does not reach into this square.
                EXPECT_EQ(countPixels(image, {0, 0, 12, 12}, background), 144);

                // The selected row (program 2), left of its text.
                const auto row = shown.getLocalArea(shown.getProgramListBox(), shown.getProgramListBox()->getRowPosition(2, true));
                // A strip 6 pixels wide, trimmed by 2 at top and bottom, avoids the text and the
                // row's edges; one matching pixel is enough.
                EXPECT_GT(countPixels(image, row.withWidth(6).reduced(0, 2), selectedFill, 2), 0);
                list.reset();
            }
}
