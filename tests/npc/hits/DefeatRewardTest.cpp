// The reward for a defeated character: who earns it, the four reward rules
// with their tables, the partner's share and the magic experience.
#include "HitFixture.h"

#include "MagicListBuilder.h"

#include "magic/manager/MagicManager.h"

#include <climits>

namespace {

using HitTest::effectOf;

// Pits a level 10 player against a level 8 enemy and reads the reward from what the player, a
// partner and two magic slots record. Tests choose a rule with useMode, then defeat someone
// through defeatBy or a direct grantDefeatExperience call. A defeated character pays only once, so
// a test that needs several payments adds a fresh victim for each. Member initializers run before
// the constructor body, which is why the body can already use `defeated`.
class DefeatRewardTest : public HitTest::HitWorldTest {
protected:
    DefeatRewardTest()
    {
        Config::settings().experienceMultiplier = 2;
        player->Level = 10;
        defeated->Level = 8;
        // Two slots are filled so that shares can be told apart: 36 becomes the selected bottom
        // magic, while 41 receives the practice share.
        TestSupport::MagicListBuilder build(magics());
        practice = &build.active(41, "practice.ini");
        current = &build.active(36, "current.ini");
        magics().selectBottomMagic(36);
    }

    MagicManager& magics() { return *world.manager->magicManager(); }

    // Defeats the character by an effect of `user` (launched by `launcher`).
    void defeatBy(const std::shared_ptr<GameElement>& user, std::int32_t launcher = 0)
    {
        auto effect = effectOf(bolt, user);
        effect->Launcher = launcher;
        defeated->grantDefeatExperience(effect, nullptr);
    }

    // Sets both settings on each call. Leaving out the multiplier puts it back to 2, whatever the
    // test chose before.
    void useMode(std::int32_t mode, std::int32_t multiplier = 2)
    {
        global().defeatedNpcExperienceMode = mode;
        Config::settings().experienceMultiplier = multiplier;
    }

