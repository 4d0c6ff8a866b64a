/*
 * Tests the 1024 x 768 desktop page against fixed tables and simulated input. layoutTable() and
 * knobTable() hold the expected children and parameter ranges, and small finders pick controls by
 * bounds or by parameter index. DesktopViewTest builds a CountingView on a real processor, with
 * menus, choosers and messages captured for the test to answer; DesktopWindowTest adds a window
 * for mouse and key events. Changes usually go in through a host parameter, the engine or a click,
 * and reach the controls at a later timer pass, so tests pump messages until the expected state
 * appears.
 */
#include "ui/desktop/ZefMainLargeComponent.h"
#include "engine/ZefManager.h"
#include "tests/processor/device/DeviceTestSupport.h"
#include "tests/support/gui/CaptionLayout.h"
#include "tests/support/gui/UiTestHelpers.h"
#include "tests/ui/desktop/LedPictureFiles.h"
#include "tests/ui/editors/ControlsTestView.h"
#include "tests/ui/editors/IdleRepaints.h"
#include "ui/desktop/ZefLedImage.h"
#include "ui/editors/ZefPopupMenuSeam.h"
#include "ui/editors/ZefScopeComponent.h"
#include "ui/programs/ZefProgramListLarge.h"
#include "ui/toolkit/ZefToolkitAssets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <thread>

using vlm::test::DeviceLinkTest;
using vlm::test::jpegOf;
using vlm::test::pngHeaderDeclaring;
using vlm::test::pngOf;
using vlm::test::writeFile;

namespace
{
/** The view with its panel picture removable, and its engine notifications
    counted. */
class CountingView : public ZefMainLargeComponent
{
public:
    using ZefMainLargeComponent::ZefMainLargeComponent;

    // Counts the call and then passes it on, so that the view still does its own work when the
    // program changes.
    void programChanged() override
    {
        ++programChangedCalls;
        ZefMainLargeComponent::programChanged();
    }

    // Empties the panel picture, which makes the next paint show the flat base layer and the names
    // beneath it.
    void removeBackground() { backgroundImage = {}; }

    /** The source picker and settings page of the editor tests. */
    std::unique_ptr<juce::Component> createExtSrcPicker(ZEFAudioProcessor& owner) override
    {
        ++pickersMade;
        return std::make_unique<vlm::test::TestSourcePicker>(owner, true, 0);
    }
    std::unique_ptr<ZefSettingsOverlay> createSettingsComponent(ZEFAudioProcessor&) override
    {
        return std::make_unique<vlm::test::TestSettingsPage>();
    }

    // These accessors open the view's protected members to the tests. The picker, settings page
    // and transfer panel are held by owning pointers, so null stands for "not open" and the result
    // must be fetched again after a pump.
    juce::Component* picker() const { return extSrcPicker.get(); }
    ZefSettingsOverlay* settings() const { return settingsPage.get(); }
    ZefProgramSendReceiveProgressComponent* transferPanel() const { return progressPanel.get(); }
    juce::Component* keyboardComponent() const { return onScreenKeyboard; }

    /** Starts a tutorial whose one step waits for an event the test never
        sends. */
    bool startBlockingTutorial()
    {
        juce::String error;
        // The single step advances on the event "programList.opened" and nothing else, so the
        // tutorial keeps running for as long as the test does not open the program list. Its
        // layout must be "desktop", as this is the desktop view.
        auto script = parseTutorialScript(
            R"({"id": "test", "layouts": ["desktop"], "steps": [{"id": "wait", "advance": "events",
                "place": "main", "events": ["programList.opened"],
                "desktop": {"card": {"x": 700, "y": 620, "w": 300, "h": 120}}}]})",
            error);
        tutorialPlayer = std::make_unique<Q7TutorialPlayer>();
        return tutorialPlayer->start(*this, std::move(script), {});
    }

    // The LED menu, chooser and message boxes as the user would answer them
    // (the fixture passes the menus and choosers shown here).
    struct ShownMenu
    {
        std::vector<std::pair<juce::String, bool>> items; // text, enabled
        juce::Rectangle<int> screenArea;
        // The menu's own callback, kept so that the test can choose an item by its id at a later
        // time, even after the view has gone. 0 means that the menu was dismissed.
        std::function<void(int)> answer;
    };
    void menuShown(const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                   ZefPopupMenuSeam::Callback callback)
    {
        // With useRealMenu set, the menu is really shown. It is copied first because showMenuAsync
        // is not const and the menu arrives as a const reference.
        if (useRealMenu)
        {
            juce::PopupMenu(menu).showMenuAsync(options, std::move(callback));
            return;
        }
        ShownMenu shown;
        // Records the text and enabled state of the items from top to bottom, so a test can
        // compare the whole menu with one list. Nothing is put on screen, and the callback is
        // stored instead of called.
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            shown.items.push_back({it.getItem().text, it.getItem().isEnabled});
        shown.screenArea = options.getTargetScreenArea();
        shown.answer = std::move(callback);
        menus.push_back(std::move(shown));
    }
    // Keeps the request for inspection and the answer for later. A further launch replaces
    // answerChooser, while chooserRequests grows, which lets a test prove that a second SET
    // started nothing.
    void chooserLaunched(const ZefFileChooser::Request& request, ZefFileChooser::Answer answer)
    {
        chooserRequests.push_back(request);
        answerChooser = std::move(answer);
    }
    // Collects the text in place of a message box, which would otherwise wait for somebody to
    // close it.
    void showLedMessage(const juce::String& text) override { messages.add(text); }
    juce::File getLedImageFolder() const override
    {
        // An unset ledFolder means the view's own folder, which the tests use with HOME moved to a
        // scratch directory. The failed-save test sets it to a path that cannot be created.
        return ledFolder != juce::File() ? ledFolder : ZefMainLargeComponent::getLedImageFolder();
    }
    ZefFileChooser* chooser() const { return ledImageChooser.get(); }
    ZefLongPress& pressTiming() { return longPress; }

    bool useRealMenu = false;
    std::vector<ShownMenu> menus;
    std::vector<ZefFileChooser::Request> chooserRequests;
    juce::StringArray messages;
    ZefFileChooser::Answer answerChooser;
    juce::File ledFolder;

    int programChangedCalls = 0;
    int pickersMade = 0;
};

// The kinds that hasKind() tells apart by dynamic type. A knob is a slider too, so "slider" here
// stands for one that is not a ZefKnob.
enum class Kind
{
    label,
    knob,
    slider,
    led,
    scope,
    keyboard,
    textButton,
    imageButton,
    image,
    combo
};

/** One child of the page as the construction Parts give it. */
struct Row
{
    Kind kind;
    juce::Rectangle<int> bounds;
    /** Label or button text; empty: not compared (a text the pump writes). */
    const char* text = "";
    // Compared for labels alone, as are justification and colour. Other rows keep the defaults of
    // these fields without effect.
    float fontHeight = 0.0f;
    int justification = juce::Justification::centred;
    /** Label text colour; none: left to the look-and-feel. */
    std::optional<juce::uint32> colour = 0xff000000;
    // The visibility right after construction, before a device, a picture or a mode change shows
    // or hides anything.
    bool visible = true;
    /** Component name after binding. */
    const char* name = "";
    /** A text button's edges are marked connected on all four sides. */
    bool connected = true;
};

constexpr int left = juce::Justification::centredLeft, right = juce::Justification::centredRight,
              bottom = juce::Justification::centredBottom;

// A label row without a component name. An empty colour states that the label must not set a text
// colour of its own, which is a different check from expecting black.
Row caption(juce::Rectangle<int> bounds, const char* text, float height = 15.0f,
            int justification = juce::Justification::centred, std::optional<juce::uint32> colour = 0xff000000)
{
    return {Kind::label, bounds, text, height, justification, colour};
}

// A row for something other than a label. It sets name, visibility and text and leaves the label
// fields as they are.
Row control(Kind kind, juce::Rectangle<int> bounds, const char* name = "", bool visible = true,
            const char* text = "")
{
    Row row{kind, bounds, text};
    row.name = name;
    row.visible = visible;
    return row;
}

/** A caption at (x, y, 64, 24) with its knob under it, named index. */
struct Pair
{
    const char* text;
    // The top left corner of the caption, not of the knob.
    int x, y;
    const char* index;
};

void addPairs(std::vector<Row>& rows, std::initializer_list<Pair> pairs)
{
    // Each pair adds its caption first and its knob second, since the table is in child order.
    // {"WAVE", 32, 128, "2"} gives a caption at (32, 128, 64, 24) and a knob named "2" at (40,
    // 152, 48, 48): 8 to the right, so that 48 is centred in 64, and 24 down, just below the
    // caption.
    for (const auto& pair : pairs)
    {
        rows.push_back(caption({pair.x, pair.y, 64, 24}, pair.text));
        rows.push_back(control(Kind::knob, {pair.x + 8, pair.y + 24, 48, 48}, pair.index));
    }
}

