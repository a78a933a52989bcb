/*
 * Loads player saves from text and checks what reaches the player, what a refused load leaves
 * alone and which folder is read. The tests write files under a temporary save root or pack, call
 * loadSave or loadSaveTemplate and compare the fields afterwards. Fields are often given stale
 * values first, so that a load which skips them is noticed. The later tests also install a running
 * action state, because a load replaces the whole character and not just the values named in the
 * file.
 */
#include "PlayerSaveFixture.h"

#include "TestActionState.h"

#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"
#include "save/folders/SaveRoot.h"

#include <functional>
#include <tuple>

namespace PlayerSaveTest {
namespace {

class PlayerSaveReadTest : public PlayerSaveFixture {};

// Each row loads one [Init] section and then runs its own check. The permission flags are not
// reset between rows, as the load itself must bring their defaults back after an earlier row has
// turned some of them off.
TEST_F(PlayerSaveReadTest, ReadRules)
{
    struct ReadCase {
        const char* keys;
        bool rageSystem;
        std::function<void(const Player&)> check;
    };
    // The first four rows set the old switch against the new key. IsRunDisabled=1 forbids running
    // when it stands alone or beside an empty CanRun, but a CanRun that holds "maybe" or "yes"
    // takes precedence, and both of those texts give true.
    const ReadCase cases[] = {
        {"IsRunDisabled=1\r\n", false, [](const Player& p) { EXPECT_FALSE(p.CanRun); }},
        {"IsRunDisabled=1\r\nCanRun=\r\n", false, [](const Player& p) { EXPECT_FALSE(p.CanRun); }},
        {"IsRunDisabled=1\r\nCanRun=maybe\r\n", false, [](const Player& p) { EXPECT_TRUE(p.CanRun); }},
        {"IsRunDisabled=1\r\nCanRun=yes\r\n", false, [](const Player& p) { EXPECT_TRUE(p.CanRun); }},
        {"IsJumpDisabled=on\r\nIsFightDisabled=0\r\n", false,
         [](const Player& p) {
             EXPECT_FALSE(p.CanJump);
             EXPECT_TRUE(p.CanFight);
         }},
        {"CanFight=off\r\nCanUseMana=no\r\n", false,
         [](const Player& p) {
             EXPECT_FALSE(p.CanFight);
             EXPECT_FALSE(p.CanUseMana);
             EXPECT_TRUE(p.CanRun);
         }},
        {"Money=-5\r\nSkillPoint=-1\r\n", false,
         [](const Player& p) {
             EXPECT_EQ(p.Money, 0);
             EXPECT_EQ(p.SkillPoint, 0);
         }},
        {"Money=3000000000\r\nSkillPoint=3000000000\r\n", false,
         [](const Player& p) {
             // These two counters are clamped to 0..2147483647: -5 gives 0, and 3000000000, too
             // large for a signed 32-bit field, gives the upper end.
             EXPECT_EQ(p.Money, 2147483647);
             EXPECT_EQ(p.SkillPoint, 2147483647);
         }},
        // The 64-bit value narrowed modulo 2^32.
        {"Magic=4294967297\r\nWalkIsRun=-4294967295\r\nOpeningGrowthLevel=4294967298\r\n", false,
         [](const Player& p) {
             // 4294967297 is 2^32 + 1 and leaves 1, -4294967295 is 1 - 2^32 and leaves 1 as well,
             // and 4294967298 leaves 2. These keys wrap where Money and SkillPoint clamp.
             EXPECT_EQ(p.MagicValue, 1);
             EXPECT_EQ(p.WalkIsRun, 1);
             EXPECT_EQ(p.OpeningGrowthLevel, 2);
         }},
        {"Name=x\r\n", false,
         [](const Player& p) {
             EXPECT_EQ(p.MagicValue, 0);
             // A missing key gives -1 and not 0, because keepsOpeningGrowthLevel rejects -1 but
             // accepts 0.
             EXPECT_EQ(p.OpeningGrowthLevel, -1);
             EXPECT_TRUE(p.CanRun && p.CanJump && p.CanFight && p.CanUseMana);
         }},
        {"Fight=2\r\n", false,
         [](const Player& p) {
             // Fight=2 does not switch fighting on, so the key must not be read as "nonzero means
             // true".
             EXPECT_FALSE(p.fighting);
             EXPECT_EQ(p.fightingTimeLeft, 0u);
         }},
        {"Fight=1\r\n", false,
         [](const Player& p) {
             EXPECT_TRUE(p.fighting);
             // The timer starts afresh at 10000; the 123 set before the load must not survive.
             EXPECT_EQ(p.fightingTimeLeft, 10000u);
         }},
        {"Rage=50\r\n", false, [](const Player& p) { EXPECT_EQ(p.Rage, 0); }},
        {"Rage=150\r\n", true, [](const Player& p) { EXPECT_EQ(p.Rage, 100); }},
        {"Rage=-3\r\n", true, [](const Player& p) { EXPECT_EQ(p.Rage, 0); }},
    };
    for (const ReadCase& entry : cases) {
        SCOPED_TRACE(entry.keys);
        // With the system off, Rage=50 ends as 0. With it on, 150 is cut to the RageMax of 100 and
        // -3 is raised to 0.
        global().rageSystem = entry.rageSystem;
        // Neither this 7 nor the 123 below is a value that a row expects, so a load that leaves
        // them alone fails the rows that check them.
        player->Rage = 7;
        player->RageMax = 100;
        player->fighting = !player->fighting;
        player->fightingTimeLeft = 123;
        ASSERT_TRUE(loadText(std::string("[Init]\r\n") + entry.keys));
        entry.check(*player);
    }
}

// RageMax is not in the file and the release restores it to 100; a
// character whose release leaves it negative shows the rule.
class NegativeRageMaxPlayer : public Player {
public:
    void freeResource() override
    {
        // The base call comes first because it puts RageMax back to 100; set before it, the -1
        // would be lost.
        Player::freeResource();
        RageMax = -1;
    }
};

// A negative maximum must give 0 for both fields with the rage system on and off. Each round
// builds a new player with Rage 9, so the expected 0 cannot be left over from the round before.
TEST_F(PlayerSaveReadTest, ANegativeRageMaxZeroesBoth)
{
    writePlayerSave("[Init]\r\nRage=40\r\n");
    for (const bool rageSystem : {true, false}) {
        global().rageSystem = rageSystem;
        auto other = std::make_shared<NegativeRageMaxPlayer>();
        other->Rage = 9;
        ASSERT_TRUE(other->loadSave(0));
        EXPECT_EQ(other->Rage, 0) << rageSystem;
        EXPECT_EQ(other->RageMax, 0) << rageSystem;
    }
}

TEST_F(PlayerSaveReadTest, NamesMatchWithoutRegardToCase)
{
    const char* spellings[] = {"[Init]\r\nCanRun=0\r\nMONEY=12\r\n", "[init]\r\ncanrun=0\r\nmoney=12\r\n"};
    for (const char* text : spellings) {
        // Reset for each spelling, or the second text could pass on what the first one loaded.
        player->CanRun = true;
        player->Money = 0;
        ASSERT_TRUE(loadText(text)) << text;
        EXPECT_FALSE(player->CanRun) << text;
        EXPECT_EQ(player->Money, 12) << text;
    }
}

// What a refused load must leave as it was.
auto playerSnapshot(const Player& p)
{
    // make_tuple copies the values, so the snapshot stays fixed while the player changes. The path
    // counts by its length only, and the action state by its address, so a new state of the same
    // kind still shows as a difference.
    return std::make_tuple(p.Name, p.Money, p.tileX, p.tileY, p.Life, p.CanRun, p.LevelIni, p.Rage, p.miniGameResult,
                           p.attributePoints.totalPoint, p.path.size(), p.scriptWaitGeneration, p.fighting,
                           p.actionController->current().get());
}

// The rows share one player, one file and one snapshot taken before the first refusal. Each
// prepare step makes the file bad in its own way, and a row that altered the player would fail the
// rows after it too.
TEST_F(PlayerSaveReadTest, RefusalsLeaveThePlayerUntouched)
{
    writeSave("game/point.ini", "[Player0]\r\nTotalPoint=3\r\n");
    ASSERT_TRUE(loadText("[Init]\r\nName=Hero\r\nMoney=77\r\nMapX=5\r\nMapY=6\r\nCanRun=0\r\nLevelIni=a.ini\r\n"));
    // Set after the load above, since a successful load resets the mini game result, the path and
    // the running action.
    player->miniGameResult = 4;
    player->path = {{6, 6}, {7, 6}};
    player->actionController->installAction(
        std::make_shared<TestSupport::TestActionState>(player.get(), NPCActionKind::Walk), false);
    const auto before = playerSnapshot(*player);

    struct Refusal {
        const char* what;
        std::function<void()> prepare;
        std::string message;
        std::string logLine;
    };
    // The section line adds 8 bytes to kReadLimit semicolons, so the file is 8 bytes over the
    // limit. It is reported like a missing file, not like a format error.
    const std::string big = "[Init]\r\n" + std::string(PlayerSaveFile::kReadLimit, ';');
    // The nul row passes an explicit length: built from the literal alone, the string would end
    // before the zero byte, after 17 characters, and be a loadable save.
    const Refusal refusals[] = {
        {"missing", [this] { std::filesystem::remove(savePath(saveName(0))); },
         "玩家数据文件不存在或无法读取：player0.ini", "Player: player save is missing or unreadable "},
        {"empty", [this] { writePlayerSave(""); }, "玩家数据文件为空：player0.ini", "Player: player save is empty "},
        {"unparsable", [this] { writePlayerSave("[Init]\r\nMoney=5\r\nno pair\r\n"); },
         "玩家数据格式错误：player0.ini", "Player: invalid player save "},
        {"nul", [this] { writePlayerSave(std::string("[Init]\r\nMoney=5\r\n\0[x]\r\n", 22)); },
         "玩家数据格式错误：player0.ini", "Player: invalid player save "},
        {"over the cap", [&] { writePlayerSave(big); }, "玩家数据文件不存在或无法读取：player0.ini",
         "Player: player save is missing or unreadable "},
        {"no Init", [this] { writePlayerSave("[Other]\r\nMoney=5\r\n"); }, "玩家数据缺少 [Init]：player0.ini",
         "Player: player save has no Init section "},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        refusal.prepare();
        // Both variables start as the opposite of what is expected, so a row fails if the message
        // is left alone or the lambda does not run.
        std::string message = "stale";
        bool loaded = true;
        const std::string log = capturedLog([&] { loaded = player->loadSave(0, &message); });
        EXPECT_FALSE(loaded);
        EXPECT_EQ(message, refusal.message);
        // The log carries the path under the save root with backslashes, while the message for the
        // user has the bare file name.
        EXPECT_NE(log.find(refusal.logLine + "save\\game\\player0.ini"), std::string::npos) << log;
        EXPECT_TRUE(playerSnapshot(*player) == before);
    }
}

TEST_F(PlayerSaveReadTest, ALoadReplacesTheRunningCharacter)
{
    dir.writeFile("assets/pack/ini/level/level-hero.ini",
                  "[Head]\r\nLevels=2\r\n[Level1]\r\nLifeMax=50\r\n[Level2]\r\nLifeMax=80\r\n");
    writeSave("game/point.ini", "[Player0]\r\nTotalPoint=4\r\n");
    auto state = std::make_shared<TestSupport::TestActionState>(player.get(), NPCActionKind::Walk);
    player->actionController->installAction(state, false);
    player->path = {{6, 6}, {7, 6}};
    player->miniGameResult = 9;
    const std::uint64_t waits = player->scriptWaitGeneration;
    // One effect is held by the list alone and the next is also held by the test; the load must
    // drop both.
    player->attachedEffects.push_back(std::make_shared<Effect>());
    auto effect = std::make_shared<Effect>();
    player->attachedEffects.push_back(effect);
    // With the player out of the index nobody stands on (5, 6), so the count of 1 at the end shows
    // that the load entered the player at its saved tile.
    world->index().removeNpc(player.get());
    ASSERT_EQ(world->standing({5, 6}), 0);

    std::string message = "stale";
    ASSERT_TRUE(loadText("[Init]\r\nMapX=5\r\nMapY=6\r\nLevelIni=level-hero.ini\r\nKind=0\r\n", &message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(player->actionController->currentKind(), NPCActionKind::Stand);
    // The test still holds the old state, so its address cannot be reused and the inequality
    // proves a replacement.
    EXPECT_NE(player->actionController->current(), state);
    EXPECT_TRUE(player->path.empty());
    EXPECT_GT(player->scriptWaitGeneration, waits);
    EXPECT_TRUE(player->attachedEffects.empty());
    EXPECT_EQ(player->miniGameResult, 0);
    // The file says Kind=0, yet the player must come out as 2: the saved value does not decide
    // here.
    EXPECT_EQ(player->Kind, 2);
    EXPECT_EQ(player->levelRecords.size(), 2u);
    EXPECT_EQ(player->attributePoints.totalPoint, 4);
    EXPECT_EQ(world->standing({5, 6}), 1);
}

TEST_F(PlayerSaveReadTest, TheTemplateComesFromThePack)
{
    writePack("ini/save/player1.ini", "[Init]\r\nMoney=31\r\n");
    writePack("ini/save/point.ini", "[Player1]\r\nTotalPoint=6\r\n");
    // The save folder has points for the same character, 2 against the pack's 6, so the 6 below
    // shows that a template takes its points from the pack as well.
    writeSave("game/point.ini", "[Player1]\r\nTotalPoint=2\r\n");
    std::string message;
    ASSERT_TRUE(player->loadSaveTemplate(1, &message));
    EXPECT_EQ(player->Money, 31);
    EXPECT_EQ(player->attributePoints.totalPoint, 6);
    EXPECT_FALSE(player->loadSaveTemplate(2, &message));
    EXPECT_EQ(message, "玩家数据文件不存在或无法读取：player2.ini");
}

TEST_F(PlayerSaveReadTest, AScopedSaveRootMovesReadsAndWrites)
{
    writeSave("rpg3/player0.ini", "[Init]\r\nMoney=88\r\n");
    writePlayerSave("[Init]\r\nMoney=11\r\n");
    {
        // While this object lives, index 0 means the rpg3 file for reading and writing. The inner
        // block ends its life before the checks below, where the same index must mean the game
        // folder again and that file must still hold its first bytes.
        SaveFileManager::ScopedSaveRoot root("save\\rpg3");
        ASSERT_TRUE(root.isActive());
        ASSERT_TRUE(player->loadSave(0));
        EXPECT_EQ(player->Money, 88);
        player->Money = 89;
        ASSERT_TRUE(player->save(0));
    }
    EXPECT_NE(readSave("rpg3/player0.ini").find("money=89\r\n"), std::string::npos);
    EXPECT_EQ(savedText(), "[Init]\r\nMoney=11\r\n");
    ASSERT_TRUE(player->loadSave(0));
    EXPECT_EQ(player->Money, 11);
}

// A script run inside the player's own frame may load a save: the load
// replaces the running state, which must live until its update returns.
TEST_F(PlayerSaveReadTest, ALoadFromInsideThePlayersOwnUpdateIsSafe)
{
    writePlayerSave("[Init]\r\nMoney=5\r\n");
    auto state = std::make_shared<TestSupport::TestActionState>(player.get(), NPCActionKind::Walk);
    // The shared pointer is moved into the controller below. A raw pointer lets the callback read
    // the state without being an extra owner, which would keep it alive and hide the very thing
    // tested.
    TestSupport::TestActionState* raw = state.get();
    bool loaded = false;
    std::int32_t updatesSeen = 0;
    state->onUpdate = [&](std::uint64_t) {
        loaded = player->loadSave(0);
        updatesSeen = raw->updates;  // the state is still alive here
    };
    player->actionController->installAction(std::move(state), false);
    player->actionController->update(16);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(updatesSeen, 1);
    EXPECT_EQ(player->Money, 5);
    EXPECT_EQ(player->actionController->currentKind(), NPCActionKind::Stand);
}

}  // namespace
}  // namespace PlayerSaveTest
