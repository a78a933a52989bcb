// Gamepad play: the per-frame checks, the order of the dispatch, walking by
// stick, attack and interaction with the best-ranked target.
#include "GamepadWorld.h"

#include "actors/actions/NPCActionKind.h"
#include "menus/hud/map/MapThumbnailMenu.h"
#include "npc/records/NPCActionResource.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"

#include <cmath>
#include <numbers>

namespace {

using namespace ControllerTest;

// Drives the controller with a simulated pad. Most tests set the pad's buttons or sticks and let
// frames run, then look at the player's queued action, at the remembered target or at the calls
// and messages noted in `menus`. Some call a single controller method directly, to leave out the
// frame checks that come before it.
class ControllerGamepadTest : public GamepadWorldTest {};

// ---- The frame ----

TEST_F(ControllerGamepadTest, ANewActivePadDropsTargetsAndTheMenusTransfer)
{
    const std::shared_ptr<NPC> talker = npcAt(0, 2, NPCKind::Plain, NPCRelation::Friend, "甲", "talk.txt");
    controller->rememberedTarget = talker;
    // An id that differs from the real pad's makes the next frame believe that the player has
    // switched pads.
    controller->lastActiveGamepad = static_cast<std::uint32_t>(pad->id()) + 100;
    const int cancels = menus->transferCancels;
    frame();
    EXPECT_EQ(controller->rememberedTarget.lock(), nullptr);
    EXPECT_EQ(menus->transferCancels, cancels + 1);
    EXPECT_EQ(controller->lastActiveGamepad, static_cast<std::uint32_t>(pad->id()));

    // The frame above stored the real id, so a second frame sees no switch: the target stays and
    // no further transfer is cancelled.
    controller->rememberedTarget = talker;
    frame();
    EXPECT_EQ(controller->rememberedTarget.lock(), talker) << "the same pad again";
    EXPECT_EQ(menus->transferCancels, cancels + 1);
}

TEST_F(ControllerGamepadTest, LostWindowFocusOnlyClearsTheAllowedNote)
{
    input().setWindowFocused(false);
    controller->lastWorldInputAllowed = true;
    // A stale pad id is set on purpose. That it survives the frames shows that the focus check
    // comes before the check for a new pad, which would have replaced it.
    controller->lastActiveGamepad = static_cast<std::uint32_t>(pad->id()) + 100;
    pressButtons({SDL_GAMEPAD_BUTTON_WEST});
    input().setWindowFocused(true);
    EXPECT_FALSE(controller->lastWorldInputAllowed);
    EXPECT_EQ(player->nextAction, nullptr) << "no attack";
    EXPECT_EQ(controller->lastActiveGamepad, static_cast<std::uint32_t>(pad->id()) + 100);
}

TEST_F(ControllerGamepadTest, ModalInputForgetsTheTargetsAndDispatchesNothing)
{
    const std::shared_ptr<NPC> talker = npcAt(0, 2, NPCKind::Plain, NPCRelation::Friend, "甲", "talk.txt");
    controller->rememberedTarget = talker;
    // The latch is global state, so it is released again before the checks. While it is set, even
    // START is ignored, although that button works without world input in a later test.
    ElementState::globals().modalInputLatch = true;
    pressButtons({SDL_GAMEPAD_BUTTON_START});
    pressButtons({SDL_GAMEPAD_BUTTON_WEST});
    ElementState::globals().modalInputLatch = false;
    EXPECT_EQ(controller->rememberedTarget.lock(), nullptr);
    EXPECT_TRUE(menus->calls.empty()) << "not even the system menu";
    EXPECT_EQ(player->nextAction, nullptr) << "no attack";

    pressButtons({SDL_GAMEPAD_BUTTON_START});
    EXPECT_EQ(menus->calls, std::vector<std::string>{"system 0"}) << "the pad acts again once the latch is gone";
}

TEST_F(ControllerGamepadTest, AStickHeldWhileInputWasOffDoesNotWalkAfterwards)
{
    manager->global()->canInput = false;
    settle();
    frame([&] { pad->setStick(SDL_GAMEPAD_AXIS_LEFTX, 1.0f); });
    // Makes sure that the stick did reach the input state. Without this, the later check that the
    // action is not held would prove nothing.
    ASSERT_TRUE(input().isActionHeld(33));
    EXPECT_EQ(player->nextAction, nullptr);
    EXPECT_FALSE(controller->lastWorldInputAllowed);

    manager->global()->canInput = true;
    // Called directly instead of through frame(), with the stick still pushed. The step from input
    // forbidden to input allowed resets the action states, so a direction held through a scene
    // does not start a walk when the scene ends.
    controller->applyGamepadFrame();
    EXPECT_TRUE(controller->lastWorldInputAllowed);
    EXPECT_FALSE(input().isActionHeld(33)) << "every action state was reset";
    EXPECT_EQ(player->nextAction, nullptr);
    frame([&] { pad->setStick(SDL_GAMEPAD_AXIS_LEFTX, 0.0f); });
}

TEST_F(ControllerGamepadTest, TheRememberedTargetIsKeptWhileItIsACandidateWithin13Steps)
{
    struct Case {
        const char* name;
        std::int32_t steps;
        std::string script;
        bool kept;
    };
    // Both conditions are tested apart: 13 steps is the last distance that counts, and a character
    // without a script is dropped even at 3 steps.
    const Case cases[] = {
        {"13 steps", 13, "talk.txt", true},
        {"14 steps", 14, "talk.txt", false},
        {"no script: no candidate", 3, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<NPC> npc = npcAt(0, c.steps, NPCKind::Plain, NPCRelation::Friend, "甲", c.script);
        controller->rememberedTarget = npc;
        frame();
        EXPECT_EQ(controller->rememberedTarget.lock() != nullptr, c.kept);
        // Removes the character so that the next row starts with an empty surrounding.
        world->npcs->remove(npc);
    }
    // This character was never placed in the world, so resetting the pointer destroys it. The
    // check then has to cope with a target that expired instead of one that moved away.
    auto gone = std::make_shared<NPC>();
    controller->rememberedTarget = gone;
    gone.reset();
    controller->validateRememberedTarget();
    EXPECT_TRUE(controller->rememberedTarget.expired());
}

// ---- The dispatch ----

TEST_F(ControllerGamepadTest, TheSystemMenuOpensWithoutWorldInputTheOptionsNeedIt)
{
    // Both menus go through the same call and differ in the number noted: "system 0" for the menu
    // itself, "system 1" for the options. START gets through with input off, while the chord is
    // dropped.
    manager->global()->canInput = false;
    settle();
    pressButtons({SDL_GAMEPAD_BUTTON_START});
    EXPECT_EQ(menus->calls, std::vector<std::string>{"system 0"});
    menus->calls.clear();
    pressChord(SDL_GAMEPAD_BUTTON_DPAD_UP);
    EXPECT_TRUE(menus->calls.empty());

    manager->global()->canInput = true;
    // The frame that allows input again resets the action states, so the chord is pressed only
    // after settling.
    settle();
    pressChord(SDL_GAMEPAD_BUTTON_DPAD_UP);
    EXPECT_EQ(menus->calls, std::vector<std::string>{"system 1"});
}

TEST_F(ControllerGamepadTest, TheChordsToggleTheirWindows)
{
    struct Case {
        SDL_GamepadButton button;
        const char* call;
    };
    for (const Case& c : {Case{SDL_GAMEPAD_BUTTON_DPAD_DOWN, "memo"}, Case{SDL_GAMEPAD_BUTTON_DPAD_LEFT, "equip"},
                          Case{SDL_GAMEPAD_BUTTON_DPAD_RIGHT, "goods"}}) {
        SCOPED_TRACE(c.call);
        // Emptied for each row, so the comparison also fails when a chord opens a second window.
        menus->calls.clear();
        pressChord(c.button);
        EXPECT_EQ(menus->calls, std::vector<std::string>{c.call});
    }
}

TEST_F(ControllerGamepadTest, WithTheMapOpenItsButtonClosesItAndNothingElseRuns)
{
    menus->mapThumbnailMenu = std::make_shared<MapThumbnailMenu>();
    // The test sets `visible` by hand, here and below, to choose between the two states of the
    // map.
    menus->mapThumbnailMenu->visible = 1;
    settle();
    // Both buttons go down together. With the map open its button ends the dispatch, so the attack
    // is lost; with the map hidden the same press gives both the map call and the attack.
    pressButtons({SDL_GAMEPAD_BUTTON_LEFT_STICK, SDL_GAMEPAD_BUTTON_WEST});
    EXPECT_EQ(menus->calls, std::vector<std::string>{"map"});
    EXPECT_EQ(player->nextAction, nullptr) << "the attack waited";

    menus->calls.clear();
    menus->mapThumbnailMenu->visible = 0;
    settle();
    pressButtons({SDL_GAMEPAD_BUTTON_LEFT_STICK, SDL_GAMEPAD_BUTTON_WEST});
    EXPECT_EQ(menus->calls, std::vector<std::string>{"map"}) << "in the slot order";
    EXPECT_EQ(queuedKind(), NPCActionKind::Attack);
    menus->mapThumbnailMenu.reset();
}

TEST_F(ControllerGamepadTest, WithoutAPadNothingIsDispatched)
{
    pad->unplug();
    frame();
    EXPECT_FALSE(input().hasGamepad());
    // Called once more directly, so that the dispatch itself is shown to do nothing without a pad,
    // whatever the frame did before it.
    controller->dispatchGamepadActions();
    EXPECT_TRUE(menus->calls.empty());
    EXPECT_EQ(player->nextAction, nullptr);
}

TEST_F(ControllerGamepadTest, EachSlotRunsItsAction)
{
    // Prepares what the slots need in order to act: magics on the bar, a picture for sitting, a
    // map menu and a usable item. Without them a slot could do nothing and its row would fail for
    // the wrong reason.
    equipMagics();
    player->actionResources[ActionResourceIndex::Sit].image = InteractionTest::moveSprite();
    menus->mapThumbnailMenu = std::make_shared<MapThumbnailMenu>();
    GoodsManager& goods = *manager->goodsManager();
    // Slot 8 uses the third place of the item bar, hence the begin of the bar plus 2. A use is
    // seen by the count falling from 2 to 1.
    GoodsSlot& potion = goods.slots()[static_cast<std::size_t>(goods.bottomIndexBegin() + 2)];
    potion.iniFile = "potion.ini";
    potion.count = 2;
    potion.goods = std::make_shared<Goods>();
    potion.goods->valid = true;
    potion.goods->kind = 0;

    struct Case {
        std::int32_t slot;
        std::function<bool()> happened;
    };
    // The conditions capture by reference and are evaluated after the action has run. The row for
    // slot 2 expects magic index 1, and it reads nextAction only once the queued kind has matched.
    const Case cases[] = {
        {0, [&] { return queuedKind() == NPCActionKind::Attack; }},
        {2, [&] { return queuedKind() == NPCActionKind::Magic && player->nextAction->magicIndex == 1; }},
        {8, [&] { return potion.count == 1; }},
        {9, [&] { return queuedKind() == NPCActionKind::Jump; }},
        {13, [&] { return menus->calls == std::vector<std::string>{"map"}; }},
        {14, [&] { return player->isSitting() || player->queuedNextActionKind() == NPCActionKind::Sit; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        player->nextAction.reset();
        menus->calls.clear();
        // Skips the pad and its button mapping and runs the slot's action alone.
        controller->runGamepadAction(c.slot, ControllerAction{});
        EXPECT_TRUE(c.happened());
    }
    menus->mapThumbnailMenu.reset();
}

// ---- Movement ----

TEST_F(ControllerGamepadTest, TheStickWalksTowardItsDirectionOrANeighbour)
{
    // Half of the 45 degrees that one direction covers, which puts the stick exactly on the border
    // between two directions.
    const double between = std::numbers::pi / 8.0;
    struct Case {
        const char* name;
        float x;
        float y;
        std::vector<std::int32_t> walls;
        std::int32_t expected;  // direction of the step; -1 none
    };
    // Directions run clockwise on the screen: 0 down, 2 left, 4 up, 6 right. Measured clockwise
    // from down, 0.414 lies at about 337.51 degrees; plus 22.5 and divided by 45 this is just over
    // 8, which folds to 0. For 0.415 the angle is about 337.46 and the result just under 8, so 7.
    // When the main direction is blocked, the neighbour on the side the stick leans to is tried
    // first, then the other one; straight down has no such side and takes 1 before 7.
    const Case cases[] = {
        {"below 0.05", 0.049f, 0.0f, {}, -1},
        {"down", 0.0f, 1.0f, {}, 0},
        {"left", -1.0f, 0.0f, {}, 2},
        {"up", 0.0f, -1.0f, {}, 4},
        {"right", 0.6f, 0.0f, {}, 6},
        {"between down and down-left: the main one", static_cast<float>(-std::sin(between)),
         static_cast<float>(std::cos(between)), {}, 1},
        // tan(pi/8) = 0.41421: 0.414 lies a hair before the boundary of 7
        // and 0, whose index 8 folds to 0; 0.415 a hair past it.
        {"before the boundary: 0", 0.414f, 1.0f, {}, 0},
        {"before the boundary, 0 blocked: the angle's side first", 0.414f, 1.0f, {0}, 7},
        {"before the boundary, 0 and 7 blocked: the other side", 0.414f, 1.0f, {0, 7}, 1},
        {"past the boundary: 7", 0.415f, 1.0f, {}, 7},
        {"down at a wall: clockwise neighbour", 0.0f, 1.0f, {0}, 1},
        {"down at a wall: then the other", 0.0f, 1.0f, {0, 1}, 7},
        {"down at three walls: none", 0.0f, 1.0f, {0, 1, 7}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapTileGrid& tiles = world->map->mapData()->tiles;
        // Opens all eight neighbours first, so walls of the previous row or of the map do not
        // count.
        for (std::int32_t d = 0; d < 8; ++d) {
            const TileCoord tile = neighborTile(kStartTile, d);
            tiles[static_cast<std::size_t>(tile.y)][static_cast<std::size_t>(tile.x)].barrier = 0;
        }
        for (std::int32_t wall : c.walls)
            wallAt(wall);
        player->nextAction.reset();
        // Faces the character up before each row, so that a turn can be seen afterwards.
        player->direction = 4;
        controller->applyGamepadMovement(false, c.x, c.y, 1.0f);
        if (c.expected < 0) {
            EXPECT_EQ(player->nextAction, nullptr);
            continue;
        }
        // The kind is 21 for a walk and 22 for a run, as the next test shows with the run flag on
        // and off.
        EXPECT_EQ(queuedKind(), 21);
        EXPECT_EQ(queuedTile(), neighborTile(kStartTile, c.expected));
    }
    // Looks at what the last row left behind. All three steps were blocked and nothing was queued,
    // yet the direction went from 4 to 0.
    EXPECT_EQ(player->direction, 0) << "the idle character turned toward the stick";
}

TEST_F(ControllerGamepadTest, MovementKindsReservedStepsAndQueuedActions)
{
    controller->applyGamepadMovement(true, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(queuedKind(), 22);
    player->runDisabled = true;
    // The queued run is replaced by a walk, so an earlier movement does not block a newer one. A
    // queued attack does, as shown further down.
    controller->applyGamepadMovement(true, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(queuedKind(), 21) << "running refused";
    player->runDisabled = false;

    const std::shared_ptr<NPC> talker = npcAt(4, 2, NPCKind::Plain, NPCRelation::Friend, "甲", "talk.txt");
    controller->rememberedTarget = talker;
    auto attack = std::make_shared<NextAction>();
    attack->kind = NPCActionKind::Attack;
    player->nextAction = attack;
    controller->applyGamepadMovement(false, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(player->nextAction, attack) << "a queued attack is kept";
    EXPECT_EQ(controller->rememberedTarget.lock(), nullptr) << "moving forgets the remembered target";

    player->nextAction.reset();
    // Enters a step from the start tile to the tile below in the occupancy map, as if the player
    // were on the way there. Pushing the stick the same way must not queue that step again.
    world->map->occupancy().moveNpc(player.get(), NpcFootprint{kStartTile, true, neighborTile(kStartTile, 0), true});
    controller->applyGamepadMovement(false, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(player->nextAction, nullptr) << "already stepping there";
}

// ---- Attack and interaction ----

TEST_F(ControllerGamepadTest, AttackTheBestTargetWithin13StepsElseTheTileInFront)
{
    player->direction = 2;
    // One step beyond the reach of 13, so the attack ignores this enemy and goes to the tile in
    // front, in direction 2, without a target.
    const std::shared_ptr<NPC> far = npcAt(0, 14, NPCKind::Fighter, NPCRelation::Enemy, "远");
    controller->gamepadAttack(false);
    EXPECT_EQ(queuedKind(), NPCActionKind::Attack);
    EXPECT_EQ(queuedTile(), neighborTile(kStartTile, 2));
    EXPECT_EQ(queuedTarget(), nullptr);

    const std::shared_ptr<NPC> near = npcAt(0, 3, NPCKind::Fighter, NPCRelation::Enemy, "近");
    player->nextAction.reset();
    controller->gamepadAttack(false);
    EXPECT_EQ(queuedTarget(), near);
}

TEST_F(ControllerGamepadTest, InteractionTalksToTheBestTargetAndRemembersIt)
{
    const std::shared_ptr<NPC> talker = npcAt(0, 2, NPCKind::Plain, NPCRelation::Friend, "甲", "talk.txt");
    pressButtons({SDL_GAMEPAD_BUTTON_SOUTH});
    EXPECT_EQ(queuedTarget(), talker);
    EXPECT_EQ(controller->rememberedTarget.lock(), talker);

    // The talker has no right-hand script. The shoulder button therefore queues nothing and shows
    // the message that no target for a right-hand interaction is near.
    player->nextAction.reset();
    pressButtons({SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER});
    EXPECT_EQ(player->nextAction, nullptr);
    EXPECT_EQ(menus->messages, std::vector<std::string>{"附近没有可用的右侧交互目标"});
}

TEST_F(ControllerGamepadTest, CyclingRunsThroughTheTargetsAndNamesThem)
{
    controller->cycleRememberedTarget();
    EXPECT_EQ(menus->messages, std::vector<std::string>{"附近没有可交互目标"});

    menus->messages.clear();
    const std::shared_ptr<NPC> first = npcAt(0, 2, NPCKind::Plain, NPCRelation::Friend, "甲", "talk.txt");
    const std::shared_ptr<NPC> second = npcAt(0, 4, NPCKind::Plain, NPCRelation::Friend, "乙", "talk.txt");
    // Three pulls for two targets show the wrap: the nearer one, the farther one, the nearer one
    // again. The trigger has to be let go in a frame of its own, so that the next pull counts as a
    // new press.
    for (int i = 0; i < 3; ++i) {
        frame([&] { pad->setTrigger(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 1.0f); });
        frame([&] { pad->setTrigger(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0.0f); });
    }
    EXPECT_EQ(menus->messages, (std::vector<std::string>{"甲", "乙", "甲"}));
    EXPECT_EQ(controller->rememberedTarget.lock(), first);
}

}  // namespace
