// How the tooltip lays its content out: the page lines of the body, the
// stacked labels of the looks without a body, and its place at the pointer.
#include "ToolTipWorld.h"

#include "SampleToolTip.h"
#include "SdlInput.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ToolTipTest {
namespace {

// The page lines checked below open with this tag, so the body's colour is part of the stored
// text. Rows without a line stay plainly empty and carry no tag.
constexpr const char* kBodyColourTag = "<color=230,220,200,255>";

class ToolTipPagesTest : public ToolTipWindowTest {
protected:
    // Asks the controller on each call instead of keeping a pointer, so a test reads the tooltip
    // the controller holds at that moment.
    std::shared_ptr<ToolTip> tip() { return world.controller().toolTip; }

    MenuWorld world{realToolTip()};
};

// Goods whose detail text is the lines L1 to L(count) in the universal
// look: the effect gives all but the last, the description the last.
std::shared_ptr<Goods> goodsOfLines(int count)
{
    // The separator goes only between parts of the effect. For a count of 3 the effect is
    // "L1<enter>L2" and the description "L3", so the tooltip itself has to break the line between
    // the two texts. A count of 1 leaves the effect as makeGoods made it.
    return makeGoods([count](Goods& g) {
        for (int n = 1; n < count; ++n)
            g.effect += (n > 1 ? "<enter>L" : "L") + std::to_string(n);
        g.intro = "L" + std::to_string(count);
    });
}

TEST_F(ToolTipPagesTest, TwelveLinesInAFiveLineBodyMakeThreePages)
{
    // Stops here without a paged body, because the checks that follow read its rows and its
    // counter.
    ASSERT_TRUE(tip()->hasDetailPages());
    tip()->setGoods(goodsOfLines(12), false);
    ASSERT_EQ(tip()->pageLines.size(), 12u);
    EXPECT_EQ(tip()->pageLines.front(), std::string(kBodyColourTag) + "L1");
    // Twelve lines in rows of five fill pages of 5, 5 and 2 lines.
    EXPECT_EQ(tip()->shownPageCount(), 3);
    EXPECT_EQ(tip()->page, 0);
    const std::vector<std::string> expected{std::string(kBodyColourTag) + "L1", std::string(kBodyColourTag) + "L2",
                                            std::string(kBodyColourTag) + "L3", std::string(kBodyColourTag) + "L4",
                                            std::string(kBodyColourTag) + "L5"};
    EXPECT_EQ(bodyTexts(*tip()), expected);
    // The counter is looked up by its layout name and must really be a Label. The same pointer is
    // read again after the page turns, so the refresh has to update this label in place.
    const auto counter = std::dynamic_pointer_cast<Label>(tip()->getComponent("page"));
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->text, "1 / 3");
    EXPECT_TRUE(counter->visible);
    EXPECT_FALSE(tip()->intro1Label->visible) << "the detail shows through the pages";
    EXPECT_FALSE(tip()->intro2Label->visible);

    // The page index counts from zero. It is written directly here, so refreshDetailPage has to
    // carry it into the rows: page 2 starts at line index 2 * 5 = 10, which is L11. The three rows
    // left over must be emptied, or text of an earlier page would stay below L12.
    tip()->page = 2;
    tip()->refreshDetailPage();
    EXPECT_EQ(bodyTexts(*tip()), (std::vector<std::string>{std::string(kBodyColourTag) + "L11",
                                                           std::string(kBodyColourTag) + "L12", "", "", ""}));
    EXPECT_EQ(counter->text, "3 / 3");
    // An index past the end is pulled back to the last page by the refresh, here from 9 to 2, and
    // the corrected value is stored in page itself.
    tip()->page = 9;
    tip()->refreshDetailPage();
    EXPECT_EQ(tip()->page, 2) << "clamped";
}

TEST_F(ToolTipPagesTest, AColouredDescriptionKeepsItsRuns)
{
    tip()->setGoods(makeGoods([](Goods& g) { g.intro = "ab<color=255,0,0>cd"; }), false);
    ASSERT_EQ(tip()->pageLines.size(), 1u);
    // The colour change stays inside the line instead of splitting it, behind the body's own tag.
    // The source names three components; the stored tag has gained an alpha of 255.
    EXPECT_EQ(tip()->pageLines[0], std::string(kBodyColourTag) + "ab<color=255,0,0,255>cd");
}