/** The page's children in child order. */
std::vector<Row> layoutTable()
{
    // Row i is compared with child i, so a row in the wrong place shifts those after it and makes
    // them fail as well. The order also carries meaning on screen: a later child lies above an
    // earlier one where they overlap.
    std::vector<Row> rows;
    // The plate that covers the place of knob 82. It comes first, so the knob, a much later child,
    // is drawn above it.
    rows.push_back(control(Kind::image, {806, 310, 56, 56}));
    rows.push_back(caption({856, 24, 80, 16}, "GLIDE", 12.0f));
    // Source 1 oscillator and filter.
    addPairs(rows, {{"WAVE", 32, 128, "2"},
                    {"FREQ", 32, 208, "0"},
                    {"FINE", 96, 208, "1"},
                    {"PW", 96, 128, "3"},
                    {"EG DEPTH", 32, 288, "4"},
                    {"FREQ", 224, 128, "10"},
                    {"RESO", 288, 128, "11"},
                    {"HPF", 224, 288, "14"},
                    {"P.FOLLOW", 416, 128, "13"},
                    {"FM", 352, 128, "12"},
                    {"EG DEPTH", 416, 288, "19"},
                    {"ATTACK", 224, 208, "15"},
                    {"DECAY", 288, 208, "16"},
                    {"SUSTAIN", 352, 208, "17"},
                    {"RELEASE", 416, 208, "18"},
                    {"EG DEPTH", 672, 288, "24"}});
    // Source 1 amplifier and routing.
    addPairs(rows, {{"ATTACK", 480, 208, "20"},
                    {"DECAY", 544, 208, "21"},
                    {"SUSTAIN", 608, 208, "22"},
                    {"RELEASE", 672, 208, "23"},
                    {"LEVEL", 576, 128, "25"},
                    {"FM", 160, 208, "6"},
                    {"EXT BAL", 96, 288, "7"},
                    {"VCO", 736, 128, "26"},
                    {"PW", 800, 128, "27"},
                    {"VCF", 736, 208, "28"},
                    {"RESO", 800, 208, "29"},
                    {"VCA", 736, 288, "30"},
                    {"VCO", 864, 128, "57"},
                    {"PW", 864, 368, "58"},
                    {"VCF", 864, 208, "59"},
                    {"VCA", 864, 288, "60"}});
    rows.push_back(caption({0, 216, 32, 64}, "1", 25.0f));
    // Source 2 oscillator and filter.
    addPairs(rows, {{"WAVE", 32, 384, "33"},
                    {"FREQ", 32, 464, "31"},
                    {"FINE", 96, 464, "32"},
                    {"PW", 96, 384, "34"},
                    {"EG DEPTH", 32, 544, "35"},
                    {"FREQ", 224, 384, "36"},
                    {"RESO", 288, 384, "37"},
                    {"HPF", 224, 544, "40"},
                    {"P.FOLLOW", 416, 384, "39"},
                    {"FM", 352, 384, "38"},
                    {"EG DEPTH", 416, 544, "45"},
                    {"ATTACK", 224, 464, "41"},
                    {"DECAY", 288, 464, "42"},
                    {"SUSTAIN", 352, 464, "43"},
                    {"RELEASE", 416, 464, "44"},
                    {"EG DEPTH", 672, 544, "50"}});
    // Source 2 amplifier and breath, performance knobs, headings.
    addPairs(rows, {{"ATTACK", 480, 464, "46"},
                    {"DECAY", 544, 464, "47"},
                    {"SUSTAIN", 608, 464, "48"},
                    {"RELEASE", 672, 464, "49"},
                    {"LEVEL", 576, 384, "51"},
                    {"VCO", 736, 384, "52"},
                    {"PW", 800, 384, "53"},
                    {"VCF", 736, 464, "54"},
                    {"RESO", 800, 464, "55"},
                    {"VCA", 736, 544, "56"}});
    rows.push_back(caption({0, 472, 32, 64}, "2", 25.0f));
    addPairs(rows, {{"BEND UP", 928, 128, "77"}, {"FILTER", 928, 368, "63"}});
    rows.push_back(caption({160, 128, 64, 24}, "SYNC"));
    rows.push_back(caption({928, 288, 64, 24}, "TRIGGER"));
    addPairs(rows, {{"FREQ", 32, 664, "109"}});
    rows.push_back(caption({40, 104, 176, 24}, "VCO", 20.0f));
    rows.push_back(caption({232, 104, 240, 24}, "VCF", 20.0f));
    rows.push_back(caption({488, 104, 240, 24}, "VCA", 20.0f));
    rows.push_back(caption({744, 104, 112, 24}, "BREATH", 20.0f));
    rows.push_back(caption({864, 104, 64, 24}, "VIB", 20.0f));
    rows.push_back(caption({928, 104, 64, 24}, "MISC", 20.0f));
    // Effects row, with the OUTPUT LEVEL pair and the three image buttons.
    addPairs(rows, {{"MIX", 96, 664, "110"}});
    rows.push_back(caption({40, 640, 112, 24}, "EXCITER", 20.0f));
    addPairs(rows, {{"TIME", 160, 664, "111"},
                    {"MIX", 224, 664, "112"},
                    {"TIME", 288, 664, "113"},
                    {"DAMP", 352, 664, "114"},
                    {"FEEDBACK", 416, 664, "115"},
                    {"MIX", 480, 664, "116"},
                    {"TIME", 544, 664, "117"},
                    {"DAMP", 608, 664, "118"},
                    {"WIDTH", 672, 664, "119"},
                    {"MIX", 736, 664, "120"},
                    {"LOW", 800, 664, "121"},
                    {"HIGH", 864, 664, "122"},
                    {"GAIN", 928, 664, "123"}});
    rows.push_back(caption({920, 24, 80, 16}, "OUTPUT LEVEL", 12.0f));
    // The OUTPUT LEVEL knob has no name because it sets a global and not a program parameter;
    // knobOf() therefore cannot find it and tests reach it by its bounds.
    rows.push_back(control(Kind::knob, {936, 40, 48, 48}));
    // The next three are the title button, the keyboard button and the settings button, in that
    // order; the tests find them again by these bounds.
    rows.push_back(control(Kind::imageButton, {272, 4, 232, 24}));
    rows.push_back(control(Kind::imageButton, {888, 584, 32, 32}));
    rows.push_back(control(Kind::imageButton, {944, 584, 32, 32}));
    rows.push_back(caption({168, 640, 112, 24}, "DOUBLING", 20.0f));
    rows.push_back(caption({0, 672, 32, 32}, "FX", 25.0f));
    // Program, display and value area.
    rows.push_back(caption({472, 48, 248, 32}, "", 17.0f, left));
    rows.push_back(caption({32, 28, 176, 16}, "PROGRAM"));
    rows.push_back(caption({304, 640, 224, 24}, "DELAY", 20.0f));
    rows.push_back(caption({560, 640, 224, 24}, "REVERB", 20.0f));
    rows.push_back(caption({816, 640, 160, 24}, "EQ", 20.0f));
    rows.push_back(caption({398, 47, 64, 12}, "SOURCE 1", 12.0f, left, std::nullopt));
    rows.push_back(caption({398, 67, 64, 12}, "SOURCE 2", 12.0f, left, std::nullopt));
    rows.push_back(control(Kind::slider, {872, 528, 120, 24}));
    rows.push_back(caption({872, 448, 120, 24}, "VALUE", 15.0f, bottom));
    // The two picture LEDs, breath above and bend below. Both are hidden until the user has stored
    // a picture for them.
    rows.push_back(control(Kind::led, {648, 128, 80, 80}, "", false));
    rows.push_back(control(Kind::led, {648, 384, 80, 80}, "", false));
    rows.push_back(control(Kind::led, {272, 46, 104, 6}));
    rows.push_back(caption({232, 37, 40, 24}, "BREATH", 10.0f, left, std::nullopt));
    rows.push_back(control(Kind::led, {272, 56, 104, 6}));
    rows.push_back(caption({232, 47, 40, 24}, "P.BEND", 10.0f, left, std::nullopt));
    rows.push_back(control(Kind::led, {272, 66, 104, 6}));
    rows.push_back(caption({232, 57, 40, 24}, "GLIDE", 10.0f, left, std::nullopt));
    rows.push_back(caption({560, 16, 176, 16}, "", 15.0f, right));
    // Source 1's VCA scope; the three that follow further down are Source 2's VCA, Source 1's VCF
    // and Source 2's VCF. The switches below them belong to the scopes whose left edge they share.
    rows.push_back(control(Kind::scope, {544, 288, 120, 72}));
    // The on-screen keyboard starts hidden. It covers the effect headings at y = 640 when it is
    // shown.
    rows.push_back(control(Kind::keyboard, {32, 620, 960, 48}, "", false));
    rows.push_back(control(Kind::scope, {544, 544, 120, 72}));
    rows.push_back(control(Kind::scope, {288, 288, 120, 72}));
    rows.push_back(control(Kind::scope, {288, 544, 120, 72}));
    rows.push_back(caption({872, 472, 60, 16}, "DOWN", 12.0f));
    rows.push_back(caption({932, 472, 60, 16}, "UP", 12.0f));
    // The VCF switches begin at PRE and the VCA switches at POST, which fixes the tap that each
    // scope reads at the start.
    rows.push_back(control(Kind::textButton, {288, 344, 32, 16}, "", true, "PRE"));
    rows.push_back(control(Kind::textButton, {288, 600, 32, 16}, "", true, "PRE"));
    rows.push_back(control(Kind::textButton, {544, 344, 32, 16}, "", true, "POST"));
    rows.push_back(control(Kind::textButton, {544, 600, 32, 16}, "", true, "POST"));
    rows.push_back(control(Kind::imageButton, {176, 56, 32, 32}));
    rows.push_back(caption({168, 40, 48, 16}, "WRITE", 12.0f));
    rows.push_back(control(Kind::imageButton, {97, 56, 64, 32}));
    rows.push_back(caption({97, 40, 64, 16}, "UP", 12.0f));
    rows.push_back(control(Kind::imageButton, {31, 56, 64, 32}));
    rows.push_back(caption({31, 40, 64, 16}, "DOWN", 12.0f));
    rows.push_back(control(Kind::imageButton, {871, 488, 60, 32}));
    rows.push_back(control(Kind::imageButton, {933, 488, 60, 32}));
    rows.push_back(control(Kind::imageButton, {938, 321, 43, 28}, "62"));
    rows.push_back(control(Kind::led, {952, 309, 16, 6}, "62"));
    rows.push_back(control(Kind::imageButton, {170, 162, 43, 28}, "5"));
    rows.push_back(control(Kind::led, {184, 149, 16, 6}, "5"));
    rows.push_back(control(Kind::led, {386, 48, 12, 12}));
    rows.push_back(control(Kind::led, {386, 68, 12, 12}));
    // The label with the name of the external source. The combo added later has the same bounds
    // and the same name "8", so a search by bounds must also give the type it wants.
    auto name = caption({160, 288, 64, 24}, "", 9.0f, left);
    name.name = "8";
    rows.push_back(name);
    rows.push_back(control(Kind::knob, {168, 312, 48, 48}, "9"));
    // The program name button. It comes after the value label and is larger, (464, 48, 264, 32)
    // against (472, 48, 248, 32), so it lies over the label and takes its clicks.
    rows.push_back(control(Kind::imageButton, {464, 48, 264, 32}));
    rows.push_back(control(Kind::led, {272, 76, 104, 6}));
    // Glide, transpose, breath smoothing, device and top-bar controls.
    rows.push_back(caption({232, 67, 40, 24}, "VIB", 10.0f, left, std::nullopt));
    addPairs(rows, {{"BEND DN", 928, 208, "61"}});
    rows.push_back(caption({872, 568, 60, 16}, "KEYBOARD", 12.0f));
    rows.push_back(caption({932, 568, 60, 16}, "SETTINGS", 12.0f));
    rows.push_back(caption({792, 24, 80, 16}, "VIBRATO", 12.0f));
    rows.push_back(control(Kind::knob, {744, 40, 48, 48}));
    rows.push_back(control(Kind::combo, {160, 288, 64, 24}, "8"));
    addPairs(rows, {{"MIN", 160, 544, "80"}, {"TIME", 160, 464, "79"}});
    rows.push_back(caption({160, 384, 64, 24}, "GLIDE"));
    // The glide switch is a knob too, but 16 wide and 48 high, with OFF, VARI and FIXED written
    // beside it from bottom to top.
    rows.push_back(control(Kind::knob, {168, 408, 16, 48}, "78"));
    rows.push_back(caption({184, 440, 48, 16}, "OFF", 12.0f, left));
    rows.push_back(caption({184, 424, 48, 16}, "VARI", 12.0f, left));
    rows.push_back(caption({184, 408, 48, 16}, "FIXED", 12.0f, left));
    rows.push_back(caption({686, 32, 40, 14}, "", 12.0f, right, 0xffffffff));
    rows.push_back(control(Kind::led, {620, 37, 72, 6}));
    rows.push_back(caption({588, 32, 32, 14}, "CPU", 12.0f, left, 0xffffffff));
    rows.push_back(control(Kind::knob, {808, 40, 48, 48}));
    rows.push_back(control(Kind::knob, {872, 40, 48, 48}));
    // SEND and RECEIVE stay hidden until a device is connected. Unlike the PRE and POST switches,
    // their edges are not marked as connected.
    for (const auto& [text, x] : {std::pair<const char*, int>{"SEND", 24}, {"RECEIVE", 160}})
    {
        auto button = control(Kind::textButton, {x, 96, 72, 24}, "", false, text);
        button.connected = false;
        rows.push_back(button);
    }
    addPairs(rows, {{"TRANS.", 96, 544, "81"}});
    // Knob 82 starts hidden because the mode beside it starts at GLOBAL; the plate from the first
    // row shows in its place.
    rows.push_back(control(Kind::knob, {808, 312, 48, 48}, "82", false));
    auto mode = caption({800, 288, 64, 24}, "GLOBAL", 9.0f, left);
    mode.name = "83";
    rows.push_back(mode);
    rows.push_back(control(Kind::combo, {800, 288, 64, 24}, "83"));
    rows.push_back(caption({728, 24, 80, 16}, "TRANSPOSE", 12.0f));
    rows.push_back(control(Kind::imageButton, {32, 5, 224, 24}));
    return rows;
}

bool hasKind(juce::Component& c, Kind kind)
{
    switch (kind)
    {
        case Kind::label:
            return dynamic_cast<juce::Label*>(&c) != nullptr;
        case Kind::knob:
            return dynamic_cast<ZefKnob*>(&c) != nullptr;
        case Kind::slider:
            // A ZefKnob also passes the cast to juce::Slider, so it has to be ruled out here.
            // Without that, a knob put where the value slider belongs would go unnoticed.
            return dynamic_cast<juce::Slider*>(&c) != nullptr && dynamic_cast<ZefKnob*>(&c) == nullptr;
        case Kind::led:
            return dynamic_cast<q7juce::Q7Led*>(&c) != nullptr;
        case Kind::scope:
            return dynamic_cast<ZefScopeComponent*>(&c) != nullptr;
        case Kind::keyboard:
            return dynamic_cast<juce::MidiKeyboardComponent*>(&c) != nullptr;
        case Kind::textButton:
            return dynamic_cast<juce::TextButton*>(&c) != nullptr;
        case Kind::imageButton:
            return dynamic_cast<juce::ImageButton*>(&c) != nullptr;
        case Kind::image:
            return dynamic_cast<juce::ImageComponent*>(&c) != nullptr;
        case Kind::combo:
            return dynamic_cast<juce::ComboBox*>(&c) != nullptr;
    }
    // Reached only by a value outside the enumerators, as the cases above return.
    return false;
}

// Finds the first child with exactly these bounds that is also a Control. Both conditions are
// needed: a label and a combo share (160, 288, 64, 24), and another such couple shares (800, 288,
// 64, 24). It throws when nothing fits, so the test fails there and does not go on with a null
// reference.
template <typename Control> Control& childAt(juce::Component& view, juce::Rectangle<int> bounds)
{
    for (auto* child : view.getChildren())
        if (child->getBounds() == bounds)
            if (auto* c = dynamic_cast<Control*>(child))
                return *c;
    throw std::runtime_error("no such control");
}

