/*
 * Opens the section pages in a test window and checks their layout, their parameter bindings,
 * their gestures and their clean departure from the engine. Tables list each page's children in
 * creation order, and the tests walk table and page side by side, so a child's index is its
 * identity. The fixture opens pages through the view, and a newly opened page takes the place of
 * the last one. Edits go from a control to the engine at once, while most changes from elsewhere
 * reach the controls when the page's timer callback runs; tests call it by hand or let the message
 * loop do so. Two small classes at the end of the helpers supply artwork with known geometry for
 * the painting test.
 */
#include "tests/support/gui/UiTestHelpers.h"
#include "tests/ui/editors/ControlsTestView.h"
#include "ui/editors/pages/ZefMobileBreathEditor.h"
#include "ui/editors/pages/ZefMobileMasterEditor.h"
#include "ui/editors/pages/ZefMobileVcaEditor.h"
#include "ui/editors/pages/ZefMobileVcfEditor.h"
#include "ui/editors/pages/ZefMobileVcoEditor.h"
#include "ui/editors/pages/ZefMobileVibEffEditor.h"
#include "ui/editors/ZefSectionPageFactory.h"

#include <algorithm>
#include <array>

using namespace vlm::test;
using toolkittest::TestWindow;

namespace
{
// These numbers go to the factory and the view, and also index sectionWords, so the two lists must
// keep the same order.
constexpr int vcoPage = 0, vcfPage = 1, vcaPage = 2, breathPage = 3, vibPage = 4, fxPage = 5, masterPage = 6,
              meterPage = 7;
/** The pages built on the common frame. */
constexpr std::array<int, 7> framePages{vcoPage, vcfPage, vcaPage, breathPage, vibPage, fxPage, masterPage};
// Zero could not mark a missing binding, since it is a real parameter: SOURCE 1's FREQ knob on the
// VCO page.
constexpr int unbound = -1;
/** Shown on the page of that source only; program: as the program has it. */
enum Shown
{
    both,
    source1Only,
    source2Only,
    // The table test skips the visibility check for these rows; the breath smoothing test covers
    // them by setting the mode itself.
    byProgram
};
enum Thumb
{
    // Means neither aqua nor red; the exact colour of a plain thumb is not checked.
    plain,
    aqua,
    red
};

/** One child of a page, in creation order. */
struct ChildRow
{
    // Upper-case text is also the expected label text, because isCaption() tells captions from
    // kinds by case. A kind must therefore contain a lower-case letter.
    const char* what; // caption text, "knob", or the control's kind
    juce::Rectangle<int> bounds;
    Shown shown;
    // The number is also the component name the control must carry, as text; an unbound control
    // must have an empty name.
    int source1, source2; // the bound parameter, unbound where none
    Thumb thumb = plain;
    // Zero falls back to 18 for a title, 12 for the three glide position labels and 15 for other
    // captions.
    float fontHeight = 0.0f; // 0: the style's
    int justification = 0;   // 0: the style's
};

// clang-format off
const std::vector<ChildRow> vcoChildren = {
    {"lcd image",  {114, 202, 60, 20}, source1Only, unbound, unbound},
    {"WAVE",       {16, 24, 64, 24},   both,        unbound, unbound},
    {"knob",       {22, 50, 52, 52},   both,        2,       33},
    {"FREQ",       {16, 112, 64, 24},  both,        unbound, unbound},
    {"knob",       {22, 138, 52, 52},  both,        0,       31},
    {"FINE",       {112, 112, 64, 24}, both,        unbound, unbound},
    {"knob",       {118, 138, 52, 52}, both,        1,       32},
    {"PW",         {112, 24, 64, 24},  both,        unbound, unbound},
    {"knob",       {118, 50, 52, 52},  both,        3,       34},
    {"EG DEPTH",   {16, 200, 64, 24},  both,        unbound, unbound},
    {"knob",       {22, 226, 52, 52},  both,        4,       35},
    {"FM",         {208, 112, 64, 24}, source1Only, unbound, unbound},
    {"knob",       {214, 138, 52, 52}, source1Only, 6,       unbound},
    {"name label", {112, 200, 64, 24}, source1Only, 8,       unbound},
    {"knob",       {118, 226, 52, 52}, source1Only, 9,       unbound},
    {"EXT BAL",    {208, 200, 64, 24}, source1Only, unbound, unbound},
    {"knob",       {214, 226, 52, 52}, source1Only, 7,       unbound},
    {"SYNC",       {208, 24, 64, 24},  source1Only, unbound, unbound},
    {"key",        {216, 64, 48, 32},  source1Only, 5,       unbound},
    {"led",        {232, 53, 16, 6},   source1Only, 5,       unbound},
    {"combo",      {112, 200, 64, 24}, source1Only, 8,       unbound},
    {"MIN",        {204, 200, 72, 24}, source2Only, unbound, unbound},
    {"knob",       {214, 226, 52, 52}, source2Only, unbound, 80,     aqua},
    {"TIME",       {204, 112, 72, 24}, source2Only, unbound, unbound},
    {"knob",       {214, 138, 52, 52}, source2Only, unbound, 79,     aqua},
    {"GLIDE",      {204, 24, 72, 24},  source2Only, unbound, unbound},
    {"switch",     {212, 48, 24, 56},  source2Only, unbound, 78,     aqua},
    {"OFF",        {240, 88, 48, 16},  source2Only, unbound, unbound},
    {"VARI",       {240, 68, 48, 16},  source2Only, unbound, unbound},
    {"FIXED",      {240, 48, 48, 16},  source2Only, unbound, unbound},
    {"title",      {0, 0, 288, 24},    both,        unbound, unbound},
    {"TRANS.",     {112, 200, 64, 24}, source2Only, unbound, unbound},
    {"knob",       {118, 226, 52, 52}, source2Only, unbound, 81,     aqua},
};

/** The knob pages: caption, caption bounds, SOURCE 1 index; each knob 10
    right of and 26 below its caption, SOURCE 2 at SOURCE 1 + 26. */
struct KnobRow
{
    // Serves both as the label's expected text and, through isCaption(), as the sign that the row
    // is a label.
    const char* caption;
    juce::Rectangle<int> captionBounds;
    int source1;
};
// FREQ shows the rule: its caption at (36, 24) puts the knob at (46, 50), bound to 10 on the
// SOURCE 1 page and to 36 on the SOURCE 2 page. The rows follow creation order, not the numbers.
const std::vector<KnobRow> vcfKnobs = {
    {"FREQ", {36, 24, 72, 24}, 10},     {"RESO", {180, 24, 72, 24}, 11},    {"HPF", {216, 200, 72, 24}, 14},
    {"P.FOLLOW", {72, 200, 72, 24}, 13}, {"FM", {144, 200, 72, 24}, 12},    {"EG DEPTH", {0, 200, 72, 24}, 19},
    {"ATTACK", {0, 112, 72, 24}, 15},   {"DECAY", {72, 112, 72, 24}, 16},   {"SUSTAIN", {144, 112, 72, 24}, 17},
    {"RELEASE", {216, 112, 72, 24}, 18},
};
// The same rule gives LEVEL parameter 25 for SOURCE 1 and 51 for SOURCE 2.
const std::vector<KnobRow> vcaKnobs = {
    {"LEVEL", {36, 24, 72, 24}, 25},  {"EG DEPTH", {180, 24, 72, 24}, 24}, {"ATTACK", {0, 112, 72, 24}, 20},
    {"DECAY", {72, 112, 72, 24}, 21}, {"SUSTAIN", {144, 112, 72, 24}, 22}, {"RELEASE", {216, 112, 72, 24}, 23},
};

// Plain integers, because ChildRow stores its justification as an int whose 0 means the default.
constexpr int centredTop = juce::Justification::centredTop, centredLeft = juce::Justification::centredLeft,
              topLeft = juce::Justification::topLeft;
// The five upper knobs keep the distance of 26 between the sources, such as 27 and 53 for PW. The
// smoothing amount 82 and mode 83 are the same on both pages. The placeholder comes first so that
// the knob made later lies over it.
const std::vector<ChildRow> breathChildren = {
    {"placeholder", {207, 222, 66, 66}, byProgram, unbound, unbound},
    {"PW",          {12, 112, 72, 24},  both,      unbound, unbound},
    {"knob",        {22, 138, 52, 52},  both,      27,      53},
    {"RESO",        {108, 112, 72, 24}, both,      unbound, unbound},
    {"knob",        {118, 138, 52, 52}, both,      29,      55},
    {"VCO",         {12, 24, 72, 24},   both,      unbound, unbound},
    {"knob",        {22, 50, 52, 52},   both,      26,      52},
    {"VCF",         {108, 24, 72, 24},  both,      unbound, unbound},
    {"knob",        {118, 50, 52, 52},  both,      28,      54},
    {"VCA",         {204, 24, 72, 24},  both,      unbound, unbound},
    {"knob",        {214, 50, 52, 52},  both,      30,      56},
    {"title",       {0, 0, 288, 24},    both,      unbound, unbound},
    {"knob",        {214, 226, 52, 52}, byProgram, 82,      82,      aqua},
    {"mode label",  {208, 200, 64, 24}, both,      83,      83},
    {"combo",       {208, 200, 64, 24}, both,      83,      83},
};

// Both columns agree in each row, since these parameters belong to the program and not to one
// source. The key and its LED share 62: one sets it, the other shows it.
const std::vector<ChildRow> vibChildren = {
    {"VCO",     {0, 24, 72, 24},     both, unbound, unbound},
    {"knob",    {10, 50, 52, 52},    both, 57,      57,      aqua},
    {"VCF",     {72, 24, 72, 24},    both, unbound, unbound},
    {"knob",    {82, 50, 52, 52},    both, 59,      59,      aqua},
    {"VCA",     {144, 24, 72, 24},   both, unbound, unbound},
    {"knob",    {154, 50, 52, 52},   both, 60,      60,      aqua},
    {"PW",      {216, 24, 72, 24},   both, unbound, unbound},
    {"knob",    {226, 50, 52, 52},   both, 58,      58,      aqua},
    {"title",   {0, 0, 288, 24},     both, unbound, unbound},
    {"DOWN",    {72, 136, 72, 24},   both, unbound, unbound},
    {"knob",    {82, 162, 52, 52},   both, 61,      61,      aqua},
    {"TRIGGER", {148, 136, 64, 24},  both, unbound, unbound},
    {"key",     {156, 176, 48, 32},  both, 62,      62},
    {"led",     {172, 165, 16, 6},   both, 62,      62},
    {"FILTER",  {216, 136, 72, 24},  both, unbound, unbound},
    {"knob",    {226, 162, 52, 52},  both, 63,      63,      aqua},
    {"EFFECT",  {144, 112, 144, 24}, both, unbound, unbound, plain, 20.0f},
    {"BEND",    {8, 112, 128, 24},   both, unbound, unbound, plain, 20.0f},
    {"UP",      {0, 136, 72, 24},    both, unbound, unbound},
    {"knob",    {10, 162, 52, 52},   both, 77,      77,      aqua},
};

// The three red knobs have no parameter number because they set engine globals; their names must
// be empty, and MasterPageRangesGlobalsAndItsOwnSelection checks what they do.
const std::vector<ChildRow> masterChildren = {
    {"LOW",          {16, 24, 64, 24},   both, unbound, unbound},
    {"knob",         {22, 50, 52, 52},   both, 121,     121,     aqua},
    {"HIGH",         {112, 24, 64, 24},  both, unbound, unbound},
    {"knob",         {118, 50, 52, 52},  both, 122,     122,     aqua},
    {"GAIN",         {208, 24, 64, 24},  both, unbound, unbound},
    {"knob",         {214, 50, 52, 52},  both, 123,     123,     aqua},
    {"EQ",           {0, 0, 288, 24},    both, unbound, unbound, plain, 18.0f, topLeft},
    {"OUTPUT LEVEL", {192, 200, 96, 24}, both, unbound, unbound},
    {"knob",         {214, 226, 52, 52}, both, unbound, unbound, red},
    {"MASTER",       {0, 176, 288, 24},  both, unbound, unbound, plain, 18.0f, topLeft},
    {"GLIDE",        {96, 200, 96, 24},  both, unbound, unbound},
    {"knob",         {118, 226, 52, 52}, both, unbound, unbound, red},
    {"VIBRATO",      {0, 200, 96, 24},   both, unbound, unbound},
    {"knob",         {22, 226, 52, 52},  both, unbound, unbound, red},
};
// clang-format on

/** The effects page: twelve captions of height 12 over aqua knobs, clear of
    the group titles of height 16 made after them, and the page title. */
std::vector<ChildRow> fxChildren()
{
    // One caption with its knob; x and y are the top-left corner of the row from which both
    // positions are derived.
    struct Pair
    {
        const char* caption;
        int x, y, index;
    };
    // The parameters run from 109 to 120 without a gap in this order, which lets the effects
    // module test work out a knob's child index from its place here.
    const Pair pairs[] = {{"FREQ", 0, 34, 109},  {"MIX", 72, 34, 110},       {"TIME", 144, 34, 111},
                          {"MIX", 216, 34, 112}, {"TIME", 0, 122, 113},      {"DAMP", 72, 122, 114},
                          {"FEEDBACK", 144, 122, 115}, {"MIX", 216, 122, 116}, {"TIME", 0, 210, 117},
                          {"DAMP", 72, 210, 118}, {"WIDTH", 144, 210, 119},  {"MIX", 216, 210, 120}};
    std::vector<ChildRow> children;
    for (const auto& pair : pairs)
    {
        // The caption's text stands 2 below the row's top, clear of the group title's.
        children.push_back({pair.caption, {pair.x, pair.y + 2, 72, 14}, both, unbound, unbound, plain, 12.0f, centredTop});
        // The first FREQ pair, at (0, 34), gives a caption at (0, 36) and a knob at (10, 50).
        // Caption and knob alternate, so pair n has its knob at child 2n + 1.
        children.push_back({"knob", {pair.x + 10, pair.y + 16, 52, 52}, both, pair.index, pair.index, aqua});
    }
    children.push_back({"EXCITER", {0, 24, 144, 16}, both, unbound, unbound, plain, 16.0f, centredLeft});
    children.push_back({"DOUBLING", {144, 24, 144, 16}, both, unbound, unbound, plain, 16.0f, centredLeft});
    children.push_back({"DELAY", {0, 112, 288, 16}, both, unbound, unbound, plain, 16.0f, centredLeft});
    children.push_back({"REVERB", {0, 200, 288, 16}, both, unbound, unbound, plain, 16.0f, centredLeft});
    // The page title was created after the group titles, so its row has to stay last.
    children.push_back({"title", {0, 0, 288, 24}, both, unbound, unbound});
    return children;
}

/** The knob pages' rows as the VCO page's table. */
std::vector<ChildRow> knobPageChildren(const std::vector<KnobRow>& rows)
{
    // Builds caption and knob in turn, so knob n is child 2n + 1; the gesture test reaches FREQ at
    // 1 and RESO at 3 that way.
    std::vector<ChildRow> children;
    for (const auto& row : rows)
    {
        children.push_back({row.caption, row.captionBounds, both, unbound, unbound});
        children.push_back({"knob",
                            {row.captionBounds.getX() + 10, row.captionBounds.getY() + 26, 52, 52},
                            both,
                            row.source1,
                            row.source1 + 26});
    }
    // The title is the last child here, and the resizing test relies on that when it treats the
    // last child as the one that moves.
    children.push_back({"title", {0, 0, 288, 24}, both, unbound, unbound});
    return children;
}

// Returns the expected rows for a page in framePages. Other numbers fall through to the master
// table, so the meter page must not be looked up here.
const std::vector<ChildRow>& childrenOf(int page)
{
    // Built on the first call and kept for the whole run, so the references returned stay valid.
    static const auto vcf = knobPageChildren(vcfKnobs), vca = knobPageChildren(vcaKnobs), fx = fxChildren();
    switch (page)
    {
        case vcoPage:
            return vcoChildren;
        case vcfPage:
            return vcf;
        case vcaPage:
            return vca;
        case breathPage:
            return breathChildren;
        case vibPage:
            return vibChildren;
        case fxPage:
            return fx;
        default:
            return masterChildren;
    }
}

// Indexed by page number; the words are also the titles of pages that edit no single source.
const char* const sectionWords[] = {"VCO", "VCF", "VCA", "BREATH", "VIBRATO", "FX", "MASTER", "METER"};

/** The title a page shows: the source pages name their source. */
juce::String titleOf(int page, int source)
{
    return ZefSectionPageFactory::editsOneSource(page) ? ZefSectionEditor::sourceTitle(source, sectionWords[page])
                                                       : juce::String(sectionWords[page]);
}

bool isCaption(const ChildRow& row)
{
    // Comparing with the upper-case form lets dots and spaces through: "P.FOLLOW" and "EG DEPTH"
    // count as captions, "knob" and "name label" do not.
    const juce::String what(row.what);
    return what.toUpperCase() == what;
}

int countOf(const std::vector<juce::String>& entries, const juce::String& entry)
{
    return static_cast<int>(std::count(entries.begin(), entries.end(), entry));
}

/** Section pages opened by a test view in a real window, as a main view
    opens them. Knobs drag vertically and horizontally (knob mode 1). */
class SectionPagesTest : public EditorTest
{
protected:
    void SetUp() override
    {
        // Comes first because the lines below need the processor and the engine.
        EditorTest::SetUp();
        engine().setGlobalParameter(ZefGlobals::knobDragMode, 1.0f);
        window = std::make_unique<TestWindow>(1024, 768);
        view = std::make_unique<ControlsTestView>(*processor);
        window->content().addAndMakeVisible(*view);
        view->setTopLeftPosition(0, 0);
        // Registered last, so the log starts after the window and view have been set up.
        processor->addListener(&gestures);
    }

