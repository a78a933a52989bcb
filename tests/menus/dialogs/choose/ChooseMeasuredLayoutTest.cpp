/*
 * Checks the layout that sizes the choice panel to its text, through computeChooseMenuLayout and
 * the text-height helper it shares its inputs with. Most tests build a question with the fake
 * font, so widths and heights follow from character counts, change a few inputs, and compare
 * rectangles or page contents. They cover paging, columns, anchoring, the speaker row and
 * portrait, text wrapping, and screens too small for normal margins.
 */
#include "ChooseLayoutFixtures.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Gives 0 to count - 1, the indices that chooseQuestion assigns, so joined pages can be compared
// with it directly.
std::vector<std::int32_t> choiceIndicesUpTo(std::int32_t count)
{
    std::vector<std::int32_t> indices(static_cast<std::size_t>(count));
    std::iota(indices.begin(), indices.end(), 0);
    return indices;
}

TEST(ChooseMeasuredLayout, ManyOptionsArePaged)
{
    ChooseMenuLayoutInput input = chooseQuestion(640, 480, "Where to?", numberedChoices(20));
    const ChooseMenuLayout first = computeChooseMenuLayout(input);
    ASSERT_GE(first.pageCount, 2);
    EXPECT_EQ(first.page, 0);
    // With several pages both page buttons have a place, even on the first page where there is
    // nothing before it.
    EXPECT_FALSE(isRectEmpty(first.previousPageRect));
    EXPECT_FALSE(isRectEmpty(first.nextPageRect));
    EXPECT_LT(first.previousPageRect.x + first.previousPageRect.w, first.nextPageRect.x);
    EXPECT_EQ(first.previousPageRect.y, first.nextPageRect.y);

    // Every option on exactly one page, in order; each page's rows above the page buttons.
    std::vector<std::int32_t> seen;
    // The page count comes from the first layout; each page is then laid out anew from the same
    // input with only the page changed.
    for (std::int32_t page = 0; page < first.pageCount; ++page) {
        input.page = page;
        const ChooseMenuLayout layout = computeChooseMenuLayout(input);
        EXPECT_EQ(layout.page, page);
        ASSERT_FALSE(layout.placements.empty());
        for (const ChoicePlacement& placement : layout.placements) {
            seen.push_back(placement.optionIndex);
            EXPECT_LE(placement.rect.y + placement.rect.h, layout.previousPageRect.y);
            EXPECT_GE(placement.rect.y, layout.messageRect.y + layout.messageRect.h);
        }
    }
    EXPECT_EQ(seen, choiceIndicesUpTo(20));

    // A page out of range is clamped: 99 becomes the last page, which ends with index 19, and -3
    // becomes 0.
    input.page = 99;
    const ChooseMenuLayout last = computeChooseMenuLayout(input);
    EXPECT_EQ(last.page, first.pageCount - 1);
    EXPECT_EQ(last.placements.back().optionIndex, 19);
    input.page = -3;
    EXPECT_EQ(computeChooseMenuLayout(input).page, 0);

    ChooseMenuLayoutInput few = chooseQuestion(640, 480, "Where to?", numberedChoices(3));
    // Three options fit on one page, so page 5 is clamped to 0 and the page buttons stay empty.
    few.page = 5;
    const ChooseMenuLayout single = computeChooseMenuLayout(few);
    EXPECT_EQ(single.pageCount, 1);
    EXPECT_EQ(single.page, 0);
    EXPECT_EQ(placedOptionIndices(single), choiceIndicesUpTo(3));
    EXPECT_TRUE(isRectEmpty(single.previousPageRect));
    EXPECT_TRUE(isRectEmpty(single.nextPageRect));
}

TEST(ChooseMeasuredLayout, MultiSelectOptionsFillColumnsRowByRow)
{
    ChooseMenuLayoutInput input = chooseQuestion(1280, 720, "Pick two", numberedChoices(7));
    input.multiSelect = true;
    input.columns = 3;
    const ChooseMenuLayout layout = computeChooseMenuLayout(input);
    ASSERT_EQ(layout.placements.size(), 7u);
    const auto& p = layout.placements;
    // Three 310-pixel columns 10 apart, with the INI pads of 65 on both sides.
    EXPECT_EQ(layout.panelRect.w, 3 * 310 + 2 * 10 + 65 + 65);
    // Option i stands in column i % 3, each column 310 + 10 = 320 pixels after the last.
    // Subtracting i % 3 gives the first option of its row: for i = 5 that is 3, so 3, 4 and 5
    // share one y, and 6 starts the third row alone.
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(p[i].rect.w, 310);
        EXPECT_EQ(p[i].rect.x, layout.panelRect.x + 65 + static_cast<int>(i % 3) * 320) << i;
        EXPECT_EQ(p[i].rect.y, p[i - i % 3].rect.y) << i;
    }
    EXPECT_LT(p[0].rect.y, p[3].rect.y);
    EXPECT_LT(p[3].rect.y, p[6].rect.y);
    EXPECT_FALSE(isRectEmpty(layout.clearRect));
    EXPECT_FALSE(isRectEmpty(layout.confirmRect));
    EXPECT_EQ(layout.clearRect.y, layout.confirmRect.y);
    // The clear and confirm buttons share one row, which must start no higher than the end of the
    // last option row.
    EXPECT_GE(layout.clearRect.y, p[6].rect.y + p[6].rect.h);
    EXPECT_TRUE(isRectEmpty(layout.previousPageRect));
}