// A bound knob carries its parameter index as its component name, so 13 is looked up as "13". The
// cast comes first because other controls use such names as well: 5 and 62 belong to image buttons
// and their LEDs.
ZefKnob& knobOf(juce::Component& view, int flatIndex)
{
    for (auto* child : view.getChildren())
        if (auto* knob = dynamic_cast<ZefKnob*>(child);
            knob != nullptr && knob->getName() == juce::String(flatIndex))
            return *knob;
    throw std::runtime_error("no such knob");
}

// Counts how many times the listener is registered, so that a double registration shows as 2. The
// pointer is compared and not followed, which lets a caller pass the address of a view that has
// already been destroyed.
int listenerEntries(ZefManager& engine, const ZefManagerListener* listener)
{
    int entries = 0;
    engine.callListeners([&](ZefManagerListener& l) { entries += (&l == listener) ? 1 : 0; });
    return entries;
}

/** HOME in a temporary folder for as long as it lives. */
class TemporaryHome
{
public:
    // HOME belongs to the whole process, so the old value is kept and put back by the destructor.
    // The folder is created first, and the last argument of setenv makes it replace the value
    // already there.
    explicit TemporaryHome(const juce::File& folder)
    {
        folder.createDirectory();
        if (const char* old = std::getenv("HOME"))
            previous = old;
        setenv("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~TemporaryHome()
    {
        // previous stays empty if HOME was not set; the variable is then removed again rather than
        // left as an empty string.
        if (previous.empty())
            unsetenv("HOME");
        else
            setenv("HOME", previous.c_str(), 1);
    }

private:
    std::string previous;
};

class DesktopViewTest : public DeviceLinkTest
{
protected:
    void SetUp() override
    {
        // The base fixture must come first, as it makes the processor that is prepared here at 48
        // kHz with blocks of 256, the size that renderOnAudioThread() uses.
        DeviceLinkTest::SetUp();
        prepare(*processor, 48000.0, 256);
        // The view's first-run tutorial would lie over the controls.
        processor->addSeenTutorial("ftue");
        view = std::make_unique<CountingView>(*processor);
        // The menus and choosers of whichever view the test holds.
        ZefPopupMenuSeam::setStandIn(
            [this](const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                   ZefPopupMenuSeam::Callback callback)
            {
                // A test may have destroyed its view by then; the menu is dropped in that case.
                if (view != nullptr)
                    view->menuShown(menu, options, std::move(callback));
            });
        ZefFileChooser::setResponder(
            [this](const ZefFileChooser::Request& request, ZefFileChooser::Answer answer)
            {
                if (view != nullptr)
                    view->chooserLaunched(request, std::move(answer));
            });
    }

    void TearDown() override
    {
        view.reset();
        ZefFileChooser::setResponder({});
        ZefPopupMenuSeam::setStandIn({});
        DeviceLinkTest::TearDown();
    }

    // Renders one block of 256 samples on a thread of its own, as a host would, with the given
    // messages at sample 0. The join keeps the captured buffer alive for the whole render and
    // makes the block complete when this returns.
    void renderOnAudioThread(const std::vector<juce::MidiMessage>& messages)
    {
        juce::MidiBuffer midi;
        for (const auto& m : messages)
            midi.addEvent(m, 0);
        std::thread audio([&] { render(*processor, 256, midi); });
        audio.join();
    }

    ZefManager& engine() { return processor->getEngine(); }

    // Initialised with the fixture, so HOME is already moved when SetUp() builds the processor and
    // the view. It is declared before view and therefore outlives it.
    TemporaryHome home{folders.scratch()};
    std::unique_ptr<CountingView> view;
};
} // namespace

//==============================================================================
TEST_F(DesktopViewTest, ThePageIsBuiltAsTheLayoutTableGivesIt)
{
    const auto rows = layoutTable();
    // Stops here on a different count, since the loop below uses the row number as a child index
    // and could otherwise run past the last child.
    ASSERT_EQ(view->getNumChildComponents(), static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        auto& child = *view->getChildComponent(static_cast<int>(i));
        SCOPED_TRACE("child " + std::to_string(i) + " at " + row.bounds.toString().toStdString());
        // The kind must be right before the rest is worth comparing, so this ends the test where
        // the other checks let it go on and report further differences.
        ASSERT_TRUE(hasKind(child, row.kind));
        EXPECT_EQ(child.getBounds(), row.bounds);
        EXPECT_EQ(child.isVisible(), row.visible);
        EXPECT_EQ(child.getName(), juce::String(row.name));
        if (auto* label = dynamic_cast<juce::Label*>(&child))
        {
            if (juce::String(row.text).isNotEmpty())
            {
                EXPECT_EQ(label->getText(), row.text);
            }
            EXPECT_FLOAT_EQ(label->getFont().getHeight(), row.fontHeight);
            EXPECT_EQ(label->getJustificationType().getFlags(), row.justification);
            // A row without a colour demands that the label leaves it unset, and one with a colour
            // demands that it is set on the label itself; a colour inherited by chance from the
            // look-and-feel would not pass.
            EXPECT_EQ(label->isColourSpecified(juce::Label::textColourId), row.colour.has_value());
            if (row.colour.has_value())
            {
                EXPECT_EQ(label->findColour(juce::Label::textColourId).getARGB(), *row.colour);
            }
            // The editor background is fully transparent and editing is off for single and double
            // clicks alike, so the labels act as plain text.
            EXPECT_EQ(label->findColour(juce::TextEditor::backgroundColourId).getARGB(), 0u);
            EXPECT_FALSE(label->isEditableOnSingleClick() || label->isEditableOnDoubleClick());
        }
        if (auto* button = dynamic_cast<juce::TextButton*>(&child))
        {
            EXPECT_EQ(button->getButtonText(), row.text);
            EXPECT_EQ(button->isConnectedOnLeft() && button->isConnectedOnRight() &&
                          button->isConnectedOnTop() && button->isConnectedOnBottom(),
                      row.connected);
        }
    }
    // Text the view and the pump write.
    EXPECT_TRUE(childAt<juce::Label>(*view, {560, 16, 176, 16}).getText().startsWith("VER. "));
    EXPECT_EQ(childAt<juce::Label>(*view, {160, 288, 64, 24}).getText(), "INPUT");
    EXPECT_EQ(childAt<juce::Label>(*view, {472, 48, 248, 32}).getFont().getTypefaceName(), "LCD 5x7");
}

TEST_F(DesktopViewTest, EveryCaptionReadsWholeAndApartFromTheOthers)
{
    // Compared with an empty list, not just tested for emptiness, so that a failure prints the
    // faults that were found.
    EXPECT_EQ(toolkittest::captionFaults(*view), std::vector<std::string>{});
}

TEST_F(DesktopViewTest, TheViewRunsItsPumpAndHearsEveryChangeOnce)
{
    EXPECT_EQ(view->getWidth(), 1024);
    EXPECT_EQ(view->getHeight(), 768);
    EXPECT_TRUE(view->isTimerRunning());
    EXPECT_EQ(view->getTimerInterval(), 30);
    // Exactly one entry: 0 would leave the view deaf to the engine, and 2 would make it handle
    // each notification twice.
    EXPECT_EQ(listenerEntries(engine(), view.get()), 1);

    processor->setCurrentProgram(3);
    // The view hears it at a tick of its pump, which a loaded machine may
    // run late; then no second time.
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return view->programChangedCalls > 0; }, 30000));
    // At an interval of 30 ms this leaves room for about three more ticks, in which a second call
    // for the same change would show up.
    vlm::test::pumpFor(100);
    EXPECT_EQ(view->programChangedCalls, 1);
}

// Cream means that the knob sets no thumb colour of its own; blue means an explicit thumb colour
// of 0xff00ffff.
enum class Cap
{
    cream,
    blue
};

/** Every parameter knob of the page: index, range, engine default, cap. */
struct KnobSpec
{
    int index, minimum, maximum, defaultValue;
    Cap cap;
};

std::vector<KnobSpec> knobTable()
{
    constexpr auto c = Cap::cream, b = Cap::blue;
    // Rows are {index, minimum, maximum, default, cap}, in rising order of index, which must be
    // kept because the indices found on the page are sorted and compared with this list as it
    // stands. 5, 8, 62 and 83 are missing because buttons and combos carry them, not knobs.
    return {
        {0, -12, 24, 0, c},      {1, -100, 100, 0, c},  {2, 0, 3, 0, c},         {3, 0, 100, 0, c},
        {4, 0, 100, 0, c},       {6, 0, 100, 0, c},     {7, -100, 100, 100, c},  {9, -96, 12, 0, c},
        {10, 0, 100, 0, c},      {11, 0, 100, 0, c},    {12, 0, 100, 0, c},      {13, 0, 100, 38, c},
        {14, 0, 100, 0, c},      {15, 0, 100, 0, c},    {16, 0, 100, 50, c},     {17, 0, 100, 0, c},
        {18, 0, 100, 0, c},      {19, 0, 100, 0, c},    {20, 0, 100, 0, c},      {21, 0, 100, 0, c},
        {22, 0, 100, 100, c},    {23, 0, 100, 10, c},   {24, 0, 100, 100, c},    {25, 0, 100, 100, c},
        {26, -100, 100, 0, c},   {27, -100, 100, 0, c}, {28, -100, 100, 72, c},  {29, -100, 100, 0, c},
        {30, -100, 100, 100, c}, {31, -12, 24, 0, c},   {32, -100, 100, -2, c},  {33, 0, 3, 0, c},
        {34, 0, 100, 20, c},     {35, 0, 100, 0, c},    {36, 0, 100, 0, c},      {37, 0, 100, 0, c},
        {38, 0, 100, 0, c},      {39, 0, 100, 38, c},   {40, 0, 100, 0, c},      {41, 0, 100, 0, c},
        {42, 0, 100, 0, c},      {43, 0, 100, 0, c},    {44, 0, 100, 0, c},      {45, 0, 100, 0, c},
        {46, 0, 100, 0, c},      {47, 0, 100, 0, c},    {48, 0, 100, 100, c},    {49, 0, 100, 10, c},
        {50, 0, 100, 100, c},    {51, 0, 100, 100, c},  {52, -100, 100, 0, c},   {53, -100, 100, 0, c},
        {54, -100, 100, 72, c},  {55, -100, 100, 0, c}, {56, -100, 100, 100, c}, {57, -100, 100, 10, b},
        {58, -100, 100, 0, b},   {59, -100, 100, 0, b}, {60, -100, 100, 0, b},   {61, 0, 24, 2, b},
        {63, 0, 3, 0, b},        {77, 0, 24, 2, b},     {78, 0, 2, 1, b},        {79, 0, 100, 50, b},
        {80, 0, 100, 1, b},      {81, -24, 24, 0, b},   {82, 0, 100, 0, b},      {109, 0, 100, 0, b},
        {110, -100, 100, 0, b},  {111, 0, 100, 30, b},  {112, 0, 100, 0, b},     {113, 0, 100, 50, b},
        {114, 0, 100, 0, b},     {115, 0, 100, 0, b},   {116, 0, 100, 0, b},     {117, 0, 100, 70, b},
        {118, 0, 100, 50, b},    {119, 0, 100, 100, b}, {120, 0, 100, 20, b},    {121, -18, 18, 0, b},
        {122, -18, 18, 0, b},    {123, -18, 18, 0, b},
    };
}

TEST_F(DesktopViewTest, KnobsCarryTheirRangesAndEngineDefaults)
{
    const auto& descriptions = engine().getParameterDescriptions();
    std::vector<int> bound;
    // Gathers the names of the bound knobs. The global knobs have empty names and are passed over;
    // counted in, they would read as 0.
    for (auto* child : view->getChildren())
        if (auto* knob = dynamic_cast<ZefKnob*>(child); knob != nullptr && knob->getName().isNotEmpty())
            bound.push_back(knob->getName().getIntValue());
    std::vector<int> expectedIndices;
    for (const auto& expected : knobTable())
        expectedIndices.push_back(expected.index);
    std::sort(bound.begin(), bound.end());
    EXPECT_EQ(bound, expectedIndices) << "one knob for each of 0-4, 6, 7, 9-61, 63, 77-82 and 109-123";

    for (const auto& expected : knobTable())
    {
        SCOPED_TRACE(expected.index);
        // The table is held against the engine's description and then against the knob. A range
        // changed on one side alone therefore fails and shows which side moved.
        const auto& description = descriptions[static_cast<size_t>(expected.index)];
        EXPECT_EQ(description.minimum, expected.minimum);
        EXPECT_EQ(description.maximum, expected.maximum);
        EXPECT_EQ(description.defaultValue, expected.defaultValue);
        auto& knob = knobOf(*view, expected.index);
        EXPECT_EQ(knob.getMinimum(), expected.minimum);
        EXPECT_EQ(knob.getMaximum(), expected.maximum);
        EXPECT_EQ(knob.getInterval(), 1.0);
        // 78, the glide switch, is the one knob that is a vertical slider; the others turn.
        EXPECT_EQ(knob.getSliderStyle(),
                  expected.index == 78 ? juce::Slider::LinearVertical : juce::Slider::Rotary);
        if (expected.cap == Cap::cream)
        {
            EXPECT_FALSE(knob.isColourSpecified(juce::Slider::thumbColourId));
        }
        else
        {
            EXPECT_EQ(knob.findColour(juce::Slider::thumbColourId).getARGB(), 0xff00ffffu);
        }
        EXPECT_TRUE(knob.isDoubleClickReturnEnabled());
        EXPECT_EQ(knob.getDoubleClickReturnValue(), expected.defaultValue);
        EXPECT_EQ(knob.getValue(), engine().getParameter(expected.index));
    }
}