    void TearDown() override
    {
        // The processor must drop its pointer to the gesture log before the fixture's members are
        // destroyed.
        processor->removeListener(&gestures);
        // The view goes before the window that shows it and before the base class tears down the
        // processor it was built on.
        view.reset();
        window.reset();
        EditorTest::TearDown();
    }

    /** Opens a page for a source through the view, as its page buttons do:
        the open source page opened again shows the other source. */
    ZefMobileEditorBase& open(int page, int source)
    {
        // A page of no source keeps the view's source: choose it on a page
        // that edits one.
        if (!ZefSectionPageFactory::editsOneSource(page))
            open(vcoPage, source);
        // If the page is already open this flips the source, and the check after it may flip it
        // back. With VCF open for source 0, a request for source 0 goes to 1 and then to 0 again.
        view->showSectionEditor(page);
        if (view->source() != source)
            view->showSectionEditor(page);
        EXPECT_EQ(view->source(), source);
        auto* shown = view->page();
        EXPECT_NE(shown, nullptr);
        // The reference lasts until another page is shown, since the view then replaces this one;
        // tests that switch pages fetch it again.
        return *shown;
    }

    // Copies the child pointers into a vector that can be indexed and compared with the tables.
    // The page still owns the components.
    static std::vector<juce::Component*> childrenOfPage(ZefMobileEditorBase& page)
    {
        const auto& list = page.getChildren();
        return {list.begin(), list.end()};
    }

