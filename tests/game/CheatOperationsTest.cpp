// Cheat mode and the six cheat operations: what each one changes, the text
// it answers and shows, and that nothing happens outside cheat mode.
#include "CheatWorld.h"

#include "npc/core/NPC.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace cheat_operations_test {

using namespace CheatTest;

// The answer to every kind while cheat mode is off; it asks for cheat mode to be turned on first.
constexpr const char* kModeOff = "请先开启作弊模式";

// Sets all the flags and timers at once, so a test can tell whether an operation clears them or
// leaves them alone.
void holdAbnormalStates(NPC& character)
{
    character.frozen = character.poisoned = character.petrified = character.immobilized = true;
    character.frozenRemaining = character.poisonRemaining = 5000;
    character.disableMoveRemaining = character.disableSkillRemaining = 900;
}

// Freezing and poison are judged by their flags alone; frozenRemaining and poisonRemaining are not
// looked at.
bool holdsAnyState(const NPC& character)
{
    return character.frozen || character.poisoned || character.petrified || character.immobilized
        || character.disableMoveRemaining > 0 || character.disableSkillRemaining > 0;
}

TEST(CheatModeTest, OffRefusesEveryKindAndEndsBothSwitches)
{
    CheatWorld w;
    GameManager& game = *w.game;
    w.player->Mana = 1;
    w.player->Money = 5;
    w.partner->Life = 10;
    // Kinds 0 to 5 are the operations and 6 is unknown. Here even 6 gets the mode-off text, so the
    // mode is checked before the kind.
    for (std::uint32_t kind = 0; kind <= 6; ++kind) {
        const CheatResult result = game.applyCheat(kind);
        EXPECT_FALSE(result.ok) << kind;
        EXPECT_EQ(result.message, kModeOff) << kind;
    }
    EXPECT_FALSE(game.cheatInvincibleSwitch());
    EXPECT_EQ(w.player->Mana, 1);
    EXPECT_EQ(w.player->Money, 5);
    EXPECT_EQ(w.player->Level, 1);
    EXPECT_EQ(w.partner->Life, 10);
    EXPECT_EQ(w.practice->Level, 1);
    // Seven notices for the seven refused kinds: the call to cheatInvincibleSwitch above was
    // refused without showing anything.
    EXPECT_EQ(w.noticeTexts(), std::vector<std::string>(7, kModeOff)) << "refusals are shown too";

    w.menus->notices.clear();
    const CheatResult on = game.setCheatMode(true);
    EXPECT_TRUE(on.ok);
    EXPECT_EQ(on.message, "作弊模式已开启");
    // Both switches are turned on so that leaving cheat mode has something to end. Turning the
    // mode on again must not bring them back.
    game.applyCheat(0);
    game.applyCheat(1);
    EXPECT_TRUE(game.isCheatInvincible());
    EXPECT_TRUE(game.isCheatRunWithoutStamina());

    const CheatResult off = game.toggleCheatMode();
    EXPECT_TRUE(off.ok);
    EXPECT_EQ(off.message, "作弊模式已关闭");
    EXPECT_FALSE(game.isCheatModeOn());
    EXPECT_FALSE(game.isCheatInvincible());
    EXPECT_FALSE(game.isCheatRunWithoutStamina());

    EXPECT_EQ(game.toggleCheatMode().message, "作弊模式已开启");
    EXPECT_TRUE(game.isCheatModeOn());
    EXPECT_FALSE(game.isCheatInvincible()) << "on again, the switches stay off";
    EXPECT_FALSE(game.cheatInvincibleSwitch());
    EXPECT_FALSE(game.isCheatRunWithoutStamina());

    const CheatResult unknown = game.applyCheat(6);
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.message, "未知作弊操作");
    EXPECT_FALSE(game.applyCheat(UINT32_MAX).ok);
    // The seven are the mode turned on, kinds 0 and 1, the mode turned off and on again, and the
    // two unknown kinds. The second refused cheatInvincibleSwitch call adds none either.
    EXPECT_EQ(w.noticeTexts().size(), 7u) << "every answer is shown";
}

