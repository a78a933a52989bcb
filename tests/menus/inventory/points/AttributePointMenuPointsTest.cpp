// Collecting, confirming and dropping points, the play state that closes
// the window, and where the controller focus goes when it closes.
#include "PointWorld.h"
#include "ScriptRecorder.h"

#include "player/goods/Goods.h"
#include "ui/element/ElementFlags.h"

#include <climits>
#include <functional>

namespace {

using PointTest::PointWorld;

// What the allocation may change: the record and the six base values.
struct PointSnapshot {
    // The record is held as a copy, so later changes to the player leave the snapshot as it was.
    AttributePoints points;
    std::array<std::int32_t, 6> values{};

    // Fills the struct by position: the record first, then the six base values. Their order does
    // not matter to the tests as long as both snapshots come from here, since the values are
    // compared index by index.
    static PointSnapshot of(const Player& player)
    {
        return {player.attributePoints,
                {player.LifeMax, player.ThewMax, player.ManaMax, player.Attack, player.Evade, player.Defend}};
    }
    // Compares the record field by field. A field added to AttributePoints has to be added here as
    // well, or the tests that expect an untouched record would miss a change to it.
    bool operator==(const PointSnapshot& other) const
    {
        const AttributePoints& a = points;
        const AttributePoints& b = other.points;
        return values == other.values && a.totalPoint == b.totalPoint && a.lifePoint == b.lifePoint &&
               a.thewPoint == b.thewPoint && a.manaPoint == b.manaPoint && a.attackPoint == b.attackPoint &&
               a.evadePoint == b.evadePoint && a.defendPoint == b.defendPoint &&
               a.critChancePoint == b.critChancePoint && a.critDamagePoint == b.critDamagePoint &&
               a.critChanceBonus == b.critChanceBonus && a.critDamageBonus == b.critDamageBonus;
    }
};

TEST(AttributePointMenuPointsTest, ThreePointsGoThreeTimesThenEveryPlusIsOff)
{
    PointWorld points;
    ASSERT_TRUE(points.openFromEquipment());
    AttributePointMenu& menu = points.menu();
    // Rows 4 to 7 are missing because pressableRows skips buttons that are not visible, and with
    // row 0 selected the window shows the first four rows.
    const std::vector<std::int32_t> firstPage{0, 1, 2, 3};
    EXPECT_EQ(points.pressableRows(true), firstPage);
    EXPECT_TRUE(points.pressableRows(false).empty()) << "nothing pending, nothing to take back";

    // One point each for rows 0, 3 and 7 uses up the three points PointWorld hands out.
    menu.adjust(0, +1);
    menu.adjust(3, +1);
    menu.adjust(7, +1);
    EXPECT_EQ(menu.pending, (PendingPoints{1, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(menu.pendingTotal(), 3);
    // The selection follows the row that was adjusted last.
    EXPECT_EQ(menu.selected, 7);
    // Each row is selected in turn so that every page comes into view. Looking at a single page
    // would say nothing about the plus buttons on the other one.
    for (std::int32_t row = 0; row < kAttributePointRowCount; ++row) {
        menu.select(row);
        EXPECT_TRUE(points.pressableRows(true).empty()) << row;
    }
    // Row 7 holds a pending point too, but its minus button is not on the page of row 0, so the
    // list has just rows 0 and 3.
    menu.select(0);
    EXPECT_EQ(points.pressableRows(false), (std::vector<std::int32_t>{0, 3}));

    // Right at the limit changes nothing and still clears the status line.
    menu.statusText = "分配成功";
    // Right acts on the selected row 0. Its pending count stays at 1 because the three points are
    // already in use.
    EXPECT_TRUE(menu.onHandleUIAction(UIAction::Right));
    EXPECT_EQ(menu.pending, (PendingPoints{1, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(menu.statusText, "");

    // A "−" frees one point for any row.
    menu.adjust(3, -1);
    // Two of the three points are pending now, so one is free and the plus buttons of the page
    // work again.
    EXPECT_EQ(points.pressableRows(true), firstPage);
    EXPECT_EQ(points.pressableRows(false), (std::vector<std::int32_t>{0}));
    // Row 3 is already at 0, so this second step back must not turn the count negative, which
    // would free a point that does not exist.
    menu.adjust(3, -1);
    EXPECT_EQ(menu.pending[3], 0) << "never below nothing";
    // Rows 0, 1 and 7 now hold one point each, which is the limit of 3 again.
    menu.adjust(1, +1);
    EXPECT_TRUE(points.pressableRows(true).empty());

    // An undo frees them all and keeps the window open.
    menu.statusText = "属性点不足";
    EXPECT_TRUE(menu.onHandleUIAction(UIAction::Secondary));
    EXPECT_EQ(menu.pending, PendingPoints{});
    EXPECT_EQ(menu.statusText, "");
    EXPECT_TRUE(menu.visible);
    EXPECT_EQ(points.pressableRows(true), firstPage);
    // Collecting points leaves totalPoint alone; it goes down on a confirm. That is why an undo
    // has nothing to pay back.
    EXPECT_EQ(points.player().attributePoints.totalPoint, 3) << "nothing spent";
}

TEST(AttributePointMenuPointsTest, ConfirmSpendsThePendingPointsAndStaysOpen)
{
    PointWorld points;
    Player& player = points.player();
    player.Level = 10;
    ASSERT_TRUE(points.openFromEquipment());
    AttributePointMenu& menu = points.menu();
    // The base values are noted before the confirm, so the checks below measure the gain and do
    // not depend on the sample player's numbers.
    const std::int32_t life = player.LifeMax;
    const std::int32_t attack = player.Attack;
    menu.adjust(0, +1);
    menu.adjust(0, +1);
    menu.adjust(3, +1);
    EXPECT_TRUE(menu.onHandleUIAction(UIAction::Confirm));
    EXPECT_EQ(menu.statusText, "分配成功");
    EXPECT_EQ(menu.pending, PendingPoints{});
    EXPECT_TRUE(menu.visible);
    // The sample rules: 10 life and 2 attack a point.
    EXPECT_EQ(player.LifeMax, life + 20);
    EXPECT_EQ(player.Attack, attack + 2);
    // Three points less the two for life and the one for attack leave 0.
    EXPECT_EQ(player.attributePoints.totalPoint, 0);
    EXPECT_EQ(player.attributePoints.lifePoint, 2);
    EXPECT_EQ(player.attributePoints.attackPoint, 1);
    // Nothing is pending any more, so it is the empty total that keeps the plus buttons off.
    EXPECT_TRUE(points.pressableRows(true).empty()) << "nothing left to spend";
    // The next change clears the line.
    menu.adjust(0, -1);
    // Row 0 has no pending point after the confirm, so the step back changes no count. The status
    // line is cleared all the same.
    EXPECT_EQ(menu.statusText, "");
}

// One reason for confirm to refuse: the status text expected and the state that brings it about.
struct PointRefusalRow {
    const char* text;
    // Runs after the window has opened, because it may both collect points and change the player
    // behind the window's back.
    std::function<void(Player&, AttributePointMenu&)> arrange;
};

TEST(AttributePointMenuPointsTest, ARefusalKeepsTheRecordAndThePendingPoints)
{
    const PointRefusalRow rows[] = {
        {"请先选择要分配的属性", [](Player&, AttributePointMenu&) {}},
        {"属性点不足",
         [](Player& player, AttributePointMenu& menu) {
             // Both points can be collected while the record still has three. The total then drops
             // to 1, so confirm has to compare the 2 pending points with the record as it is now.
             menu.adjust(1, +1);
             menu.adjust(1, +1);
             player.attributePoints.totalPoint = 1;  // a script took points meanwhile
         }},
        {"已投入点数达到上限",
         [](Player& player, AttributePointMenu& menu) {
             // The count of points put into life is at the top of its range, so even one more
             // would overflow it.
             player.attributePoints.lifePoint = INT_MAX;
             menu.adjust(0, +1);
         }},
        {"属性数值达到上限",
         [](Player& player, AttributePointMenu& menu) {
             // A life point is worth 10 in the sample rules, but there is room for 5 before the
             // value overflows.
             player.LifeMax = INT_MAX - 5;
             menu.adjust(0, +1);
         }},
        {"暴击伤害达到上限",
         [](Player& player, AttributePointMenu& menu) {
             // There is room for a gain of 1 here; anything more would overflow the bonus.
             player.attributePoints.critDamageBonus = INT_MAX - 1;
             menu.adjust(7, +1);
         }},
    };
    for (const PointRefusalRow& row : rows) {
        SCOPED_TRACE(row.text);
        // A new world for each row, since the rows push the player's values to their limits.
        PointWorld points;
        ASSERT_TRUE(points.openFromEquipment());
        AttributePointMenu& menu = points.menu();
        row.arrange(points.player(), menu);
        // Taken after arrange, which changes the player itself. An earlier snapshot would count
        // those changes as the work of confirm.
        const PointSnapshot before = PointSnapshot::of(points.player());
        const PendingPoints pending = menu.pending;
        menu.confirm();
        EXPECT_EQ(menu.statusText, row.text);
        EXPECT_TRUE(PointSnapshot::of(points.player()) == before);
        EXPECT_EQ(menu.pending, pending);
        EXPECT_TRUE(menu.visible);
        EXPECT_TRUE(points.world.messageBox()->shown.empty()) << "no message box of its own";
    }
}

// ---- Closing ----

struct PointClosingRow {
    // Besides naming the case in a failure, this pointer is what the test below uses to recognise
    // a row.
    const char* name;
    std::function<void(PointWorld&)> change;  // the play state changes
};

// The order matters: the test below picks out the disabled rules by index 2, so a row inserted
// before them would move the exception to another case.
const PointClosingRow kPointClosingRows[] = {
    {"the controlled character changes", [](PointWorld& points) { points.global().playerCharacterIndex = 3; }},
    {"input goes off", [](PointWorld& points) { points.global().canInput = false; }},
    {"the rules are disabled", [](PointWorld& points) { points.global().attributePointRules.enabled = false; }},
};

// Opens from the equipment window while the goods window has the focus
// and collects a point: a close that gave the focus back would move it.
void openWithFocusOnGoods(PointWorld& points)
{
    // A failing ASSERT in here returns from this helper alone; the test that called it carries on.
    MenuController& menus = points.world.controller();
    ASSERT_TRUE(menus.toggleMenu(MenuController::kEquipMenuId));
    ASSERT_TRUE(menus.toggleMenu(MenuController::kGoodsMenuId));
    ASSERT_TRUE(menus.focusMenuElement(menus.goodsMenu, points.world.goods()->slots.at(0).item));
    ASSERT_TRUE(points.openFromEquipment());
    // The pending point gives the close something to drop, so an empty pending list afterwards
    // means it was cleared.
    points.menu().adjust(2, +1);
}

// Expects a snapshot taken after the window was opened and before the play state changed.
void expectClosedWithoutFocus(PointWorld& points, const PointSnapshot& before)
{
    AttributePointMenu& menu = points.menu();
    EXPECT_FALSE(menu.visible);
    EXPECT_EQ(menu.pending, PendingPoints{});
    EXPECT_TRUE(PointSnapshot::of(points.player()) == before) << "nothing spent";
    // The goods window had the focus before. A close that gave it back would have moved it to the
    // equipment window, which is the opener.
    EXPECT_EQ(points.world.controller().controllerFocusElement(), points.world.controller().goodsMenu);
}

TEST(AttributePointMenuPointsTest, AChangedPlayStateClosesWithoutGivingTheFocusBack)
{
    for (const PointClosingRow& row : kPointClosingRows) {
        for (const bool byConfirm : {false, true}) {
            // Compares the pointers, not the text. This works because row refers to an element of
            // the same array.
            if (byConfirm && row.name == kPointClosingRows[2].name)
                continue;  // the allocation itself answers for disabled rules
            SCOPED_TRACE(std::string(row.name) + (byConfirm ? ", then Confirm" : ", the next frame"));
            PointWorld points;
            openWithFocusOnGoods(points);
            const PointSnapshot before = PointSnapshot::of(points.player());
            row.change(points);
            if (byConfirm) {
                // No frame runs between the change and this call, so Confirm must notice the
                // changed state by itself.
                points.menu().onHandleUIAction(UIAction::Confirm);
                expectClosedWithoutFocus(points, before);
            } else {
                // The loop's end frees the windows: look inside the frame.
                points.world.runFrames({{{}, [&] { expectClosedWithoutFocus(points, before); }}});
            }
        }
    }
}

TEST(AttributePointMenuPointsTest, AScriptRunningClosesTheWindow)
{
    for (const bool byConfirm : {false, true}) {
        SCOPED_TRACE(byConfirm ? "Confirm" : "the per-frame check");
        PointWorld points;
        openWithFocusOnGoods(points);
        const PointSnapshot before = PointSnapshot::of(points.player());
        TestSupport::ScriptRecorder scripts(points.world.game());
        scripts.script("event.lua");
        bool ran = false;
        // The window is asked from inside the callback because that is when the script is running;
        // once runGoodsScript has returned there would be no reason to close.
        scripts.onRun = [&](const std::shared_ptr<NPC>&, const std::string&) {
            ran = true;
            if (byConfirm)
                points.menu().confirm();
            else
                points.menu().update();
        };
        const auto item = std::make_shared<Goods>();
        item->script = "event.lua";
        points.world.game().runGoodsScript(item);
        // Without this check, a script that was never run would show up as a window that failed to
        // close.
        ASSERT_TRUE(ran);
        expectClosedWithoutFocus(points, before);
    }
}

TEST(AttributePointMenuPointsTest, TheMenuControllersCloseAllDoesNotGiveTheFocusBack)
{
    PointWorld points;
    ASSERT_TRUE(points.openFromEquipment());
    points.menu().adjust(0, +1);
    points.menu().statusText = "属性点不足";
    points.world.controller().closeAllMenus();
    EXPECT_FALSE(points.menu().visible);
    EXPECT_EQ(points.menu().pending, PendingPoints{});
    // The equipment window was given as the opener, yet no element has the focus: closing all
    // menus must not hand it back.
    EXPECT_EQ(points.world.controller().controllerFocusElement(), nullptr);
    // The status line waits for the next opening to clear.
    EXPECT_EQ(points.menu().statusText, "属性点不足");
    ASSERT_TRUE(points.openFromEquipment());
    EXPECT_EQ(points.menu().statusText, "");
    // A new opening starts on the first row.
    EXPECT_EQ(points.menu().selected, 0);
}

// ---- The focus given back ----

TEST(AttributePointMenuPointsTest, BackAndCancelDropThePointsAndFocusTheAllocationButton)
{
    for (const bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "返回" : "Cancel");
        PointWorld points;
        // The goods window has the focus first, so finding it on the equipment window afterwards
        // shows that the close moved it.
        openWithFocusOnGoods(points);
        const PointSnapshot before = PointSnapshot::of(points.player());
        AttributePointMenu& menu = points.menu();
        MenuController& menus = points.world.controller();
        if (byButton) {
            // onChildClick is called by hand here, so the clicked flag that goes with a click has
            // to be set first.
            menu.backButton->flags |= ElementFlags::kClicked;
            menu.onChildClick(menu.backButton);
        } else {
            EXPECT_TRUE(menu.onHandleUIAction(UIAction::Cancel));
        }
        EXPECT_FALSE(menu.visible);
        EXPECT_EQ(menu.pending, PendingPoints{});
        EXPECT_TRUE(PointSnapshot::of(points.player()) == before) << "nothing spent";
        // The focus is checked at three levels: the window's element, its id in the controller,
        // and the slot inside the window that stands for the allocation button.
        EXPECT_EQ(menus.controllerFocusElement(), menus.equipMenu);
        EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kEquipMenuId);
        EXPECT_EQ(points.world.equip()->focusedElement(), points.equipSlot());
    }
}

TEST(AttributePointMenuPointsTest, NoFocusGoesBackToAGoneOrHiddenOpener)
{
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "the opener is hidden" : "the focus element is gone");
        PointWorld points;
        MenuController& menus = points.world.controller();
        openWithFocusOnGoods(points);
        AttributePointMenu& menu = points.menu();
        if (hidden)
            points.world.equip()->visible = 0;
        else
            menu.returnFocus.reset();
        // The focus is asked for explicitly, so it stays on the goods window just because the
        // opener cannot take it.
        menu.close(true);
        EXPECT_FALSE(menu.visible);
        EXPECT_EQ(menus.controllerFocusElement(), menus.goodsMenu);
    }
}

TEST(AttributePointMenuPointsTest, OpeningIsRefusedWhileShownOrWithoutRulesOrPlayer)
{
    PointWorld points;
    AttributePointMenu& menu = points.menu();
    ASSERT_TRUE(points.openFromEquipment());
    menu.adjust(0, +1);
    // A refused opening must leave the window as it is; starting over would lose the point
    // collected above.
    EXPECT_FALSE(menu.open(nullptr, nullptr)) << "already shown";
    EXPECT_EQ(menu.pending[0], 1);
    // Closed first, so that the next refusal comes from the disabled rules and not from a window
    // that is still shown.
    menu.close(false);
    points.global().attributePointRules.enabled = false;
    EXPECT_FALSE(menu.open(nullptr, nullptr));
    points.global().attributePointRules.enabled = true;
    EXPECT_TRUE(menu.open(nullptr, nullptr));
    // This is the character index PointWorld set before the window opened.
    EXPECT_EQ(menu.playerIndexAtOpen, 0);
    EXPECT_EQ(menu.pending, PendingPoints{});
    menu.close(true);  // nothing to give the focus back to
    EXPECT_FALSE(menu.visible);
}

}  // namespace
