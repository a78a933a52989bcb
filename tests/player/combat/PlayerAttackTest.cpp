// The player's weapon attack request, the practised martial art's attack
// magic and the launch of a prepared attack.
#include "CheatSwitches.h"
#include "CombatFixture.h"

#include "engine/sprites/IMPImage.h"
#include "magic/manager/MagicManager.h"
#include "npc/records/NPCActionResource.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>
#include <functional>

namespace PlayerCombatTest {
namespace {

// Requests are read from the exits that `standing` records, so it has to be the player's current
// state when attackTile is called.
class PlayerAttackTest : public CombatFixture {
protected:
    PlayerAttackTest()
    {
        player->attackChoice = arrow;
    }

    // The tile two steps from the player in direction `dir`.
    TileCoord tileToward(std::int32_t dir)
    {
        return neighborTile(neighborTile(player->tile(), dir), dir);
    }

    bool attackRequested() const
    {
        // Only the latest exit counts, and the empty check has to come first because back() needs
        // an element.
        return !standing->exits.empty() && standing->exits.back().nextKind == NPCActionKind::Attack;
    }
};

TEST_F(PlayerAttackTest, AnAttackCostsTenThewUnlessScriptedOrCheating)
{
    // Exactly the cost, to show that the edge value is enough: 10 - 10 = 0.
    player->Thew = 10;
    const TileCoord aim = tileToward(2);
    player->attackTile(aim, nullptr, false);
    EXPECT_TRUE(attackRequested());
    EXPECT_EQ(player->Thew, 0);
    EXPECT_EQ(player->magicTargetTile, aim);
    EXPECT_EQ(player->direction, 2);
    // An attack on a bare tile gives mode 1; one with a target gives 2.
    EXPECT_EQ(player->attackLaunch.attackTargetMode, 1);
    EXPECT_TRUE(notices->notices.empty());
}

TEST_F(PlayerAttackTest, TooLittleThewShowsTheNoticeAndDoesNothing)
{
    // One below the cost, the highest value that is refused.
    player->Thew = 9;
    player->attackTile(tileToward(2), nullptr, false);
    EXPECT_FALSE(attackRequested());
    EXPECT_EQ(player->Thew, 9);
    EXPECT_EQ(notices->notices, (std::vector<std::string>{"体力不足!"}));
    EXPECT_FALSE(player->attackLaunch.hasPreparedAttackMagic);

    // The same 9 Thew that was refused above now passes, so the scripted argument alone makes the
    // difference. It is also handed on to the next action as nextScripted.
    player->attackTile(tileToward(2), nullptr, true);
    EXPECT_TRUE(attackRequested()) << "a scripted attack is free";
    EXPECT_EQ(player->Thew, 9);
    EXPECT_TRUE(standing->exits.back().nextScripted);
}

TEST_F(PlayerAttackTest, TheCheatMakesTheAttackFreeAndATargetSetsOptionTwo)
{
    TestSupport::setCheats(*world.manager, true);
    // With nothing to pay from, the request can only come through by way of the cheat.
    player->Thew = 0;
    auto enemy = addEnemy(tileToward(4));
    player->attackTile(enemy->tile(), enemy, false);
    EXPECT_TRUE(attackRequested());
    EXPECT_EQ(player->Thew, 0);
    EXPECT_EQ(player->attackLaunch.attackTargetMode, 2);
    EXPECT_EQ(player->followElement.lock(), enemy);
}

TEST_F(PlayerAttackTest, TheSpritesDirectionsDecideWhichWaysTheAttackMayGo)
{
    // Of two attack sprites the one with fewer directions decides: 8 with 4 gives four ways, and 2
    // with 8 gives two. A user sprite takes the place of the first attack sprite, so 2 with a user
    // sprite of 8 allows all eight. The allowed ways are spread evenly: 4 directions give 0, 2, 4,
    // 6 and 2 give 0 and 4. With no sprite there is no attack.
    struct Row {
        std::int32_t attack;   // directions of the attack sprite, 0 none
        std::int32_t attack2;  // of the second attack sprite, 0 none
        std::int32_t user;     // of the magic's user sprite, 0 none
        std::vector<std::int32_t> allowed;
    };
    const Row rows[] = {
        {8, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        {8, 4, 0, {0, 2, 4, 6}},
        {2, 8, 0, {0, 4}},
        {2, 0, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {8, 0, 4, {0, 2, 4, 6}},
        {0, 0, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.attack << "/" << row.attack2 << "/" << row.user);
        player->actionResources[ActionResourceIndex::Attack].image =
            row.attack ? animatedSprite(row.attack) : nullptr;
        player->actionResources[ActionResourceIndex::Attack2].image =
            row.attack2 ? animatedSprite(row.attack2) : nullptr;
        // The player's attackChoice points to this same arrow, so the change reaches the magic it
        // will choose.
        arrow->sprites.useAction = row.user ? animatedSprite(row.user) : nullptr;
        for (std::int32_t dir = 0; dir < 8; ++dir) {
            // A new state for each direction, since an exit left from the last one would be taken
            // for a request.
            standing = enterAction(NPCActionKind::Stand);
            player->Thew = 50;
            player->attackTile(tileToward(dir), nullptr, false);
            const bool allowed = std::find(row.allowed.begin(), row.allowed.end(), dir) != row.allowed.end();
            EXPECT_EQ(attackRequested(), allowed) << "direction " << dir;
            EXPECT_EQ(player->Thew, allowed ? 40 : 50) << "a refused direction costs nothing";
            EXPECT_EQ(player->attackLaunch.hasPreparedAttackMagic, allowed);
        }
    }
}

TEST_F(PlayerAttackTest, NoFightingNoAttack)
{
    const std::function<void()> blocks[] = {
        [this] { player->CanFight = false; },
        [this] { player->immobilized = true; },
        [this] { player->petrified = true; },
        [this] { standing->accepts = [](std::int32_t) { return false; }; },
        [this] { player->attackChoice = nullptr; },
    };
    // Everything is put back before each block, so just one obstacle stands at a time. The
    // standing state can be reused because no round may leave an exit in it.
    for (const auto& block : blocks) {
        player->CanFight = true;
        player->immobilized = false;
        player->petrified = false;
        standing->accepts = nullptr;
        player->attackChoice = arrow;
        block();
        player->attackTile(tileToward(2), nullptr, false);
        EXPECT_FALSE(attackRequested());
        // A refusal must come before the cost is taken.
        EXPECT_EQ(player->Thew, 100);
    }
}

TEST_F(PlayerAttackTest, ThePractisedArtLendsItsAttackMagicAtTheAttackLevel)
{
    MagicManager& magics = *world.manager->magicManager();
    EXPECT_EQ(player->practiceAttackMagic(), nullptr) << "no practice slot";

    auto art = combatMagic("art.ini");
    auto low = combatMagic("low.ini");
    auto high = combatMagic("high.ini");
    art->links[1].attackMagic = low;
    art->links[10].attackMagic = high;
    // A negative index would turn into a huge unsigned one here and be stopped by the bounds check
    // below.
    const auto index = static_cast<std::size_t>(magics.xiuLianIndex());
    ASSERT_LT(index, magics.activeSlots.size());
    magics.activeSlots[index].IniFile = "art.ini";
    magics.activeSlots[index].magic = art;
    // The slot's level only has to make it usable. The link is picked by AttackLevel, as the calls
    // below show.
    magics.activeSlots[index].Level = 3;

    // The level is held within 1 to 10: 0 takes link 1 and 25 takes link 10. Level 5 has an empty
    // link and gives null, with no fall back to a lower one.
    player->AttackLevel = 0;
    EXPECT_EQ(player->practiceAttackMagic(), low);
    player->AttackLevel = 25;
    EXPECT_EQ(player->practiceAttackMagic(), high);
    player->AttackLevel = 5;
    EXPECT_EQ(player->practiceAttackMagic(), nullptr) << "that level lends nothing";

    magics.activeSlots[index].Level = 0;
    // Link 1 does hold a magic, so the null can only come from the slot's level 0.
    player->AttackLevel = 1;
    EXPECT_EQ(player->practiceAttackMagic(), nullptr) << "an unusable slot";
}

TEST_F(PlayerAttackTest, APreparedAttackLaunchesOnceWithTheCharactersValues)
{
    auto enemy = addEnemy(tileToward(6));
    enemy->Relation = 2;
    enemy->AttackLevel = 4;
    enemy->Attack = 77;
    // Nothing has been prepared yet, so there is nothing to launch.
    EXPECT_FALSE(player->launchPreparedAttack(*enemy, player->tile(), player));

    enemy->setPreparedAttackMagic(arrow, 0);
    ASSERT_TRUE(player->launchPreparedAttack(*enemy, player->tile(), player));
    // The launch uses up the preparation, which is why the same call fails at the end of the test.
    EXPECT_FALSE(enemy->attackLaunch.hasPreparedAttackMagic);
    ASSERT_EQ(launchers.launches.size(), 1u);
    const MagicLaunchArguments& launch = launchers.launches.front().arguments;
    // The character passed in is the user, although the call is made on the player; the level 4 is
    // that character's AttackLevel.
    EXPECT_EQ(launch.user, enemy);
    EXPECT_EQ(launch.level, 4);
    EXPECT_EQ(launch.launcher, 3);
    EXPECT_EQ(launch.destination, player->tile());
    EXPECT_FALSE(player->launchPreparedAttack(*enemy, player->tile(), player)) << "used up";
}

}  // namespace
}  // namespace PlayerCombatTest