TEST_F(ToolTipPagesTest, AnEmptyDetailShowsOneEmptyPage)
{
    // A magic's description goes to "magicIntro", outside the pages.
    tip()->setMagic(makeMagic("Fire", "Hot"), 1);
    EXPECT_TRUE(tip()->pageLines.empty());
    // No lines still count as one page, so the counter reads "1 / 1" rather than "1 / 0". With
    // nothing to turn to, it is hidden.
    EXPECT_EQ(tip()->shownPageCount(), 1);
    EXPECT_EQ(bodyTexts(*tip()), std::vector<std::string>(5, ""));
    const auto counter = std::dynamic_pointer_cast<Label>(tip()->getComponent("page"));
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->text, "1 / 1");
    EXPECT_FALSE(counter->visible);
}

TEST_F(ToolTipPagesTest, TheHintInvitesTheClickWhileNotPinned)
{
    const auto hint = std::dynamic_pointer_cast<Label>(tip()->getComponent("hint"));
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text, "左键查看完整说明");
    EXPECT_TRUE(hint->visible);
    // The buttons are dereferenced without a check, so the layout must hold a component under each
    // of these names. They exist from the start and are merely hidden until needed.
    for (const char* button : {"previous", "next", "back"})
        EXPECT_FALSE(tip()->getComponent(button)->visible) << button;
}

TEST_F(ToolTipPagesTest, LinesAreMeasuredWithTheFontElseCountedInColumns)
{
    // One repeated glyph keeps the arithmetic simple: the characters that fit a line are the line
    // width divided by the width of a single digit.
    const std::string digits(100, '7');
    int digitWidth = 0;
    int digitHeight = 0;
    // The expectation is measured with the same engine and font size as the body, so it holds for
    // whatever font is loaded.
    ASSERT_TRUE(world.engine.getTextSize("7", SampleGen::kSampleToolTipBodyFont, digitWidth, digitHeight));
    ASSERT_GT(digitWidth, 0);
    const auto lineWidth = static_cast<std::size_t>(SampleGen::kSampleToolTipBodyWidth);
    // Rounds down, since a digit that would cross the edge belongs to the next line. A 220-pixel
    // line with 7-pixel digits would take 31.
    const std::size_t perLine = lineWidth / static_cast<std::size_t>(digitWidth);
    tip()->setGoods(makeGoods([&digits](Goods& g) { g.intro = digits; }), false);
    // The added perLine - 1 rounds the division up, so a partly filled last line counts. With 31
    // digits a line, 100 digits give 130 / 31 = 4 lines.
    ASSERT_EQ(tip()->pageLines.size(), (digits.size() + perLine - 1) / perLine);
    EXPECT_EQ(tip()->pageLines[0], kBodyColourTag + std::string(perLine, '7'));

    // Without a font nothing can be measured: 220 pixels of a 14-pixel
    // font are 15 full-width columns, 37 one-byte characters.
    TestSupport::TempDir folder;
    // The temporary folder is new and nothing writes this file into it, so the engine is pointed
    // at a font that does not exist.
    world.engine.setFontFile((folder.path() / "no-font.ttf").string());
    tip()->setGoods(makeGoods([&digits](Goods& g) { g.intro = digits; }), false);
#ifdef VESKARA_SAMPLE_FONT
    // The font is put back before the assertions, because a failing ASSERT leaves the function at
    // once and would skip a later restore.
    world.engine.setFontFile(VESKARA_SAMPLE_FONT);
#endif
    // At 37 characters a line, 100 digits split into 37, 37 and 26.
    ASSERT_EQ(tip()->pageLines.size(), 3u);
    EXPECT_EQ(tip()->pageLines[0], kBodyColourTag + std::string(37, '7'));
}

TEST_F(ToolTipPagesTest, ARedRunIsDrawnRedInTheBody)
{
    tip()->setGoods(makeGoods([](Goods& g) { g.intro = "<color=255,0,0>红红红红红红"; }), false);
    tip()->visible = 1;
    const TestSupport::Picture picture = TestSupport::renderAlone(world.engine, tip());
    // The label's coordinates are used directly as picture coordinates, so the scan covers exactly
    // the first row of the body.
    const Label& line = *tip()->body->lineLabels[0];
    int red = 0;
    for (int y = line.y; y < line.y + line.h; ++y)
        for (int x = line.x; x < line.x + line.w; ++x) {
            const std::uint32_t seen = picture.rgb(x, y);
            // The pixel is packed as red, green, blue from the high byte down. Requiring low green
            // and blue keeps the body's own 230, 220, 200 from counting as red.
            if ((seen >> 16) > 180 && ((seen >> 8) & 0xFF) < 60 && (seen & 0xFF) < 60)
                ++red;
        }
    EXPECT_GT(red, 20) << "red text pixels in the first line";
}