TEST(ChooseMeasuredLayout, ColumnGapShrinksToFitANarrowPanel)
{
    ChooseMenuLayoutInput input = chooseQuestion(50, 480, "", numberedChoices(3));
    // The pads are 8 on both sides: the message and buttons start at 8, and 30 - 8 - 14 leaves 8
    // on the right.
    input.panelRect = {10, 300, 30, 120};
    input.messageRect = {8, 10, 14, 40};
    input.buttonRect = {8, 52, 14, 22};
    input.multiSelect = true;
    input.columns = 3;
    const ChooseMenuLayout layout = computeChooseMenuLayout(input);
    // Panel 30 wide (the screen less its margins), content 14: columns of 1
    // with gaps of 5 instead of 10.
    EXPECT_EQ(layout.panelRect.w, 30);
    ASSERT_EQ(layout.placements.size(), 3u);
    EXPECT_EQ(layout.placements[0].rect.x, layout.panelRect.x + 8);
    EXPECT_EQ(layout.placements[0].rect.w, 1);
    // Two gaps of 10 alone would need 20 of the 14 pixels. Keeping 1 pixel for each of three
    // columns leaves 11, so the gaps become 5 and the columns (14 - 10) / 3 = 1; a step is 1 + 5 =
    // 6.
    EXPECT_EQ(layout.placements[1].rect.x - layout.placements[0].rect.x, 6);
    EXPECT_EQ(layout.placements[2].rect.x - layout.placements[1].rect.x, 6);
}

TEST(ChooseMeasuredLayout, AnOptionTallerThanTheRowRoomStandsAloneCutToIt)
{
    const std::string tall(2000, 'x');
    ChooseMenuLayoutInput input = chooseQuestion(640, 480, "Read this", {"Short", tall, "After"});
    // 31 characters fit in 310 pixels, so 2000 take 65 lines. At 16 pixels a line and 2 between
    // lines that is 65 * 18 - 2 = 1168, far over the screen height.
    const std::int32_t tallHeight = measureWrappedTextHeight(input, tall, 310, 14);
    ASSERT_GT(tallHeight, 480);
    const ChooseMenuLayout first = computeChooseMenuLayout(input);
    // The tall option fills a page by itself, which pushes the short ones before and after it onto
    // pages of their own.
    ASSERT_EQ(first.pageCount, 3);
    input.page = 1;
    const ChooseMenuLayout layout = computeChooseMenuLayout(input);
    ASSERT_EQ(layout.placements.size(), 1u);
    const Rect& cut = layout.placements[0].rect;
    EXPECT_EQ(layout.placements[0].optionIndex, 1);
    // The cut option must still use more than an ordinary button's height, yet end above the page
    // buttons, and the panel must keep the 10-pixel bottom margin.
    EXPECT_GT(cut.h, 24);
    EXPECT_LT(cut.h, tallHeight);
    EXPECT_LE(cut.y + cut.h, layout.previousPageRect.y);
    EXPECT_LE(layout.panelRect.y + layout.panelRect.h, 480 - 10);
    input.page = 2;
    EXPECT_EQ(placedOptionIndices(computeChooseMenuLayout(input)), std::vector<std::int32_t>{2});
}