    /** Shows the VCO page over the open one and checks that the closed page
        left the engine's listener list. The VCO page may be built where the
        closed one was, so the list's size is what tells: the VCO page's two
        entries replace the closed page's. */
    void expectThePageLeavesTheEngineWhenTheVcoPageReplacesIt()
    {
        // After the switch this pointer serves as an address to look up and is not dereferenced,
        // as the page behind it is gone.
        const ZefManagerListener* closed = view->page();
        const int closedEntries = listenerEntries(engine(), closed);
        const int before = listenerCount(engine());
        view->showSectionEditor(vcoPage);
        // Closing a frame page with 2 entries leaves the count as it was, N - 2 + 2. The meter
        // page has 1 entry, so the count rises by one. A page that stayed registered would push it
        // higher.
        EXPECT_EQ(listenerCount(engine()), before - closedEntries + 2);
        const ZefManagerListener* shown = view->page();
        // When the new page landed at the same address, entries found there are its own, so the
        // check makes sense only for differing addresses.
        if (shown != closed)
        {
            EXPECT_EQ(listenerEntries(engine(), closed), 0);
        }
    }

    // Takes a copy of all program parameters, so that a test can compare the whole set before and
    // after an edit and catch a change to the wrong one.
    std::array<int, ProgramRecord::numParameters> parameters()
    {
        std::array<int, ProgramRecord::numParameters> values{};
        for (int i = 0; i < ProgramRecord::numParameters; ++i)
            values[static_cast<size_t>(i)] = engine().getParameter(i);
        return values;
    }

    // Gives the range and default by which the tests judge a knob. The index must be a valid
    // parameter number, as it is not checked here.
    const ZefParameterDescription& description(int index)
    {
        return engine().getParameterDescriptions()[static_cast<size_t>(index)];
    }

    // Sends two complete press and release pairs to the same spot, so each press has its release
    // and gestures stay paired.
    void doubleClick(juce::Component& target)
    {
        const auto centre = target.getLocalBounds().getCentre();
        for (int i = 0; i < 2; ++i)
        {
            window->mouseDown(target, centre);
            window->mouseUp(target, centre);
        }
    }

    std::unique_ptr<TestWindow> window;
    std::unique_ptr<ControlsTestView> view;
    // Declared before gestures, which is constructed from it; swapping the two would hand over a
    // vector not yet built.
    std::vector<juce::String> log;
    GestureLog gestures{log};
};
} // namespace

