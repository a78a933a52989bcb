// Gamepad skills: support targets, the bar magics with and without aim,
// jumps, quick items and the points at a screen distance.
#include "GamepadWorld.h"

#include "actors/actions/NPCActionKind.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using namespace ControllerTest;

// Angles in these tests start at straight down and grow by kPi / 4 for each direction number: 2 is
// left, 4 is up and 6 is right.
constexpr double kPi = std::numbers::pi;

// Builds on the gamepad world and puts magics on the bar, where slot 0 acts as a support skill and
// slot 1 as another kind. Most tests call the controller's skill methods directly and read the
// queued action and the messages; the chord test goes through the pad, frame by frame.
class ControllerSkillsTest : public GamepadWorldTest {
protected:
    void SetUp() override
    {
        GamepadWorldTest::SetUp();
        // A fatal failure in the base's SetUp returns from that function alone, so without this
        // check the magics would be equipped in a world that is only partly built.
        if (HasFatalFailure())
            return;
        equipMagics();
    }
    // Two friendly fighters below the player, the nearer first.
    void twoFriends()
    {
        // Direction 0 faces down, towards both friends, who stand 2 and 4 steps away.
        player->direction = 0;
        first = npcAt(0, 2, NPCKind::Fighter, NPCRelation::Friend, "甲");
        second = npcAt(0, 4, NPCKind::Fighter, NPCRelation::Friend, "乙");
        // The messages show this name and not the one passed to npcAt, which the cycling test
        // relies on.
        second->ShowName = "乙兄";
    }

    // Both stay null in tests that do not call twoFriends.
    std::shared_ptr<NPC> first;
    std::shared_ptr<NPC> second;
};

// The last argument stretches the sideways part: 400 times 2.0 gives 800 pixels. Straight down is
// 26 rows, from 20 to 46, and sideways 13 columns, from 12 to 25 or -1; a diagonal is 18 rows and
// 9 columns. Negative coordinates show that the result is not clamped to the map.
TEST_F(ControllerSkillsTest, TileAtScreenOffsetForTheGridDirections)
{
    // From the player's tile (12, 20) with the camera on it: 400 pixels down
    // or up, 800 sideways, measured from the tile's middle.
    const TileCoord expected[8] = {{12, 46}, {3, 38}, {-1, 20}, {3, 2}, {12, -6}, {21, 2}, {25, 20}, {21, 38}};
    for (std::int32_t d = 0; d < 8; ++d)
        EXPECT_EQ(controller->tileAtScreenOffset(d * kPi / 4.0, 400.0, 2.0), expected[d]) << "direction " << d;
}

// Four calls make one full round and a step more: the nearer friend, the farther one, the player,
// then the nearer again.
TEST_F(ControllerSkillsTest, CyclingTheSupportTargetRunsThroughTheFriendsAndSelf)
{
    twoFriends();
    for (int i = 0; i < 4; ++i)
        controller->cycleSupportTarget();
    EXPECT_EQ(menus->messages,
              (std::vector<std::string>{"支援目标：甲", "支援目标：乙兄", "支援目标：自己", "支援目标：甲"}));
    EXPECT_TRUE(controller->supportTargetChosen);

    // The pad's chord of the right shoulder and the left trigger.
    controller->clearSupportTarget();
    menus->messages.clear();
    // The shoulder goes down a frame ahead of the trigger, so it already counts as held when the
    // trigger arrives.
    frame([&] { pad->setButton(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, true); });
    frame([&] { pad->setTrigger(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 1.0f); });
    frame([&] {
        pad->setTrigger(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0.0f);
        pad->setButton(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, false);
    });
    // The message is searched for, so others caused by the pad do not matter here.
    EXPECT_NE(std::find(menus->messages.begin(), menus->messages.end(), "支援目标：甲"), menus->messages.end());
    EXPECT_EQ(controller->supportTarget.lock(), first);
}

