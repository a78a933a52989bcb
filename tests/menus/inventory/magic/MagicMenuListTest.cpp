// The magic window's list views: the page arithmetic shared by the magic
// tab, the talent tab, a partner's magics and the combat moves, the tabs
// and their hint, the partner view falling back to the player's list, and
// the layout files a pack may leave parts out of.
#include "MagicWorld.h"
#include "MenuPackFixture.h"

#include "player/partners/PartnerManager.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/labels/Label.h"
#include "ui/element/ElementFlags.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace MagicMenuTest {
namespace {

// A talent range of `count` slots from 100 on.
MenuWorld::Options withTalents(std::int32_t count)
{
    MenuWorld::Options options;
    // The end is the last slot itself, hence the minus one: a count of 36 gives 100 to 135.
    options.configure = [count](Global& global) {
        global.magicLayout.talentBegin = 100;
        global.magicLayout.talentEnd = 100 + count - 1;
    };
    return options;
}

std::vector<std::int32_t> shownIndexes(MagicWorld& w)
{
    // One entry per cell in grid order, with -1 for a cell that has no slot behind it.
    std::vector<std::int32_t> indexes;
    for (std::size_t i = 0; i < w.magic().cells.size(); ++i)
        indexes.push_back(w.magic().slotIndexOfCell(static_cast<std::int32_t>(i)));
    return indexes;
}

TEST_F(MagicWindowTest, EveryListViewPagesItsThirtySixEntriesByRowsOfThree)
{
    struct Case {
        const char* name;
        std::function<void(MagicWorld&)> show;
        std::int32_t first;   // the list index of the first entry
        std::int32_t max;     // the scroll bar's end
        bool cells;           // the grid shows (not the combat-move rows)
    };
    // In the grid, 36 entries make twelve rows of three and nine cells show three of them, so the
    // bar ends at 12 - 3 = 9. Combat moves take a row each, so with three rows showing the bar
    // ends at 36 - 3 = 33.
    const std::vector<Case> cases{
        {"magic tab", [](MagicWorld&) {}, 0, 9, true},
        {"talent tab", [](MagicWorld& w) { w.magic().selectTab(true); }, 100, 9, true},
        {"partner magics",
         [](MagicWorld& w) {
             auto scout = w.addPartner();
             scout->loadPartnerMagic();
             // Fills the partner's list to the same 36 entries as the player's, so the same bar
             // end is expected.
             scout->partnerMagics.assign(36, w.magics().activeSlots[0]);
             w.magic().setViewedCharacter(scout);
         },
         0, 9, true},
        // Three rows of 26 pixels fit below the title in the cells' 136 pixels.
        {"combat moves",
         [](MagicWorld& w) {
             // A partner under this name has no partner record, so the window shows combat moves
             // in place of a magic list.
             auto stranger = w.addPartner("Wandering monk");
             MagicWorld::giveCombatMoves(*stranger, 36);
             w.magic().setViewedCharacter(stranger);
         },
         0, 33, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MagicWorld w(withTalents(36));
        w.putFireball(0);
        w.open();
        c.show(w);
        ASSERT_EQ(w.magic().cells.size(), 9u);
        EXPECT_EQ(w.bar().lineSize, 3);
        EXPECT_EQ(w.bar().max, c.max);
        EXPECT_EQ(w.cell(0)->visible != 0, c.cells);
        // The checks below read cells, which are hidden while combat moves are shown.
        if (!c.cells)
            continue;
        w.bar().setPosition(9);
        w.magic().refresh();
        std::vector<std::int32_t> expected;
        // At position 9 the first cell shows entry 9 x 3 = 27 and the ninth shows 35. On the
        // talent tab, which starts at 100, these are slots 127 to 135.
        for (std::int32_t i = 27; i < 36; ++i)
            expected.push_back(c.first + i);
        EXPECT_EQ(shownIndexes(w), expected);
        // A drag carries the slot's index, not the cell's, so it has to move along with the
        // scrolling.
        EXPECT_EQ(w.cell(8)->dragSourceIndex, c.first + 35);
    }
}

TEST_F(MagicWindowTest, ACountOffTheRowLeavesDeadCellsThatTakeNoDrop)
{
    MenuWorld::Options options;
    options.configure = [](Global& global) { global.magicLayout.storeEnd = 34; };  // 35 slots
    MagicWorld w(options);
    w.putFireball(0);
    w.open();
    // 35 slots still need twelve rows, the last one a cell short, so the bar ends at 9 as with 36.
    EXPECT_EQ(w.bar().max, 9);
    w.bar().setPosition(9);
    w.magic().refresh();
    EXPECT_EQ(shownIndexes(w), (std::vector<std::int32_t>{27, 28, 29, 30, 31, 32, 33, 34, -1}));
    EXPECT_EQ(w.cell(8)->dragSourceIndex, -1);
    // Makes up a finished drop from slot 0 by hand. The cell's own index is -1, so the drop must
    // be ignored before that index is used; the fire ball staying in slot 0 shows it.
    Item& dead = *w.cell(8);
    dead.droppedKind = MagicMenu::kMagicDragKind;
    dead.droppedIndex = 0;
    dead.flags |= ElementFlags::kDropped;
    w.magic().onEventsDone();
    EXPECT_TRUE(w.fireballAt(0));
}

TEST_F(MagicWindowTest, ATabSwitchStartsAtTheTopWithTheFocusOnTheFirstCell)
{
    MagicWorld w(withTalents(36));
    w.open();
    ASSERT_TRUE(w.magic().enterControllerFocus(0));
    // Moves both the focus and the scroll position away from their start, so the switch has
    // something to reset.
    ASSERT_TRUE(w.magic().focusElement(w.cell(4)));
    w.bar().setPosition(2);
    w.magic().selectTab(true);
    EXPECT_TRUE(w.magic().talentTabSelected);
    EXPECT_EQ(w.bar().position, 0);
    EXPECT_TRUE(w.magic().hasControllerFocus());
    EXPECT_EQ(w.magic().focusedElement(), w.cell(0));
    EXPECT_EQ(w.magic().talentTab->ticked, 1);
    EXPECT_EQ(w.magic().magicTab->ticked, 0);
}

TEST_F(MagicWindowTest, TheTalentTabStaysShutWhileAPartnerIsShown)
{
    MagicWorld w(withTalents(36));
    w.open();
    w.magic().setViewedCharacter(w.addPartner());
    // This call must be refused: the talent range exists, but the list shown belongs to the
    // partner.
    w.magic().selectTab(true);
    EXPECT_FALSE(w.magic().talentTabSelected);
    EXPECT_EQ(w.magic().magicTab->ticked, 1);
}

TEST_F(MagicWindowTest, TheHintNamesWhatTheListShows)
{
    struct Case {
        const char* name;
        std::function<void(MagicWorld&)> show;
        std::string hint;
    };
    const std::vector<Case> cases{
        {"magic tab", [](MagicWorld&) {}, "点击查看详情 · 拖动整理"},
        {"talent tab", [](MagicWorld& w) { w.magic().selectTab(true); }, "已习得天赋 · 点击查看"},
        {"partner", [](MagicWorld& w) { w.magic().setViewedCharacter(w.addPartner()); },
         "已学武功由伙伴自动使用 · 点击查看"},
    };
    // The hint is read after the view has changed, since the label's text depends on the list in
    // view.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MagicWorld w(withTalents(36));
        w.open();
        c.show(w);
        const auto hint = std::dynamic_pointer_cast<Label>(w.magic().getComponent("hint"));
        ASSERT_TRUE(hint);
        EXPECT_EQ(hint->text, c.hint);
    }
}

TEST_F(MagicWindowTest, APartnerLeavingBringsBackThePlayersListOnTheNextUpdate)
{
    MagicWorld w;
    w.putFireball(0);
    w.open();
    auto scout = w.addPartner();
    w.magic().setViewedCharacter(scout);
    ASSERT_TRUE(w.magic().viewingPartner);
    // Only the partner's own state changes; the window is not told. It has to notice by itself in
    // the next update.
    scout->Relation = NPCRelation::Enemy;  // no longer one of the party
    // Checks the setup: if the partner still counted as one, the update would rightly keep showing
    // it.
    ASSERT_FALSE(PartnerManager::isPartner(*scout) && scout->isPartnerSystemPartner());
    w.magic().update();
    EXPECT_FALSE(w.magic().viewingPartner);
    EXPECT_TRUE(w.cell(0)->image);  // the player's fire ball again
}

TEST_F(MagicWindowTest, APartnerWhoseRecordVanishedShowsItsCombatMovesFromTheNextFrame)
{
    MagicWorld w;
    w.open();
    auto scout = w.addPartner();
    MagicWorld::giveCombatMoves(*scout, 2);
    w.magic().setViewedCharacter(scout);
    ASSERT_TRUE(scout->hasPartnerRecord());
    // Although the partner has combat moves, its record comes first and the moves are not shown
    // yet.
    ASSERT_EQ(w.magic().combatMovePartner(), nullptr);
    bool combat = false;
    bool viewing = false;
    // The rename is the first frame's before-step and the check is the second frame's after-step,
    // so the window gets whole frames to notice. The results are copied out before the loop ends.
    w.world.runFrames({
        {[&scout] { scout->Name = "Renamed scout"; }, {}},  // no record under this name
        {{}, [&] {
             combat = w.magic().combatMovePartner() == scout;
             viewing = w.magic().viewingPartner;
         }},
    });
    EXPECT_TRUE(combat);
    EXPECT_TRUE(viewing);
}

TEST_F(MagicWindowTest, TheWheelScrollsTwelveCombatMovesInFiveRowsFromZeroToSeven)
{
    MagicWorld w;
    w.open();
    auto stranger = w.addPartner("Wandering monk");
    MagicWorld::giveCombatMoves(*stranger, 12);
    w.magic().setViewedCharacter(stranger);
    // Five rows: the cells' area made 36 + 5 x 26 pixels high.
    w.cell(8)->h = 36 + 5 * 26 - (w.cell(8)->y - w.cell(0)->y);
    ASSERT_EQ(w.magic().combatMoveRows(), 5);
    // The bar's end follows the new row count only after a refresh: 12 moves less 5 rows gives 7.
    w.magic().refresh();
    EXPECT_EQ(w.bar().max, 7);
    EXPECT_TRUE(w.bar().visible);
    std::vector<std::int32_t> positions;
    // From 0 the steps lead to 1 and 6; 6 + 3 = 9 is held at 7, then 5, and 5 - 9 = -4 is held at
    // 0.
    for (int step : {1, 5, 3, -2, -9}) {
        w.magic().scrollBy(step);
        positions.push_back(w.bar().position);
    }
    EXPECT_EQ(positions, (std::vector<std::int32_t>{1, 6, 7, 5, 0}));
}

TEST_F(MagicWindowTest, AnEmptyCombatMoveListHidesTheScrollbar)
{
    MagicWorld w;
    w.open();
    auto stranger = w.addPartner("Wandering monk");
    w.magic().setViewedCharacter(stranger);
    // With no moves the bar has no range. The cells stay hidden as well, because the view is still
    // that of the combat moves.
    EXPECT_EQ(w.bar().max, 0);
    EXPECT_FALSE(w.bar().visible);
    EXPECT_FALSE(w.cell(0)->visible);
}

}  // namespace
}  // namespace MagicMenuTest