TEST_F(DesktopViewTest, DestructionIsCleanWithTheFirstRunCallPending)
{
    // The view has to be destroyed while its delayed tutorial check is still outstanding, so
    // nothing may pump messages before this point.
    EXPECT_FALSE(view->hasCheckedFirstRunTutorial());
    // Kept for its address alone. listenerEntries() compares it with the registered listeners
    // after the view has gone.
    const ZefManagerListener* entry = view.get();
    view.reset();
    EXPECT_EQ(listenerEntries(engine(), entry), 0);
    vlm::test::pumpUntilTimersDue(ZefMobileEditorBase::firstRunTutorialDelayMs); // the delayed call finds no view

    // A second view that is left alive does get to its check, which shows that the delayed call
    // happens at all and that the wait above had something to catch.
    view = std::make_unique<CountingView>(*processor);
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return view->hasCheckedFirstRunTutorial(); }, 30000));
}

TEST_F(DesktopViewTest, TheViewSwitchButtonCallsOnlyItsHook)
{
    int calls = 0;
    view->onViewSwitch = [&] { ++calls; };
    const int selectedBefore = engine().getSelectedParameter();
    view->getViewSwitchButton().triggerClick();
    // triggerClick() delivers the click through the message queue, so the hook has not run when it
    // returns. Comparing with exactly 1 afterwards catches a hook that is called twice.
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    // The switch must not count as touching a parameter, so the selection has to be the same as
    // before the click.
    EXPECT_EQ(engine().getSelectedParameter(), selectedBefore);

    view->onViewSwitch = nullptr;
    view->getViewSwitchButton().triggerClick(); // nothing to call
    vlm::test::pumpFor(50);
}

//==============================================================================
// Real mouse events on a window

class DesktopWindowTest : public DesktopViewTest
{
protected:
    // Puts the view that the base fixture has built into a window of the same size at (0, 0), so
    // that view coordinates and window coordinates agree.
    void SetUp() override
    {
        DesktopViewTest::SetUp();
        window = std::make_unique<toolkittest::TestWindow>(1024, 768);
        window->content().addAndMakeVisible(*view);
        view->setTopLeftPosition(0, 0);
    }

    void TearDown() override
    {
        // Open menus go first, and the pump lets them finish closing. The view is then taken out
        // of the window, which does not own it, so the window can be destroyed before the base
        // fixture destroys the view.
        juce::PopupMenu::dismissAllActiveMenus();
        toolkittest::pump(50);
        window->content().removeChildComponent(view.get());
        window.reset();
        DesktopViewTest::TearDown();
    }

    // Two full presses at the same point with no pump between them, close enough together to be
    // taken as a double click.
    void doubleClick(juce::Component& target)
    {
        const auto centre = target.getLocalBounds().getCentre();
        window->mouseDown(target, centre);
        window->mouseUp(target, centre);
        window->mouseDown(target, centre);
        window->mouseUp(target, centre);
    }

    std::unique_ptr<toolkittest::TestWindow> window;
};

TEST_F(DesktopWindowTest, ADoubleClickReturnsAKnobToItsDefaultAndEchoesItToTheDevice)
{
    ASSERT_TRUE(connect(device));
    device.clearReceived();
    auto& followKnob = knobOf(*view, 13);
    auto& parameter = processor->getHostParameter(13);
    // Host parameters work in the range 0 to 1, so a real value such as 90 has to be converted
    // first. The knob is not touched and must follow through the view's timer.
    parameter.setValueNotifyingHost(parameter.convertTo0to1(90.0f));
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return followKnob.getValue() == 90.0; }, 30000))
        << "a change from elsewhere comes back through the pump";

    doubleClick(followKnob);
    // The default of parameter 13 is 38. Knob, engine and selection are read straight after the
    // second release, without a pump, so the double click has to take effect at once.
    EXPECT_EQ(followKnob.getValue(), 38.0);
    EXPECT_EQ(engine().getParameter(13), 38);
    EXPECT_EQ(engine().getSelectedParameter(), 13);
    ASSERT_TRUE(device.waitForReceived([](auto& r) { return !r.empty(); }));
    // The gesture may send more than one message, so the last is examined. The byte at position 5
    // holds the parameter index.
    const auto sent = device.getReceived(0x00);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back()[5], 13) << "the parameter message names the knob's index";

    // Alt-click also returns to the default.
    auto& decay = knobOf(*view, 16);
    window->click(decay, decay.getLocalBounds().getCentre(),
                  juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    EXPECT_EQ(engine().getParameter(16), 50);
}

TEST_F(DesktopWindowTest, ArrowKeysStepAFocusedKnobAndAModifierLeavesIt)
{
    auto& fine = knobOf(*view, 1);
    // The click is there to give the knob the keyboard focus, which the arrow keys need. The value
    // is read after it, so the test does not depend on the click leaving it alone.
    window->click(fine, fine.getLocalBounds().getCentre());
    ASSERT_TRUE(fine.hasKeyboardFocus(false));
    const int start = engine().getParameter(1);
    window->pressKey(juce::KeyPress(juce::KeyPress::upKey));
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return engine().getParameter(1) == start + 1; }, 30000));
    // The same key with Ctrl held must change nothing. As there is no event to wait for, the test
    // gives a late change 100 ms to appear.
    window->pressKey(juce::KeyPress(juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0));
    vlm::test::pumpFor(100);
    EXPECT_EQ(engine().getParameter(1), start + 1);
    // The host's copy of the value, converted back from 0 to 1, must agree with the engine, so a
    // key step has to go through the host parameter and not just to the engine.
    EXPECT_EQ(static_cast<int>(
                  processor->getHostParameter(1).convertFrom0to1(processor->getHostParameter(1).getValue())),
              start + 1);
}

TEST_F(DesktopWindowTest, TheProgramNameButtonTakesClicksOnTheValueDisplay)
{
    auto& display = childAt<juce::Label>(*view, {472, 48, 248, 32});
    auto& nameButton = childAt<juce::ImageButton>(*view, {464, 48, 264, 32});
    // The label spans x 472 to 719 and y 48 to 79. The points lie one pixel in from its top left
    // corner, near its middle and on its last pixel, so the button has to cover the label
    // completely.
    for (const auto point : {juce::Point<int>(473, 49), juce::Point<int>(600, 64), juce::Point<int>(719, 79)})
        EXPECT_EQ(view->getComponentAt(point), &nameButton);
    int clicks = 0;
    // A local struct cannot use the variables around it, so it reaches the count through a
    // pointer.
    struct Counter : juce::Button::Listener
    {
        int* clicks;
        void buttonClicked(juce::Button*) override { ++*clicks; }
    } counter;
    counter.clicks = &clicks;
    nameButton.addListener(&counter);
    window->click(display, display.getLocalBounds().getCentre());
    // The listener lives on this function's stack while the button lives until the view is
    // destroyed, so it has to be taken off before the test ends.
    nameButton.removeListener(&counter);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopWindowTest, TheProgramNameAndWriteKeyOpenTheLargeProgramList)
{
    auto& nameButton = childAt<juce::ImageButton>(*view, {464, 48, 264, 32});
    auto& write = childAt<juce::ImageButton>(*view, {176, 56, 32, 32});
    for (const bool writeMode : {false, true})
    {
        SCOPED_TRACE(writeMode ? "WRITE" : "program name");
        // The same loop body serves both ways in: the name button opens the list for choosing a
        // program and the write key opens it in write mode.
        clickOn(*window, writeMode ? static_cast<juce::Component&>(write) : nameButton);
        auto* list = dynamic_cast<ZefProgramListLarge*>(view->getProgramList());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->isWriteMode(), writeMode);
        EXPECT_EQ(list->getBounds(), view->getLocalBounds());
        // The list fills the whole view and would cover the buttons, so it must be closed before
        // the next round clicks one.
        view->showProgramList(false, writeMode);
        EXPECT_EQ(view->getProgramList(), nullptr);
    }
}

TEST_F(DesktopWindowTest, ProgramKeysStepWithoutWrapping)
{
    auto& down = childAt<juce::ImageButton>(*view, {31, 56, 64, 32});
    auto& up = childAt<juce::ImageButton>(*view, {97, 56, 64, 32});
    // Starts at the first program, where a step down has to stay at 0 and not jump to the last
    // one. The far end, numPrograms - 1, is tried in the same way below.
    processor->setCurrentProgram(0);
    clickOn(*window, down);
    EXPECT_EQ(processor->getCurrentProgram(), 0);
    clickOn(*window, up);
    EXPECT_EQ(processor->getCurrentProgram(), 1);
    processor->setCurrentProgram(ZefManager::numPrograms - 1);
    clickOn(*window, up);
    EXPECT_EQ(processor->getCurrentProgram(), ZefManager::numPrograms - 1);
}

TEST_F(DesktopWindowTest, ValueKeysAndSliderEditTheSelectedParameterOnly)
{
    auto& valueUp = childAt<juce::ImageButton>(*view, {933, 488, 60, 32});
    auto& slider = childAt<juce::Slider>(*view, {872, 528, 120, 24});
    // A copy of the whole edit buffer. No parameter is selected yet, so neither the value key nor
    // the slider has a target, and the two must leave the parameters as they were.
    const auto before = engine().getEditBuffer();
    clickOn(*window, valueUp);
    // The synchronous notification runs the slider's handler before this returns, so the engine
    // can be checked on the next line.
    slider.setValue(40.0, juce::sendNotificationSync);
    EXPECT_EQ(engine().getEditBuffer().parameters, before.parameters) << "nothing selected, nothing edited";

    auto& resonance = knobOf(*view, 11);
    // The press makes resonance the selected parameter, which the value controls then edit. The
    // pump after it lets a few timer passes run before the starting value is read.
    clickOn(*window, resonance); // a press selects
    ASSERT_EQ(engine().getSelectedParameter(), 11);
    vlm::test::pumpFor(60);
    const int start = engine().getParameter(11);
    clickOn(*window, valueUp);
    EXPECT_EQ(engine().getParameter(11), start + 1);
    slider.setValue(77.0, juce::sendNotificationSync);
    EXPECT_EQ(engine().getParameter(11), 77);
}

TEST_F(DesktopWindowTest, ScopeSwitchesToggleBetweenTheirTaps)
{
    auto& s1VcaSwitch = childAt<juce::TextButton>(*view, {544, 344, 32, 16});
    auto& s1VcaScope = childAt<ZefScopeComponent>(*view, {544, 288, 120, 72});
    auto& s1VcfScope = childAt<ZefScopeComponent>(*view, {288, 288, 120, 72});
    auto& s2VcfScope = childAt<ZefScopeComponent>(*view, {288, 544, 120, 72});
    auto& s2VcaScope = childAt<ZefScopeComponent>(*view, {544, 544, 120, 72});
    // The buffers come in couples of Source 1 and Source 2: 0 and 1 for the filter scopes at PRE,
    // 2 and 3 after the filters, 4 and 5 for the amplifier scopes at POST. The middle couple is
    // shared: the VCA switch at PRE reads 2 for Source 1, and the VCF switch at POST reads 3 for
    // Source 2.
    EXPECT_EQ(s1VcfScope.getSource(), &engine().getScopeBuffer(0));
    EXPECT_EQ(s2VcfScope.getSource(), &engine().getScopeBuffer(1));
    EXPECT_EQ(s1VcaScope.getSource(), &engine().getScopeBuffer(4));
    EXPECT_EQ(s2VcaScope.getSource(), &engine().getScopeBuffer(5));

    clickOn(*window, s1VcaSwitch);
    EXPECT_EQ(s1VcaSwitch.getButtonText(), "PRE");
    EXPECT_EQ(s1VcaScope.getSource(), &engine().getScopeBuffer(2)) << "Source 1 filter output";
    // A second click must lead back to the first tap, so that the button's text and the scope's
    // buffer stay in step in both directions.
    clickOn(*window, s1VcaSwitch);
    EXPECT_EQ(s1VcaSwitch.getButtonText(), "POST");
    EXPECT_EQ(s1VcaScope.getSource(), &engine().getScopeBuffer(4));

    auto& s2VcfSwitch = childAt<juce::TextButton>(*view, {288, 600, 32, 16});
    clickOn(*window, s2VcfSwitch);
    EXPECT_EQ(s2VcfSwitch.getButtonText(), "POST");
    EXPECT_EQ(s2VcfScope.getSource(), &engine().getScopeBuffer(3));
}

