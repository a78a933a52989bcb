// Where a character goes by itself: the tile it backs away to, idle
// wandering with scripted draws, and the walk to its destination.
#include "MovementFixture.h"

#include "ScriptedRandom.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

using namespace MoveTest;

class RetreatTest : public MovementTest {
protected:
    // The target four rows above: backing away goes down (direction 0).
    static constexpr TileCoord kOwn{20, 40};
    static constexpr TileCoord kTarget{20, 36};
};

TEST_F(RetreatTest, BacksAwayStraightFirst)
{
    auto npc = character(kOwn);
    const std::optional<TileCoord> tile = npc->retreatTile(kTarget, 5);
    ASSERT_TRUE(tile);
    EXPECT_EQ(*tile, (TileCoord{20, 46})) << "three steps down";

    EXPECT_FALSE(npc->retreatTile(kTarget, 2)) << "already two away";
    npc->AttackRadius = 2;
    EXPECT_FALSE(npc->retreatTile(kTarget, 0)) << "0 uses AttackRadius";
    npc->AttackRadius = 4;
    EXPECT_EQ(npc->retreatTile(kTarget, 0), (TileCoord{20, 44}));
}

TEST_F(RetreatTest, ALaterDirectionWinsOnlyStrictlyFarther)
{
    // Straight down is walled: down-left (e+1) and down-right (e+7) gain as
    // much, and the first of them stays.
    Layout layout(40, 80);
    layout.wall({20, 42});
    load(layout);
    auto npc = character(kOwn);
    const std::optional<TileCoord> tile = npc->retreatTile(kTarget, 4);
    ASSERT_TRUE(tile);
    TileCoord downLeft = kOwn;
    for (int i = 0; i < 2; ++i)
        downLeft = neighborTile(downLeft, 1);
    EXPECT_EQ(*tile, downLeft);

    // A sprite without those diagonals goes sideways (e+2, left).
    npc->actionResources[ActionResourceIndex::Walk].image = NpcTest::sprite(4, 4);
    const std::optional<TileCoord> sideways = npc->retreatTile(kTarget, 4);
    ASSERT_TRUE(sideways);
    EXPECT_LT(sideways->x, kOwn.x);
    EXPECT_EQ(sideways->y, kOwn.y);
}

class WanderTest : public MovementTest {};

TEST_F(WanderTest, BuildsCandidatesFromDraws)
{
    auto npc = character({20, 40});
    EngineTest::ScriptedRandom draws({100, 100});
    EXPECT_FALSE(npc->buildWanderTargets(false, 1, 5));
    EXPECT_EQ(npc->wanderTargets, (std::vector<TileCoord>{{20, 40}})) << "only the own tile";

    // Radius -1: 15 straight, else 10 (the draws are clamped to 2 x radius).
    npc->wanderTargets.clear();
    EXPECT_TRUE(npc->buildWanderTargets(true, 2, -1));
    EXPECT_EQ(npc->wanderTargets.back(), (TileCoord{35, 55}));
    npc->wanderTargets.clear();
    EXPECT_TRUE(npc->buildWanderTargets(false, 2, -1));
    EXPECT_EQ(npc->wanderTargets.back(), (TileCoord{30, 50}));

    // A non-empty list is never replaced.
    npc->wanderTargets = {{1, 1}, {2, 2}, {3, 3}};
    EXPECT_TRUE(npc->buildWanderTargets(false, 8, 4));
    EXPECT_EQ(npc->wanderTargets.size(), 3u);
}

TEST_F(WanderTest, WandersToADrawnCandidate)
{
    auto npc = character({20, 40});
    // Candidates own, (22, 42), (18, 38); then the first index 1.
    EngineTest::ScriptedRandom draws({6, 6, 2, 2, 1});
    EXPECT_TRUE(npc->wander(false, 3, 4, true));
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Walk);
    EXPECT_EQ(npc->path.back(), (TileCoord{22, 42}));
    EXPECT_EQ(npc->wanderTargets.size(), 3u) << "kept for the next call";

    npc->stand();
    draws.script({2});  // index 2 from the kept list
    EXPECT_TRUE(npc->wander(false, 3, 4, true));
    EXPECT_EQ(npc->path.back(), (TileCoord{18, 38}));
}

TEST_F(WanderTest, AOneOffDrawLeavesTheKeptList)
{
    auto npc = character({20, 40});
    const std::vector<TileCoord> kept = {{1, 1}, {2, 2}};
    npc->wanderTargets = kept;
    EngineTest::ScriptedRandom draws({6, 6, 0});
    EXPECT_TRUE(npc->wander(false, 2, 4, false));
    EXPECT_EQ(npc->path.back(), (TileCoord{22, 42}));
    EXPECT_EQ(npc->wanderTargets, kept);

    npc->stand();
    draws.script({100});
    EXPECT_FALSE(npc->wander(false, 1, 4, false)) << "one candidate";
    EXPECT_EQ(npc->wanderTargets, kept);

    npc->knockBack.bounceDistance = 1.0f;
    EXPECT_FALSE(npc->wander(false, 2, 4, true));
}