// Three stages: with nothing chosen the skill falls on the player's own tile with no target; with
// a friend chosen it goes to him; once he is dead it is refused.
TEST_F(ControllerSkillsTest, ASupportSkillWithoutAimGoesToTheChosenTargetOrThePlayer)
{
    twoFriends();
    controller->useSkill(0, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(queuedKind(), NPCActionKind::Magic);
    EXPECT_EQ(queuedTile(), kStartTile);
    EXPECT_EQ(queuedTarget(), nullptr) << "cast on the player itself";
    EXPECT_EQ(controller->selectedMagicSlot, 0);

    // Clearing restarts the round, so two steps end on the second friend.
    controller->clearSupportTarget();
    controller->cycleSupportTarget();
    controller->cycleSupportTarget();
    controller->useSkill(0, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(queuedTarget(), second);
    EXPECT_EQ(queuedTile(), second->tile());

    player->nextAction.reset();
    menus->messages.clear();
    // He is still the chosen target but no longer valid. The skill does not move on to the first
    // friend or the player; the queue stays empty and a message asks for a new choice.
    second->Life = 0;
    controller->useSkill(0, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(player->nextAction, nullptr);
    EXPECT_EQ(menus->messages, std::vector<std::string>{"支援目标已失效，请重新选择"});
}

// Positive y on the stick means down, where two friends stand, and the nearer one is taken. A
// friend found this way also becomes the chosen support target, while a direction without friends
// queues nothing.
TEST_F(ControllerSkillsTest, AnAimedSupportSkillTakesTheFriendInThatDirection)
{
    twoFriends();
    const std::shared_ptr<NPC> left = npcAt(2, 3, NPCKind::Fighter, NPCRelation::Friend, "丙");
    struct Case {
        const char* name;
        float x;
        float y;
        std::shared_ptr<NPC> target;
    };
    const Case cases[] = {
        {"down", 0.0f, 1.0f, first},
        {"left", -1.0f, 0.0f, left},
        {"up: nobody", 0.0f, -1.0f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->nextAction.reset();
        menus->messages.clear();
        controller->useSkill(0, c.x, c.y, 1.0f);
        if (c.target) {
            EXPECT_EQ(queuedTarget(), c.target);
            EXPECT_EQ(controller->supportTarget.lock(), c.target);
        } else {
            EXPECT_EQ(player->nextAction, nullptr);
            EXPECT_EQ(menus->messages, std::vector<std::string>{"该方向没有可用的友方目标"});
        }
    }
}

// A stick aim targets a tile, 46 being the row 400 pixels below, and drops the remembered target.
// Without aim the skill looks for an enemy, and failing that uses the tile in front; the friendly
// talker is still there but does not count.
TEST_F(ControllerSkillsTest, AnOtherSkillAimsByStickElseAtTheBestEnemy)
{
    const std::shared_ptr<NPC> talker = npcAt(4, 2, NPCKind::Plain, NPCRelation::Friend, "甲", "talk.txt");
    controller->rememberedTarget = talker;
    controller->useSkill(1, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(queuedKind(), NPCActionKind::Magic);
    EXPECT_EQ(player->nextAction->magicIndex, 1);
    EXPECT_EQ(queuedTile(), (TileCoord{12, 46}));
    EXPECT_EQ(queuedTarget(), nullptr);
    EXPECT_EQ(controller->rememberedTarget.lock(), nullptr);

    player->direction = 6;
    controller->useSkill(1, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(queuedTile(), neighborTile(kStartTile, 6)) << "nobody to attack: the tile in front";

    // The enemy stands below while the player still faces right, so he is found without being
    // faced.
    const std::shared_ptr<NPC> enemy = npcAt(0, 3, NPCKind::Fighter, NPCRelation::Enemy, "敌");
    controller->useSkill(1, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(queuedTarget(), enemy);
    EXPECT_EQ(queuedTile(), enemy->tile());
}

TEST_F(ControllerSkillsTest, NoSkillsWhileControllingACharacter)
{
    // With a character under control the skill is refused before anything is queued, and there is
    // no support target either.
    player->controlled = npcAt(0, 1, NPCKind::Fighter, NPCRelation::Friend, "甲");
    controller->useSkill(1, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(player->nextAction, nullptr);
    EXPECT_EQ(menus->messages, std::vector<std::string>{"控制中不能使用武功"});
    EXPECT_EQ(controller->currentSupportTarget(), nullptr);
}

// The stick counts from a magnitude of 0.35; at 0.34 the facing decides, as its number times kPi /
// 4, so facing 2 gives kPi / 2. The facing in the stick cases differs from the stick's direction,
// so a mix-up would show. Stick right, at -kPi / 2, is the same angle as direction 6.
TEST_F(ControllerSkillsTest, JumpsFollowTheStickFrom035ElseTheFacing)
{
    struct Case {
        const char* name;
        float x;
        float y;
        float magnitude;
        std::int32_t facing;
        double angle;
    };
    const Case cases[] = {
        {"stick right", 0.35f, 0.0f, 0.35f, 0, -kPi / 2.0},
        {"stick up", 0.0f, -1.0f, 1.0f, 0, kPi},
        {"too little: facing left", 0.34f, 0.0f, 0.34f, 2, kPi / 2.0},
        {"released: facing down-right", 0.0f, 0.0f, 0.0f, 7, 7.0 * kPi / 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->nextAction.reset();
        player->direction = c.facing;
        controller->gamepadJump(c.x, c.y, c.magnitude);
        EXPECT_EQ(queuedKind(), NPCActionKind::Jump);
        EXPECT_EQ(queuedTile(), controller->tileAtScreenOffset(c.angle, 400.0, 2.0));
    }
}

TEST_F(ControllerSkillsTest, QuickItemsAreConsumablesWithoutScriptAndWithACount)
{
    GoodsManager& goods = *manager->goodsManager();
    struct Case {
        const char* name;
        std::int32_t kind;
        std::string script;
        std::int32_t count;
        bool usable;
    };
    const Case cases[] = {
        {"a potion", 0, "", 2, true},
        {"with a script", 0, "read.txt", 2, false},
        {"equipment", 1, "", 1, false},
        {"none left", 0, "", 0, false},
    };
    // The slot is reached through its bar position, and each case rewrites its fields, so nothing
    // carries over.
    GoodsSlot& slot = goods.slots()[static_cast<std::size_t>(goods.bottomIndexOfSlot(1))];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slot.iniFile = "potion.ini";
        slot.count = c.count;
        slot.goods = std::make_shared<Goods>();
        slot.goods->valid = true;
        slot.goods->kind = c.kind;
        slot.goods->script = c.script;
        // Compares addresses: a usable item must come back as this very slot and not a copy.
        EXPECT_EQ(controller->usableQuickItemSlot(1) == &slot, c.usable);
    }
    EXPECT_EQ(controller->usableQuickItemSlot(0), nullptr) << "an empty slot";
    // The count is one past the last position, so this and -1 test both ends of the range.
    EXPECT_EQ(controller->usableQuickItemSlot(goods.bottomSlotCount()), nullptr);
    EXPECT_EQ(controller->usableQuickItemSlot(-1), nullptr);
}

}  // namespace