TEST_F(DesktopWindowTest, SyncKeyTogglesItsParameterAndLed)
{
    auto& sync = childAt<juce::ImageButton>(*view, {170, 162, 43, 28});
    auto& syncLed = childAt<q7juce::Q7Led>(*view, {184, 149, 16, 6});
    const int start = engine().getParameter(5);
    clickOn(*window, sync);
    // Sync takes the values 0 and 1, so 1 - start is the other one whatever the program began
    // with. The engine changes with the click, while the LED follows at a later timer pass.
    EXPECT_EQ(engine().getParameter(5), 1 - start);
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return syncLed.getValue() == static_cast<float>(1 - start); }));
    clickOn(*window, sync);
    EXPECT_EQ(engine().getParameter(5), start);
}

//==============================================================================
// What the pump shows

TEST_F(DesktopViewTest, MetersFollowBreathAndBendFedThroughTheProcessor)
{
    auto& breathMeter = childAt<q7juce::Q7Led>(*view, {272, 46, 104, 6});
    auto& bendMeter = childAt<q7juce::Q7Led>(*view, {272, 56, 104, 6});
    // The meter has frames 0 to 100, so a bend at rest, 0.5, is frame 50 and not the empty frame
    // 0.
    EXPECT_EQ(q7juce::Q7Led::frameIndexFor(bendMeter.getValue(), 101), 50) << "bend at rest";

    // Controller 2 is breath, and 127 is its top value; 16383 is the top of the 14-bit pitch
    // wheel, whose centre is 8192. Both meters should end at their last frame, 100.
    renderOnAudioThread(
        {juce::MidiMessage::controllerEvent(1, 2, 127), juce::MidiMessage::pitchWheel(1, 16383)});
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return breathMeter.getValue() > 0.99f; }));
    EXPECT_EQ(q7juce::Q7Led::frameIndexFor(breathMeter.getValue(), 101), 100);
    EXPECT_EQ(q7juce::Q7Led::frameIndexFor(bendMeter.getValue(), 101), 100);

    renderOnAudioThread({juce::MidiMessage::pitchWheel(1, 8192)});
    // The centre position must give exactly 0.5, so it is compared for equality; a bend that came
    // to rest slightly off would never end the wait.
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return bendMeter.getValue() == 0.5f; }));
    EXPECT_EQ(q7juce::Q7Led::frameIndexFor(bendMeter.getValue(), 101), 50);
}

TEST_F(DesktopViewTest, SourceOneLedGoesDarkWithItsLevelAtZero)
{
    auto& source1 = childAt<q7juce::Q7Led>(*view, {386, 48, 12, 12});
    auto& parameter = processor->getHostParameter(25);
    // Parameter 25 is the level of Source 1. 80 lights the LED fully, since it shows whether the
    // source sounds and not how loud it is.
    parameter.setValueNotifyingHost(parameter.convertTo0to1(80.0f));
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return source1.getValue() == 1.0f; }));
    EXPECT_GT(toolkittest::countPixels(toolkittest::snapshot(source1), source1.getLocalBounds(),
                                       juce::Colour(0xffff0000), 8),
              0);

    parameter.setValueNotifyingHost(parameter.convertTo0to1(0.0f));
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return source1.getValue() == 0.0f; }));
    const auto dark = toolkittest::snapshot(source1);
    // Counts the pixels that are not fully transparent. Dark means that the LED draws nothing at
    // all, so the page behind it shows through.
    int lit = 0;
    for (int y = 0; y < dark.getHeight(); ++y)
        for (int x = 0; x < dark.getWidth(); ++x)
            lit += dark.getPixelAt(x, y).getAlpha() != 0 ? 1 : 0;
    EXPECT_EQ(lit, 0);
}

TEST_F(DesktopViewTest, WaveAtOneDrawsFrame34OfTheCreamStrip)
{
    auto& parameter = processor->getHostParameter(2);
    parameter.setValueNotifyingHost(parameter.convertTo0to1(1.0f));
    auto& wave = knobOf(*view, 2);
    // WAVE runs from 0 to 3, so 1 is a third of the way, 33.3 of 100. The frame expected is the
    // next one up, 34.
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return wave.getValue() == 1.0; }));

    const auto strip = ZefToolkitAssets::knobStrip(ZefToolkitAssets::KnobColour::light);
    // The strip is a column of 128 x 128 frames, so frame 34 starts at y = 34 * 128 = 4352. It is
    // scaled to 48 x 48, the size of the knob.
    const auto frameOf = [&](int frame)
    {
        juce::Image expected(juce::Image::ARGB, 48, 48, true);
        juce::Graphics g(expected);
        g.drawImage(strip, 0, 0, 48, 48, 0, frame * 128, 128, 128);
        return expected;
    };
    const auto drawn = toolkittest::snapshot(wave);
    // The drawing is held against both neighbours and not against an exact match, which scaling
    // could spoil. Frame 34 has to be closer than 33 and also closer than 35.
    EXPECT_LT(toolkittest::imageDifference(drawn, frameOf(34)),
              toolkittest::imageDifference(drawn, frameOf(33)));
    EXPECT_LT(toolkittest::imageDifference(drawn, frameOf(34)),
              toolkittest::imageDifference(drawn, frameOf(35)));
}

//==============================================================================
// Painting

TEST_F(DesktopViewTest, WithoutThePictureTheBaseLayerAndTheNamesShow)
{
    // The picture has to go before the snapshot is taken, as it would cover the flat colours that
    // are probed below.
    view->removeBackground();
    const auto page = toolkittest::snapshot(*view);
    const auto at = [&](int x, int y) { return page.getPixelAt(x, y).getARGB(); };
    // Probes away from every control of the page.
    EXPECT_EQ(at(8, 400), 0xfff0ede4u) << "page";
    EXPECT_EQ(at(500, 110), 0xff788795u) << "Source 1 row";
    EXPECT_EQ(at(500, 620), 0xff788795u) << "Source 2 row";
    EXPECT_EQ(at(40, 740), 0xff788795u) << "effects row";
    EXPECT_EQ(at(224, 400), 0xfff0ede4u) << "separator";
    EXPECT_EQ(at(500, 372), 0xfff0ede4u) << "between the rows";
    EXPECT_EQ(at(160, 700), 0xfff0ede4u) << "effects separator";
    EXPECT_EQ(at(880, 440), 0xff788795u) << "VALUE column";
    EXPECT_EQ(at(450, 84), 0xff000000u) << "display strip";
    EXPECT_EQ(at(460, 76), 0xff5ddb00u) << "VALUE window";
    // The text is antialiased, so its pixels are counted within its area and a fair number is
    // enough; the shape of the letters is left open.
    EXPECT_GT(toolkittest::countPixels(page, {32, 0, 236, 32}, juce::Colour(0xffae2222)), 100) << "maker";
    EXPECT_GT(toolkittest::countPixels(page, {272, 0, 268, 32}, juce::Colour(0xff000000)), 100) << "product";
}

TEST_F(DesktopWindowTest, WithThePictureTheNamesAreDrawnOverIt)
{
    toolkittest::pump(100);
    const auto page = toolkittest::snapshot(*view);
    EXPECT_GT(toolkittest::countPixels(page, {32, 0, 236, 32}, juce::Colour(0xffae2222)), 100);
    // The picture hides the flat base layer: its panels are textured.
    int flat = toolkittest::countPixels(page, {40, 100, 180, 20}, juce::Colour(0xff788795));
    EXPECT_LT(flat, 180 * 20);
    // Writes the page out for a person to look at, but only if the variable names a folder. No
    // check depends on it.
    if (const auto folder = juce::SystemStats::getEnvironmentVariable("VLM_TEST_OUTPUT_DIR", {});
        folder.isNotEmpty())
        toolkittest::savePreview(page, "DesktopPage.png");
}

//==============================================================================
// Every knob, the global knobs and the top bar

namespace
{
/** The knob of the page at these bounds that carries no name (the global
    knobs keep theirs empty). */
ZefKnob& globalKnobAt(juce::Component& view, juce::Rectangle<int> bounds)
{
    auto& knob = childAt<ZefKnob>(view, bounds);
    // Guards against a layout change that would put a bound knob at these bounds. The test goes on
    // after a failure here, because the function has to return a reference.
    EXPECT_TRUE(knob.getName().isEmpty());
    return knob;
}

// The four knobs of the top bar. Without names, their bounds are the one thing that tells them
// apart.
const juce::Rectangle<int> outputLevelBounds{936, 40, 48, 48}, transposeBounds{744, 40, 48, 48},
    vibratoBounds{808, 40, 48, 48}, glideBounds{872, 40, 48, 48};

/** The frame of a 101-frame knob strip drawn 48 x 48. */
juce::Image knobFrame(ZefToolkitAssets::KnobColour colour, int frame)
{
    const auto strip = ZefToolkitAssets::knobStrip(colour);
    juce::Image expected(juce::Image::ARGB, 48, 48, true);
    juce::Graphics g(expected);
    // Frame n begins at y = n * 128 in the strip. It is scaled to the knob's size on a transparent
    // ground, to be compared with a snapshot of the knob.
    g.drawImage(strip, 0, 0, 48, 48, 0, frame * 128, 128, 128);
    return expected;
}

/** Whether the knob's picture is the given frame rather than either
    neighbour. */
void expectFrame(ZefKnob& knob, ZefToolkitAssets::KnobColour colour, int frame)
{
    const auto drawn = toolkittest::snapshot(knob);
    // The difference from the expected frame must be smaller than that from the frame before and
    // the frame after. At 0 and at 100 one neighbour does not exist, so that side is left out.
    const auto at = toolkittest::imageDifference(drawn, knobFrame(colour, frame));
    if (frame > 0) {
        EXPECT_LT(at, toolkittest::imageDifference(drawn, knobFrame(colour, frame - 1))) << frame;
    }
    if (frame < 100) {
        EXPECT_LT(at, toolkittest::imageDifference(drawn, knobFrame(colour, frame + 1))) << frame;
    }
}
} // namespace

TEST_F(DesktopWindowTest, ADoubleClickOnEveryKnobGivesItsEngineDefault)
{
    // BR SMOOTH shows only in the LPF and LINEAR modes.
    auto& mode = processor->getHostParameter(83);
    // Value 1 is LPF, which makes knob 82 visible. While hidden it could not be clicked, and its
    // turn in the loop below would fail.
    mode.setValueNotifyingHost(mode.convertTo0to1(1.0f));
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return knobOf(*view, 82).isVisible(); }));
    for (const auto& expected : knobTable())
    {
        SCOPED_TRACE(expected.index);
        // Picks a value that is sure to differ from the default, so that the double click has
        // something to do. Knob 0 goes to its maximum of 24; knob 7 has its default at its maximum
        // of 100 and goes to -100 instead.
        const int away = expected.defaultValue == expected.maximum ? expected.minimum : expected.maximum;
        auto& parameter = processor->getHostParameter(expected.index);
        parameter.setValueNotifyingHost(parameter.convertTo0to1(static_cast<float>(away)));
        auto& knob = knobOf(*view, expected.index);
        // The knob has to show the new value first. A double click before that would be made on
        // the old state and prove little.
        ASSERT_TRUE(vlm::test::pumpUntil([&] { return knob.getValue() == away; }, 30000));
        doubleClick(knob);
        EXPECT_EQ(engine().getParameter(expected.index), expected.defaultValue);
        EXPECT_EQ(engine().getSelectedParameter(), expected.index);
    }
}

