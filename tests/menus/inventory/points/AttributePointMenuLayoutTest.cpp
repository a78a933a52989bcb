// Where the point window puts its panel and buttons for a screen size, how
// many rows a page holds, and which page buttons can be pressed.
#include "PointWorld.h"

namespace {

using PointTest::PointWorld;

// A screen size and what it must give: the panel's rectangle, the rows on a page and the width
// shared by the three command buttons.
struct PointLayoutRow {
    int width;
    int height;
    Rect panel;
    std::int32_t rowsPerPage;
    std::int32_t commandWidth;
};

TEST(AttributePointMenuLayoutTest, ThePanelAndPageFollowTheScreenSize)
{
    // The panel stops growing at 760 x 760 and is centred: 1280 wide leaves 260 on each side. Row
    // counts fit the space between the row top at 116 and the commands 76 above the bottom: 576 -
    // 116 - 76 = 384 holds six rows of 56. The count stays between 1 and 8, even where no full row
    // fits.
    const PointLayoutRow rows[] = {
        {800, 600, {20, 12, 760, 576}, 6, 240},
        {1280, 800, {260, 20, 760, 760}, 8, 240},
        {640, 240, {10, 10, 620, 220}, 1, 193},
        {640, 480, {12, 12, 616, 456}, 4, 192},
        {760, 1000, {12, 120, 736, 760}, 8, 232},
    };
    for (const PointLayoutRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        PointWorld points;
        ASSERT_TRUE(points.openFromEquipment());
        AttributePointMenu& menu = points.menu();
        // Calls layout directly with the size, so the real screen need not change.
        menu.layout(row.width, row.height);
        // The window itself covers the whole screen; the panel is only a part of it.
        EXPECT_EQ((Rect{menu.x, menu.y, menu.w, menu.h}), (Rect{0, 0, row.width, row.height}));
        EXPECT_EQ((Rect{menu.panelX, menu.panelY, menu.panelWidth, menu.panelHeight}), row.panel);
        EXPECT_EQ(menu.rowsPerPage, row.rowsPerPage);
        const Rect& panel = row.panel;
        const int commandTop = panel.y + panel.h - 76;
        // Three equal buttons share the panel's width less two margins of 12 and two gaps of 8.
        // For 620 that is 580 / 3, rounded down to 193.
        const int b = row.commandWidth;
        EXPECT_EQ((Rect{menu.confirmButton->x, menu.confirmButton->y, menu.confirmButton->w, menu.confirmButton->h}),
                  (Rect{panel.x + 12, commandTop, b, 44}));
        EXPECT_EQ((Rect{menu.undoButton->x, menu.undoButton->y, menu.undoButton->w, menu.undoButton->h}),
                  (Rect{panel.x + b + 20, commandTop, b, 44}));
        EXPECT_EQ((Rect{menu.backButton->x, menu.backButton->y, menu.backButton->w, menu.backButton->h}),
                  (Rect{panel.x + 2 * b + 28, commandTop, b, 44}));
        EXPECT_EQ((Rect{menu.previousPageButton->x, menu.previousPageButton->y, menu.previousPageButton->w,
                        menu.previousPageButton->h}),
                  (Rect{panel.x + 12, panel.y + 66, 44, 44}));
        EXPECT_EQ(menu.nextPageButton->x, panel.x + 64);
        // The first page: its rows, each "+" and "−" at the panel's right.
        std::vector<std::int32_t> firstPage;
        for (std::int32_t shown = 0; shown < row.rowsPerPage; ++shown)
            firstPage.push_back(shown);
        EXPECT_EQ(points.shownRows(), firstPage);
        const FlatTextButton& plus = *menu.plusButtons[0];
        // The plus button ends 12 from the panel's right edge, and the minus button stands 8 to
        // its left. Both are 44 wide, hence the offsets 56 and 108.
        EXPECT_EQ((Rect{plus.x, plus.y, plus.w, plus.h}), (Rect{panel.x + panel.w - 56, panel.y + 120, 44, 44}));
        EXPECT_EQ(menu.minusButtons[0]->x, panel.x + panel.w - 108);
        // With a single row on the page, row 1 is hidden and its place is not checked.
        if (row.rowsPerPage > 1) {
            EXPECT_EQ(menu.plusButtons[1]->y, panel.y + 176);
        }
        EXPECT_FALSE(menu.previousPageButton->inputEnabled);
        // Next can be pressed only when the eight rows do not fit on one page.
        EXPECT_EQ(menu.nextPageButton->inputEnabled != 0, row.rowsPerPage < 8);
    }
}

TEST(AttributePointMenuLayoutTest, SelectingRowSixShowsTheLastPageOf800By600)
{
    PointWorld points;
    ASSERT_TRUE(points.openFromEquipment());
    AttributePointMenu& menu = points.menu();
    menu.layout(800, 600);
    menu.select(6);
    // The last page starts at row 6 and holds just two rows; it is not filled up with rows from
    // the page before.
    EXPECT_EQ(menu.firstRow, 6);
    EXPECT_EQ(points.shownRows(), (std::vector<std::int32_t>{6, 7}));
    // Rows are placed by their position on the page, so rows 6 and 7 take the places that rows 0
    // and 1 had.
    EXPECT_EQ(menu.plusButtons[6]->y, 12 + 120);
    EXPECT_EQ(menu.plusButtons[7]->y, 12 + 176);
    EXPECT_TRUE(menu.previousPageButton->inputEnabled);
    EXPECT_FALSE(menu.nextPageButton->inputEnabled);
    // Hidden rows cannot be pressed either.
    for (std::int32_t row = 0; row < 6; ++row) {
        EXPECT_FALSE(menu.plusButtons[row]->inputEnabled) << row;
        EXPECT_FALSE(menu.minusButtons[row]->inputEnabled) << row;
    }
    // Selections past either end stop at the first and last rows.
    menu.select(40);
    EXPECT_EQ(menu.selected, 7);
    menu.select(-3);
    EXPECT_EQ(menu.selected, 0);
    EXPECT_EQ(menu.firstRow, 0);
}

TEST(AttributePointMenuLayoutTest, TinyScreensGiveNoNegativeSizes)
{
    // Covers zero and negative sizes as well as a narrow but tall screen, since subtracting
    // margins from these could go below zero.
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{30, 500}, std::pair{-5, -5}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        PointWorld points;
        ASSERT_TRUE(points.openFromEquipment());
        AttributePointMenu& menu = points.menu();
        menu.layout(width, height);
        EXPECT_GE(menu.w, 0);
        EXPECT_GE(menu.h, 0);
        EXPECT_GE(menu.panelWidth, 0);
        EXPECT_GE(menu.panelHeight, 0);
        // A page keeps at least one row however small the panel is, so selecting row 7 below can
        // still bring that row into view.
        EXPECT_GE(menu.rowsPerPage, 1);
        for (const auto& child : menu.children) {
            EXPECT_GE(child->w, 0) << child->name;
            EXPECT_GE(child->h, 0) << child->name;
        }
        menu.select(7);
        EXPECT_TRUE(menu.plusButtons[7]->visible);
        // Drawing a squeezed panel is harmless.
        points.world.runFrames({{}});
    }
}