TEST_F(SectionPagesTest, EachPageHasItsControlsBoundsVisibilityAndBindingsForBothSources)
{
    // The meter page is left out because it has no table and a different number of listener
    // entries; it has a test of its own.
    for (int page : framePages)
        for (int source : {0, 1})
        {
            SCOPED_TRACE(juce::String(sectionWords[page]) + " source " + juce::String(source + 1));
            auto& editor = open(page, source);
            // The name depends on page and source, so this also shows that open() ended on the
            // requested source.
            EXPECT_EQ(editor.getName(), ZefSectionPageFactory::componentName(page, source));
            EXPECT_EQ(editor.getBounds(), view->anchor.getBounds()) << "288 x 288 at the anchor";
            EXPECT_TRUE(editor.isTimerRunning());
            EXPECT_EQ(listenerEntries(engine(), &editor), 2) << "the base's entry and the page's own";

            const auto& rows = childrenOf(page);
            const auto children = childrenOfPage(editor);
            // Stops the test on a mismatch, since the loop below uses one index for both lists.
            ASSERT_EQ(children.size(), rows.size()) << "every child, in creation order";
            for (size_t i = 0; i < rows.size(); ++i)
            {
                const auto& row = rows[i];
                auto* child = children[i];
                SCOPED_TRACE(juce::String(static_cast<int>(i + 1)) + " " + row.what);
                EXPECT_EQ(child->getBounds(), row.bounds);
                // For a row of one source the two comparisons must agree. On the SOURCE 2 page a
                // source2Only row gives false == false, so it is shown, and a source1Only row
                // gives true == false, so it is hidden.
                const bool shown = row.shown == both || (row.shown == source1Only) == (source == 0);
                if (row.shown != byProgram)
                {
                    EXPECT_EQ(child->isVisible(), shown);
                }
                const int bound = source == 0 ? row.source1 : row.source2;
                // The pages find a control's parameter through this name, so a wrong name would
                // send its edits or gestures to another parameter.
                EXPECT_EQ(child->getName(), bound == unbound ? juce::String() : juce::String(bound));

                // The title row is lower case and fails isCaption(), so it is let in by name; its
                // text comes from titleOf().
                if (isCaption(row) || juce::String(row.what) == "title")
                {
                    auto* label = dynamic_cast<juce::Label*>(child);
                    ASSERT_NE(label, nullptr);
                    const bool small = juce::String(row.what) == "OFF" || juce::String(row.what) == "VARI" ||
                                       juce::String(row.what) == "FIXED";
                    const bool title = juce::String(row.what) == "title";
                    EXPECT_EQ(label->getText(), title ? titleOf(page, source) : row.what);
                    // The row's own height wins, then the title's 18, then 12 for the small
                    // labels, then 15. The master page's EQ label asks for 18 itself because its
                    // row is an ordinary caption.
                    const float height = row.fontHeight > 0.0f ? row.fontHeight : title ? 18.0f : small ? 12.0f : 15.0f;
                    EXPECT_EQ(label->getFont().getHeight(), height);
                    EXPECT_EQ(label->getFont().getTypefaceStyle(), "Regular");
                    const auto justification = row.justification != 0 ? juce::Justification(row.justification)
                                               : title                ? juce::Justification::topLeft
                                               : small                ? juce::Justification::centredLeft
                                                                      : juce::Justification::centred;
                    EXPECT_EQ(label->getJustificationType(), justification);
                    // A label that opened an editor on a click would let the user overwrite the
                    // caption.
                    EXPECT_FALSE(label->isEditableOnSingleClick() || label->isEditableOnDoubleClick());
                    EXPECT_EQ(label->findColour(juce::Label::textColourId), juce::Colours::black);
                }
                if (auto* slider = dynamic_cast<juce::Slider*>(child))
                {
                    const auto thumb = slider->findColour(juce::Slider::thumbColourId);
                    // Comparing two truths checks both directions: an aqua row must have the aqua
                    // thumb, and a row of another kind must not. The next line does the same for
                    // red.
                    EXPECT_EQ(thumb == juce::Colour(0xff00ffff), row.thumb == aqua);
                    EXPECT_EQ(thumb == juce::Colour(0xffff0000), row.thumb == red);
                    // A slider with no parameter on this page has nothing in the program to
                    // compare with, as with the global knobs and those hidden for the other
                    // source.
                    if (bound != unbound)
                    {
                        EXPECT_EQ(slider->getValue(), engine().getParameter(bound)) << "shows the program";
                    }
                }
            }
        }
}

TEST_F(SectionPagesTest, EveryKnobEditsItsOwnParameterOnlyOverExactlyItsRange)
{
    // The master page sets its ranges itself (its own test).
    for (int page : {vcoPage, vcfPage, vcaPage, breathPage, vibPage, fxPage})
        for (int source : {0, 1})
        {
            SCOPED_TRACE(juce::String(sectionWords[page]) + " source " + juce::String(source + 1));
            auto& editor = open(page, source);
            const auto& rows = childrenOf(page);
            const auto children = childrenOfPage(editor);
            ASSERT_EQ(children.size(), rows.size());
            for (size_t i = 0; i < rows.size(); ++i)
            {
                auto* knob = dynamic_cast<ZefKnob*>(children[i]);
                const int bound = source == 0 ? rows[i].source1 : rows[i].source2;
                // Skips labels, keys and other non-knobs, and knobs that belong to the other
                // source.
                if (knob == nullptr || bound == unbound)
                    continue;
                SCOPED_TRACE("parameter " + juce::String(bound));
                const auto& range = description(bound);
                EXPECT_EQ(knob->getMinimum(), range.minimum);
                EXPECT_EQ(knob->getMaximum(), range.maximum);
                // Parameters are integers, so the knob must move in whole steps.
                EXPECT_EQ(knob->getInterval(), 1.0);

                const auto before = parameters();
                // Picks the end of the range the parameter is not at, so the edit is a real
                // change. A value at the minimum goes to the maximum, and any other goes to the
                // minimum.
                const int target =
                    before[static_cast<size_t>(bound)] == range.minimum ? range.maximum : range.minimum;
                knob->setValue(target, juce::sendNotificationSync);
                auto expected = before;
                expected[static_cast<size_t>(bound)] = target;
                // Comparing the full arrays also catches a knob that sets its own parameter and a
                // second one with it.
                EXPECT_EQ(parameters(), expected) << "the knob's parameter and no other";

                // Five beyond the end must stop at the maximum instead of passing an illegal value
                // to the engine.
                knob->setValue(range.maximum + 5, juce::sendNotificationSync);
                EXPECT_EQ(engine().getParameter(bound), range.maximum);
                // With steps of 1, minimum + 0.4 snaps back to the minimum.
                knob->setValue(range.minimum + 0.4, juce::sendNotificationSync);
                EXPECT_EQ(engine().getParameter(bound), range.minimum) << "steps of 1";
            }
        }

    // The cases a player meets first.
    auto& vco = open(vcoPage, 1);
    const auto before = parameters();
    // Child 2 is the WAVE knob in vcoChildren, bound to 2 for SOURCE 1 and 33 for SOURCE 2.
    auto* wave = dynamic_cast<ZefKnob*>(childrenOfPage(vco)[2]);
    ASSERT_NE(wave, nullptr);
    // The target depends on the current value: 3 becomes 0 and anything else becomes 3, so the
    // inequality below cannot pass or fail by chance of the starting program.
    wave->setValue(before[33] == 3 ? 0 : 3, juce::sendNotificationSync);
    EXPECT_NE(engine().getParameter(33), before[33]);
    EXPECT_EQ(engine().getParameter(2), before[2]) << "SOURCE 2's WAVE leaves SOURCE 1's alone";
}

// Works for visible knobs by moving each parameter off its default from outside, letting the page
// catch up, and then double-clicking.
TEST_F(SectionPagesTest, ADoubleClickReturnsEachKnobToItsDefault)
{
    for (int page : {vcoPage, vcfPage, vcaPage, breathPage, vibPage, fxPage})
        for (int source : {0, 1})
        {
            SCOPED_TRACE(juce::String(sectionWords[page]) + " source " + juce::String(source + 1));
            auto& editor = open(page, source);
            for (auto* child : childrenOfPage(editor))
            {
                auto* knob = dynamic_cast<ZefKnob*>(child);
                // A hidden knob cannot be clicked. Those of the other source also have an empty
                // name, which would read as parameter 0 below.
                if (knob == nullptr || !knob->isVisible())
                    continue;
                const int index = knob->getName().getIntValue();
                const auto& range = description(index);
                // Goes to the maximum unless that is the default, then to the minimum, so the
                // double-click has something to undo.
                setHostParameter(index, range.defaultValue == range.maximum ? range.minimum : range.maximum);
                // Brings the knob up to date with the value just set; otherwise it might still
                // stand at its old position when clicked.
                editor.timerCallback();
                doubleClick(*knob);
                EXPECT_EQ(engine().getParameter(index), range.defaultValue) << "parameter " << index;
                EXPECT_EQ(knob->getValue(), range.defaultValue);
            }
        }
    // Counts the log over the whole run: a begin without its end would leave the host with an open
    // gesture on SOURCE 2's WAVE.
    EXPECT_EQ(countOf(log, "begin 33"), countOf(log, "end 33")) << "whole gestures only";
}