TEST_F(DesktopViewTest, FilterAndBendUpShowTheirFramesOfTheBlueStrip)
{
    auto& filter = knobOf(*view, 63);
    auto& parameter = processor->getHostParameter(63);
    // The frames for 0 to 3 in a range of 3: 0, 33.3, 66.7 and 100 in hundredths, with the
    // fractions taken up to 34 and 67.
    const int frames[] = {0, 34, 67, 100};
    for (int value = 0; value <= 3; ++value)
    {
        parameter.setValueNotifyingHost(parameter.convertTo0to1(static_cast<float>(value)));
        ASSERT_TRUE(vlm::test::pumpUntil([&] { return filter.getValue() == value; }));
        expectFrame(filter, ZefToolkitAssets::KnobColour::blue, frames[value]);
    }
    auto& bendUp = knobOf(*view, 77);
    ASSERT_EQ(bendUp.getValue(), 2.0) << "the default";
    // BEND UP runs from 0 to 24, so its default of 2 is 8.33 hundredths and shows frame 9, rounded
    // up like the others.
    expectFrame(bendUp, ZefToolkitAssets::KnobColour::blue, 9);
    // OUTPUT LEVEL runs from 0 to 100, so its value is the frame number as it stands.
    expectFrame(globalKnobAt(*view, outputLevelBounds), ZefToolkitAssets::KnobColour::red,
                static_cast<int>(engine().getGlobalParameter(0)));
}

TEST_F(DesktopWindowTest, GlobalKnobsSetTheirGlobalEchoItAndStartNoGesture)
{
    ASSERT_TRUE(connect(device));
    // The globals have numbers of their own, 0, 16, 24 and 25, which have nothing to do with the
    // parameter indices on the program knobs.
    const struct
    {
        juce::Rectangle<int> bounds;
        int global;
        double minimum, maximum, defaultValue;
    } globals[] = {{outputLevelBounds, 0, 0, 100, 100},
                   {transposeBounds, 16, -24, 24, 0},
                   {vibratoBounds, 24, 0, 100, 50},
                   {glideBounds, 25, 0, 100, 50}};
    // Counts the starts of parameter gestures that the host would see. The globals are not host
    // parameters, so turning them must not announce a gesture.
    struct GestureWatch : juce::AudioProcessorListener
    {
        int gestures = 0;
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override { ++gestures; }
    } watch;
    processor->addListener(&watch);
    for (const auto& expected : globals)
    {
        SCOPED_TRACE(expected.global);
        auto& knob = globalKnobAt(*view, expected.bounds);
        EXPECT_EQ(knob.getMinimum(), expected.minimum);
        EXPECT_EQ(knob.getMaximum(), expected.maximum);
        EXPECT_EQ(knob.findColour(juce::Slider::thumbColourId).getARGB(), 0xffff0000u);

        // Three above the minimum gives 3, -21, 3 and 3, none of which is a default, so the double
        // click below has to move the knob.
        engine().setGlobalParameter(expected.global, static_cast<float>(expected.minimum + 3));
        ASSERT_TRUE(vlm::test::pumpUntil([&] { return knob.getValue() == expected.minimum + 3; }))
            << "a change from elsewhere moves the knob";

        device.clearReceived();
        // A copy of the program's parameters, taken so that a global which leaked into the program
        // being edited would show.
        const auto programBefore = engine().getEditBuffer().parameters;
        doubleClick(knob);
        EXPECT_EQ(engine().getGlobalParameter(expected.global), expected.defaultValue);
        EXPECT_EQ(engine().getSelectedGlobalParameter(), expected.global);
        EXPECT_EQ(engine().getEditBuffer().parameters, programBefore);
        EXPECT_TRUE(device.waitForReceived([](auto& r) { return !r.empty(); })) << "sent to the device";
    }
    // The watch is a local object and the processor outlives it, so it must be taken off before
    // the function ends.
    processor->removeListener(&watch);
    EXPECT_EQ(watch.gestures, 0);
}

TEST_F(DesktopViewTest, CpuDisplayLimitsTheLoadAndRewritesItsTextAboutOnceASecond)
{
    // Held in an atomic because the view polls it through the callback. The callback refers to
    // this local variable, so it has to be replaced at the end of the test.
    std::atomic<double> load{0.256};
    processor->setStandaloneDeviceLoad([&] { return load.load(); });
    auto& text = childAt<juce::Label>(*view, {686, 32, 40, 14});
    auto& meter = childAt<q7juce::Q7Led>(*view, {620, 37, 72, 6});
    // The view counts the second in its passes, which a busy machine spaces
    // out: the deadlines are generous, the order is what counts.
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return text.getText() == "25%"; }, 30000));
    // 0.256 shows as 25% and as frame 25, cut off and not rounded up to 26.
    EXPECT_EQ(q7juce::Q7Led::frameIndexFor(meter.getValue(), 101), 25);

    // A load above 1 is limited to a full bar and "100%". The bar follows at the next pass while
    // the text waits for its second, so for a moment the two differ, and the next lines check
    // exactly that moment.
    load = 1.7;
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return meter.getValue() == 1.0f; }, 30000))
        << "the bar at the next pass";
    EXPECT_EQ(text.getText(), "25%") << "the text waits for its second";
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return text.getText() == "100%"; }, 30000));
    EXPECT_EQ(q7juce::Q7Led::frameIndexFor(meter.getValue(), 101), 100);

    // A negative load is limited to 0 at the other end, for the text and for the bar.
    load = -0.5;
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return text.getText() == "0%"; }, 30000));
    EXPECT_EQ(meter.getValue(), 0.0f);
    // Takes the callback away before load goes out of scope; the processor is still there and
    // could otherwise call into a dead variable.
    processor->setStandaloneDeviceLoad(nullptr);
}

TEST_F(DesktopWindowTest, BreathSmoothingShowsTheKnobOnlyForLpfAndLinear)
{
    auto& knob = knobOf(*view, 82);
    auto& cover = childAt<juce::ImageComponent>(*view, {806, 310, 56, 56});
    auto& label = childAt<juce::Label>(*view, {800, 288, 64, 24});
    auto& combo = childAt<juce::ComboBox>(*view, {800, 288, 64, 24});
    auto& mode = processor->getHostParameter(83);
    const char* const names[] = {"GLOBAL", "LPF", "LINEAR", "RER"};
    const auto knobArea = juce::Rectangle<int>(808, 312, 48, 48);
    toolkittest::pump(60);
    // The first picture shows the covering plate, as the mode is still GLOBAL. createCopy() gives
    // it pixels of its own, since a clipped image only refers to the picture it was cut from.
    const auto coveredPicture = toolkittest::snapshot(*view).getClippedImage(knobArea).createCopy();
    // This order goes through shown, hidden, shown, hidden, so the knob has to change at each step
    // and a change that was missed cannot pass by luck. Ending on 0 also brings the mode back to
    // where it began.
    for (const int value : {1, 3, 2, 0})
    {
        SCOPED_TRACE(names[value]);
        const int selectedBefore = engine().getSelectedParameter();
        mode.setValueNotifyingHost(mode.convertTo0to1(static_cast<float>(value)));
        ASSERT_TRUE(vlm::test::pumpUntil([&] { return label.getText() == names[value]; }));
        const bool shown = value == 1 || value == 2;
        EXPECT_EQ(knob.isVisible(), shown);
        EXPECT_EQ(knob.isEnabled(), shown);
        EXPECT_EQ(cover.isVisible(), !shown);
        EXPECT_EQ(combo.getSelectedItemIndex(), value);
        // The combo is set from the parameter without calling its own handler. If the handler ran,
        // it would select the parameter as if the user had made the choice.
        EXPECT_EQ(engine().getSelectedParameter(), selectedBefore) << "the combo handler did not run";
        const auto picture = toolkittest::snapshot(*view).getClippedImage(knobArea);
        if (shown)
        {
            EXPECT_GT(toolkittest::imageDifference(picture, coveredPicture), 0.0)
                << "the knob, not the plate";
        }
        else
        {
            // The plate must look exactly as it did at the start, so nothing of the hidden knob
            // may be left on the picture.
            EXPECT_EQ(toolkittest::imageDifference(picture, coveredPicture), 0.0) << "the plate";
        }
    }
}

TEST_F(DesktopWindowTest, TheExtSourceComboOpensThePickerOverTheSourceTwoBand)
{
    auto& combo = childAt<juce::ComboBox>(*view, {160, 288, 64, 24});
    auto& keyboardButton = childAt<juce::ImageButton>(*view, {888, 584, 32, 32});
    // The keyboard is opened first because the picker has to hide it while open and bring it back
    // on closing; had it been closed, neither would show.
    clickOn(*window, keyboardButton);
    ASSERT_TRUE(view->keyboardComponent()->isVisible());

    // Taken before the click, so the time measured further down is never shorter than the time the
    // view itself has seen since then.
    const auto clicked = juce::Time::getMillisecondCounter();
    clickOn(*window, combo);
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return view->picker() != nullptr; }, 30000))
        << "the combo asks later";
    EXPECT_EQ(view->picker()->getBounds(), juce::Rectangle<int>(32, 376, 832, 368));
    EXPECT_FALSE(view->keyboardComponent()->isVisible()) << "the picker hides the keyboard";
    // The second click, meant to fall within the 250 ms in which it is ignored. Pressing through
    // the window directly avoids further delay.
    window->mouseDown(combo, combo.getLocalBounds().getCentre());
    window->mouseUp(combo, combo.getLocalBounds().getCentre());
    toolkittest::pump(20);
    // A loaded machine may take longer than the guard to show the picker.
    if (juce::Time::getMillisecondCounter() - clicked < 230)
        EXPECT_NE(view->picker(), nullptr) << "a second click within 250 ms is ignored";
    else if (view->picker() == nullptr)
    {
        // On a slow machine the second click came too late to be ignored and closed the picker. It
        // is opened again after the guard time, so that the rest of the test starts from an open
        // picker either way.
        vlm::test::pumpFor(300);
        clickOn(*window, combo);
        ASSERT_TRUE(vlm::test::pumpUntil([&] { return view->picker() != nullptr; }, 30000));
    }

    // 300 ms is longer than the guard of 250, so this click counts and closes the picker.
    vlm::test::pumpFor(300);
    clickOn(*window, combo);
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return view->picker() == nullptr; }, 30000));
    EXPECT_TRUE(view->keyboardComponent()->isVisible()) << "and gives it back";
}

TEST_F(DesktopWindowTest, GlideModeSwitchTakesThreePositionsWithFixedAtTheTop)
{
    auto& glideSwitch = knobOf(*view, 78);
    const int x = glideSwitch.getWidth() / 2;
    // The switch is 48 high, so the press is at its middle. Dragging far beyond the top must stop
    // at 2 and far beyond the bottom at 0, whatever the exact distance.
    window->mouseDown(glideSwitch, {x, 24});
    window->mouseDrag(glideSwitch, {x, -200});
    window->mouseUp(glideSwitch, {x, -200});
    EXPECT_EQ(engine().getParameter(78), 2) << "FIXED";
    window->mouseDown(glideSwitch, {x, 24});
    window->mouseDrag(glideSwitch, {x, 300});
    window->mouseUp(glideSwitch, {x, 300});
    EXPECT_EQ(engine().getParameter(78), 0) << "OFF";
    // Keeps the double click apart from the two drags, whose presses at the same control might
    // otherwise be counted with it.
    vlm::test::pumpFor(600);
    doubleClick(glideSwitch);
    // The default is 1, the middle position, which neither end of the drags could leave behind by
    // chance.
    EXPECT_EQ(engine().getParameter(78), 1) << "VARI";
    EXPECT_EQ(glideSwitch.getMaximum(), 2.0);
}

TEST_F(DesktopWindowTest, SendAndReceiveFollowTheDeviceAndTransferTheCurrentProgram)
{
    auto& send = childAt<juce::TextButton>(*view, {24, 96, 72, 24});
    auto& receive = childAt<juce::TextButton>(*view, {160, 96, 72, 24});
    EXPECT_FALSE(send.isVisible());
    EXPECT_FALSE(receive.isVisible());

    ASSERT_TRUE(connect(device));
    // Read without a pump: the buttons have to be visible as soon as the connection is made, and
    // gone again as soon as the output is set to "None".
    EXPECT_TRUE(send.isVisible());
    EXPECT_TRUE(receive.isVisible());

    device.clearReceived();
    clickOn(*window, send);
    ASSERT_NE(view->transferPanel(), nullptr);
    // The progress panel closes by itself when the transfer is done, and that is what the test
    // waits for before it counts the messages.
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return view->transferPanel() == nullptr; }));
    EXPECT_EQ(device.getReceived(0x12).size(), 1u) << "one program, not the bank";

    processor->setRemoteMidiOut("None");
    EXPECT_FALSE(send.isVisible());
    EXPECT_FALSE(receive.isVisible());
}