TEST(ChooseMeasuredLayout, AnchorModesPlaceThePanelBottom)
{
    struct Case {
        std::int32_t screenHeight;
        Rect panel;
        std::int32_t anchor;
        std::int32_t expectedBottom;  // -1: the top is checked instead
        std::int32_t expectedTop;
    };
    // The reserve is a quarter of the screen height but at most 96: 383 / 4 gives 95, while 400 is
    // capped. The panel ends at the INI bottom or above the reserve, whichever is higher, so 590 +
    // 120 = 710 becomes 624 but 420 stays. For the INI bottom mode the limit is the margin, 720 -
    // 10 = 710. The INI top mode keeps the top at 300, but a panel from 650 would pass 710 and
    // moves up.
    const Case cases[] = {
        {720, {420, 590, 440, 120}, kChooseAnchorAboveReserve, 720 - 96, -1},
        {400, {100, 300, 440, 120}, kChooseAnchorAboveReserve, 400 - 96, -1},
        {383, {100, 300, 440, 120}, kChooseAnchorAboveReserve, 383 - 95, -1},
        {720, {420, 300, 440, 120}, kChooseAnchorAboveReserve, 420, -1},
        {720, {420, 590, 440, 120}, kChooseAnchorIniBottom, 710, -1},
        {720, {420, 300, 440, 120}, kChooseAnchorIniBottom, 420, -1},
        {720, {420, 700, 440, 120}, kChooseAnchorIniBottom, 710, -1},
        // The INI bottom is above the top margin plus the INI height: the
        // panel keeps that height under the top margin.
        {720, {420, 0, 440, 120}, kChooseAnchorIniBottom, 130, -1},
        {720, {420, 300, 440, 120}, kChooseAnchorIniTop, -1, 300},
        {720, {420, 650, 440, 120}, kChooseAnchorIniTop, 710, -1},
    };
    for (const Case& c : cases) {
        ChooseMenuLayoutInput input = chooseQuestion(1280, c.screenHeight, "Who goes?", {"Me", "You"});
        input.panelRect = c.panel;
        input.anchorMode = c.anchor;
        const ChooseMenuLayout layout = computeChooseMenuLayout(input);
        if (c.expectedBottom >= 0) {
            EXPECT_EQ(layout.panelRect.y + layout.panelRect.h, c.expectedBottom)
                << c.screenHeight << " anchor " << c.anchor << " " << chooseRectText(layout.panelRect);
        } else {
            EXPECT_EQ(layout.panelRect.y, c.expectedTop) << chooseRectText(layout.panelRect);
        }
    }
}

TEST(ChooseMeasuredLayout, SpeakerDisplayModesShowOrHideTheNameRow)
{
    struct Case {
        std::int32_t display;
        bool shown, fitted;
    };
    // Display 0 shows the name, 1 shows it fitted, and other values hide it. The portrait does not
    // depend on this setting.
    const Case cases[] = {{0, true, false}, {1, true, true}, {2, false, false}, {-1, false, false}};
    for (const Case& c : cases) {
        const ChooseSpeakerFlags flags = chooseSpeakerFlags(true, c.display, "Lan", "lan.asf");
        EXPECT_EQ(flags.showSpeaker, c.shown) << c.display;
        EXPECT_EQ(flags.fitSpeaker, c.fitted) << c.display;
        EXPECT_TRUE(flags.showPortrait);

        ChooseMenuLayoutInput input = chooseQuestion(1280, 720, "Stay a while?", {"Yes", "No"});
        input.speakerName = "Lan";
        input.showSpeaker = flags.showSpeaker;
        input.fitSpeaker = flags.fitSpeaker;
        input.showPortrait = flags.showPortrait;
        // The name row is then 18 + 2 = 20 high by the fake font.
        input.speakerFontSize = 18;
        const ChooseMenuLayout layout = computeChooseMenuLayout(input);
        EXPECT_EQ(layout.fitSpeaker, c.fitted);
        // The y is taken from the result itself, so this compares only x and the 72-pixel size.
        EXPECT_EQ(layout.portraitRect, (Rect{layout.panelRect.x + 65, layout.portraitRect.y, 72, 72}));
        EXPECT_EQ(isRectEmpty(layout.speakerRect), !c.shown) << c.display;
        if (c.shown) {
            // Name row above the message, both right of the portrait.
            EXPECT_EQ(layout.speakerRect.h, 20);
            EXPECT_EQ(layout.speakerRect.x, layout.panelRect.x + 65 + 72 + 4);
            EXPECT_GE(layout.messageRect.y, layout.speakerRect.y + layout.speakerRect.h + 4);
        }
        // The message keeps its place beside the portrait, 65 + 72 + 4 = 141 pixels into the
        // panel, even when no name is shown.
        EXPECT_EQ(layout.messageRect.x, layout.panelRect.x + 65 + 72 + 4);
    }
    // A false first argument turns off both parts. An empty name or an empty portrait file turns
    // off only its own part.
    EXPECT_FALSE(chooseSpeakerFlags(false, 0, "Lan", "lan.asf").showSpeaker);
    EXPECT_FALSE(chooseSpeakerFlags(false, 0, "Lan", "lan.asf").showPortrait);
    EXPECT_FALSE(chooseSpeakerFlags(true, 0, "", "lan.asf").showSpeaker);
    EXPECT_FALSE(chooseSpeakerFlags(true, 0, "Lan", "").showPortrait);
}