TEST_F(SectionPagesTest, SyncKeyTogglesSynchronizeAndItsLedFollowsThroughThePump)
{
    auto& page = open(vcoPage, 0);
    auto* vco = dynamic_cast<ZefMobileVcoEditor*>(&page);
    ASSERT_NE(vco, nullptr);
    auto& key = *vco->getSyncButton();
    auto& led = *vco->getSyncLed();
    // The image is square while the key is 48 x 32, which is why the two pixel checks below can
    // tell stretching from fitting.
    EXPECT_EQ(key.getNormalImage().getBounds(), juce::Rectangle<int>(0, 0, 128, 128));
    EXPECT_EQ(key.getBounds(), juce::Rectangle<int>(216, 64, 48, 32)) << "not resized to its image";

    // Stretched over the whole key, not kept square in its middle.
    const auto image = toolkittest::snapshot(key);
    // A square fitted into the key would be 32 wide and start at (48 - 32) / 2 = 8, covering x
    // from 8 to 39. Solid pixels at 4 and 43 therefore prove the image reaches the sides.
    EXPECT_GT(image.getPixelAt(4, 16).getAlpha(), 200);
    EXPECT_GT(image.getPixelAt(43, 16).getAlpha(), 200);

    // The parameter is 0 or 1, so 1 - first is the other state whichever the program starts with.
    const int first = engine().getParameter(5);
    EXPECT_EQ(led.getValue(), static_cast<float>(first));
    clickOn(*window, key);
    EXPECT_EQ(engine().getParameter(5), 1 - first);
    // The LED is read after the callback because it follows the engine's value, not the click
    // itself.
    page.timerCallback();
    EXPECT_EQ(led.getValue(), static_cast<float>(1 - first));
    clickOn(*window, key);
    EXPECT_EQ(engine().getParameter(5), first) << "twice: back to the first value";
    page.timerCallback();
    EXPECT_EQ(led.getValue(), static_cast<float>(first));

    // A change from elsewhere reaches the LED through the page's own pump.
    setHostParameter(5, 1 - first);
    // No direct callback here: the message loop runs until the page's own timer has carried the
    // change to the LED.
    EXPECT_TRUE(toolkittest::pumpUntil([&] { return led.getValue() == static_cast<float>(1 - first); }));
}

