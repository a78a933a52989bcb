// What the goods window's cells show: the page arithmetic over the bag,
// the counts and icons, the cooldown shade, goods it cannot show, and
// layouts that lack parts.
#include "GoodsWorld.h"
#include "MenuPackFixture.h"

#include "ui/components/items/Item.h"
#include "ui/components/labels/Label.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace GoodsMenuTest {
namespace {

// A goods menu in a temporary pack: `cells` items ("item<skip>" left out),
// a scroll bar of `lineSize` cells per row, and a money label when asked.
void writeGoodsLayout(const MenuTest::MenuPack& pack, int cells, std::int64_t lineSize, int skip, bool withBar,
                      bool withMoney)
{
    // The sections are collected first and the menu file is written at the end. Components are
    // numbered as they are added, so a skipped item leaves a gap in the item names but not in the
    // component numbers.
    std::vector<MenuTest::IniSection> menu{{"menu", {{"name", "GoodsMenu"}}}};
    int component = 1;
    // The file named here must match the path given to writeBounds() for the same component, or
    // the layout would point at bounds that do not exist.
    const auto add = [&menu, &component](const std::string& type, const std::string& name) {
        menu.push_back({"component" + std::to_string(component++),
                        {{"type", type}, {"name", name}, {"file", "ini\\ui\\goods\\" + name + ".ini"}}});
    };
    if (withBar) {
        add("Scrollbar", "scrollbar");
        pack.writeBounds("ini\\ui\\goods\\scrollbar.ini", 300, 0, 10, 100,
                         {{"LineSize", std::to_string(lineSize)}});
    }
    if (withMoney) {
        add("Label", "money");
        pack.writeBounds("ini\\ui\\goods\\money.ini", 0, 200, 100, 20);
    }
    // Cells are drawn in rows of 9 whatever lineSize says: item 10 gets x = 9 % 9 * 20 = 0 and y =
    // 9 / 9 * 20 = 20. Counting starts at 1, so a skip of 0 leaves nothing out.
    for (int n = 1; n <= cells; ++n) {
        if (n == skip)
            continue;
        add("Item", "item" + std::to_string(n));
        pack.writeBounds("ini\\ui\\goods\\item" + std::to_string(n) + ".ini", (n - 1) % 9 * 20, (n - 1) / 9 * 20,
                         18, 18);
    }
    pack.writeIni("ini\\ui\\goods\\goods.menu.ini", menu);
}

// The first four values after the name describe the layout and the bar limit is checked against
// them; position is then set on the bar before the cells are compared. A slot of -1 means the cell
// shows no slot.
struct PagingCase {
    const char* what;
    int cells;
    std::int64_t lineSize;
    int skip;
    std::size_t builtCells;
    std::int32_t max;
    std::int32_t position;
    std::vector<std::pair<std::int32_t, std::int32_t>> cellSlots;  // cell -> slot shown
};

TEST_F(GoodsWindowTest, CellsPageThroughTheBagByRows)
{
    const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // A cell shows slot position * LineSize + cell, or -1 past slot 80. The bar's limit is the
    // slots that do not fit, divided by LineSize and rounded up: (81 - 36) / 9 = 5, and (81 - 3) /
    // 9 gives 9. A LineSize of 0 counts as 1. At the 32-bit limit and position 1, cell 35 would
    // overflow a 32-bit sum, yet must give -1.
    const PagingCase cases[] = {
        {"36 in rows of 9, top", 36, 9, 0, 36, 5, 0, {{0, 0}, {35, 35}}},
        {"36 in rows of 9, last page", 36, 9, 0, 36, 5, 5, {{0, 45}, {35, 80}}},
        {"more cells than the bag", 90, 9, 0, 90, 0, 0, {{80, 80}, {81, -1}, {89, -1}}},
        {"LineSize 0 pages by single cells", 36, 0, 0, 36, 45, 45, {{0, 45}, {35, 80}}},
        {"LineSize at the 32-bit limit", 36, kMax, 0, 36, 1, 1, {{0, -1}, {35, -1}}},
        {"LineSize at the limit, top", 36, kMax, 0, 36, 1, 0, {{0, 0}, {35, 35}}},
        {"item4 missing ends the cells", 36, 9, 4, 3, 9, 0, {{0, 0}, {2, 2}, {3, -1}}},
    };
    MenuWorld world;
    for (const PagingCase& c : cases) {
        // Each case gets its own pack, written before the window is constructed, because the
        // constructor reads the layout from it.
        MenuTest::MenuPack pack;
        writeGoodsLayout(pack, c.cells, c.lineSize, c.skip, true, true);
        const auto goods = std::make_shared<GoodsMenu>();
        ASSERT_TRUE(goods->scrollbar) << c.what;
        EXPECT_EQ(goods->items.size(), c.builtCells) << c.what;
        EXPECT_EQ(goods->scrollbar->max, c.max) << c.what;
        EXPECT_EQ(goods->scrollbar->pageSize, static_cast<std::int32_t>(c.builtCells)) << c.what;
        // The bar must move first: refresh() fills the cells from the position it finds.
        goods->scrollbar->setPosition(c.position);
        goods->refresh();
        for (const auto& [cell, slot] : c.cellSlots) {
            EXPECT_EQ(goods->slotIndexOfCell(cell), slot) << c.what << ", cell " << cell;
            // In the case with item4 missing, cell 3 has a slot number to check but no item, so
            // the item checks must be passed over.
            if (static_cast<std::size_t>(cell) < goods->items.size()) {
                EXPECT_EQ(goods->items[static_cast<std::size_t>(cell)]->dragSourceIndex, slot) << c.what;
                // The bag holds nothing here, so a cell over an empty slot still takes input; a
                // cell without a slot does not.
                EXPECT_EQ(goods->items[static_cast<std::size_t>(cell)]->inputEnabled, slot >= 0 ? 1 : 0) << c.what;
            }
        }
    }
}

TEST_F(GoodsWindowTest, TheSamplePackWindowShowsCountIconAndMoney)
{
    GoodsWorld w;
    w.put(0, kHerb, 3);
    // Money is set before the window opens, so that opening it fills the label with 1234.
    w.world.game().player()->setMoney(1234);
    w.open();
    GoodsMenu& goods = w.goods();
    ASSERT_EQ(goods.items.size(), 36u);
    ASSERT_TRUE(goods.scrollbar);
    EXPECT_EQ(goods.scrollbar->lineSize, 9);
    EXPECT_EQ(goods.scrollbar->max, 5);
    EXPECT_EQ(w.cell(0)->text, "3");
    EXPECT_TRUE(w.cell(0)->image);
    EXPECT_EQ(w.cell(1)->text, "");
    EXPECT_FALSE(w.cell(1)->image);
    ASSERT_TRUE(goods.moneyLabel);
    EXPECT_EQ(goods.moneyLabel->text, "1234");
    // Drawn: the herb's green icon in the middle of the first cell.
    std::uint32_t centre = 0;
    // The pixel is read in the second half of the frame, after the window has been drawn, and the
    // cell's middle lies inside the icon.
    w.world.runFrames({{{}, [&] { centre = TestSupport::readScreenPixel(w.cellX(0), w.cellY(0)); }}});
    EXPECT_EQ(centre, SampleGen::kSampleHerbIconColour);
}

struct CooldownCase {
    const char* what;
    const char* file;
    // Both times are in milliseconds: left is what remains in the slot, own is the full cooldown
    // of the goods and the base for the share.
    std::uint64_t left;
    std::int64_t own;
    bool scripted;
    const char* text;
    float fraction;
};

TEST_F(GoodsWindowTest, CooldownShadeShowsSecondsAndTheShareLeft)
{
    // Seconds are rounded up, so 1500 ms shows 2 and exactly 1000 ms shows 1. The share is left /
    // own, held at 1: 1500 / 3000 gives 0.5, while 3000 / 2000 would give 1.5. Scripted goods and
    // equipment get no shade although time is left.
    const CooldownCase cases[] = {
        {"half of its own cooldown", kHerb, 1500, 3000, false, "2", 0.5f},
        {"longer than its own", kHerb, 3000, 2000, false, "3", 1.0f},
        {"a whole second", kHerb, 1000, 1000, false, "1", 1.0f},
        {"ready", kHerb, 0, 3000, false, "", 0.0f},
        {"scripted goods", kHerb, 1500, 3000, true, "", 0.0f},
        {"equipment", kBlade, 1500, 3000, false, "", 0.0f},
    };
    GoodsWorld w;
    w.open();
    for (const CooldownCase& c : cases) {
        w.put(0, c.file, 1);
        GoodsSlot& slot = w.inventory().slots()[0];
        // The cooldown is written after put() has filled the slot, and the script only for its own
        // case, so the values under test are the last ones set.
        slot.cooldown = c.left;
        slot.goods->coldMilliSeconds = c.own;
        if (c.scripted)
            slot.goods->script = "use-herb.lua";
        w.goods().refresh();
        EXPECT_EQ(w.cell(0)->overlayText, c.text) << c.what;
        EXPECT_FLOAT_EQ(w.cell(0)->overlayFraction, c.fraction) << c.what;
        // The per-frame pass shows the same.
        w.goods().update();
        EXPECT_EQ(w.cell(0)->overlayText, c.text) << c.what;
    }
}

TEST_F(GoodsWindowTest, GoodsThatCannotBeShownStayInTheInventory)
{
    GoodsWorld w;
    // A pack update renamed the file: the slot names it, with no definition.
    GoodsSlot& lost = w.inventory().slots()[2];
    lost.iniFile = "renamed-herb.ini";
    lost.count = 4;
    lost.goods.reset();
    // A stack without pieces.
    w.put(3, kHerb, 1);
    // The count is zeroed behind put(), which leaves the file and the definition in the slot: a
    // stack that names goods but has no pieces.
    w.inventory().slots()[3].count = 0;
    w.open();
    // Unlike the cell of an empty slot, these cells refuse input and drops. Otherwise the player
    // could drop something onto a slot that looks empty but still names goods.
    for (const std::size_t cell : {2u, 3u}) {
        EXPECT_EQ(w.cell(cell)->text, "") << cell;
        EXPECT_FALSE(w.cell(cell)->image) << cell;
        EXPECT_EQ(w.cell(cell)->inputEnabled, 0) << cell;
        EXPECT_EQ(w.cell(cell)->dropTarget, 0) << cell;
    }
    w.goods().refresh();
    // Neither opening nor refreshing may tidy the slots: the file name and the count of 4 must
    // survive for goods that cannot be displayed.
    EXPECT_EQ(w.fileAt(2), "renamed-herb.ini");
    EXPECT_EQ(w.countAt(2), 4);
    EXPECT_EQ(w.fileAt(3), kHerb);
}

TEST_F(GoodsWindowTest, LayoutsWithoutPartsLeaveTheGameRunning)
{
    MenuWorld world;
    // Slot 0 names a file, so the empty text expected below comes from the missing scroll bar and
    // definition and not from a bare slot.
    world.game().goodsManager()->slots()[0].iniFile = kHerb;
    {
        MenuTest::MenuPack pack;
        writeGoodsLayout(pack, 9, 9, 0, false, false);
        const auto goods = std::make_shared<GoodsMenu>();
        EXPECT_FALSE(goods->scrollbar);
        EXPECT_FALSE(goods->moneyLabel);
        ASSERT_EQ(goods->items.size(), 9u);
        // These calls run with neither bar nor label present, so each has to get by without them.
        // With no bar there is no page, and even cell 0 has slot number -1.
        goods->refresh();
        goods->refreshMoney();
        goods->onEventsDone();
        EXPECT_EQ(goods->slotIndexOfCell(0), -1);
        EXPECT_EQ(goods->items[0]->text, "");
        EXPECT_TRUE(goods->controllerBagView().slots.empty());  // not the controller's window
        EXPECT_FALSE(goods->enterControllerFocus(1));
    }
    {
        // No menu file at all: an empty window.
        MenuTest::MenuPack pack;
        const auto goods = std::make_shared<GoodsMenu>();
        EXPECT_TRUE(goods->items.empty());
        goods->refresh();
        goods->update();
    }
}

TEST_F(GoodsWindowTest, AMissingIconLeavesTheCellWithoutPicture)
{
    GoodsWorld w;
    w.put(0, kHerb, 2);
    // Icon and image are both set to missing files, so neither can supply a picture. The count
    // does not depend on the picture and still shows 2.
    w.inventory().slots()[0].goods->icon = "no-such-icon.asf";
    w.inventory().slots()[0].goods->image = "no-such-image.asf";
    w.open();
    EXPECT_FALSE(w.cell(0)->image);
    EXPECT_EQ(w.cell(0)->text, "2");
}

}  // namespace
}  // namespace GoodsMenuTest

namespace GoodsMenuTest {
namespace {

TEST_F(GoodsWindowTest, TheDefaultFactoryMakesTheWindowHidden)
{
    // The whole set of factories is replaced, so the goods window comes from the program's default
    // factory and not from one the test world supplies.
    MenuWorld world({.adjust = [](MenuController::WindowFactories& made) {
        made = MenuController::WindowFactories::defaults();
    }});
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.goodsMenu);
    EXPECT_EQ(menus.goodsMenu->name, "GoodsMenu");
    EXPECT_FALSE(menus.goodsMenu->visible);
    EXPECT_TRUE(menus.toggleGoodsMenu());
    EXPECT_TRUE(menus.goodsMenu->visible);
}

}  // namespace
}  // namespace GoodsMenuTest
