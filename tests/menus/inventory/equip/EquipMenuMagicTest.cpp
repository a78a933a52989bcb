// The equipment window's magic list: the scroll range and the indexes
// each item shows, a partner's read-only list, right clicks into the
// practice slot or the quick slots, drops between slots and from the
// bottom bar, the tooltip of a partner's magic, and a layout without list.
#include "EquipWorld.h"
#include "MagicListBuilder.h"
#include "MenuPackFixture.h"

#include "magic/manager/MagicManager.h"
#include "ui/components/scroll/Scrollbar.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace EquipTest {
namespace {

using TestSupport::MagicListBuilder;

// The file name carries the index where the magic was learnt. After a move, the name found in a
// slot tells where its magic came from.
std::string magicFile(std::int32_t index)
{
    return "magic-" + std::to_string(index) + ".ini";
}

class MagicWorld : public EquipWorld {
public:
    using EquipWorld::EquipWorld;
    MagicManager& magics() { return *world.game().magicManager(); }
    // A usable magic at each of the player's indexes.
    void learn(std::int32_t from, std::int32_t to)
    {
        MagicListBuilder list(magics());
        for (std::int32_t index = from; index <= to; ++index)
            list.active(static_cast<std::size_t>(index), magicFile(index));
    }
    // Refers to the live slot, whose content changes with a move. The tests copy the text inside a
    // frame, because the windows and what they show do not outlast the run.
    const std::string& fileAt(std::int32_t index) { return magics().activeSlots.at(static_cast<std::size_t>(index)).IniFile; }
    std::shared_ptr<Item> magicItem(std::size_t position) { return equip().magicItems.at(position); }
};

TEST_F(EquipWindowTest, TheScrollRangeAndTheIndexesFollowTheStoreRange)
{
    MagicWorld w;
    // Fills the whole list: 36 magics in rows of 4 make 9 rows. The 12 items show 3 of them, so
    // the scrollbar ends at 9 - 3 = 6.
    w.learn(0, 35);
    w.open();
    EquipMenu& equip = w.equip();
    ASSERT_EQ(equip.magicItems.size(), 12u);
    ASSERT_TRUE(equip.magicScrollbar);
    EXPECT_EQ(equip.magicScrollbar->lineSize, 4);
    EXPECT_EQ(equip.magicScrollbar->max, 6);
    EXPECT_EQ(equip.magicScrollbar->pageSize, 12);
    equip.magicScrollbar->setPosition(6);
    // At position 6 the first item shows index 6 * 4 = 24 and the last one 24 + 11 = 35, the final
    // magic learnt above.
    equip.refreshMagicList();
    for (std::int32_t position = 0; position < 12; ++position) {
        EXPECT_EQ(equip.magicListIndexAt(position), 24 + position) << position;
        EXPECT_EQ(w.magicItem(static_cast<std::size_t>(position))->dragSourceIndex, 24 + position);
        EXPECT_EQ(equip.magicItemNames[static_cast<std::size_t>(position)], magicFile(24 + position));
    }
    // Positions outside the twelve items give -1 even where the sum would be a real slot: position
    // -1 would come to 23, which holds a magic.
    EXPECT_EQ(equip.magicListIndexAt(12), -1);
    EXPECT_EQ(equip.magicListIndexAt(-1), -1);
}

TEST_F(EquipWindowTest, AStoreRangeNearTheIntegerLimitNamesNoSlotBeyondIt)
{
    MagicWorld w;
    // Four indexes remain up to the limit. From position 4 on, storeBegin + position no longer
    // fits into 32 bits, so the sum must not be formed unchecked. The test expects -1 at all
    // twelve positions, the first four included.
    w.global().magicLayout.storeBegin = std::numeric_limits<std::int32_t>::max() - 3;
    w.global().magicLayout.storeEnd = std::numeric_limits<std::int32_t>::max();
    // The window was already built with the usual range, so it has to be built again to take up
    // the changed layout.
    w.equip().init();
    w.open();
    EquipMenu& equip = w.equip();
    EXPECT_EQ(equip.magicScrollbar->max, 0);
    for (std::int32_t position = 0; position < 12; ++position)
        EXPECT_EQ(equip.magicListIndexAt(position), -1) << position;
    EXPECT_EQ(w.magicItem(11)->dragSourceIndex, -1);
}

TEST_F(EquipWindowTest, APartnersFiveMagicsAreShownReadOnly)
{
    MagicWorld w(EquipWorld::partnerOptions());
    // The player's list is full on purpose: if the window went on reading the player's magics,
    // positions 5 to 11 would show names instead of staying empty.
    w.learn(0, 35);
    const auto partner = w.addPartner("Ally");
    // The names run from magic-100.ini to magic-104.ini, clear of the player's 0 to 35, so a name
    // shows whose list it came from.
    for (std::size_t i = 0; i < 5; ++i)
        MagicListBuilder::put(partner->partnerMagics, i, MagicListBuilder::definition(magicFile(100 + static_cast<std::int32_t>(i))), 2);
    w.open();
    EquipMenu& equip = w.equip();
    // Scrolled away from the top first, so that the position 0 expected below is the work of
    // selectCharacter and not simply the starting value.
    equip.magicScrollbar->setPosition(3);
    ASSERT_TRUE(equip.selectCharacter(partner, true));
    EXPECT_EQ(equip.magicScrollbar->max, 0);
    EXPECT_EQ(equip.magicScrollbar->position, 0);
    for (std::int32_t position = 0; position < 12; ++position) {
        SCOPED_TRACE(position);
        const auto item = w.magicItem(static_cast<std::size_t>(position));
        EXPECT_EQ(equip.magicListIndexAt(position), position < 5 ? position : -1);
        // Holds for the empty positions too: nothing can be dragged out of a partner's list, and
        // nothing can be dropped into a gap of it.
        EXPECT_EQ(item->draggable, 0);
        EXPECT_EQ(item->dropTarget, 0);
    }
    EXPECT_EQ(equip.magicItemNames[4], magicFile(104));
    EXPECT_TRUE(equip.magicItemNames[5].empty());
}

TEST_F(EquipWindowTest, ARightClickSendsTheMagicToThePracticeSlotOrAQuickSlot)
{
    struct Case {
        const char* what;
        bool practiceShown;
        std::int32_t quickFilledTo;  // quick slots 36 up to this one hold magics
        std::int32_t landedAt;       // -1: nothing moves
        const char* call;            // the window call it makes
    };
    // The practice slot is index 41 and the quick slots are 36 to 40. With 36 taken the magic
    // lands in 37, which the bottom bar counts as its slot 37 - 36 = 1. An upper end of 35 leaves
    // all the quick slots empty.
    const std::vector<Case> cases{
        {"practice window shown", true, 35, 41, "practice.refresh"},
        {"first quick slot free after one", false, 36, 37, "bottom.refreshMagicSlot(1)"},
        {"every quick slot taken", false, 40, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MagicWorld w;
        w.learn(0, 0);
        w.learn(36, c.quickFilledTo);
        w.open();
        // Out of the list's way: the double stands where the window does.
        const auto practice = w.world.practice();
        practice->x = 600;
        practice->y = 0;
        practice->w = practice->h = 10;
        practice->visible = c.practiceShown ? 1 : 0;
        // Cleared after opening, so that the refresh counted below stems from the click and not
        // from the building of the windows.
        w.world.log.clear();
        std::string landed;
        std::string left;
        auto frames = EquipWorld::click(*w.magicItem(0), SDL_BUTTON_RIGHT);
        // One frame more than rest, press and release, so the slots are read after the click has
        // been handled and before the loop's end frees the windows.
        frames.push_back({{}, [&] {
                              landed = c.landedAt >= 0 ? w.fileAt(c.landedAt) : std::string();
                              left = w.fileAt(0);
                          }});
        w.run(frames);
        if (c.landedAt >= 0) {
            EXPECT_EQ(landed, magicFile(0));
            EXPECT_TRUE(left.empty());
            EXPECT_GE(w.world.log.count(c.call), 1);
            EXPECT_TRUE(w.shownMessages.empty());
        } else {
            EXPECT_EQ(left, magicFile(0));
            EXPECT_EQ(w.shownMessages, std::vector<std::string>{"快捷武功栏已满"});
        }
    }
}

TEST_F(EquipWindowTest, ADropExchangesTwoListSlots)
{
    MagicWorld w;
    w.learn(0, 1);
    w.open();
    std::string first;
    std::string second;
    auto frames = EquipWorld::drag(*w.magicItem(0), *w.magicItem(1));
    // The drag ends with a frame after the release. Its check is the place to read the result,
    // since the drop is done and the windows still exist.
    frames.back().check = [&] {
        first = w.fileAt(0);
        second = w.fileAt(1);
    };
    w.run(frames);
    EXPECT_EQ(first, magicFile(1));
    EXPECT_EQ(second, magicFile(0));
}

TEST_F(EquipWindowTest, ABottomBarMagicDroppedOnAnEmptyListSlotMovesThere)
{
    MagicWorld w;
    w.learn(36, 36);
    w.open();
    // The bar's slot as a quick magic slot.
    const std::shared_ptr<Item> quick = w.world.bottom()->slots.at(0).item;
    // The bottom bar is a double, so its item is given by hand what a drop goes by: the kind of
    // goods dragged and the index they come from, here the first quick slot.
    quick->dragSourceKind = EquipMenu::kMagicKind;
    quick->dragSourceIndex = 36;
    quick->draggable = 1;
    w.world.log.clear();
    std::string moved;
    std::string left;
    // The list is not scrolled, so item 3 stands for index 3. It is empty because only index 36
    // was learnt, and the drop becomes a move that leaves nothing behind.
    auto frames = EquipWorld::drag(*quick, *w.magicItem(3));
    frames.back().check = [&] {
        moved = w.fileAt(3);
        left = w.fileAt(36);
    };
    w.run(frames);
    EXPECT_EQ(moved, magicFile(36));
    EXPECT_TRUE(left.empty());
    EXPECT_GE(w.world.log.count("bottom.refreshMagicSlots"), 1);
}

TEST_F(EquipWindowTest, SouthOnAPartnersMagicShowsItsTooltip)
{
    MagicWorld w(EquipWorld::partnerOptions());
    const auto partner = w.addPartner("Ally");
    MagicListBuilder::put(partner->partnerMagics, 0, MagicListBuilder::definition("ally-magic.ini"), 3);
    w.world.connectPad();
    w.open();
    ASSERT_TRUE(w.equip().selectCharacter(partner, true));
    ASSERT_TRUE(w.world.controller().focusMenuElement(w.world.controller().equipMenu, w.magicItem(0)));
    bool shown = false;
    // Neither starting value is the expected one, so a check that does not run makes the test fail
    // instead of passing unnoticed.
    std::int32_t level = -1;
    // Press and release go into separate frames so that the pad's button is seen in both states.
    // The tooltip is read in the second frame, while it still exists.
    std::vector<Frame> frames{
        {[&] { w.world.pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, true); }, {}},
        {[&] { w.world.pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, false); },
         [&] {
             const auto tip = w.world.toolTip();
             shown = tip->visible && tip->magic == partner->partnerMagics[0].magic && tip->anchor == w.magicItem(0);
             level = tip->level;
         }},
    };
    w.run(frames);
    EXPECT_TRUE(shown);
    EXPECT_EQ(level, 3);
}