// A new screen size while shown lays the panel out again and keeps the
// selection, the pending points and the status line.
TEST(AttributePointMenuLayoutTest, ANewScreenSizeKeepsSelectionPointsAndStatus)
{
    PointWorld points;
    AttributePointMenu& menu = points.menu();
    points.world.runFrames({
        {[&] {
             ASSERT_TRUE(points.openFromEquipment());
             // Adjusting selects its own row, so select(5) has to come after it for the test to
             // start on the second page.
             menu.adjust(2, +1);
             menu.select(5);
             menu.statusText = "属性点不足";
         },
         [&] {
             EXPECT_EQ(menu.rowsPerPage, 4);
             EXPECT_EQ(menu.pageText.text, "第 2 / 2 页 · 基础属性");
         }},
        {[&] { points.resizeScreen(800, 600); }, {}},
        {{},
         [&] {
             EXPECT_EQ((Rect{menu.panelX, menu.panelY, menu.panelWidth, menu.panelHeight}),
                       (Rect{20, 12, 760, 576}));
             EXPECT_EQ(menu.rowsPerPage, 6);
             EXPECT_EQ(menu.selected, 5);
             // Row 5 opened the second page with four rows a page, but fits on the first with six.
             // The page must be worked out again from the kept selection, or the old start at row
             // 4 would remain.
             EXPECT_EQ(menu.firstRow, 0);
             EXPECT_EQ(menu.pending[2], 1);
             EXPECT_EQ(menu.statusText, "属性点不足");
             EXPECT_EQ(menu.pageText.text, "第 1 / 2 页 · 基础属性");
         }},
        {[&] { points.resizeScreen(1280, 800); }, {}},
        {{}, [&] { EXPECT_EQ(menu.pageText.text, "第 1 / 1 页 · 基础属性"); }},
        {[&] { points.resizeScreen(640, 480); }, {}},
    });
}

}  // namespace
