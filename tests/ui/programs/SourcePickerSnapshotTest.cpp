// The small-screen source picker drawn while a SoundFont downloads from the
// cloud: placeholder rows in faded text, the spinner on the row whose file
// is on its way. The pictures go to the test output folder for a human; the
// test itself reads their pixels.

#include "platform/CloudContainerStandIn.h"
#include "tests/ui/programs/SourcePickerFixture.h"
#include "ui/programs/ZefMobileExtInSelectorComponent.h"

using namespace vlm::test;

namespace
{
/** The brightest and darkest green of an area, and how many of its pixels
    are near full green or near black. Cyan is drawn with red 0, so green
    tells the row text's and the spinner's coverage apart from the black or
    cyan behind them. */
struct GreenRange
{
    int brightest = 0, darkest = 255, nearFull = 0, nearBlack = 0;
};

GreenRange greenRange(const juce::Image& image, juce::Rectangle<int> area)
{
    GreenRange range;
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const int green = data.getPixelColour(x, y).getGreen();
            range.brightest = std::max(range.brightest, green);
            range.darkest = std::min(range.darkest, green);
            range.nearFull += green >= 230 ? 1 : 0;
            range.nearBlack += green <= 25 ? 1 : 0;
        }
    return range;
}

class MobilePickerSnapshotTest : public SourcePickerTest<ZefMobileExtInSelectorComponent>
{
protected:
    void SetUp() override
    {
        SourcePickerTest::SetUp();
        processor->setICloudSyncEnabled(true);
        processor->setPresetSaveLocation(1);
        ASSERT_TRUE(library().usesICloudStorage());
        // Downloads that outlast the test: the rows stay placeholders.
        CloudStandInFolders::setDownloadDelay(600000);
        install("Piano.sf2", timGm6mb);
        folders.addCloudOnlyFile("SoundFonts/Strings.sf2", fluidR3Gs);
        folders.addCloudOnlyFile("SoundFonts/Voices.sf2", fluidR3Gs);
        ASSERT_TRUE(waitForFiles(3));
        ASSERT_EQ(library().getCloudOnlyFiles(), juce::StringArray("Strings.sf2", "Voices.sf2"));
    }

    void TearDown() override
    {
        SourcePickerTest::TearDown();
        vlm::CloudContainerStandIn::cancelPendingDownloads();
    }

    /** The parts of a bank row, in the picker, that its text and its
        spinner are drawn in. */
    struct RowAreas
    {
        juce::Rectangle<int> text, spinner;
    };

    static RowAreas bankRowAreas(ZefMobileExtInSelectorComponent& picker, int row)
    {
        auto& list = *picker.getBankList();
        const auto area = picker.getLocalArea(&list, list.getRowPosition(row, true));
        const int h = area.getHeight();
        const int spinnerInset = juce::roundToInt(0.3f * static_cast<float>(h));
        // A row partly scrolled out is read only where the list shows it.
        const auto shown = [&list](juce::Rectangle<int> part) { return part.getIntersection(list.getBounds()); };
        RowAreas areas;
        areas.text = shown(area.withTrimmedLeft(8).withTrimmedRight(h + 8));
        areas.spinner = shown(area.withTrimmedLeft(area.getWidth() - h).reduced(spinnerInset));
        return areas;
    }

    static constexpr int allRow = 0, pianoRow = 2, stringsRow = 3, voicesRow = 4;
};
} // namespace

TEST_F(MobilePickerSnapshotTest, DownloadingPlaceholderShowsFadedTextAndSpinner)
{
    library().toggleFavorite("Piano.sf2", 1);
    assign("Piano.sf2", 3);
    auto& picker = open();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return selectedRow(picker.getPresetList()) >= 0; }));
    EXPECT_EQ(selectedRow(picker.getBankList()), pianoRow);
    library().startDownload(soundFontFolder().getChildFile("Strings.sf2"));
    ASSERT_TRUE(library().isDownloading("Strings.sf2"));
    tick(picker);
    toolkittest::pump(20);

    const auto running = toolkittest::snapshot(picker);
    toolkittest::savePreview(running, "source-picker-download-running.png");
    ASSERT_EQ(running.getBounds(), juce::Rectangle<int>(288, 288));

    // A row of a file at hand draws its text in full cyan; a placeholder's at
    // alpha 0.4 over the black list (0.4 x 255 = 102), and only the one under
    // way has the full-cyan spinner at its right end.
    const auto all = greenRange(running, bankRowAreas(picker, allRow).text);
    EXPECT_GE(all.brightest, 230);
    for (const int row : {stringsRow, voicesRow})
    {
        const auto text = greenRange(running, bankRowAreas(picker, row).text);
        EXPECT_GE(text.brightest, 90) << row;
        EXPECT_LE(text.brightest, 115) << row;
    }
    const auto spinning = greenRange(running, bankRowAreas(picker, stringsRow).spinner);
    EXPECT_GE(spinning.nearFull, 10);
    const auto idle = greenRange(running, bankRowAreas(picker, voicesRow).spinner);
    EXPECT_EQ(idle.nearFull, 0);
    EXPECT_LE(idle.brightest, 115);

    // A click on the idle placeholder chooses it and asks for its download:
    // its selected row is cyan, with black text at alpha 0.4 (green 153)
    // and a black spinner.
    clickRow(*picker.getBankList(), voicesRow);
    ASSERT_EQ(selectedRow(picker.getBankList()), voicesRow);
    ASSERT_TRUE(library().isDownloading("Voices.sf2"));
    tick(picker);
    toolkittest::pump(20);

    const auto chosen = toolkittest::snapshot(picker);
    toolkittest::savePreview(chosen, "source-picker-download-chosen.png");
    const auto areas = bankRowAreas(picker, voicesRow);
    const auto text = greenRange(chosen, areas.text);
    EXPECT_EQ(text.brightest, 255);
    EXPECT_GE(text.darkest, 140);
    EXPECT_LE(text.darkest, 165);
    const auto spinner = greenRange(chosen, areas.spinner);
    EXPECT_GE(spinner.nearBlack, 10);
    EXPECT_GE(greenRange(chosen, bankRowAreas(picker, stringsRow).spinner).nearFull, 10);
    // Listing skips files that are not there yet.
    EXPECT_TRUE(picker.getVisiblePresets().isEmpty());
}