TEST_F(EquipWindowTest, ALayoutWithoutAMagicListLeavesAPaneThatCannotTakeTheFocus)
{
    MagicWorld w;
    // The player does know magics, so an empty list below follows from the layout alone.
    w.learn(0, 35);
    const MenuTest::MenuPack pack;
    std::vector<MenuTest::IniSection> menu{{"menu", {{"name", "EquipMenu"}, {"window", "ini\\ui\\equip\\window.ini"}}}};
    menu.push_back(MenuTest::menuComponent(1, "Item", "item1", "ini\\ui\\equip\\item1.ini"));
    pack.writeBounds("ini\\ui\\equip\\item1.ini", 20, 20, 36, 36);
    // "magic02" without "magic01": the list ends before it.
    menu.push_back(MenuTest::menuComponent(2, "Item", "magic02", "ini\\ui\\equip\\magic02.ini"));
    pack.writeBounds("ini\\ui\\equip\\magic02.ini", 20, 80, 36, 36);
    pack.writeIni("ini\\ui\\equip\\equip.menu.ini", menu);
    pack.writeBounds("ini\\ui\\equip\\window.ini", 10, 10, 200, 200);
    w.equip().init();
    w.open();
    EXPECT_TRUE(w.equip().magicItems.empty());
    // Section 4, the magic list, has no item to focus and refuses, while section 3 still accepts
    // because "item1" is there. A refusal of both would point to the window as a whole instead of
    // the list.
    EXPECT_FALSE(w.equip().enterControllerFocus(4));
    EXPECT_FALSE(w.equip().scrollMagicList(1));
    EXPECT_TRUE(w.equip().enterControllerFocus(3));
}

}  // namespace
}  // namespace EquipTest