TEST(CheatModeTest, WithoutAPlayerEveryKindIsRefused)
{
    // With no child factories the manager has no player. Cheat mode can still be turned on, so the
    // refusals below are about the missing character and not the mode.
    auto bare = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                              GameManager::ChildFactories{});
    bare->setCheatMode(true);
    // One switch, the refill and the money stand for the different sorts of operation.
    for (std::uint32_t kind : {0u, 2u, 5u}) {
        const CheatResult result = bare->applyCheat(kind);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, "角色数据不可用");
    }
    EXPECT_FALSE(bare->cheatInvincibleSwitch());
    EXPECT_FALSE(bare->levelUpPlayerOnce());
    EXPECT_FALSE(bare->levelUpCurrentMagicOnce());
}

// One case of the table: `before` prepares the world, then the kind is applied, and `after` checks
// what changed. Either function may be empty, which is why the loop tests them before calling.
// `message` is expected both as the answer and as the notice on screen.
struct KindRow {
    const char* name;
    std::uint32_t kind;
    std::function<void(CheatWorld&)> before;
    bool ok;
    std::string message;
    std::function<void(CheatWorld&)> after;
};

TEST(CheatKindsTest, EachKindChangesItsPartAndAnswersItsText)
{
    // The refused rows get there in different ways. An empty slot or a top level has nothing to
    // raise, while a LevelupExp or LevelUpExp of 0 gives no amount of experience to reach, so the
    // level stays at 1 and another text is answered.
    const KindRow rows[] = {
        {"invincibility on", 0,
         [](CheatWorld& w) {
             holdAbnormalStates(*w.player);
             holdAbnormalStates(*w.partner);
         },
         true, "已开启无敌：主角与伙伴免伤、免异常状态，主角内力、体力不消耗",
         [](CheatWorld& w) {
             EXPECT_TRUE(w.game->isCheatInvincible());
             EXPECT_FALSE(holdsAnyState(*w.player));
             EXPECT_FALSE(holdsAnyState(*w.partner));
             // The life is read after the switch went on, and both ways of losing it are tried: a
             // hit through takeDamage and a direct changeLife.
             const std::int32_t life = w.player->Life;
             w.player->takeDamage(40, true);
             w.player->changeLife(-40);
             EXPECT_EQ(w.player->Life, life) << "damage no longer lowers the life";
         }},
        {"invincibility off", 0,
         [](CheatWorld& w) {
             // Kind 0 toggles, so this first call turns invincibility on and the call under test
             // turns it off. The states are set only afterwards because turning it on would clear
             // them. Its notice is cleared to leave just the one under test.
             w.game->applyCheat(0);
             w.menus->notices.clear();
             holdAbnormalStates(*w.player);
         },
         true, "无敌模式已关闭",
         [](CheatWorld& w) {
             EXPECT_FALSE(w.game->isCheatInvincible());
             EXPECT_TRUE(w.player->frozen && w.player->petrified) << "states are left alone";
             EXPECT_EQ(w.player->disableMoveRemaining, 900u);
             const std::int32_t life = w.player->Life;
             w.player->changeLife(-40);
             EXPECT_LT(w.player->Life, life);
         }},
        {"running without stamina on", 1,
         [](CheatWorld& w) {
             // Running costs thew only under certain settings, so they are set here and the cost
             // is confirmed first. Otherwise the check afterwards could pass without the cheat
             // doing anything.
             w.game->global()->useThewWhenNormalRun = true;
             w.player->fighting = false;
             EXPECT_FALSE(w.player->runCostsNoThew());
         },
         true, "已开启跑步不消耗体力",
         [](CheatWorld& w) {
             EXPECT_TRUE(w.game->isCheatRunWithoutStamina());
             EXPECT_FALSE(w.game->isCheatInvincible());
             EXPECT_TRUE(w.player->runCostsNoThew());
         }},
        {"running without stamina off", 1,
         [](CheatWorld& w) {
             w.game->applyCheat(1);
             w.menus->notices.clear();
         },
         true, "已关闭跑步不消耗体力", [](CheatWorld& w) { EXPECT_FALSE(w.game->isCheatRunWithoutStamina()); }},
        {"refill", 2,
         [](CheatWorld& w) {
             w.player->Mana = 1;
             w.player->Life = 1;
             w.player->Thew = 1;
         },
         true, "主角生命、内力和体力及伙伴生命已补满",
         [](CheatWorld& w) {
             // The refills are recorded in call order, so this line fixes the order as well as the
             // three kinds.
             EXPECT_EQ(w.player->refills, (std::vector<std::string>{"mana", "life", "thew"}));
             EXPECT_EQ(w.player->Life, 100);
             EXPECT_EQ(w.player->Thew, 50);
             EXPECT_EQ(w.player->Mana, 25);
             EXPECT_EQ(w.partner->Life, 1000);
             EXPECT_EQ(w.fallen->Life, 0) << "the dead partner is not healed";
         }},
        {"practice: empty slot", 3,
         [](CheatWorld& w) { w.practice->clear(); }, false, "当前没有正在修炼的武功", {}},
        {"practice: at level 10", 3,
         [](CheatWorld& w) { w.practice->Level = 10; }, false, "Bolt已达到最高等级",
         [](CheatWorld& w) { EXPECT_EQ(w.practice->Level, 10); }},
        {"practice: raised", 3, {}, true, "Bolt已提升至2级",
         [](CheatWorld& w) {
             // The level rises through experience: just enough is added to reach the next level,
             // with nothing left over.
             EXPECT_EQ(w.practice->Level, 2);
             EXPECT_EQ(w.practice->Exp, 100) << "exactly the missing experience";
         }},
        {"practice: refused", 3,
         [](CheatWorld& w) { w.practice->magic->levels[1].LevelupExp = 0; }, false, "当前修炼武功无法继续提升",
         [](CheatWorld& w) { EXPECT_EQ(w.practice->Level, 1); }},
        {"level: the table's last", 4,
         [](CheatWorld& w) { w.player->setLevel(3); }, false, "角色已达到最高等级",
         [](CheatWorld& w) { EXPECT_EQ(w.player->Level, 3); }},
        {"level: raised", 4, {}, true, "角色已提升至2级",
         [](CheatWorld& w) {
             // The player rises in the same way, with experience brought up to the 10 that level 2
             // needs.
             EXPECT_EQ(w.player->Level, 2);
             EXPECT_EQ(w.player->Exp, 10);
         }},
        {"level: refused", 4,
         [](CheatWorld& w) { w.player->LevelUpExp = 0; }, false, "当前角色无法继续提升",
         [](CheatWorld& w) { EXPECT_EQ(w.player->Level, 1); }},
        {"money near the cap", 5,
         [](CheatWorld& w) { w.player->Money = 2147483600; }, true, "已增加100000两银子，当前银两：2147483647",
         [](CheatWorld& w) { EXPECT_EQ(w.player->Money, INT_MAX); }},
        {"money at the cap", 5,
         [](CheatWorld& w) { w.player->Money = INT_MAX; }, false, "银两已达到上限",
         [](CheatWorld& w) { EXPECT_EQ(w.player->Money, INT_MAX); }},
    };
    // Each row gets its own world, so no level, money or switch carries over. Near the cap,
    // 2147483600 + 100000 would not fit in an int, so the money stops at 2147483647. Only 47 is
    // really gained there, though the text still names 100000.
    for (const KindRow& row : rows) {
        SCOPED_TRACE(row.name);
        CheatWorld w;
        w.game->setCheatMode(true);
        // Turning cheat mode on shows a notice of its own. It is removed so that the check below
        // finds exactly one, the answer to this row's operation.
        w.menus->notices.clear();
        w.player->refills.clear();
        if (row.before)
            row.before(w);
        const CheatResult result = w.game->applyCheat(row.kind);
        EXPECT_EQ(result.ok, row.ok);
        EXPECT_EQ(result.message, row.message);
        EXPECT_EQ(w.noticeTexts(), std::vector<std::string>{row.message});
        if (row.after)
            row.after(w);
    }
}

}  // namespace cheat_operations_test
