// Keeping a distance while hurt, and from the killer of a fallen friend.
#include "AiFixture.h"

#include "effects/Effect.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace AiTest {
namespace {

// Checks when a character backs off from an enemy because its own life is low or because a friend
// was killed, and how far it asks to go. The walk methods of AiNpc record the request and move
// nobody, so distances change only through place(). The distance asked for is the keep radius
// minus the current distance. For a fallen friend, the killer comes from the manager's lookup and
// is then remembered in fearedCharacter until it can no longer act.
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

class AiLifeLowTest : public AiFixture {
protected:
    static constexpr TileCoord kOwn{20, 40};
    std::shared_ptr<AiNpc> npc = character(kOwn, NPCKind::Plain);
    std::shared_ptr<AiNpc> enemy = character(below(kOwn, 2));
};

TEST_F(AiLifeLowTest, LifeLowBoundary)
{
    struct Row {
        std::int32_t lifeMax, bonus, percent, life;
        bool low;
    };
    // The limit is the percentage of base maximum plus equipment bonus, and life equal to it is
    // low: 20 % of 1000 + 500 is 300, so 300 is low and 301 is not. A total of zero or less is
    // never low, even for -100 + 50 with life -100. The INT_MAX rows exceed 32 bits in the sum or
    // the product, so the arithmetic must be wider.
    const Row rows[] = {
        {1000, 0, 20, 200, true},
        {1000, 0, 20, 201, false},
        {1000, 500, 20, 300, true},
        {1000, 500, 20, 301, false},
        {1000, 0, 20, -5, true},
        {0, 0, 20, 0, false},
        {-100, 50, 20, -100, false},
        {kIntMax, kIntMax, 100, kIntMax, true},
        {kIntMax, 0, kIntMax, kIntMax, true},
        {kIntMax, 0, 1, kIntMax, false},
    };
    for (const Row& row : rows) {
        npc->LifeMax = row.lifeMax;
        npc->equipmentBonus.LifeMax = row.bonus;
        npc->LifeLowPercent = row.percent;
        npc->Life = row.life;
        EXPECT_EQ(npc->isLifeLow(), row.low) << row.lifeMax << "+" << row.bonus << " " << row.percent << "% "
                                             << row.life;
    }
}

TEST_F(AiLifeLowTest, BacksOffByWhatIsMissing)
{
    npc->KeepRadiusWhenLifeLow = 5;
    npc->Life = 100;
    // The refused walk shows that the method returns the walk's own answer: false can mean that a
    // back-off was asked for and failed, which only the recorded request reveals.
    npc->backOffAnswer = false;
    ASSERT_NE(npc->pathFinderMode(), 0);
    EXPECT_FALSE(npc->keepAwayWhenLifeLow(enemy)) << "the walk's answer";
    ASSERT_EQ(npc->backOffs.size(), 1u);
    EXPECT_TRUE(npc->backOffs[0].approach);
    EXPECT_EQ(npc->backOffs[0].target, enemy->tile());
    EXPECT_EQ(npc->backOffs[0].element.lock(), enemy);
    // The keep radius is 5 and the enemy stands 2 tiles away, so 3 more are asked for.
    EXPECT_EQ(npc->backOffs[0].distance, 3) << "R - d";

    // An enemy fighter walks without the path finder.
    npc->Kind = NPCKind::Fighter;
    npc->Relation = NPCRelation::Enemy;
    ASSERT_EQ(npc->pathFinderMode(), 0);
    npc->backOffAnswer = true;
    // At distance 4 of 5 one tile is missing; at 5 the radius is met and no walk is requested.
    place(*enemy, below(kOwn, 4));
    EXPECT_TRUE(npc->keepAwayWhenLifeLow(enemy));
    ASSERT_EQ(npc->backOffs.size(), 2u);
    EXPECT_FALSE(npc->backOffs[1].approach);
    EXPECT_EQ(npc->backOffs[1].distance, 1);

    place(*enemy, below(kOwn, 5));
    EXPECT_FALSE(npc->keepAwayWhenLifeLow(enemy)) << "d >= R";
    EXPECT_EQ(npc->backOffs.size(), 2u);
}

TEST_F(AiLifeLowTest, NothingWithoutItsConditions)
{
    // Radius and low life are both in place before the null target is tried, and life is lowered
    // again before the radius is set to 0, so each call fails for one reason.
    npc->KeepRadiusWhenLifeLow = 5;
    npc->Life = 100;
    EXPECT_FALSE(npc->keepAwayWhenLifeLow(nullptr));
    npc->Life = 201;
    EXPECT_FALSE(npc->keepAwayWhenLifeLow(enemy)) << "life not low";
    npc->Life = 100;
    npc->KeepRadiusWhenLifeLow = 0;
    EXPECT_FALSE(npc->keepAwayWhenLifeLow(enemy));
    EXPECT_TRUE(npc->backOffs.empty());
}

// A transport effect holding a character.
class TransportEffect : public Effect {
public:
    // A character whose holderEffect reports this kind counts as being in transport.
    std::int32_t moveKind() const override { return Effect::kTransportMoveKind; }
};

class AiFriendDeathTest : public AiFixture {
protected:
    static constexpr TileCoord kOwn{20, 40};
    void SetUp() override
    {
        // SetUp runs after the members below are built, so `killer` is already a listed character
        // when the manager gets its weak pointer.
        npc->KeepRadiusWhenFriendDeath = 4;
        npc->VisionRadius = 7;
        alarms().killer = killer;
    }
    std::shared_ptr<AiNpc> npc = character(kOwn, NPCKind::Fighter, NPCRelation::Friend);
    std::shared_ptr<AiNpc> killer = character(below(kOwn, 2));
};

TEST_F(AiFriendDeathTest, BacksOffFromTheKillerAndKeepsItCached)
{
    EXPECT_TRUE(npc->keepAwayAfterFriendDeath());
    ASSERT_EQ(alarms().lookups.size(), 1u);
    EXPECT_EQ(alarms().lookups[0].first, npc.get());
    EXPECT_EQ(alarms().lookups[0].second, 7) << "looked up within the vision radius";
    ASSERT_EQ(npc->backOffs.size(), 1u);
    EXPECT_FALSE(npc->backOffs[0].approach) << "a fighter of the player's side walks";
    // The radius is 4 and the killer is 2 tiles away, leaving 2.
    EXPECT_EQ(npc->backOffs[0].distance, 2);
    EXPECT_EQ(npc->fearedCharacter.lock(), killer);

    // With the manager's answer gone, another back-off can come only from the remembered killer.
    alarms().killer.reset();
    EXPECT_TRUE(npc->keepAwayAfterFriendDeath());
    EXPECT_EQ(alarms().lookups.size(), 1u) << "cached";
    place(*killer, below(kOwn, 4));
    EXPECT_FALSE(npc->keepAwayAfterFriendDeath()) << "far enough";
    EXPECT_EQ(npc->backOffs.size(), 2u);
}

TEST_F(AiFriendDeathTest, AKillerThatCannotActIsLookedUpAgain)
{
    // Each change makes the remembered character unable to act in a different way, and any one of
    // them must lead to a new lookup.
    const std::function<void(NPC&)> changes[] = {
        [](NPC& k) { enter(k, NPCActionKind::Death); },
        [](NPC& k) { enter(k, NPCActionKind::Hide); },
        [](NPC& k) { k.isPresent = false; },
        [](NPC& k) { k.isWithdrawn = true; },
        [](NPC& k) { k.specialStateRemaining = 100; },
    };
    auto transport = std::make_shared<TransportEffect>();
    int i = 0;
    for (const auto& change : changes) {
        // These characters stand at least ten columns away, well outside the radius of 4. A true
        // answer therefore shows that the freshly found killer, 2 tiles away, was used.
        auto feared = character({10, 10 + 2 * i});
        npc->fearedCharacter = feared;
        change(*feared);
        alarms().lookups.clear();
        EXPECT_TRUE(npc->keepAwayAfterFriendDeath()) << i;
        EXPECT_EQ(alarms().lookups.size(), 1u) << i;
        EXPECT_EQ(npc->fearedCharacter.lock(), killer) << i;
        ++i;
    }
    auto carried = character({10, 30});
    carried->holderEffect = transport;
    ASSERT_TRUE(carried->isInTransport());
    npc->fearedCharacter = carried;
    // Clearing the log makes the size below count the lookups of this call alone.
    alarms().lookups.clear();
    EXPECT_TRUE(npc->keepAwayAfterFriendDeath());
    EXPECT_EQ(alarms().lookups.size(), 1u) << "in transport";

    // Nobody left to fear.
    npc->fearedCharacter.reset();
    alarms().killer.reset();
    npc->backOffs.clear();
    EXPECT_FALSE(npc->keepAwayAfterFriendDeath());
    EXPECT_TRUE(npc->backOffs.empty());
}

TEST_F(AiFriendDeathTest, NeverForPartnersOrWithoutARadius)
{
    npc->Kind = NPCKind::Partner;
    EXPECT_FALSE(npc->keepAwayAfterFriendDeath());
    npc->Kind = NPCKind::Fighter;
    npc->KeepRadiusWhenFriendDeath = 0;
    EXPECT_FALSE(npc->keepAwayAfterFriendDeath());
    // The refusal comes before the lookup, so a partner or a character without a radius costs no
    // search.
    EXPECT_TRUE(alarms().lookups.empty());
    EXPECT_TRUE(npc->backOffs.empty());
}

}  // namespace
}  // namespace AiTest