TEST_F(DesktopWindowTest, KeyboardSettingsAndTitleButtons)
{
    auto& keyboardButton = childAt<juce::ImageButton>(*view, {888, 584, 32, 32});
    auto& settingsButton = childAt<juce::ImageButton>(*view, {944, 584, 32, 32});
    auto& title = childAt<juce::ImageButton>(*view, {272, 4, 232, 24});
    auto* keys = view->keyboardComponent();
    EXPECT_FALSE(keys->isVisible());
    clickOn(*window, keyboardButton);
    EXPECT_TRUE(keys->isVisible());
    // (400, 644) lies inside the keyboard, which spans y 620 to 667, and also inside the DELAY
    // heading. The keyboard has to be the upper one.
    EXPECT_EQ(view->getComponentAt(juce::Point<int>(400, 644)), keys) << "over the effect headings";
    clickOn(*window, keyboardButton);
    EXPECT_FALSE(keys->isVisible());

    EXPECT_EQ(view->getComponentAt(juce::Point<int>(300, 10)), &title);
    const int selected = engine().getSelectedParameter();
    // The title button is there to be hit but has no effect: no page opens and the selected
    // parameter stays the same.
    clickOn(*window, title);
    EXPECT_EQ(view->settings(), nullptr);
    EXPECT_EQ(engine().getSelectedParameter(), selected);

    // A running tutorial holds back buttons that its step does not ask for, so the settings page
    // has to stay closed.
    ASSERT_TRUE(view->startBlockingTutorial());
    clickOn(*window, settingsButton);
    EXPECT_EQ(view->settings(), nullptr) << "the tutorial's step leads elsewhere";
    view->showSettings(false);
    clickOn(*window, title); // ignored while the tutorial runs too

    // The tutorial is still running in the old view, so the positive case needs a new one. The old
    // view is taken out of the window before the assignment destroys it, and the new one is put in
    // the same place, so that the fixture's teardown still works.
    auto fresh = std::make_unique<CountingView>(*processor);
    window->content().removeChildComponent(view.get());
    view = std::move(fresh);
    window->content().addAndMakeVisible(*view);
    view->setTopLeftPosition(0, 0);
    // Looked up again, because settingsButton refers to a child of the view that has just been
    // destroyed.
    clickOn(*window, childAt<juce::ImageButton>(*view, {944, 584, 32, 32}));
    ASSERT_NE(view->settings(), nullptr);
    EXPECT_EQ(view->settings()->getBounds(), view->getLocalBounds());
}

//==============================================================================
// Image LEDs: menu, pictures, drops, long press; the on-screen keyboard

namespace
{
// The places of the two picture LEDs on the page. A hidden LED takes no mouse events, so clicks
// here go to the view, which compares the position with these areas.
const juce::Rectangle<int> breathLedArea{648, 128, 80, 80}, bendLedArea{648, 384, 80, 80};

juce::String utf8(const char* text)
{
    return juce::String(juce::CharPointer_UTF8(text));
}

const char* const notAPictureText = "正方形の画像を縦に2枚以上並べたPNGを指定してください。";

q7juce::Q7Led& ledOf(juce::Component& view, juce::Rectangle<int> area)
{
    return childAt<q7juce::Q7Led>(view, area);
}

using Items = std::vector<std::pair<juce::String, bool>>;
} // namespace

