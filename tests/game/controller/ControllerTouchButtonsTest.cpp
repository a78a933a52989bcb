/*
 * Sends finger presses, drags and releases to the on-screen skill, attack, jump, sit and quick
 * item buttons and checks what they leave behind: the count in a quick-use slot, or the action
 * queued on the player with its kind, tile and target. The table cases share one world, so a round
 * arranges its situation, performs the gesture, compares, and then undoes or overwrites what it
 * changed. A queued action left in place would be read as the result of the next gesture.
 */
#include "TouchWorld.h"

#include "actors/NPCManager.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"

#include <cmath>
#include <numbers>
#include <string>

namespace ControllerTest {
namespace {

class ControllerTouchButtonsTest : public TouchWorldTest {
protected:
    // Quick-use position 0 holds two potions that cool down for a second.
    GoodsSlot& stockPotions()
    {
        // Fills the slot from scratch with a newly made Goods, so a script, kind or cooldown set
        // by an earlier case cannot carry over. The returned reference is the manager's own slot,
        // not a copy.
        GoodsManager& goods = *manager->goodsManager();
        GoodsSlot& slot = goods.slots()[static_cast<std::size_t>(goods.bottomIndexBegin())];
        slot.iniFile = "potion.ini";
        slot.count = 2;
        slot.cooldown = 0;
        slot.goods = std::make_shared<Goods>();
        slot.goods->valid = true;
        slot.goods->kind = 0;
        slot.goods->coldMilliSeconds = 1000;
        return slot;
    }
    MedicineTouchButton& medicine() { return *skills().medicineButtons[0]; }
};

TEST_F(ControllerTouchButtonsTest, AQuickItemIsUsedOnlyWhenPressedAndReleasedOnTheSameGoods)
{
    struct Case {
        const char* name;
        std::function<void(GoodsSlot&)> before;  // before the press
        std::function<void(GoodsSlot&)> between;  // between press and release
        bool slideOff;
        std::int32_t countAfter;
    };
    const auto nothing = [](GoodsSlot&) {};
    const Case cases[] = {
        {"pressed and released on it", nothing, nothing, false, 1},
        {"slid off and released elsewhere", nothing, nothing, true, 2},
        {"cooling down", [](GoodsSlot& slot) { slot.cooldown = 500; }, nothing, false, 2},
        {"a scripted item", [](GoodsSlot& slot) { slot.goods->script = "drink.lua"; }, nothing, false, 2},
        {"not consumable", [](GoodsSlot& slot) { slot.goods->kind = 1; }, nothing, false, 2},
        {"the slot changed in between", nothing,
         [](GoodsSlot& slot) {
             // The copy has the same contents and differs only as an object, so the expected count
             // of 2 requires the release to compare identity, not fields.
             auto other = std::make_shared<Goods>(*slot.goods);
             slot.goods = other;
         },
         false, 2},
    };
    ASSERT_TRUE(medicine().visible) << "the layout shows the quick item buttons";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoodsSlot& slot = stockPotions();
        c.before(slot);
        const PointI at = centreOf(medicine());
        fingerFrame(SDL_EVENT_FINGER_DOWN, at);
        c.between(slot);
        PointI end = at;
        if (c.slideOff) {
            end = groundPoint();
            fingerFrame(SDL_EVENT_FINGER_MOTION, end);
        }
        fingerFrame(SDL_EVENT_FINGER_UP, end);
        EXPECT_EQ(slot.count, c.countAfter);
        if (c.countAfter == 1) {
            EXPECT_EQ(medicine().remainingCooldown, 1000u) << "the buttons were refreshed";
        }
        if (!c.slideOff) {
            EXPECT_EQ(controller->medicinePresses[0].pointerId, Element::kNoPointer);
        }
    }
    // An empty slot records nothing either.
    GoodsSlot& slot = stockPotions();
    slot.clear();
    fingerFrame(SDL_EVENT_FINGER_DOWN, centreOf(medicine()));
    // Checked while the finger is still down, so it proves that the press was not recorded, rather
    // than recorded and then cleared by the release.
    EXPECT_EQ(controller->medicinePresses[0].pointerId, Element::kNoPointer);
    fingerFrame(SDL_EVENT_FINGER_UP, centreOf(medicine()));
}

TEST_F(ControllerTouchButtonsTest, SkillAttackSitAndJumpTaps)
{
    equipMagics();
    player->actionResources[ActionResourceIndex::Sit].image = InteractionTest::moveSprite();
    // The jump case turns this facing into a screen angle, direction times pi / 4: 6 becomes 3 pi
    // / 2, or 270 degrees.
    player->direction = 6;
    const TileCoord front = neighborTile(kStartTile, 6);
    struct Case {
        const char* name;
        // Button, tile and target are functions because the table is built while foe and friendly
        // are still null; called in the loop after arrange, they read the characters that exist by
        // then.
        std::function<const Element&()> button;
        std::function<void()> arrange;
        std::int32_t kind;
        std::int32_t interaction;
        std::function<TileCoord()> tile;
        std::function<std::shared_ptr<GameElement>()> target;
    };
    std::shared_ptr<NPC> foe;
    std::shared_ptr<NPC> friendly;
    const auto none = [] { return std::shared_ptr<GameElement>(); };
    // The foe stands four steps away in direction 2, opposite the facing 6, so an action aimed at
    // it cannot be mistaken for one aimed at the tile in front.
    const auto addFoe = [&] { foe = npcAt(2, 4, NPCKind::Fighter, NPCRelation::Enemy, "Foe"); };
    const Case cases[] = {
        {"a support skill is cast on the player", [&]() -> const Element& { return *skills().skillButtons[0]; },
         addFoe, NPCActionKind::Magic, 0, [] { return kStartTile; }, none},
        {"an attack skill at the nearest hostile fighter", [&]() -> const Element& { return *skills().skillButtons[1]; },
         addFoe, NPCActionKind::Magic, 0, [&] { return foe->tile(); }, [&] { return foe; }},
        {"an attack skill at the hovered character", [&]() -> const Element& { return *skills().skillButtons[1]; },
         [&] {
             // A hostile fighter is present as well, so the case shows that the character under
             // the pointer wins over the nearest foe, even when it is a friend.
             addFoe();
             friendly = character(0, NPCRelation::Friend, "talk.lua", {}, 4);
             moveMouse(shownMiddle(*friendly));
             pump();
         },
         NPCActionKind::Magic, 0, [&] { return friendly->tile(); }, [&] { return friendly; }},
        {"an attack skill in front without anyone", [&]() -> const Element& { return *skills().skillButtons[1]; },
         [] {}, NPCActionKind::Magic, 0, [&] { return front; }, none},
        {"the attack button approaches a hostile fighter", [&]() -> const Element& { return *skills().attackButton; },
         addFoe, NPCActionKind::Run, NextAction::kAttack, [&] { return foe->tile(); }, [&] { return foe; }},
        {"the attack button walks where running is refused", [&]() -> const Element& { return *skills().attackButton; },
         [&] {
             addFoe();
             player->runDisabled = true;
         },
         NPCActionKind::Walk, NextAction::kAttack, [&] { return foe->tile(); }, [&] { return foe; }},
        {"the attack button strikes in front", [&]() -> const Element& { return *skills().attackButton; }, [] {},
         NPCActionKind::Attack, 0, [&] { return front; }, none},
        {"the jump button jumps 400 pixels ahead", [&]() -> const Element& { return *skills().jumpButton; }, [] {},
         NPCActionKind::Jump, 0,
         [&] { return controller->tileAtScreenOffset(6 * std::numbers::pi / 4.0, 400.0, 2.0); }, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        tapFinger(c.button());
        ASSERT_TRUE(player->nextAction);
        EXPECT_EQ(player->nextAction->kind, c.kind);
        EXPECT_EQ(player->nextAction->interactionMode, c.interaction);
        EXPECT_EQ(player->nextAction->tile, c.tile());
        EXPECT_EQ(queuedTarget(), c.target());
        // The clean-up waits for the comparisons, since queuedTarget() locks a weak reference and
        // the expected values are read through foe and friendly. The pointer leaves too, so that
        // nobody in a later case counts as hovered.
        player->nextAction.reset();
        player->runDisabled = false;
        moveMouse({0, 0});
        manager->npcManager()->clear(false);
        foe.reset();
        friendly.reset();
    }

    tapFinger(*skills().sitButton);
    // After the tap the player may already sit or may still have the action queued; either counts
    // as success.
    EXPECT_TRUE(player->isSitting() || queuedKind() == NPCActionKind::Sit);
}

TEST_F(ControllerTouchButtonsTest, AimedReleasesCastTowardTheDrag)
{
    equipMagics();
    // A friend three steps above the player, where a drag up points (the
    // skill buttons sit at the screen's bottom).
    const std::shared_ptr<NPC> friendly = npcAt(4, 3, NPCKind::Fighter, NPCRelation::Friend, "Ann");
    DragRoundButton& support = *skills().skillButtons[0];
    // A support drag has to go further than this to cast. A button 100 wide would give 50, and the
    // drag of 46 would stay inside it.
    const int half = support.w / 2;

    dragFinger(support, 0, half - 4);
    EXPECT_EQ(player->nextAction, nullptr) << "a drag within half the button casts nothing";

    // While the button is dragged, the support target follows the aim.
    const PointI from = centreOf(support);
    // Leaves the finger down so the target can be read in mid-drag. The release then comes at the
    // same point, 200 pixels above the centre, which keeps the aim.
    startDrag(support, 0, -200);
    EXPECT_EQ(controller->currentSupportTarget(), friendly);
    fingerFrame(SDL_EVENT_FINGER_UP, {from.x, from.y - 200});
    ASSERT_TRUE(player->nextAction);
    EXPECT_EQ(player->nextAction->kind, NPCActionKind::Magic);
    EXPECT_EQ(player->nextAction->magicIndex, 0);
    EXPECT_EQ(queuedTarget(), friendly);
    EXPECT_EQ(player->nextAction->tile, friendly->tile());
    player->nextAction.reset();

    // An attack skill is cast toward the drag, with no target.
    DragRoundButton& strike = *skills().skillButtons[1];
    dragFinger(strike, 0, half - 4);
    ASSERT_TRUE(player->nextAction);
    const std::int32_t dragged = skills().dragVector[1];
    EXPECT_EQ(player->nextAction->kind, NPCActionKind::Magic);
    EXPECT_EQ(player->nextAction->magicIndex, 1);
    // Screen y grows downward and angle 0 means straight down, hence atan2(-x, y): this drag, with
    // x at 0 and y positive, gives 0, while one to the left would give pi / 2. The vector is read
    // after the release, so the panel has to keep it that long.
    EXPECT_EQ(player->nextAction->tile,
              controller->tileAtScreenOffset(std::atan2(-static_cast<double>(skills().dragVector[0]), dragged), 400.0,
                                             2.0));
    EXPECT_EQ(queuedTarget(), nullptr);
    player->nextAction.reset();

    // A dragged jump lands on the tile under the point of release.
    const PointI jumpFrom = centreOf(*skills().jumpButton);
    const PointI release{jumpFrom.x - 300, jumpFrom.y - 200};
    dragFinger(*skills().jumpButton, -300, -200);
    ASSERT_TRUE(player->nextAction);
    EXPECT_EQ(player->nextAction->kind, NPCActionKind::Jump);
    EXPECT_EQ(player->nextAction->tile, tileAt(release));
}

}  // namespace
}  // namespace ControllerTest
