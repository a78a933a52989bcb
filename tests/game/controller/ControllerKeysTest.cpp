// The play keys and the arrow keys, pushed as SDL key events.
#include "ControllerWorld.h"

#include "actors/actions/NPCActionKind.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPCKinds.h"
#include "npc/records/NPCActionResource.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"

namespace {

using namespace ControllerTest;

// Sends key events through the same path as real input. tap() tells whether the press was taken,
// which is a separate question from whether it did anything: several tests expect a key to be
// taken and yet leave the player's action unchanged.
class ControllerKeysTest : public ControllerWorldTest {
protected:
    // A character under the player's control, standing beside it.
    void controlCharacter()
    {
        player->controlled = character(NPCKind::Fighter, NPCRelation::Friend, "");
    }
};

TEST_F(ControllerKeysTest, VTogglesSitExceptWhileControllingACharacter)
{
    // Gives the sitting action a picture to play, so that V can lead to a sit.
    player->actionResources[ActionResourceIndex::Sit].image = InteractionTest::moveSprite();
    EXPECT_TRUE(tap(SDL_SCANCODE_V));
    // The sit may have begun already or may still be waiting in the queue, and either is accepted.
    EXPECT_TRUE(player->isSitting() || player->queuedNextActionKind() == NPCActionKind::Sit);

    controlCharacter();
    // The state is compared with itself before and after, since the first V may or may not have
    // led to sitting yet.
    const bool sitting = player->isSitting();
    EXPECT_TRUE(tap(SDL_SCANCODE_V)) << "taken all the same";
    EXPECT_EQ(player->isSitting(), sitting);
}

TEST_F(ControllerKeysTest, QAndECallTheNearestInteractions)
{
    // One character and one object are in reach, so the target tells the keys apart: Q picks the
    // object and E the character.
    const std::shared_ptr<NPC> talker = character(NPCKind::Plain, NPCRelation::Friend, "talk.txt");
    PointI at;
    const std::shared_ptr<Object> box = shownObject("box.txt", "", at);

    EXPECT_TRUE(tap(SDL_SCANCODE_Q));
    EXPECT_EQ(queuedTarget(), box);
    player->nextAction.reset();
    EXPECT_TRUE(tap(SDL_SCANCODE_E));
    EXPECT_EQ(queuedTarget(), talker);

    struct Case {
        const char* name;
        SDL_Scancode modifier;
    };
    for (const Case& c : {Case{"Ctrl: right scripts only", SDL_SCANCODE_RCTRL},
                          Case{"Shift", SDL_SCANCODE_LSHIFT}, Case{"Alt", SDL_SCANCODE_LALT}}) {
        SCOPED_TRACE(c.name);
        // Without this reset the action queued by E would still be there, and the check for no
        // action would fail.
        player->nextAction.reset();
        key(c.modifier, true);
        EXPECT_FALSE(tap(SDL_SCANCODE_Q));
        EXPECT_FALSE(tap(SDL_SCANCODE_E));
        EXPECT_EQ(player->nextAction, nullptr);
        key(c.modifier, false);
        pump();
    }
}

TEST_F(ControllerKeysTest, MagicKeysCastAtTheHoveredCharacterOrThePointerTile)
{
    const PointI ground = groundPoint();
    // Puts the pointer on bare ground, so that the first cast has no character under it and aims
    // at the tile instead.
    TestSupport::restMouseAt(ground.x, ground.y);
    moveMouse(ground);
    EXPECT_TRUE(tap(SDL_SCANCODE_A));
    ASSERT_NE(player->nextAction, nullptr);
    EXPECT_EQ(player->nextAction->kind, NPCActionKind::Magic);
    EXPECT_EQ(player->nextAction->magicIndex, 0);
    EXPECT_EQ(player->nextAction->tile, tileAt(ground));
    EXPECT_EQ(controller->selectedMagicSlot, 0);

    const std::shared_ptr<NPC> foe = character(NPCKind::Fighter, NPCRelation::Enemy, "");
    // Hover is set by hand, and the assertion after it makes sure that index 0 really is the foe.
    // The cast then takes the foe's tile instead of the one under the pointer.
    manager->npcManager()->hoveredNpcIndex = 0;
    ASSERT_EQ(manager->npcManager()->npcs().front(), foe);
    EXPECT_TRUE(tap(SDL_SCANCODE_F));
    ASSERT_NE(player->nextAction, nullptr);
    EXPECT_EQ(player->nextAction->magicIndex, 3);
    EXPECT_EQ(queuedTarget(), foe);
    EXPECT_EQ(player->nextAction->tile, foe->tile());
    EXPECT_EQ(controller->selectedMagicSlot, 3);

    // A repeated key down acts again.
    player->nextAction.reset();
    // The last argument marks the event as a repeat. It still casts, so holding a magic key down
    // keeps casting.
    key(SDL_SCANCODE_F, true, true);
    pump();
    ASSERT_NE(player->nextAction, nullptr);
    key(SDL_SCANCODE_F, false);
}

TEST_F(ControllerKeysTest, AMagicKeyBeyondTheBarDoesNothingAndKeepsTheSelection)
{
    // The end index belongs to the bar, so begin + 1 leaves two slots, 0 and 1. S selects slot 1,
    // the last one; D would be slot 2, which is outside, so the selection stays at 1.
    manager->global()->magicLayout.bottomEnd = manager->global()->magicLayout.bottomBegin + 1;  // two slots
    ASSERT_EQ(manager->magicManager()->bottomSlotCount(), 2);
    EXPECT_TRUE(tap(SDL_SCANCODE_S));
    EXPECT_EQ(controller->selectedMagicSlot, 1);
    player->nextAction.reset();
    EXPECT_TRUE(tap(SDL_SCANCODE_D)) << "taken";
    EXPECT_EQ(player->nextAction, nullptr);
    EXPECT_EQ(controller->selectedMagicSlot, 1);
}

TEST_F(ControllerKeysTest, MagicKeysWhileControllingACharacterOnlyShowTheNotice)
{
    // While another character is controlled the key is taken, but it neither queues a cast nor
    // selects a slot: the selection is still -1, and the player is told that magic cannot be used
    // now.
    controlCharacter();
    EXPECT_TRUE(tap(SDL_SCANCODE_A));
    EXPECT_EQ(player->nextAction, nullptr);
    EXPECT_EQ(controller->selectedMagicSlot, -1);
    EXPECT_EQ(menus->messages, std::vector<std::string>{"控制中不能使用武功"});
}

TEST_F(ControllerKeysTest, QuickItemKeysUseTheBarSlotAndDropPendingInteractions)
{
    GoodsManager& goods = *manager->goodsManager();
    const std::int32_t first = goods.bottomIndexBegin();
    // The second place of the bar, which belongs to X. Z stands for the first place, which stays
    // empty here.
    GoodsSlot& slot = goods.slots()[static_cast<std::size_t>(first + 1)];
    slot.iniFile = "potion.ini";
    slot.count = 2;
    slot.goods = std::make_shared<Goods>();
    slot.goods->valid = true;
    slot.goods->kind = 0;
    // The cooldown of one second is what stops the second X below, which follows the first at
    // once.
    slot.goods->coldMilliSeconds = 1000;
    player->pendingInteraction = PendingInteraction{NextAction::kTalk, false, true, false};

    EXPECT_TRUE(tap(SDL_SCANCODE_Z)) << "an empty slot: taken, nothing used";
    EXPECT_EQ(player->pendingInteraction.mode, NextAction::kTalk);
    EXPECT_TRUE(tap(SDL_SCANCODE_X));
    EXPECT_EQ(slot.count, 1);
    EXPECT_EQ(player->pendingInteraction.mode, 0) << "a use drops what may be dropped";

    // Set again because the successful use cleared it. A use refused by the cooldown must leave
    // both the count and the pending interaction as they were.
    player->pendingInteraction = PendingInteraction{NextAction::kTalk, false, true, false};
    EXPECT_TRUE(tap(SDL_SCANCODE_X)) << "cooling down";
    EXPECT_EQ(slot.count, 1);
    EXPECT_EQ(player->pendingInteraction.mode, NextAction::kTalk);
}

TEST_F(ControllerKeysTest, ArrowsStepToTheNeighbourOnTheStaggeredGrid)
{
    struct Case {
        const char* name;
        std::vector<SDL_Scancode> held;
        bool shift;
        TileCoord from;
        TileCoord to;
        std::int32_t kind;
    };
    // Whether a diagonal step changes the column depends on the row. Up-left from the even row 20
    // goes from column 12 to 11, but from the odd row 21 it stays in column 12. Straight up skips
    // a row, from 20 to 18. Of two opposite keys, up wins over down and left over right.
    const Case cases[] = {
        {"up-left on an even row", {SDL_SCANCODE_UP, SDL_SCANCODE_LEFT}, false, {12, 20}, {11, 19}, 21},
        {"up-left on an odd row", {SDL_SCANCODE_UP, SDL_SCANCODE_LEFT}, false, {12, 21}, {12, 20}, 21},
        {"down-right on an even row", {SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT}, false, {12, 20}, {12, 21}, 21},
        {"up and down step up two rows", {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN}, false, {12, 20}, {12, 18}, 21},
        {"left and right step left", {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, false, {12, 20}, {11, 20}, 21},
        {"Shift runs", {SDL_SCANCODE_RIGHT}, true, {12, 20}, {13, 20}, 22},
    };
    // Open ground around the start, whatever the sample map has there.
    MapTileGrid& tiles = world->map->mapData()->tiles;
    for (std::int32_t row = kStartTile.y - 4; row <= kStartTile.y + 4; ++row)
        for (std::int32_t column = kStartTile.x - 3; column <= kStartTile.x + 3; ++column)
            tiles[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].barrier = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placePlayer(c.from);
        player->nextAction.reset();
        if (c.shift)
            key(SDL_SCANCODE_LSHIFT, true);
        // The keys go down before the single pump, so a pair is seen together and gives one
        // diagonal step instead of two straight ones.
        for (SDL_Scancode held : c.held)
            key(held, true);
        pump();
        ASSERT_NE(player->nextAction, nullptr);
        EXPECT_EQ(player->nextAction->tile, c.to);
        EXPECT_EQ(player->nextAction->kind, c.kind);
        for (SDL_Scancode held : c.held)
            key(held, false);
        if (c.shift)
            key(SDL_SCANCODE_LSHIFT, false);
        // Lets the releases take effect before the next row moves the player.
        pump();
    }
}

TEST_F(ControllerKeysTest, ArrowsQueueNothingOntoAWallWithAWindowOpenOrASitQueued)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const TileCoord right{kStartTile.x + 1, kStartTile.y};
    const Case cases[] = {
        {"a wall", [&] { world->map->mapData()->tiles[right.y][right.x].barrier = 0x80; }},
        {"a window open", [&] { menus->windowOpen = true; }},
        {"a sit queued",
         [&] {
             player->nextAction = std::make_shared<NextAction>();
             player->nextAction->kind = NPCActionKind::Sit;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Null in the first two rows and the queued sit in the third. Comparing pointers shows
        // both that nothing was added and that the sit was not replaced.
        const std::shared_ptr<NextAction> before = player->nextAction;
        key(SDL_SCANCODE_RIGHT, true);
        pump();
        EXPECT_EQ(player->nextAction, before);
        key(SDL_SCANCODE_RIGHT, false);
        pump();
        // Undoes all three arrangements after each row, whichever one was made, so the rows do not
        // depend on each other.
        world->map->mapData()->tiles[right.y][right.x].barrier = 0;
        menus->windowOpen = false;
        player->nextAction.reset();
    }
}

}  // namespace