TEST_F(WanderTest, WithoutMoveSpritesOnlyTheStraightLineCanBePlanned)
{
    // A character without walk and run sprites may step in no direction:
    // every search but the straight line finds nothing, so the wander gives
    // up after its one draw instead of planning every candidate. Against the
    // plain plans of each candidate, with and without the sprites.
    struct PlanCase {
        const char* name;
        std::int32_t kind;
        std::int32_t pathFinder;
        bool partnerStays;
        bool straight;
    };
    const PlanCase cases[] = {
        {"ordinary, long search", 0, 0, false, false},
        {"fighter, step path", 1, 0, false, false},
        {"path finder, short search", 1, 1, false, false},
        {"terrain-free, straight by kind", 7, 0, false, false},
        {"straight wander", 0, 0, false, true},
        {"staying partner", 3, 0, true, false},
        {"staying partner, straight wander", 3, 0, true, true},
    };
    constexpr TileCoord kOwn{20, 40};
    for (const PlanCase& c : cases) {
        for (const bool sprites : {true, false}) {
            const std::string name = std::string(c.name) + (sprites ? "" : ", no move sprites");
            auto npc = character(kOwn, c.kind);
            npc->PathFinder = c.pathFinder;
            npc->partnerStays = c.partnerStays;
            if (!sprites)
                for (const std::size_t index : {ActionResourceIndex::Walk, ActionResourceIndex::FightWalk,
                                                ActionResourceIndex::Run, ActionResourceIndex::FightRun})
                    npc->actionResources[index].image = nullptr;
            npc->wanderTargets = {kOwn, {22, 44}, {18, 36}, {24, 40}};
            const std::int32_t type = c.straight ? 4 : 5;
            bool plannable = false;
            for (const TileCoord candidate : npc->wanderTargets) {
                if (candidate == kOwn)
                    continue;
                const std::deque<TileCoord> planned = npc->planPathFromHere(candidate, type, false);
                plannable = plannable || (!planned.empty() && npc->canEnterTile(planned.front()));
            }
            EXPECT_EQ(plannable, sprites || npc->plansStraightLine(type)) << name;

            EngineTest::ScriptedRandom draws({0});
            npc->wander(c.straight, 4, 4, true);
            EXPECT_EQ(!npc->path.empty(), plannable) << name;
            EXPECT_EQ(draws.draws(), 1u) << name << ": the first candidate only";
            world_.npcs->remove(npc);
        }
    }
}

class DestinationTest : public MovementTest {};

TEST_F(DestinationTest, WalksTowardTheDestination)
{
    auto npc = character({10, 20});
    npc->DestinationMapPosX = 10;
    npc->DestinationMapPosY = 30;
    EXPECT_TRUE(npc->updateDestinationWalk());
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Walk);
    EXPECT_EQ(npc->path.back(), (TileCoord{10, 30}));
    EXPECT_EQ(npc->DestinationMapPosY, 30);
}

TEST_F(DestinationTest, EachEndClearsTheDestination)
{
    Layout layout(40, 80);
    layout.ring({20, 40});
    load(layout);
    struct EndCase {
        const char* name;
        TileCoord destination;
        bool standing;  // another character stands on the destination
        std::int32_t kind;
    };
    // A terrain-free walker may enter the held tile, and then finds it held
    // at its last step; anyone else cannot enter it at the first.
    const EndCase cases[] = {
        {"own tile", {10, 20}, false, 0},
        {"outside", {10, 90}, false, 0},
        {"unreachable", {20, 40}, false, 0},
        {"held first tile", {10, 22}, true, 0},
        {"held last tile", {10, 22}, true, 7},
    };
    for (const EndCase& c : cases) {
        auto npc = character({10, 20}, c.kind);
        std::shared_ptr<NPC> holder = c.standing ? character(c.destination) : nullptr;
        npc->DestinationMapPosX = c.destination.x;
        npc->DestinationMapPosY = c.destination.y;
        EXPECT_FALSE(npc->updateDestinationWalk()) << c.name;
        EXPECT_EQ(npc->DestinationMapPosX, 0) << c.name;
        EXPECT_EQ(npc->DestinationMapPosY, 0) << c.name;
        EXPECT_EQ(kindOf(*npc), NPCActionKind::Stand) << c.name;
        world_.npcs->remove(npc);
        if (holder)
            world_.npcs->remove(holder);
    }
}

TEST_F(DestinationTest, TheControlledCharacterAndTheGateKeepIt)
{
    auto npc = character({10, 20});
    npc->DestinationMapPosX = 10;
    npc->DestinationMapPosY = 30;
    player().controlled = npc;
    EXPECT_FALSE(npc->updateDestinationWalk());
    EXPECT_EQ(npc->DestinationMapPosY, 30);
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Stand);

    player().controlled.reset();
    npc->notePathFailure();
    EXPECT_FALSE(npc->updateDestinationWalk());
    EXPECT_EQ(npc->DestinationMapPosY, 30);
    npc->setTime(1080);
    EXPECT_TRUE(npc->updateDestinationWalk());
}

}  // namespace