namespace MagicMenuTest {
namespace {

// A magic menu in a temporary pack: nine cells, and the scroll bar (of
// `lineSize` cells per row) and the talent tab when asked.
void writeMagicLayout(const MenuTest::MenuPack& pack, bool withBar, std::int64_t lineSize, bool withTalentTab)
{
    std::vector<MenuTest::IniSection> menu{{"menu", {{"name", "MagicMenu"}}}};
    int component = 1;
    // Only lists the component in the menu, numbered from 1 in the order of the calls. The file it
    // points to has to be written separately, as done after each call.
    const auto add = [&menu, &component](const std::string& type, const std::string& name) {
        menu.push_back({"component" + std::to_string(component++),
                        {{"type", type}, {"name", name}, {"file", "ini\\ui\\magic\\" + name + ".ini"}}});
    };
    if (withBar) {
        add("Scrollbar", "scrollbar");
        pack.writeBounds("ini\\ui\\magic\\scrollbar.ini", 300, 0, 10, 100, {{"LineSize", std::to_string(lineSize)}});
    }
    add("CheckBox", "magicTab");
    pack.writeBounds("ini\\ui\\magic\\magicTab.ini", 0, 0, 60, 20);
    if (withTalentTab) {
        add("CheckBox", "talentTab");
        pack.writeBounds("ini\\ui\\magic\\talentTab.ini", 70, 0, 60, 20);
    }
    for (int n = 1; n <= 9; ++n) {
        add("Item", "item" + std::to_string(n));
        // The division comes before the multiplication, so it gives whole rows: for n = 5 the cell
        // stands at x = 4 % 3 * 40 = 40 and y = 30 + 4 / 3 * 40 = 70.
        pack.writeBounds("ini\\ui\\magic\\item" + std::to_string(n) + ".ini", (n - 1) % 3 * 40, 30 + (n - 1) / 3 * 40,
                         36, 36);
    }
    // Written last, when all the components have been added to the list.
    pack.writeIni("ini\\ui\\magic\\magic.menu.ini", menu);
}

TEST_F(MagicWindowTest, LayoutsWithoutPartsLeaveTheGameRunning)
{
    MagicWorld w(withTalents(36));
    // Puts a magic into slot 0, so that an empty first cell further down comes from the missing
    // scroll bar and not from an empty list.
    w.putFireball(0);
    {
        MenuTest::MenuPack pack;
        writeMagicLayout(pack, false, 3, false);
        // The menu reads its layout while it is being made, so the pack has to be there first.
        const auto magic = std::make_shared<MagicMenu>();
        EXPECT_FALSE(magic->scrollbar);
        ASSERT_EQ(magic->cells.size(), 9u);
        magic->visible = 1;
        magic->refresh();
        magic->update();
        magic->onEventsDone();
        // Without a scroll bar there is no position to count from, so a cell has no slot even
        // though the cell itself exists.
        EXPECT_EQ(magic->slotIndexOfCell(0), -1);
        EXPECT_FALSE(magic->cells[0]->image);  // empty cells
        magic->selectTab(true);  // no talent tab: stays on the magic tab
        EXPECT_FALSE(magic->talentTabSelected);
        // False says that nothing was scrolled.
        EXPECT_FALSE(magic->scrollBy(1));
    }
    {
        // No menu file at all: an empty window.
        MenuTest::MenuPack pack;
        const auto magic = std::make_shared<MagicMenu>();
        EXPECT_TRUE(magic->cells.empty());
        // These calls have to get through with neither cells nor tabs nor a bar, and the focus is
        // refused because there is nothing to put it on.
        magic->refresh();
        magic->update();
        EXPECT_FALSE(magic->enterControllerFocus(0));
    }
}

TEST_F(MagicWindowTest, LineSizesOfZeroAndTheLimitStayInRange)
{
    MagicWorld w;
    struct Case {
        std::int64_t lineSize;
        std::int32_t max;
    };
    // A line size of 0 counts as 1, so 36 entries less the nine cells leave 27. With the largest
    // line size a single row holds the whole list and the bar ends at 1.
    for (const Case& c : {Case{0, 27}, Case{std::numeric_limits<std::int32_t>::max(), 1}}) {
        SCOPED_TRACE(c.lineSize);
        MenuTest::MenuPack pack;
        writeMagicLayout(pack, true, c.lineSize, true);
        const auto magic = std::make_shared<MagicMenu>();
        ASSERT_TRUE(magic->scrollbar);
        EXPECT_EQ(magic->scrollbar->max, c.max);
        // The far end is the hardest place for the arithmetic: position 1 times 2147483647, plus
        // the cell's number, no longer fits 32 bits from the second cell on. Such a cell must come
        // out as -1, not as a wrapped index.
        magic->scrollbar->setPosition(c.max);
        magic->refresh();
        for (std::int32_t i = 0; i < 9; ++i) {
            const std::int32_t index = magic->slotIndexOfCell(i);
            EXPECT_TRUE(index == -1 || (index >= 0 && index <= 35)) << index;
        }
    }
}

TEST_F(MagicWindowTest, AMissingIconLeavesTheCellWithoutPicture)
{
    MagicWorld w;
    w.putFireball(0);
    // Both picture names lead nowhere, so the cell stays empty whichever of them the window tries
    // with large images switched on. They are changed before opening, when the cells are filled.
    w.magics().activeSlots[0].magic->Icon = "no-such-icon.asf";
    w.magics().activeSlots[0].magic->Image = "no-such-image.asf";
    w.world.global().largeMenuImages = true;
    w.open();
    EXPECT_FALSE(w.cell(0)->image);
    // The update must also cope with a filled slot whose cell has no picture.
    w.magic().update();
}

}  // namespace
}  // namespace MagicMenuTest