    std::shared_ptr<HitTest::StruckNpc> defeated = addStruck({10, 20});
    std::shared_ptr<Magic> bolt = TestSupport::MagicListBuilder::definition("bolt.ini");
    MagicSlot* practice = nullptr;
    MagicSlot* current = nullptr;
};

// Mode 1 multiplies the two levels, adds the bonus and then applies the multiplier: (10 x 8 + 5) x
// 2 = 170.
TEST_F(DefeatRewardTest, LevelProductRule)
{
    useMode(1);
    defeated->ExpBonus = 5;
    defeatBy(player);
    EXPECT_EQ(player->experience, (std::vector<std::int32_t>{170}));
    EXPECT_TRUE(defeated->defeatRewardGranted);
    EXPECT_EQ(practice->Exp, 170);  // the whole magic experience without the shared rules

    // A level 0 victim gives a product of 0, which is raised to 4 before doubling, hence 8.
    auto weak = addStruck({12, 20});
    weak->Level = 0;
    weak->grantDefeatExperience(effectOf(bolt, player), nullptr);
    EXPECT_EQ(player->experience.back(), 8);  // the minimum base 4
}

// Modes 2 and 3 look up a base by d, the receiver's level minus the defeated level, and scale it
// by powers of 1.125. Mode 3 differs in its table and in adding a fixed 1 when the bonus is 0 or
// 200. In mode 2 a bonus of zero or less adds nothing.
TEST_F(DefeatRewardTest, LevelDifferenceRules)
{
    struct Row {
        std::int32_t mode;
        std::int32_t receiverLevel;
        std::int32_t defeatedLevel;
        std::int32_t bonus;
        std::int32_t amount;
    };
    // Amounts are unscaled because the loop uses multiplier 1. Worked row: mode 2 at levels 4/1
    // gives floor(6 x 1.125^3) = floor(8.54) = 8.
    const Row rows[] = {
        {2, 1, 1, 0, 25},
        {2, 11, 1, 0, 1},    // floor(0.2 x 1.125^10) = 0, raised to 1
        {2, 3, 1, 0, 12},    // floor(10 x 1.125^2)
        {2, 1, 5, 0, 90},    // d = -4
        {2, 4, 1, 0, 8},     // the tables differ at d = 3: 6 here, 4 in table A
        {3, 4, 1, 0, 6},     // floor(4 x 1.125^3) + 1
        {3, 1, 1, 0, 26},    // bonus 0 adds 1
        {3, 1, 1, 200, 26},  // so does 200
        {3, 1, 1, 10, 35},
        {2, 1, 1, 10, 35},
        {2, 1, 1, -4, 25},
        // The bonus range at its ends, where the defeated level's growth
        // (1.125^7) tells a counted bonus from the fixed 1: 172 + floor(B x 2.2807).
        {3, 1, 8, 0, 173},
        {3, 1, 8, 1, 174},
        {3, 1, 8, 2, 176},
        {3, 1, 8, 198, 623},
        {3, 1, 8, 199, 625},
        {3, 1, 8, 200, 173},
        {2, 1, 8, -1, 172},
        {2, 1, 8, 0, 172},
        {2, 1, 8, 1, 174},
    };
    for (const Row& row : rows) {
        useMode(row.mode, 1);
        player->Level = row.receiverLevel;
        // A new victim per row is required, since a character whose reward was granted would pay
        // nothing for the next row. The player's list keeps growing, so only its last entry
        // belongs to this row.
        auto victim = addStruck({12, 20});
        victim->Level = row.defeatedLevel;
        victim->ExpBonus = row.bonus;
        victim->grantDefeatExperience(effectOf(bolt, player), nullptr);
        EXPECT_EQ(player->experience.back(), row.amount)
            << "mode " << row.mode << " levels " << row.receiverLevel << "/" << row.defeatedLevel << " bonus "
            << row.bonus;
    }
}

// 0 and 4 lie just outside the accepted range and both give 80 x 2 = 160, while the ends 1 and 3
// are used as they are.
TEST_F(DefeatRewardTest, AMultiplierOutsideOneToThreeCountsAsTwo)
{
    // Base 10 x 8 = 80.
    for (const auto& [multiplier, amount] : {std::pair{0, 160}, std::pair{1, 80}, std::pair{3, 240}, std::pair{4, 160}}) {
        useMode(1, multiplier);
        auto victim = addStruck({12, 20});
        victim->Level = 8;
        victim->grantDefeatExperience(effectOf(bolt, player), nullptr);
        EXPECT_EQ(player->experience.back(), amount) << "multiplier " << multiplier;
    }
}

// In mode 0 a nonzero Exp on the defeated character replaces the level product: 37 x 2 = 74. The
// practised magic gets the full 74 as well, unlike the split in the zero case below.
TEST_F(DefeatRewardTest, StoredExperienceRule)
{
    useMode(0);
    defeated->Exp = 37;
    defeatBy(player);
    EXPECT_EQ(player->experience, (std::vector<std::int32_t>{74}));
    EXPECT_EQ(practice->Exp, 74);
}

// With Exp left at 0, mode 0 falls back to 10 x 8 x 2 = 160 for an enemy, and the magic experience
// is divided between the two slots with each share rounded down.
TEST_F(DefeatRewardTest, StoredExperienceZeroPaysAnEnemyTheLevelProductWithSplitMagicExperience)
{
    useMode(0);
    defeatBy(player);
    EXPECT_EQ(player->experience, (std::vector<std::int32_t>{160}));
    EXPECT_EQ(current->Exp, 35);  // floor(160 x 0.2222f)
    EXPECT_EQ(practice->Exp, 5);  // floor(160 x 0.0333f)

    // A neutral victim has no such fallback. The player still receives an entry, with amount 0,
    // and the reward counts as granted.
    auto neutral = addStruck({12, 20}, NPCKind::Fighter, NPCRelation::Neutral);
    neutral->Level = 8;
    neutral->grantDefeatExperience(effectOf(bolt, player), nullptr);
    EXPECT_EQ(player->experience, (std::vector<std::int32_t>{160, 0}));
    EXPECT_TRUE(neutral->defeatRewardGranted);
}

// The amount uses the owner's level, not the summon's: 10 x 8 x 2 = 160.
TEST_F(DefeatRewardTest, ASummonEarnsForItsOwner)
{
    useMode(1);
    auto summon = addStruck({14, 20}, NPCKind::Fighter, NPCRelation::Friend);
    summon->summonExperienceOwner = player;
    defeatBy(summon);
    EXPECT_EQ(player->experience, (std::vector<std::int32_t>{160}));
}

// A loop of owners never reaches the player, so the search has to end by itself and leave the
// reward ungranted. That is what lets the second defeat, with Launcher 2, still pay.
TEST_F(DefeatRewardTest, SummonsOwningEachOtherEarnNothing)
{
    useMode(1);
    auto first = addStruck({14, 20}, NPCKind::Fighter, NPCRelation::Friend);
    auto second = addStruck({16, 20}, NPCKind::Fighter, NPCRelation::Friend);
    first->summonExperienceOwner = second;
    second->summonExperienceOwner = first;
    defeatBy(first);
    EXPECT_TRUE(player->experience.empty());
    EXPECT_FALSE(defeated->defeatRewardGranted);
    // Without an owner the player's launch still pays.
    defeatBy(first, 2);
    EXPECT_EQ(player->experience, (std::vector<std::int32_t>{160}));
    // Unlinks the pair so that neither refers to the other once the test is over.
    first->summonExperienceOwner.reset();
    second->summonExperienceOwner.reset();
}

// Each earner is paid by its own level: the player 10 x 8 x 2 = 160, the partner 3 x 8 x 2 = 48.
// Neither magic slot gains anything from a partner's kill.
TEST_F(DefeatRewardTest, APartnersKillPaysThePlayerAndThePartnerWithoutMagicExperience)
{
    useMode(1);
    auto partner = addStruck({14, 20}, NPCKind::Partner, NPCRelation::Friend);
    partner->Level = 3;
    partner->CanLevelUp = 1;
    defeatBy(partner);
    EXPECT_EQ(player->experience, (std::vector<std::int32_t>{160}));
    EXPECT_EQ(partner->sharedExperience, (std::vector<std::int32_t>{48}));
    EXPECT_EQ(practice->Exp, 0);
    EXPECT_EQ(current->Exp, 0);

    // A neutral victim of the partner pays nobody and stays ungranted, unlike one defeated by the
    // player in mode 0, which is marked as paid.
    auto neutral = addStruck({12, 20}, NPCKind::Fighter, NPCRelation::Neutral);
    neutral->grantDefeatExperience(effectOf(bolt, partner), nullptr);
    EXPECT_EQ(player->experience.size(), 1u);
    EXPECT_FALSE(neutral->defeatRewardGranted);

    // A partner that cannot level earns no share; the player is still paid.
    partner->CanLevelUp = 0;
    auto enemy = addStruck({12, 22});
    enemy->Level = 8;
    enemy->grantDefeatExperience(effectOf(bolt, partner), nullptr);
    EXPECT_EQ(player->experience.size(), 2u);
    EXPECT_EQ(partner->sharedExperience.size(), 1u);
}

// An enemy's kill pays nothing even with Launcher 2, and a friendly fighter without an owner pays
// nothing either. Neither attempt uses up the reward, so the last call, naming the player as
// killer, can still collect 160.
TEST_F(DefeatRewardTest, OtherKillersEarnNothing)
{
    useMode(1);
    auto enemy = addStruck({14, 20});
    defeatBy(enemy, 2);
    auto ally = addStruck({16, 20}, NPCKind::Fighter, NPCRelation::Friend);
    defeatBy(ally);
    EXPECT_TRUE(player->experience.empty());
    // A given killer wins over the effect's user.
    defeated->grantDefeatExperience(effectOf(bolt, enemy), player);
    EXPECT_EQ(player->experience, (std::vector<std::int32_t>{160}));
}

// The second call finds defeatRewardGranted set and adds no entry, not even a zero.
TEST_F(DefeatRewardTest, OnePaymentPerDefeat)
{
    useMode(1);
    defeatBy(player);
    defeatBy(player);
    EXPECT_EQ(player->experience.size(), 1u);
}

// The level product, the powers of 1.125, the bonus and the multiplier 3 would each leave the
// 32-bit range here. The result must stop at INT_MAX instead of wrapping to a negative reward.
TEST_F(DefeatRewardTest, HugeLevelsSaturate)
{
    for (const std::int32_t mode : {1, 2, 3}) {
        useMode(mode, 3);
        player->Level = INT_MAX;
        auto victim = addStruck({12, 20});
        victim->Level = INT_MAX;
        victim->ExpBonus = INT_MAX;
        victim->grantDefeatExperience(effectOf(bolt, player), nullptr);
        EXPECT_EQ(player->experience.back(), INT_MAX) << "mode " << mode;
    }
    // The stored experience follows another path, where INT_MAX x 3 has to be held at the limit
    // too.
    useMode(0, 3);
    auto rich = addStruck({12, 20});
    rich->Exp = INT_MAX;
    rich->grantDefeatExperience(effectOf(bolt, player), nullptr);
    EXPECT_EQ(player->experience.back(), INT_MAX);
}

}  // namespace