TEST_F(SectionPagesTest, GlideModeIsAThreePositionSwitchWithItsOwnLook)
{
    auto* vco = dynamic_cast<ZefMobileVcoEditor*>(&open(vcoPage, 1));
    ASSERT_NE(vco, nullptr);
    auto& glide = *vco->getGlideModeSwitch();
    EXPECT_EQ(glide.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_NE(dynamic_cast<ZefThreeStateSwitchLookAndFeel*>(&glide.getLookAndFeel()), nullptr);

    // Holds the top edge of the switch's cap for each mode. As y grows downwards, a larger value
    // means a lower position.
    std::vector<int> capTops;
    for (int mode : {0, 1, 2})
    {
        setHostParameter(78, mode);
        vco->timerCallback();
        EXPECT_EQ(glide.getValue(), mode);
        capTops.push_back(ZefThreeStateSwitchLookAndFeel::capBounds(glide).getY());
    }
    // This order must match the labels beside the switch, where OFF stands at y = 88, VARI at 68
    // and FIXED at 48.
    EXPECT_GT(capTops[0], capTops[1]) << "OFF at the bottom";
    EXPECT_GT(capTops[1], capTops[2]) << "FIXED at the top";
}

TEST_F(SectionPagesTest, ExternalSourceDisplayIsTheLcdTheNameAndAnInvisibleComboOnTop)
{
    auto* vco = dynamic_cast<ZefMobileVcoEditor*>(&open(vcoPage, 0));
    ASSERT_NE(vco, nullptr);
    auto& lcd = *vco->getExtSrcBackground();
    auto& name = *vco->getExtSrcNameLabel();
    auto& combo = *vco->getExtSrcCombo();

    // The artwork is 120 x 40 for a 60 x 20 area, twice the size on the page.
    EXPECT_EQ(lcd.getImage().getBounds(), juce::Rectangle<int>(0, 0, 120, 40));
    EXPECT_EQ(lcd.getBounds(), juce::Rectangle<int>(114, 202, 60, 20)) << "at half size";
    const auto& order = vco->getChildren();
    // JUCE paints later children over earlier ones and offers them the mouse first. The name must
    // therefore follow the LCD to be seen, and the combo must follow the name to be clicked.
    EXPECT_LT(order.indexOf(&lcd), order.indexOf(&name));
    EXPECT_LT(order.indexOf(&name), order.indexOf(&combo));

    EXPECT_EQ(name.getText(), processor->getExtSourceName());
    EXPECT_EQ(name.getFont().getTypefaceName(), "LCD 5x7");
    EXPECT_EQ(name.getFont().getHeight(), 9.0f);
    EXPECT_EQ(name.getJustificationType(), juce::Justification::centredLeft);

    EXPECT_FALSE(combo.isTextEditable());
    EXPECT_EQ(combo.getTextWhenNoChoicesAvailable(), "(no choices)");
    EXPECT_EQ(combo.getJustificationType(), juce::Justification::centredLeft);
    // The combo's own text is transparent, since otherwise it would be drawn over the name in a
    // second font.
    EXPECT_EQ(combo.findColour(juce::ComboBox::textColourId), juce::Colours::transparentBlack);

    // The name follows the parameter through the page's pump.
    setHostParameter(8, 1);
    vco->timerCallback();
    EXPECT_EQ(name.getText(), processor->getExtSourceName());
    EXPECT_EQ(engine().getParameter(8), 1);
}

TEST_F(SectionPagesTest, APressDragAndReleaseIsOneGestureAndSelectsForTheView)
{
    auto& page = open(vcfPage, 1);
    // Child 1 is the first knob of the VCF table, so on the SOURCE 2 page it is parameter 10 + 26
    // = 36, as the name check confirms.
    auto* freq = dynamic_cast<ZefKnob*>(childrenOfPage(page)[1]);
    ASSERT_NE(freq, nullptr);
    ASSERT_EQ(freq->getName(), "36");
    // A known start with room above it, so that the upward drag cannot be lost against the top of
    // the range.
    setHostParameter(36, 20);
    page.timerCallback();
    // Drops whatever the preparation logged, so the comparison below sees the drag alone.
    log.clear();

    const auto centre = freq->getLocalBounds().getCentre();
    window->mouseDown(*freq, centre);
    // Four moves of 12 pixels, 48 in all; negative y is upwards. Several moves are needed to show
    // that they do not each begin a gesture.
    for (int step = 1; step <= 4; ++step)
        window->mouseDrag(*freq, centre.translated(0, -12 * step));
    window->mouseUp(*freq, centre.translated(0, -48));
    EXPECT_EQ(log, (std::vector<juce::String>{"begin 36", "end 36"}));
    EXPECT_GT(engine().getParameter(36), 20) << "dragged upwards";
    EXPECT_EQ(engine().getSelectedParameter(), 36);
    EXPECT_EQ(engine().getSelectedGlobalParameter(), -1);
    const auto valueText =
        juce::String(engine().getParameterName(36)) + ":" + juce::String(engine().getParameterValueText(36));
    // Runs the view's update, which writes the selected parameter's name and value to its display.
    view->pass();
    EXPECT_EQ(view->display.getText(), valueText) << "the view's VALUE display follows";

    // Without moving (another knob, so no double-click): still one begin
    // and one end.
    auto* reso = dynamic_cast<ZefKnob*>(childrenOfPage(page)[3]);
    ASSERT_NE(reso, nullptr);
    log.clear();
    // Selects a global first, so the -1 expected below shows that pressing a knob clears it.
    engine().selectGlobalParameter(3);
    clickOn(*window, *reso);
    EXPECT_EQ(log, (std::vector<juce::String>{"begin 37", "end 37"}));
    EXPECT_EQ(engine().getSelectedParameter(), 37);
    EXPECT_EQ(engine().getSelectedGlobalParameter(), -1);

    // A slider without a name is no parameter's.
    log.clear();
    // This slider is passed straight to the page's drag handlers, since it is not on the page and
    // no mouse event could reach them from it.
    juce::Slider stray;
    auto& frame = dynamic_cast<ZefSectionEditor&>(page);
    // Sets a known selection that the nameless slider must leave alone.
    engine().selectParameter(10);
    frame.sliderDragStarted(&stray);
    frame.sliderDragEnded(&stray);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(engine().getSelectedParameter(), 10);
}

TEST_F(SectionPagesTest, VcoKnobPressSelectsOnlyProgramParameters)
{
    auto* vco = dynamic_cast<ZefMobileVcoEditor*>(&open(vcoPage, 0));
    ASSERT_NE(vco, nullptr);
    // Marks the selection, so a press that wrongly selects something shows up as a lost 4.
    engine().selectGlobalParameter(4);
    // Covers a valid number, an empty name and 124, one past the highest parameter in the page
    // tables, 123.
    ZefKnob named{"9"}, unnamed{""}, beyond{"124"};
    // The two presses with nothing to select come before the valid one, because that one clears
    // the marker they are checked against.
    vco->knobPressed(&unnamed);
    vco->knobPressed(&beyond);
    EXPECT_EQ(engine().getSelectedGlobalParameter(), 4) << "nothing to select";
    vco->knobPressed(&named);
    EXPECT_EQ(engine().getSelectedParameter(), 9);
    EXPECT_EQ(engine().getSelectedGlobalParameter(), -1);
}

TEST_F(SectionPagesTest, ResizingMovesOnlyTheTitleAndAClosedPageLeavesTheEngine)
{
    auto& page = open(vcaPage, 1);
    std::vector<juce::Rectangle<int>> before;
    for (auto* child : childrenOfPage(page))
        before.push_back(child->getBounds());
    // The view opens pages at 288 x 288; a size wider and of another shape shows which children
    // depend on it.
    page.setSize(400, 300);
    const auto after = childrenOfPage(page);
    // Writing i + 1 < size() leaves out the last child, the title, and avoids the wrap-around that
    // size() - 1 would have on an empty list.
    for (size_t i = 0; i + 1 < after.size(); ++i)
        EXPECT_EQ(after[i]->getBounds(), before[i]);
    // The title takes the page's full width, here 400, and keeps its height of 24.
    EXPECT_EQ(after.back()->getBounds(), juce::Rectangle<int>(0, 0, 400, 24)) << "the title";

    expectThePageLeavesTheEngineWhenTheVcoPageReplacesIt();
}

namespace
{
/** A page with artwork of the test's choosing, to watch the frame paint it. */
class ArtworkPage : public ZefSectionEditor
{
public:
    // Takes a function instead of a finished drawable, because getBackgroundImage() hands
    // ownership to its caller and must be able to make a new one each time.
    ArtworkPage(ZEFAudioProcessor& processor, std::function<std::unique_ptr<juce::Drawable>()> makeArt)
        : ZefSectionEditor(processor, 0), art(std::move(makeArt))
    {
        addTitleLabel("");
        // Called in this constructor's body, when art is already set, so artwork requested from
        // here on comes from the test's function.
        finishPage({});
    }
    std::unique_ptr<juce::Drawable> getBackgroundImage() override { return art(); }

private:
    std::function<std::unique_ptr<juce::Drawable>()> art;
};

/** Art that paints a red rectangle and reports an area of its own choosing. */
struct TestArt : juce::Drawable
{
    // The painted and the reported area are given separately, so a test can tell which of them the
    // page uses for its scaling.
    TestArt(juce::Rectangle<int> redArea, juce::Rectangle<float> reportedArea)
        : red(redArea), reported(reportedArea)
    {
        // Large enough for the red areas used below, which end at (30, 25) and (30, 30).
        setBounds(0, 0, 60, 60);
    }
    void paint(juce::Graphics& g) override
    {
        g.setColour(juce::Colours::red);
        g.fillRect(red);
    }
    // This is the area the frame fits to the page; an empty one asks for drawing without a
    // transform.
    juce::Rectangle<float> getDrawableBounds() const override { return reported; }
    std::unique_ptr<juce::Drawable> createCopy() const override
    {
        // The copy gets both areas, so it paints and reports the same as the original.
        return std::make_unique<TestArt>(red, reported);
    }
    juce::Path getOutlineAsPath() const override { return {}; }

    juce::Rectangle<int> red;
    juce::Rectangle<float> reported;
};
} // namespace

TEST_F(SectionPagesTest, ArtworkIsStretchedOverThePageOrDrawnAsItIsWhenItHasNoArea)
{
    // The page colour expected wherever the artwork leaves pixels transparent.
    const juce::Colour grey(0xff788795);
    const juce::Rectangle<int> page(0, 0, 288, 288);

    // Stretched onto the page, x and y on their own.
    // Red over the top-left quarter of an area away from the origin, not square.
    ArtworkPage stretched(*processor,
                          []
                          {
                              return std::make_unique<TestArt>(juce::Rectangle<int>(10, 20, 20, 5),
                                                               juce::Rectangle<float>(10, 20, 40, 10));
                          });
    EXPECT_EQ(stretched.getBounds(), page);
    auto image = toolkittest::snapshot(stretched);
    // The reported 40 x 10 area is scaled by 288 / 40 = 7.2 across and 288 / 10 = 28.8 down, so
    // the 20 x 5 red part becomes 144 x 144 at the page's corner. The counted square runs from 4
    // to 140, clear of the blended edge.
    EXPECT_EQ(toolkittest::countPixels(image, {4, 4, 136, 136}, juce::Colours::red, 8), 136 * 136);
    // Runs from 148 to 284, inside the bottom-right quarter and 4 pixels clear of its borders. A
    // uniform scale or a forgotten offset would put the red elsewhere and fail one of the counts.
    EXPECT_EQ(toolkittest::countPixels(image, {148, 148, 136, 136}, grey, 2), 136 * 136)
        << "the page's grey where the art is transparent";

    // No area: drawn untransformed.
    ArtworkPage unsized(*processor,
                        [] {
                            return std::make_unique<TestArt>(juce::Rectangle<int>(10, 10, 20, 20),
                                                             juce::Rectangle<float>());
                        });
    image = toolkittest::snapshot(unsized);
    // Exactly 400 red pixels on the whole page show that the size is unchanged; the same count
    // inside the original square shows that the position is too.
    EXPECT_EQ(toolkittest::countPixels(image, page, juce::Colours::red, 8), 20 * 20);
    EXPECT_EQ(toolkittest::countPixels(image, {10, 10, 20, 20}, juce::Colours::red, 8), 20 * 20);

    // No artwork at all.
    ArtworkPage none(*processor, [] { return nullptr; });
    image = toolkittest::snapshot(none);
    // With a null drawable the page must still fill itself completely with its own colour.
    EXPECT_EQ(toolkittest::countPixels(image, page, grey, 2), 288 * 288);
}

TEST_F(SectionPagesTest, KnobPagesShareOneArtworkAndTheVcoPageHasOnePerSource)
{
    auto artOf = [&](int page, int source)
    {
        // The drawable belongs to this lambda, so it can be drawn here and its picture kept after
        // the next call has replaced the page.
        auto drawable = open(page, source).getBackgroundImage();
        EXPECT_NE(drawable, nullptr);
        // The lambda returns an image, and GoogleTest's fatal assertions need a function returning
        // void, so a missing drawable is reported above and left by hand.
        if (drawable == nullptr)
            return juce::Image();
        // The artwork is 576 square for a page of 288, so the image below holds it at its own size
        // without scaling.
        EXPECT_EQ(drawable->getDrawableBounds(), juce::Rectangle<float>(0, 0, 576, 576));
        juce::Image image(juce::Image::ARGB, 576, 576, true);
        juce::Graphics g(image);
        drawable->draw(g, 1.0f);
        return image;
    };
    EXPECT_EQ(toolkittest::imageDifference(artOf(vcfPage, 0), artOf(vcfPage, 1)), 0);
    EXPECT_EQ(toolkittest::imageDifference(artOf(vcaPage, 0), artOf(vcaPage, 1)), 0);
    // Guards the two equalities above: they would also hold if all pages drew the same picture.
    EXPECT_GT(toolkittest::imageDifference(artOf(vcfPage, 0), artOf(vcaPage, 0)), 0);
    EXPECT_GT(toolkittest::imageDifference(artOf(vcoPage, 0), artOf(vcoPage, 1)), 0);
}

TEST_F(SectionPagesTest, KnobsReturnToTheDefaultsThePagesArePrintedFor)
{
    // parameter, default
    const std::vector<std::pair<int, int>> defaults = {
        {26, 0},   {27, 0},   {28, 72},  {29, 0},   {30, 100}, {82, 0},   {57, 10},  {58, 0},
        {59, 0},   {60, 0},   {61, 2},   {77, 2},   {63, 0},   {109, 0},  {110, 0},  {111, 30},
        {112, 0},  {113, 50}, {114, 0},  {115, 0},  {116, 0},  {117, 70}, {118, 50}, {119, 100},
        {120, 20},
    };
    // Checks the engine's descriptions; the double-click test shows that the knobs return to these
    // same values.
    for (const auto& [index, value] : defaults)
        EXPECT_EQ(description(index).defaultValue, value) << "parameter " << index;
}

TEST_F(SectionPagesTest, BreathSmoothingAmountShowsOnlyForLpfAndLinear)
{
    // Set before the page opens, so the first checks cover the state the page builds for itself
    // and not one reached by a later update.
    setHostParameter(83, 0); // GLOBAL
    auto* breath = dynamic_cast<ZefMobileBreathEditor*>(&open(breathPage, 1));
    ASSERT_NE(breath, nullptr);
    auto& knob = *breath->getSmoothAmountKnob();
    auto& placeholder = *breath->getSmoothPlaceholder();
    auto& label = *breath->getSmoothModeLabel();
    auto& combo = *breath->getSmoothModeCombo();
    EXPECT_FALSE(knob.isVisible()) << "a GLOBAL program opens with the knob hidden";
    EXPECT_TRUE(placeholder.isVisible());
    EXPECT_EQ(knob.getName(), "82") << "the same on the SOURCE 2 page";

    // The placeholder lies under the knob, covers its scale and lets clicks through.
    EXPECT_EQ(placeholder.getImage().getBounds(), juce::Rectangle<int>(0, 0, 132, 132));
    // The placeholder spans x 207 to 273 and y 222 to 288, around the knob's 214 to 266 and 226 to
    // 278, which leaves a margin for the scale.
    EXPECT_TRUE(placeholder.getBounds().contains(knob.getBounds()));
    const auto& order = breath->getChildren();
    EXPECT_LT(order.indexOf(&placeholder), order.indexOf(&knob));
    // Both start as true and are overwritten by the call, so the false below must come from the
    // placeholder.
    bool selfClicks = true, childClicks = true;
    placeholder.getInterceptsMouseClicks(selfClicks, childClicks);
    EXPECT_FALSE(selfClicks);

    // The mode display: the name in the LCD face under an invisible combo.
    EXPECT_EQ(label.getBounds(), combo.getBounds());
    EXPECT_LT(order.indexOf(&label), order.indexOf(&combo));
    EXPECT_EQ(label.getFont().getTypefaceName(), "LCD 5x7");
    EXPECT_EQ(label.getFont().getHeight(), 9.0f);
    EXPECT_EQ(combo.findColour(juce::ComboBox::textColourId), juce::Colours::transparentBlack);
    EXPECT_EQ(combo.getTextWhenNoChoicesAvailable(), "(no choices)");
    EXPECT_FALSE(combo.isTextEditable());
    // The item loop and the modes array both depend on there being four entries.
    ASSERT_EQ(combo.getNumItems(), 4);
    const char* const modes[] = {"GLOBAL", "LPF", "LINEAR", "RER"};
    for (int item = 0; item < 4; ++item)
    {
        EXPECT_EQ(combo.getItemText(item), modes[item]);
        // Item ids are the mode plus 1, because JUCE keeps id 0 for no selection. LINEAR is mode 2
        // and has id 3.
        EXPECT_EQ(combo.getItemId(item), item + 1);
    }

    // This order changes the knob's visibility at each step: from hidden to shown for LPF, hidden
    // for RER, shown for LINEAR and hidden for GLOBAL.
    for (int mode : {1, 3, 2, 0})
    {
        SCOPED_TRACE(modes[mode]);
        combo.setSelectedId(mode + 1, juce::sendNotificationSync);
        EXPECT_EQ(engine().getParameter(83), mode);
        EXPECT_EQ(engine().getSelectedParameter(), 83);
        // The engine has the new mode already; the knob, the placeholder and the label are checked
        // after the page has taken it over.
        breath->timerCallback();
        const bool applies = mode == 1 || mode == 2;
        EXPECT_EQ(knob.isVisible(), applies);
        EXPECT_EQ(knob.isEnabled(), applies);
        // Knob and placeholder exclude each other, so exactly one of them fills the corner in any
        // mode.
        EXPECT_EQ(placeholder.isVisible(), !applies);
        EXPECT_EQ(label.getText(), modes[mode]);
    }
}

TEST_F(SectionPagesTest, TriggerKeyTogglesOnPressKeepsItsSquareAndItsLedFollows)
{
    auto* vib = dynamic_cast<ZefMobileVibEffEditor*>(&open(vibPage, 1));
    ASSERT_NE(vib, nullptr);
    EXPECT_EQ(vib->getTitleLabel()->getText(), "VIBRATO");
    auto& key = *vib->getTriggerButton();
    auto& led = *vib->getTriggerLed();

    // 32 x 32 in the middle of the 48 x 32 key: the sides stay empty.
    const auto image = toolkittest::snapshot(key);
    // The square covers x from 8 to 39, so 4 and 43 fall in the empty sides and 24 in its middle.
    // The sync key's test expects the opposite at the same two points.
    EXPECT_LT(image.getPixelAt(4, 16).getAlpha(), 20);
    EXPECT_LT(image.getPixelAt(43, 16).getAlpha(), 20);
    EXPECT_GT(image.getPixelAt(24, 16).getAlpha(), 200);

    const int first = engine().getParameter(62);
    EXPECT_EQ(led.getValue(), static_cast<float>(first));
    const auto centre = key.getLocalBounds().getCentre();
    // Press and release are sent separately, since clickOn() could not show which of them changes
    // the parameter.
    window->mouseDown(key, centre);
    EXPECT_EQ(engine().getParameter(62), 1 - first) << "on the press, before the release";
    window->mouseUp(key, centre);
    // The release must not toggle a second time.
    EXPECT_EQ(engine().getParameter(62), 1 - first);
    EXPECT_EQ(engine().getSelectedParameter(), 62);
    vib->timerCallback();
    EXPECT_EQ(led.getValue(), static_cast<float>(1 - first));
    clickOn(*window, key);
    EXPECT_EQ(engine().getParameter(62), first);
    vib->timerCallback();
    EXPECT_EQ(led.getValue(), static_cast<float>(first));

    // The FILTER knob shows its number on the display line.
    auto* filter = dynamic_cast<ZefKnob*>(childrenOfPage(*vib)[15]);
    ASSERT_NE(filter, nullptr);
    filter->setValue(2, juce::sendNotificationSync);
    view->pass();
    EXPECT_EQ(view->display.getText(), "FILTER:2");
}

TEST_F(SectionPagesTest, EffectsKnobsFollowTheEngineModuleStartsAndIgnoreBypass)
{
    auto& page = open(fxPage, 0);
    const auto children = childrenOfPage(page);
    // Module m's local parameter l is knob number (start of m) + l.
    const int firstKnobOfModule[] = {0, 0, 2, 4, 8};
    for (int module = 1; module <= 4; ++module)
    {
        auto* knob = dynamic_cast<ZefKnob*>(children[static_cast<size_t>(1 + 2 * firstKnobOfModule[module])]);
        ASSERT_NE(knob, nullptr);
        // Compares with the engine's own table, so moving a module's start without the page
        // following it fails here.
        EXPECT_EQ(knob->getName(), juce::String(engine().moduleStart[static_cast<size_t>(module)]));
    }

    std::vector<double> before;
    for (auto* child : children)
        if (auto* knob = dynamic_cast<ZefKnob*>(child))
            before.push_back(knob->getValue());
    // Flips the four globals from 17 to 20 with 1 - value, so each really changes whatever state
    // it was in.
    for (int bypass = 17; bypass <= 20; ++bypass)
        engine().setGlobalParameter(bypass, 1.0f - engine().getGlobalParameter(bypass));
    // Gives the page its chance to react; without this the values would match simply because
    // nothing had updated.
    page.timerCallback();
    std::vector<double> after;
    for (auto* child : children)
        if (auto* knob = dynamic_cast<ZefKnob*>(child))
            after.push_back(knob->getValue());
    EXPECT_EQ(after, before);
}

TEST_F(SectionPagesTest, MasterPageRangesGlobalsAndItsOwnSelection)
{
    auto* master = dynamic_cast<ZefMobileMasterEditor*>(&open(masterPage, 1));
    ASSERT_NE(master, nullptr);
    // The expected names come from the engine's module table, not from the 121 written in
    // masterChildren.
    const int first = engine().moduleStart[5];
    auto& low = *master->getLowKnob();
    EXPECT_EQ(low.getName(), juce::String(first));
    EXPECT_EQ(low.getMinimum(), -18.0);
    EXPECT_EQ(low.getMaximum(), 18.0);
    EXPECT_DOUBLE_EQ(low.getInterval(), 0.1);
    EXPECT_FLOAT_EQ(low.stepSize, 0.1f);
    // Child 3 is the HIGH knob, which keeps whole steps while LOW has tenths.
    auto* high = dynamic_cast<ZefKnob*>(childrenOfPage(*master)[3]);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->getInterval(), 1.0);

    // The engine takes whole decibels, truncated toward zero.
    for (const auto& [value, expected] : {std::pair{-2.7, -2}, {2.7, 2}, {-0.5, 0}, {18.0, 18}})
    {
        low.setValue(value, juce::sendNotificationSync);
        EXPECT_EQ(engine().getParameter(first), expected) << value;
    }
    // The arrow keys step by a tenth.
    low.setValue(1.0, juce::sendNotificationSync);
    low.keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    // Compared with a tolerance because 0.1 has no exact binary form and the step is held as a
    // float.
    EXPECT_NEAR(low.getValue(), 1.1, 1e-9);

    // Global knobs: each sets its global.
    auto& output = *master->getOutputLevelKnob();
    auto& glide = *master->getGlideKnob();
    auto& vibrato = *master->getVibratoKnob();
    vibrato.setValue(33, juce::sendNotificationSync);
    EXPECT_EQ(engine().getGlobalParameter(24), 33.0f);
    glide.setValue(44, juce::sendNotificationSync);
    EXPECT_EQ(engine().getGlobalParameter(25), 44.0f);

    // The output level follows at once; glide does not follow until reopened.
    engine().setGlobalParameter(0, 42.0f);
    // Read without a timer callback in between, so the level must reach the knob directly when the
    // global is set.
    EXPECT_EQ(output.getValue(), 42.0);
    engine().setGlobalParameter(25, 12.0f);
    // Two passes show that the timer does not bring the new value of 12 to the knob, which stays
    // at the 44 set above.
    master->timerCallback();
    master->timerCallback();
    EXPECT_EQ(glide.getValue(), 44.0);
    view->showSectionEditor(fxPage);
    // The old page was replaced, so the pointer is fetched again before use. The new page reads
    // the global when it is built and shows 12.
    master = dynamic_cast<ZefMobileMasterEditor*>(&open(masterPage, 1));
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->getGlideKnob()->getValue(), 12.0) << "reopened";

    // Pressing a global knob selects its global and begins no gesture.
    log.clear();
    // Selects a parameter first, so the -1 below shows that pressing a global knob clears it.
    engine().selectParameter(first);
    clickOn(*window, *master->getVibratoKnob());
    // The log records gestures on program parameters, and a global is not one of them.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(engine().getSelectedGlobalParameter(), 24);
    EXPECT_EQ(engine().getSelectedParameter(), -1);
    // Calls the handler directly, which checks the selection without moving the knob or sending
    // mouse events.
    master->sliderDragStarted(master->getGlideKnob());
    EXPECT_EQ(engine().getSelectedGlobalParameter(), 25);
    // An equaliser knob: one gesture, its parameter selected.
    clickOn(*window, *master->getLowKnob());
    // Only the equaliser press is in the log, since the global knobs before it added nothing after
    // the clear.
    EXPECT_EQ(log, (std::vector<juce::String>{"begin " + juce::String(first), "end " + juce::String(first)}));
    EXPECT_EQ(engine().getSelectedParameter(), first);
    EXPECT_EQ(engine().getSelectedGlobalParameter(), -1);

    // A double-click returns the output level to 100.
    doubleClick(*master->getOutputLevelKnob());
    EXPECT_EQ(engine().getGlobalParameter(0), 100.0f);
}

TEST_F(SectionPagesTest, TheMeterPageOpensAtTheAnchorAndLeavesTheEngineWhenClosed)
{
    auto& meter = open(meterPage, 1);
    EXPECT_EQ(meter.getName(), "METER1");
    EXPECT_EQ(meter.getBounds(), view->anchor.getBounds());
    EXPECT_TRUE(meter.isShowing());
    EXPECT_EQ(meter.getNumChildComponents(), 4);
    // The frame pages have two entries each; this page has one, and the helper below counts the
    // closed page's entries for that reason.
    EXPECT_EQ(listenerEntries(engine(), &meter), 1);
    expectThePageLeavesTheEngineWhenTheVcoPageReplacesIt();
}