// The stacked layout of the lorun and themed looks without a body.
class ToolTipStackTest : public ToolTipPackTest {
protected:
    // Where the label stands relative to the tooltip.
    static int top(const ToolTip& tip, const std::shared_ptr<Label>& label) { return label->y - tip.y; }
};

TEST_F(ToolTipStackTest, LabelsFollowTheLayoutsGapsAndGrowWithTheirLines)
{
    // The layout has to be in the pack before makeToolTip, since the tooltip takes its margins,
    // gaps and sizes from it.
    ToolTipLayout{}.write(pack);
    for (const ToolTipStyle style : {ToolTipStyle::Lorun, ToolTipStyle::Varneo}) {
        SCOPED_TRACE(static_cast<int>(style));
        const std::shared_ptr<ToolTip> tip = makeToolTip(style);
        // The three values give intro1 one line each and the description goes to intro2, so both
        // growing labels have content of known length.
        tip->setGoods(makeGoods([](Goods& g) {
            g.attack = 1;
            g.defend = 2;
            g.evade = 3;
            g.intro = "d";
        }), false);
        const ToolTip& t = *tip;
        EXPECT_EQ(top(t, t.nameLabel), 8) << "the top margin of the layout";
        EXPECT_EQ(t.nameLabel->x - t.x, 10);
        EXPECT_EQ(t.nameLabel->w, 200);
        EXPECT_GE(t.nameLabel->h, 16) << "at least its font";
        // Each label's top is derived from the real height of the one above plus a gap of 6, 6 or
        // 8 pixels. The chain therefore holds for any font metrics, and a label that grows pushes
        // down those below it.
        EXPECT_EQ(top(t, t.costLabel), top(t, t.nameLabel) + t.nameLabel->h + 6);
        EXPECT_EQ(top(t, t.intro1Label), top(t, t.costLabel) + t.costLabel->h + 6);
        const int oneLine = std::max(t.intro2Label->lineHeight, 1);
        // The height is three lines but at least 14 pixels. The inner max counts a line height of
        // zero as 1.
        EXPECT_EQ(t.intro1Label->h, std::max(3 * std::max(t.intro1Label->lineHeight, 1), 14)) << "three lines";
        EXPECT_GT(t.intro1Label->h, oneLine);
        EXPECT_EQ(top(t, t.intro2Label), top(t, t.intro1Label) + t.intro1Label->h + 8);
        EXPECT_EQ(t.h, top(t, t.intro2Label) + t.intro2Label->h + 8) << "the bottom margin equals the top";
    }
}

TEST_F(ToolTipStackTest, AMagicLeavesItsEmptyLabelsAndAddsTheCostFont)
{
    ToolTipLayout layout;
    layout.types["magicIntro"] = "ImageContainer";
    layout.write(pack);
    const std::shared_ptr<ToolTip> tip = makeToolTip(ToolTipStyle::Lorun);
    tip->setMagic(makeMagic("Fire", "Hot"), 2);
    const ToolTip& t = *tip;
    // The magic gives intro1 no text, so it keeps its place and its height of 30 and takes no part
    // in the stack.
    EXPECT_EQ(top(t, t.intro1Label), 56) << "empty: where the layout put it";
    EXPECT_EQ(t.intro1Label->h, 30);
    // The description is stacked from the cost label, not from intro1: 6 + 8 + 14 puts it 28
    // pixels below the cost label's bottom edge.
    EXPECT_EQ(top(t, t.intro2Label), top(t, t.costLabel) + t.costLabel->h + 6 + 8 + 14);
    EXPECT_EQ(t.h, top(t, t.intro2Label) + t.intro2Label->h + 8);
}

TEST_F(ToolTipStackTest, TheUniversalAndTolmLooksKeepTheLayoutsPlaces)
{
    ToolTipLayout{}.write(pack);
    for (const ToolTipStyle style : {ToolTipStyle::Universal, ToolTipStyle::Tolm}) {
        const std::shared_ptr<ToolTip> tip = makeToolTip(style);
        // The place is noted before the fill, so the comparison shows that setGoods moved nothing.
        const int x = tip->x;
        const int y = tip->y;
        tip->setGoods(makeGoods([](Goods& g) { g.effect = "1<enter>2<enter>3"; }), false);
        EXPECT_EQ(tip->x, x) << "not placed at the pointer";
        EXPECT_EQ(tip->y, y);
        // Even with three effect lines the window keeps its 200 pixels. In these two looks the
        // content does not set the height.
        EXPECT_EQ(tip->h, 200);
        EXPECT_EQ(top(*tip, tip->costLabel), 34);
        EXPECT_EQ(tip->costLabel->h, 16);
    }
}