TEST_F(DesktopWindowTest, TheLedMenuOpensOnAPopupClickOnEitherLedAreaOnly)
{
    // A plain left click and a popup click outside the areas come first and must leave the list
    // empty, so the menu that follows can only be due to the last click.
    const auto right = juce::ModifierKeys::rightButtonModifier;
    window->click(*view, breathLedArea.getCentre(), juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE(view->menus.empty()) << "a plain left click does nothing";
    window->click(*view, {8, 400}, right);
    EXPECT_TRUE(view->menus.empty()) << "outside both areas";

    window->click(*view, breathLedArea.getTopLeft(), right);
    ASSERT_EQ(view->menus.size(), 1u) << "on the hidden LED's area, at once";
    EXPECT_EQ(view->menus[0].items, (Items{{"DELETE", false}, {"SET", true}}));
    // The menu is aimed at a 1 x 1 rectangle at the click in screen coordinates, not at the whole
    // LED area, so it opens at the pointer.
    const auto onScreen = view->localPointToGlobal(breathLedArea.getTopLeft());
    EXPECT_EQ(view->menus[0].screenArea, juce::Rectangle<int>(onScreen.x, onScreen.y, 1, 1));

    window->click(*view, bendLedArea.getCentre(),
                  juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    ASSERT_EQ(view->menus.size(), 2u) << "Ctrl-click";
    // getBottomRight() is (728, 464), one past the last pixel in both directions, so the number of
    // menus must stay at 2.
    window->click(*view, bendLedArea.getBottomRight(), right);
    EXPECT_EQ(view->menus.size(), 2u) << "the right and bottom edges lie outside";
}

TEST_F(DesktopWindowTest, SetStoresThePictureShowsItAndKeepsItAcrossViews)
{
    const auto picture = pngOf(64, 128);
    const auto file = folders.scratch().getChildFile("mine.png");
    ASSERT_TRUE(writeFile(file, picture));
    window->click(*view, bendLedArea.getCentre(), juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(view->menus.size(), 1u);
    // Answering the stored menu has to open a file chooser; the checks that follow read what the
    // view asked it for.
    view->menus[0].answer(ZefMainLargeComponent::ledMenuSet);
    ASSERT_NE(view->chooser(), nullptr);
    ASSERT_EQ(view->chooserRequests.size(), 1u);
    EXPECT_EQ(view->chooserRequests[0].title, "SET LED PNG");
    EXPECT_EQ(view->chooserRequests[0].patterns, "*.png");
    EXPECT_EQ(view->chooserRequests[0].mode, ZefFileChooser::Mode::openFile);

    // While the chooser is open, SET is shown disabled on the other LED too, as there is one
    // chooser for both. The answer below arrives all the same and must not start a second one.
    window->click(*view, breathLedArea.getCentre(), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(view->menus.back().items, (Items{{"DELETE", false}, {"SET", false}}))
        << "while the chooser is open";
    view->menus.back().answer(ZefMainLargeComponent::ledMenuSet);
    EXPECT_EQ(view->chooserRequests.size(), 1u) << "a second SET does nothing";

    // The chooser answers with a list of URLs. Its owner must have let go of it by the time this
    // returns, which is why chooser() is null on the next line.
    view->answerChooser({juce::URL(file)});
    EXPECT_EQ(view->chooser(), nullptr);
    auto& bend = ledOf(*view, bendLedArea);
    EXPECT_TRUE(bend.isVisible());
    // 64 x 128 gives two frames of 64 x 64. The breath LED stays hidden, so the picture has gone
    // to the LED whose menu was opened.
    EXPECT_EQ(bend.getNumFrames(), 2);
    EXPECT_FALSE(ledOf(*view, breathLedArea).isVisible());
    juce::MemoryBlock stored;
    // The file is read back and compared byte by byte: the original is stored and not an image
    // encoded anew. false names the bend picture and true the breath picture.
    ASSERT_TRUE(ZEFAudioProcessor::getAppDataFolder()
                    .getChildFile(ZefLedImage::fileNameFor(false))
                    .loadFileAsData(stored));
    EXPECT_EQ(stored, picture) << "an exact copy";
    EXPECT_TRUE(view->messages.isEmpty());

    // Rebuilt, the view shows it again.
    window->content().removeChildComponent(view.get());
    // The new view is built before the assignment destroys the old one, so it can know of the
    // picture only from the stored file.
    view = std::make_unique<CountingView>(*processor);
    EXPECT_TRUE(ledOf(*view, bendLedArea).isVisible());
    EXPECT_EQ(ledOf(*view, bendLedArea).getNumFrames(), 2);
    EXPECT_FALSE(ledOf(*view, breathLedArea).isVisible());
    window->content().addAndMakeVisible(*view);
}

TEST_F(DesktopWindowTest, RefusedUnreadableAndUnsavedPicturesChangeNothing)
{
    // Goes the way a user would: a popup click on the breath LED, SET, then the file. Messages are
    // cleared first, so what is left afterwards belongs to this file.
    const auto open = [&](const juce::File& file)
    {
        view->messages.clear();
        window->click(*view, breathLedArea.getCentre(), juce::ModifierKeys::rightButtonModifier);
        view->menus.back().answer(ZefMainLargeComponent::ledMenuSet);
        view->answerChooser({juce::URL(file)});
    };
    const auto scratch = folders.scratch();
    // Pictures that break one rule each: a single frame, a height that is no multiple of the
    // width, a picture wider than high, JPEG data under a PNG name, and a header that declares too
    // many pixels. The content decides, not the name, and one and the same message is shown for
    // them.
    const struct
    {
        const char* name;
        juce::MemoryBlock data;
    } refused[] = {{"square.png", pngOf(64, 64)},
                   {"uneven.png", pngOf(64, 100)},
                   {"wide.png", pngOf(128, 64)},
                   {"photo.png", jpegOf(64, 128)},
                   {"huge.png", pngHeaderDeclaring(60000, 120000)}};
    for (const auto& r : refused)
    {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(writeFile(scratch.getChildFile(r.name), r.data));
        open(scratch.getChildFile(r.name));
        EXPECT_EQ(view->messages, juce::StringArray(utf8(notAPictureText)));
        EXPECT_FALSE(ledOf(*view, breathLedArea).isVisible());
        // A refusal has to close the chooser as well; otherwise SET would stay disabled
        // afterwards.
        EXPECT_EQ(view->chooser(), nullptr);
    }

    // An empty file counts as unreadable and not as a wrong picture, so a different message is
    // expected, one that speaks of access and download state.
    ASSERT_TRUE(scratch.getChildFile("empty.png").create());
    open(scratch.getChildFile("empty.png"));
    EXPECT_EQ(
        view->messages,
        juce::StringArray(utf8(
            "ファイルを読み込めませんでした。iCloudのダウンロード状態とアクセス権を確認してください。")));

    // Cancelled: nothing is said and SET is offered again.
    view->messages.clear();
    window->click(*view, breathLedArea.getCentre(), juce::ModifierKeys::rightButtonModifier);
    view->menus.back().answer(ZefMainLargeComponent::ledMenuSet);
    // An empty list is how the chooser reports that the user cancelled.
    view->answerChooser({});
    EXPECT_TRUE(view->messages.isEmpty());
    window->click(*view, breathLedArea.getCentre(), juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(view->menus.back().items[1].second);

    // A data folder that cannot be made: the picture is not saved.
    ASSERT_TRUE(writeFile(scratch.getChildFile("blocker"), pngOf(2, 4)));
    // "blocker" is a file, so no folder can be made below it and storing must fail although the
    // picture itself is valid. The LED stays hidden: it may not show a picture that would be gone
    // at the next start.
    view->ledFolder = scratch.getChildFile("blocker").getChildFile("VELMORA");
    view->importLedImage(pngOf(64, 128), true);
    EXPECT_EQ(view->messages.strings.getLast(), utf8("LED画像を保存できませんでした。"));
    EXPECT_FALSE(ledOf(*view, breathLedArea).isVisible());
}

TEST_F(DesktopWindowTest, DeleteHidesTheLedUnlessTheFileStays)
{
    view->importLedImage(pngOf(32, 64), true);
    auto& breath = ledOf(*view, breathLedArea);
    ASSERT_TRUE(breath.isVisible());
    const auto stored = ZEFAudioProcessor::getAppDataFolder().getChildFile(ZefLedImage::fileNameFor(true));
    ASSERT_TRUE(stored.existsAsFile());

    // A deletion that fails: a folder with something in it has taken the
    // file's place.
    ASSERT_TRUE(stored.deleteFile());
    ASSERT_TRUE(stored.getChildFile("inside").create());
    window->click(*view, breathLedArea.getCentre(), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(view->menus.back().items, (Items{{"DELETE", true}, {"SET", true}}));
    view->menus.back().answer(ZefMainLargeComponent::ledMenuDelete);
    EXPECT_EQ(view->messages, juce::StringArray(utf8("LED画像を削除できませんでした。")));
    // The LED has to stay visible when the deletion fails, so that the page keeps agreeing with
    // what is still stored.
    EXPECT_TRUE(breath.isVisible());

    // A file that has vanished counts as deleted.
    ASSERT_TRUE(stored.deleteRecursively());
    window->click(*view, breathLedArea.getCentre(), juce::ModifierKeys::rightButtonModifier);
    view->menus.back().answer(ZefMainLargeComponent::ledMenuDelete);
    // The stored picture is gone already, which is what the user wanted, so the LED is hidden and
    // no second message appears.
    EXPECT_FALSE(breath.isVisible());
    EXPECT_EQ(view->messages.size(), 1);

    view->menus.back().answer(0); // dismissed
    EXPECT_FALSE(breath.isVisible());
}

TEST_F(DesktopWindowTest, DeletingTheViewWithTheChooserOpenIgnoresItsResult)
{
    window->click(*view, breathLedArea.getCentre(), juce::ModifierKeys::rightButtonModifier);
    // The callbacks are copied out because the lists that hold them belong to the view and die
    // with it.
    auto answerMenu = view->menus.back().answer;
    answerMenu(ZefMainLargeComponent::ledMenuSet);
    auto answer = view->answerChooser;
    const auto file = folders.scratch().getChildFile("late.png");
    ASSERT_TRUE(writeFile(file, pngOf(64, 128)));
    window->content().removeChildComponent(view.get());
    view.reset();
    // Both answers arrive after the view has gone. They must notice this and do nothing; that no
    // picture was stored shows that the import did not run.
    answer({juce::URL(file)});
    answerMenu(ZefMainLargeComponent::ledMenuDelete);
    EXPECT_FALSE(ZEFAudioProcessor::getAppDataFolder().getChildFile(ZefLedImage::fileNameFor(true)).exists());
    // Gives the fixture a view in the window again, which its teardown expects to detach.
    view = std::make_unique<CountingView>(*processor);
    window->content().addAndMakeVisible(*view);
}

TEST_F(DesktopWindowTest, DropsTakeOnePngOnAnLedArea)
{
    // A drag is of interest if it brings exactly one file whose extension is png in upper or lower
    // case. "/a/png" merely has that name and no extension, and an empty list is refused too.
    const struct
    {
        juce::StringArray files;
        bool interested;
    } drags[] = {
        {{"/a/b.png"}, true},  {{"/a/B.PNG"}, true}, {{"/a/b.Png"}, true}, {{"/a/b.png", "/a/c.png"}, false},
        {{"/a/b.jpg"}, false}, {{"/a/png"}, false},  {{}, false}};
    for (const auto& d : drags)
        EXPECT_EQ(view->isInterestedInFileDrag(d.files), d.interested) << d.files.joinIntoString(",");

    const auto file = folders.scratch().getChildFile("drop.PNG");
    ASSERT_TRUE(writeFile(file, pngOf(40, 120)));
    // A position outside both areas is ignored without a message, since such a drop was not meant
    // for an LED.
    view->filesDropped({file.getFullPathName()}, 500, 20);
    EXPECT_TRUE(view->messages.isEmpty()) << "outside both areas";
    EXPECT_FALSE(ledOf(*view, bendLedArea).isVisible());

    // The top left corner still belongs to the area. 40 x 120 gives three frames, and the file's
    // extension in capitals is accepted on this path too.
    view->filesDropped({file.getFullPathName()}, bendLedArea.getX(), bendLedArea.getY());
    EXPECT_TRUE(ledOf(*view, bendLedArea).isVisible());
    EXPECT_EQ(ledOf(*view, bendLedArea).getNumFrames(), 3);

    // (660, 140) lies in the breath area, x 648 to 727 and y 128 to 207, so the drop is taken up
    // and then fails because the file does not exist. The message is shorter than the one after a
    // chooser.
    view->filesDropped({folders.scratch().getChildFile("gone.png").getFullPathName()}, 660, 140);
    EXPECT_EQ(view->messages, juce::StringArray(utf8("ファイルを読み込めませんでした。")));
    EXPECT_FALSE(ledOf(*view, breathLedArea).isVisible());
}

TEST_F(DesktopWindowTest, ATouchHeldStillOnAnLedOpensTheMenuAfterItsHoldTime)
{
    // The framework's Linux back end makes no touch events: the view's timer
    // is fed a touch press as its mouse handler would start it.
    toolkittest::pump(200); // the first paint
    const auto start = juce::Time::getMillisecondCounter();
    view->pressTiming().start(bendLedArea.getCentre(), 0, start);
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return !view->menus.empty(); }, 30000));
    const auto elapsed = juce::Time::getMillisecondCounter() - start;
    // The view's timer may notice the press late but must not do so early, so 600 ms is a lower
    // bound and there is no upper one.
    EXPECT_GE(elapsed, 600u);
    EXPECT_EQ(view->menus[0].items[0].first, "DELETE");

    // A mouse press anywhere on the view cancels a pending one.
    view->pressTiming().start(bendLedArea.getCentre(), 0, juce::Time::getMillisecondCounter());
    // The press has to reach the view itself to cancel the pending one, so the point is first
    // shown to have no child over it.
    ASSERT_EQ(view->getComponentAt(juce::Point<int>(8, 400)), view.get());
    window->click(*view, {8, 400});
    // Waits beyond the hold time of 600 ms; a press that was still pending would have opened a
    // second menu by then.
    vlm::test::pumpFor(700);
    EXPECT_EQ(view->menus.size(), 1u);
}

TEST_F(DesktopWindowTest, TheRealMenuOpensAndItsItemIsClicked)
{
    view->useRealMenu = true;
    // The LED needs a picture first, because DELETE is disabled without one and clicking it would
    // do nothing.
    view->importLedImage(pngOf(16, 32), false);
    window->click(*view, bendLedArea.getCentre(), juce::ModifierKeys::rightButtonModifier);
    juce::Component* menuWindow = nullptr;
    ASSERT_TRUE(vlm::test::pumpUntil(
        [&]
        {
            // The menu is a desktop window of its own and not a child of the view, so it is looked
            // for among the desktop's components by its name.
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (auto* c = juce::Desktop::getInstance().getComponent(i);
                    c != nullptr && c->getName() == "menu" && c->isShowing())
                    menuWindow = c;
            return menuWindow != nullptr;
        },
        2000));
    // DELETE is the first item.
    juce::Component* deleteItem = nullptr;
    // Takes the visible child with the smallest y, so the search does not depend on the order in
    // which the menu keeps its items.
    for (auto* child : menuWindow->getChildren())
        if (child->isVisible() && (deleteItem == nullptr || child->getY() < deleteItem->getY()))
            deleteItem = child;
    ASSERT_NE(deleteItem, nullptr);
    auto* peer = menuWindow->getPeer();
    ASSERT_NE(peer, nullptr);
    const auto at = deleteItem->getBounds().getCentre().toFloat();
    juce::int64 time = juce::Time::currentTimeMillis();
    // Sends a mouse event straight to the menu's window, in that window's coordinates. The time
    // moves on by 50 ms per event so that they arrive in a believable order, and the global
    // modifier state is set to match the event.
    const auto send = [&](juce::Point<float> where, juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, where, mods,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time += 50);
    };
    toolkittest::pump(300);
    // A few small moves that end on the item let the menu see the pointer arrive before the button
    // goes down.
    for (const float dy : {-2.0f, -1.0f, 0.0f})
    {
        send(at.translated(0.0f, dy), {});
        toolkittest::pump(60);
    }
    send(at, juce::ModifierKeys::leftButtonModifier);
    toolkittest::pump(60);
    // The release chooses the item. The LED is hidden only after the menu has closed and handed
    // over its result, so this is waited for.
    send(at, {});
    EXPECT_TRUE(vlm::test::pumpUntil([&] { return !ledOf(*view, bendLedArea).isVisible(); }, 30000));
}

TEST_F(DesktopWindowTest, MessageBoxTextsRenderInJapanese)
{
    // Each character of the messages drawn alone: a missing glyph would give
    // the same empty box for all of them.
    juce::AlertWindow box("LED PNG", utf8(notAPictureText), juce::MessageBoxIconType::NoIcon, view.get());
    const auto font = view->getLookAndFeel().getAlertWindowMessageFont();
    // Draws a single character in black on a transparent 40 x 40 image, so that two characters can
    // be compared by their pixels alone.
    const auto glyphImage = [&](const juce::String& character)
    {
        juce::Image image(juce::Image::ARGB, 40, 40, true);
        juce::Graphics g(image);
        g.setColour(juce::Colours::black);
        g.setFont(font.withHeight(30.0f));
        g.drawText(character, image.getBounds(), juce::Justification::centred);
        return image;
    };
    const auto blank = glyphImage(" ");
    std::vector<juce::Image> drawn;
    for (const auto* character : {"正", "画", "像", "縦", "ァ", "削"})
    {
        drawn.push_back(glyphImage(utf8(character)));
        // Differing from a space shows that something was drawn; differing from the first
        // character, below, shows that it was not the same placeholder box. Both checks are needed
        // to rule out a missing glyph.
        EXPECT_GT(toolkittest::imageDifference(drawn.back(), blank), 0) << character;
    }
    for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_GT(toolkittest::imageDifference(drawn[i], drawn[0]), 0) << "not one box for all";
    EXPECT_EQ(box.getName(), "LED PNG");
}

TEST_F(DesktopWindowTest, TheOnScreenKeyboardPlaysNotesAndBreath)
{
    ASSERT_TRUE(connect(device));
    device.clearReceived();
    clickOn(*window, childAt<juce::ImageButton>(*view, {888, 584, 32, 32}));
    auto& keys = childAt<juce::MidiKeyboardComponent>(*view, {32, 620, 960, 48});
    ASSERT_TRUE(keys.isVisible());
    processor->getPendingInjectedMidi();
    // Near the bottom of a white key: a high velocity.
    const auto keyArea = keys.getRectangleForKey(60).toNearestInt();
    // 60 is a C. Two pixels above the lower edge the point lies below the black keys, which would
    // take the press further up.
    const juce::Point<int> where(keyArea.getCentreX() - 2, keyArea.getBottom() - 2);
    window->mouseDown(keys, where);
    window->mouseUp(keys, where);
    const auto injected = vlm::test::bytesOf(processor->getPendingInjectedMidi());
    ASSERT_NO_FATAL_FAILURE(vlm::test::expectKeyClickPlayed(injected, 60));
    ASSERT_TRUE(device.waitForReceived([](auto& r) { return r.size() >= 4; }));
    auto sent = device.getReceived();
    // A click gives four messages: note-on, breath, note-off, breath. The device may have received
    // more by now, so the list is cut to those four before it is compared.
    sent.resize(4);
    EXPECT_EQ(sent, injected) << "the same messages to the device";
}

TEST_F(DesktopWindowTest, UserPicturesFollowBreathAndBend)
{
    // 32 x 128 gives the breath LED four frames and 20 x 100 gives the bend LED five. The odd
    // number gives the bend a true middle frame: 0.5 of the range 0 to 4 is frame 2.
    view->importLedImage(pngOf(32, 128), true);
    view->importLedImage(pngOf(20, 100), false);
    auto& breath = ledOf(*view, breathLedArea);
    auto& bend = ledOf(*view, bendLedArea);
    ASSERT_TRUE(breath.isVisible() && bend.isVisible());
    EXPECT_EQ(q7juce::Q7Led::frameIndexFor(bend.getValue(), bend.getNumFrames()), 2)
        << "bend at rest: the middle";

    renderOnAudioThread(
        {juce::MidiMessage::controllerEvent(1, 2, 127), juce::MidiMessage::pitchWheel(1, 16383)});
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return breath.getValue() > 0.99f && bend.getValue() > 0.99f; }));
    // At full breath and bend the last frames are due, 3 of 0 to 3 and 4 of 0 to 4; the index must
    // not run on to the number of frames.
    EXPECT_EQ(q7juce::Q7Led::frameIndexFor(breath.getValue(), breath.getNumFrames()), 3);
    EXPECT_EQ(q7juce::Q7Led::frameIndexFor(bend.getValue(), bend.getNumFrames()), 4);
    toolkittest::pump(60);
    const auto page = toolkittest::snapshot(*view);
    // 128 + 256 = 384, so the moved rectangle is exactly the area of the bend LED. The check shows
    // that the two LEDs draw different pictures.
    EXPECT_GT(toolkittest::imageDifference(page.getClippedImage(breathLedArea),
                                           page.getClippedImage(breathLedArea.translated(0, 256))),
              0);
    if (juce::SystemStats::getEnvironmentVariable("VLM_TEST_OUTPUT_DIR", {}).isNotEmpty())
        toolkittest::savePreview(page, "DesktopPageWithLedPictures.png");
}

TEST_F(DesktopViewTest, AnIdleViewAndItsScopesAskForNoRepaint)
{
    // Makes sure that the four scopes are on the page, as a view without them would pass the check
    // below for the wrong reason.
    ASSERT_EQ(findAllBelow<ZefScopeComponent>(*view).size(), 4u);
    const auto& repaints = repaintsOfAnIdleView(*view, 40);
    // The timer goes on running on an idle page, so its passes may ask for a repaint only where a
    // value has changed. On failure the area tells which control asked.
    EXPECT_EQ(repaints.count, 0) << repaints.area.toString();
}