TEST(ChooseMeasuredLayout, PortraitSizeFollowsTheContentWidth)
{
    struct Case {
        std::int32_t contentWidth;
        std::int32_t expected;
    };
    // The side is a third of the content width, rounded down, at most 72 and at least 1: 216 / 3
    // reaches the cap, 215 / 3 gives 71, and 1 / 3 is raised from 0 to 1.
    const Case cases[] = {{310, 72}, {216, 72}, {215, 71}, {30, 10}, {6, 2}, {5, 1}, {1, 1}};
    for (const Case& c : cases) {
        ChooseMenuLayoutInput input = chooseQuestion(1280, 720, "Hm", {"Yes", "No"});
        // Pads of 8 on both sides, so the content is exactly the button width.
        input.panelRect = {400, 400, c.contentWidth + 16, 120};
        input.messageRect = {8, 10, c.contentWidth, 40};
        input.buttonRect = {8, 52, c.contentWidth, 22};
        input.showPortrait = true;
        const ChooseMenuLayout layout = computeChooseMenuLayout(input);
        EXPECT_EQ(layout.portraitRect.w, c.expected) << c.contentWidth;
        EXPECT_EQ(layout.portraitRect.h, c.expected) << c.contentWidth;
    }
}

TEST(ChooseMeasuredLayout, ColourTaggedMessagesWrapWithoutTheirTags)
{
    std::string text;
    for (int i = 0; i < 45; ++i)
        text += "字";
    // The character takes three bytes in UTF-8, so byte 30 falls after the tenth one and the cut
    // splits none.
    const std::string tagged = "<color=red>" + text.substr(0, 30) + "<color=default>" + text.substr(30);
    const ChooseMenuLayoutInput input = chooseQuestion(1280, 720, "", {});
    std::int32_t plainLines = 0;
    std::int32_t taggedLines = 0;
    const std::int32_t plainHeight = measureWrappedTextHeight(input, text, 310, 14, &plainLines);
    const std::int32_t taggedHeight = measureWrappedTextHeight(input, tagged, 310, 14, &taggedLines);
    // 45 characters need 450 pixels; 31 fit in 310, which leaves 14 for a second line. Tags
    // counted as text would add width and could change the line count.
    EXPECT_EQ(plainLines, 2);
    EXPECT_EQ(taggedLines, plainLines);
    EXPECT_EQ(taggedHeight, plainHeight);
    EXPECT_EQ(plainHeight, 2 * (16 + 2) - 2);
    // The line count still holds 2 here, so this also checks that an empty text writes 0 to it.
    EXPECT_EQ(measureWrappedTextHeight(input, "", 310, 14, &plainLines), 0);
    EXPECT_EQ(plainLines, 0);
}

TEST(ChooseMeasuredLayout, WithoutAFontHeightsComeFromTheFontSize)
{
    ChooseMenuLayoutInput input = chooseQuestion(640, 480, "", {});
    input.measureText = nullptr;
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "字";
    std::int32_t lines = 0;
    // 140 pixels at size 14 hold 10 full-width characters.
    EXPECT_EQ(measureWrappedTextHeight(input, text, 140, 14, &lines), 2 * 14 + 2);
    EXPECT_EQ(lines, 2);

    ChooseMenuLayoutInput question = chooseQuestion(640, 480, text, numberedChoices(20));
    question.measureText = nullptr;
    question.showSpeaker = true;
    question.speakerName = "Lan";
    const ChooseMenuLayout layout = computeChooseMenuLayout(question);
    EXPECT_GE(layout.pageCount, 2);
    EXPECT_FALSE(layout.placements.empty());
    EXPECT_EQ(layout.speakerRect.h, 14);
    EXPECT_FALSE(isRectEmpty(layout.messageRect));
}

TEST(ChooseMeasuredLayout, TinyScreensKeepQuarterMargins)
{
    struct Case {
        std::int32_t width, height;
        Rect bounds;  // the area the panel must stay in
    };
    // Below 40 pixels the 10-pixel margin becomes a quarter of the side: 30 / 4 gives 7 and leaves
    // 16, and 39 / 4 gives 9 and leaves 21. A side of zero or less counts as 1, whose quarter is
    // 0.
    const Case cases[] = {
        {30, 30, {7, 7, 16, 16}},
        {39, 600, {9, 10, 21, 580}},
        {0, 0, {0, 0, 1, 1}},
        {-50, -50, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        const ChooseMenuLayout layout =
            computeChooseMenuLayout(chooseQuestion(c.width, c.height, "A question", numberedChoices(4)));
        const Rect& panel = layout.panelRect;
        EXPECT_TRUE(rectInside(panel, c.bounds)) << c.width << " " << chooseRectText(panel);
        EXPECT_GE(layout.pageCount, 1);
        for (const ChoicePlacement& placement : layout.placements) {
            EXPECT_GE(placement.rect.x, 0);
            // The same lower limit of 1 is used here, so options on a zero or negative width are
            // held to a one-pixel screen.
            EXPECT_LE(placement.rect.x + placement.rect.w, std::max(1, c.width));
        }
    }
}

}  // namespace