// The top-left corner on the mouse, kept on the screen; a tooltip with a
// body keeps 108 pixels free below it and, with room, 80 above it.
class ToolTipPointerTest : public ToolTipWindowTest {
protected:
    // The defaulted comparison lets EXPECT_EQ check both coordinates at once.
    struct Corner {
        int x;
        int y;
        bool operator==(const Corner&) const = default;
    };

    // Where the tooltip stands after `fill` with the mouse moved to (x, y)
    // by a real motion event.
    static Corner placedAt(MenuWorld& world, int x, int y, const std::function<void(ToolTip&)>& fill)
    {
        // No case expects (-1, -1), so a frame callback that did not run shows up as a mismatch.
        Corner placed{-1, -1};
        world.recreateMenus();  // the end of each run frees the windows
        // The first callback feeds the mouse input and the second fills the tooltip afterwards,
        // because placement reads the pointer position at the time of the fill. The result is
        // copied inside the run, while the window still exists.
        world.runFrames({{[x, y] {
                              TestSupport::restMouseAt(x, y);
                              TestSupport::pushMouseMotion(x, y);
                          },
                          [&world, &placed, &fill] {
                              fill(*world.controller().toolTip);
                              placed = {world.controller().toolTip->x, world.controller().toolTip->y};
                          }}});
        return placed;
    }
};

TEST_F(ToolTipPointerTest, WithABodyTheTooltipKeepsClearOfTheEdges)
{
    MenuWorld world(realToolTip());
    const auto fill = [](ToolTip& tip) { tip.setGoods(makeGoods(), false); };
    // The sample tooltip is 240 x 220 on 640 x 480: its top stays in 80 .. 152.
    const struct {
        int x, y;
        // The lowest allowed top is 480 - 220 - 108 = 152 and the rightmost left edge is 640 - 240
        // = 400. The pointer at (630, 470) therefore gives (400, 152), while (300, 120) lies
        // inside both ranges and is used as it is.
        Corner expected;
    } cases[] = {
        {300, 120, {300, 120}}, {300, 200, {300, 152}}, {300, 20, {300, 80}},
        {630, 470, {400, 152}}, {0, 0, {0, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(placedAt(world, c.x, c.y, fill), c.expected);
    }
}

class ToolTipPointerPackTest : public ToolTipPackTest {};

TEST_F(ToolTipPointerPackTest, WithoutABodyOnlyTheScreenBounds)
{
    ToolTipLayout{}.write(pack);
    const std::shared_ptr<ToolTip> tip = makeToolTip(ToolTipStyle::Lorun);
    world.runFrames({{[] {
                          TestSupport::restMouseAt(630, 470);
                          TestSupport::pushMouseMotion(630, 470);
                      },
                      [&tip] { tip->setGoods(makeGoods(), false); }}});
    // The corner is compared with the size after the fill, since this look changes its height with
    // its content. It ends flush with both screen edges, without the 108 pixels a body would keep
    // free.
    EXPECT_EQ(tip->x, 640 - tip->w);
    EXPECT_EQ(tip->y, 480 - tip->h);
}

TEST_F(ToolTipPointerPackTest, ATallTooltipWithABodyStandsAtTheTop)
{
    ToolTipLayout layout;
    layout.body = true;
    // At 400 pixels the lower margin would need a top of 480 - 400 - 108 = -28, which is above the
    // upper margin of 80. No top satisfies both, so the tooltip goes to 0 instead of off the
    // screen.
    layout.windowHeight = 400;
    layout.write(pack);
    const std::shared_ptr<ToolTip> tip = makeToolTip(ToolTipStyle::Universal);
    ASSERT_EQ(tip->h, 400);
    world.runFrames({{[] {
                          TestSupport::restMouseAt(100, 60);
                          TestSupport::pushMouseMotion(100, 60);
                      },
                      [&tip] { tip->setGoods(makeGoods(), false); }}});
    EXPECT_EQ(tip->x, 100);
    EXPECT_EQ(tip->y, 0) << "no room for both margins";
}

}  // namespace
}  // namespace ToolTipTest
