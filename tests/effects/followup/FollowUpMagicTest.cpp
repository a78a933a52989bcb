// The follow-up magics of a flying effect: the new-tile magic, the fly
// magic at its interval and the explosion when the effect vanishes.

#include "FollowUpFixture.h"

#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Drives a placed effect's follow-up steps by hand and checks what comes out. New-tile magics
// appear as further effects in the manager, while fly magics and explosions are recorded in the
// fixture's launchers, so the tests count effects() for the first and launches for the other two.
// The builders below put the linked magic on the levels, place() gives the effect its user and
// launch chain, and a test then calls applyMagicWhenNewPos, applyFlyMagic or beginVanish. Placed
// effects join the manager too, so counts there include them. One test goes through update()
// instead, to show when a frame reaches the fly magic.
class FollowUpMagics : public FollowUpTest::FollowUpWorld {};

// The lambda may capture the link by reference because flyingMagic calls it before returning.
// Filling the links of each level keeps the tests independent of the level the effect has.
std::shared_ptr<Magic> newTileMagic(const std::shared_ptr<Magic>& link)
{
    return FollowUpTest::flyingMagic(1, [&](Magic& magic) {
        for (MagicLevelLinks& links : magic.links)
            links.magicWhenNewPos = link;
    });
}

// The interval is in milliseconds and is weighed against the flight time the effect has gathered.
// An interval of 0 launches on each call.
std::shared_ptr<Magic> flyMagicEvery(std::int64_t interval, const std::shared_ptr<Magic>& link)
{
    return FollowUpTest::flyingMagic(1, [&](Magic& magic) {
        for (MagicLevelLinks& links : magic.links) {
            links.flyMagic = link;
            links.FlyInterval = interval;
        }
    });
}

// Explosions sit in a list of their own, apart from the level links. The loop variable has to be a
// reference, or the link would go into a copy and the magic would never explode.
std::shared_ptr<Magic> explodingMagic(std::int32_t moveKind, const std::shared_ptr<Magic>& link)
{
    return FollowUpTest::flyingMagic(moveKind, [&](Magic& magic) {
        for (auto& explosion : magic.explodeMagicByLevel)
            explosion = link;
    });
}

// Changes the tile alone and leaves the effect's record of its last counted tile as it was, so the
// next applyMagicWhenNewPos sees the jump.
void moveTo(Effect& effect, TileCoord tile)
{
    effect.tileX = tile.x;
    effect.tileY = tile.y;
}

// The first call stores the current tile. A later call compares the tile with the stored one,
// launches on the stored one if they differ, then stores the new one. Going from (10, 20) to (13,
// 20) therefore gives one effect at (10, 20) and none on the tiles between.
TEST_F(FollowUpMagics, NewTileMagicLaunchesOnePerCallOnTheLastCountedTile)
{
    auto link = FollowUpTest::linkedMagic("newtile.ini");
    auto effect = place(newTileMagic(link));
    effect->applyMagicWhenNewPos();
    EXPECT_EQ(manager->effects().size(), 1u) << "the first call only counts the tile";

    moveTo(*effect, {13, 20});
    effect->applyMagicWhenNewPos();
    ASSERT_EQ(manager->effects().size(), 2u) << "three tiles in one frame: one effect";
    const std::shared_ptr<Effect> spawned = manager->effects().back();
    EXPECT_EQ(spawned->tile(), (TileCoord{10, 20}));
    // User and evade come from the caster set up by the fixture, whose evade is 7.
    EXPECT_EQ(spawned->User, caster);
    EXPECT_EQ(spawned->Evade, 7);
    EXPECT_EQ(spawned->BeginTime, spawned->time());

    effect->applyMagicWhenNewPos();
    EXPECT_EQ(manager->effects().size(), 2u) << "the new tile is counted";
    // Leaving (13, 20) puts the third effect there, which shows that the stored tile moved on
    // after the earlier launch.
    moveTo(*effect, {13, 21});
    effect->applyMagicWhenNewPos();
    ASSERT_EQ(manager->effects().size(), 3u);
    EXPECT_EQ(manager->effects().back()->tile(), (TileCoord{13, 20}));
}

// A launch that can't happen must still move the stored tile on, so it is not made up for later
// from an old place.
TEST_F(FollowUpMagics, NewTileMagicWithoutUserOrContextOnlyCounts)
{
    auto link = FollowUpTest::linkedMagic("newtile.ini");
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused context" : "no user");
        // The flag doubles as withUser: the first round has no user and an open budget, the second
        // has a user and a spent budget. Each round thus has a single reason to launch nothing.
        auto effect = place(newTileMagic(link), {10, 20}, refused);
        // With the budget's count already at its limit, the chain has no room for the context a
        // new launch would need.
        if (refused)
            effect->dispatchContext->budget->nodesUsed = kMaxDispatchContexts;
        // Taken after place(), since the placed effect is in the manager itself and the one from
        // the first round is still there.
        const std::size_t before = manager->effects().size();
        effect->applyMagicWhenNewPos();
        moveTo(*effect, {12, 20});
        effect->applyMagicWhenNewPos();
        EXPECT_EQ(manager->effects().size(), before);
        EXPECT_EQ(effect->MagicWhenNewPositionLastTileX, 12);
    }
}

// An unloaded link is treated as no link: the call leaves before it stores a tile, so the
// initialized flag stays false. This differs from a missing user, where the tile is still counted.
TEST_F(FollowUpMagics, UnloadedNewTileLinkKeepsNoBookkeeping)
{
    auto link = FollowUpTest::linkedMagic("newtile.ini");
    link->loaded = false;
    auto effect = place(newTileMagic(link));
    effect->applyMagicWhenNewPos();
    EXPECT_FALSE(effect->MagicWhenNewPositionInitialized);
}

// Uses plain TEST without the world fixture, so the effect has a loaded link but no running game.
// The flag staying false shows that the call leaves before any bookkeeping.
TEST(FollowUpWithoutGameTest, NewTileMagicNeedsAGame)
{
    auto effect = EffectTest::effectOf(newTileMagic(FollowUpTest::linkedMagic("newtile.ini")));
    effect->applyMagicWhenNewPos();
    EXPECT_FALSE(effect->MagicWhenNewPositionInitialized);
}

// Each call adds the frame's time to the accumulator, launches at most once when the interval is
// reached, and takes one interval off. What is left over carries into later frames.
TEST_F(FollowUpMagics, FlyMagicIntervals)
{
    auto link = FollowUpTest::linkedMagic("fly.ini");
    auto every = place(flyMagicEvery(0, link));
    for (int frame = 0; frame < 3; ++frame)
        every->applyFlyMagic(40);
    EXPECT_EQ(launchers.launches.size(), 3u);
    // With no interval there is nothing to gather, so 40 ms a frame leaves no remainder behind.
    EXPECT_EQ(every->FlyMagicElapsedMilliseconds, 0u);

    launchers.launches.clear();
    auto spaced = place(flyMagicEvery(100, link));
    // Each frame adds 250 and takes off 100: 0 + 250 - 100 = 150, then 300, then 450. Launching
    // twice in a frame to catch up would show here as a smaller remainder.
    for (const std::uint64_t left : {150u, 300u, 450u}) {
        spaced->applyFlyMagic(250);
        EXPECT_EQ(spaced->FlyMagicElapsedMilliseconds, left);
    }
    EXPECT_EQ(launchers.launches.size(), 3u) << "one launch a frame, the backlog kept";

    // The flight time meeting the interval exactly launches and keeps
    // nothing; a millisecond short waits.
    struct Meeting {
        std::uint64_t elapsed;
        std::size_t launches;
        std::uint64_t left;
    };
    // A fresh effect for each row, so the accumulator starts at 0. 99 is below 100 and is kept
    // whole, 100 launches and leaves 0, 101 launches and leaves 1.
    for (const Meeting m : {Meeting{99, 0, 99}, Meeting{100, 1, 0}, Meeting{101, 1, 1}}) {
        SCOPED_TRACE(m.elapsed);
        launchers.launches.clear();
        auto meeting = place(flyMagicEvery(100, link));
        meeting->applyFlyMagic(m.elapsed);
        EXPECT_EQ(launchers.launches.size(), m.launches);
        EXPECT_EQ(meeting->FlyMagicElapsedMilliseconds, m.left);
    }

    // A restored accumulator near the top saturates instead of wrapping.
    launchers.launches.clear();
    // Adding 50 to max - 10 would wrap to 39, which is below the interval and would launch
    // nothing. Held at max instead, it launches once and leaves max - 100.
    spaced->FlyMagicElapsedMilliseconds = std::numeric_limits<std::uint64_t>::max() - 10;
    spaced->applyFlyMagic(50);
    EXPECT_EQ(spaced->FlyMagicElapsedMilliseconds, std::numeric_limits<std::uint64_t>::max() - 100);
    EXPECT_EQ(launchers.launches.size(), 1u);
}

// The interval of 0 removes any waiting, so whether a launch happens depends on Doing, the level
// and the user alone.
TEST_F(FollowUpMagics, FlyMagicOnlyWhileFlyingAtAValidLevel)
{
    auto link = FollowUpTest::linkedMagic("fly.ini");
    struct Case {
        std::int32_t doing;
        std::int32_t level;
    };
    // Each row breaks one condition: the first four have a good level with a Doing that must not
    // launch, the last two fly with a level just outside 1 to 10.
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 1}, Case{5, 1}, Case{0, 0}, Case{0, 11}}) {
        SCOPED_TRACE(testing::Message() << "Doing " << c.doing << " level " << c.level);
        auto effect = place(flyMagicEvery(0, link));
        // Set after place(), which would otherwise put back Doing 0 and level 1.
        effect->Doing = c.doing;
        effect->Level = c.level;
        effect->applyFlyMagic(40);
    }
    EXPECT_TRUE(launchers.launches.empty());

    auto path = place(flyMagicEvery(0, link));
    path->Doing = 4;
    path->applyFlyMagic(40);
    EXPECT_EQ(launchers.launches.size(), 1u) << "a path movement launches too";

    // Two frames of 60 ms make 120, so the interval is reached and 100 is taken off, leaving 20.
    // The launch count stays at the one from the path movement.
    auto alone = place(flyMagicEvery(100, link), {10, 20}, false);
    alone->applyFlyMagic(60);
    alone->applyFlyMagic(60);
    EXPECT_EQ(alone->FlyMagicElapsedMilliseconds, 20u) << "without a user the interval still runs";
    EXPECT_EQ(launchers.launches.size(), 1u);

    for (const std::int32_t level : {1, 10}) {
        auto edge = place(flyMagicEvery(0, link));
        edge->Level = level;
        edge->applyFlyMagic(40);
    }
    EXPECT_EQ(launchers.launches.size(), 3u) << "levels 1 and 10 launch";
}

// The aim is the first of three tiles that differs from the effect's own: its destination, then
// the user's tile, then the neighbour along the flight. A launch aimed at its own tile would have
// no direction.
TEST_F(FollowUpMagics, FlyMagicAimsAtTheDestinationThenTheUserThenAlongTheFlight)
{
    auto link = FollowUpTest::linkedMagic("fly.ini", 1, 45);
    caster->Kind = 2;
    struct Case {
        const char* name;
        TileCoord effectTile;
        TileCoord userTile;
        TileCoord expected;
    };
    // Direction 6 counts as one of 16 when there is no flying sprite, and 6 * 8 / 16 gives
    // neighbour 3.
    const TileCoord flightNeighbour = neighborTile({8, 20}, 3);
    const Case cases[] = {
        {"destination", {10, 20}, {8, 20}, {15, 20}},
        {"on the destination: the user", {15, 20}, {8, 20}, {8, 20}},
        {"on both: the flight neighbour", {8, 20}, {8, 20}, flightNeighbour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launchers.launches.clear();
        auto effect = place(flyMagicEvery(0, link), c.effectTile);
        caster->tileX = c.userTile.x;
        caster->tileY = c.userTile.y;
        // The last row needs the destination under the effect as well, so X is 8 there. The other
        // rows use 15, which the second row's effect already stands on.
        effect->DestX = c.expected == flightNeighbour ? 8 : 15;
        effect->DestY = 20;
        effect->direction = 6;
        effect->applyFlyMagic(40);
        ASSERT_EQ(launchers.launches.size(), 1u);
        const MagicLaunchArguments& arguments = launchers.launches[0].arguments;
        EXPECT_EQ(arguments.origin, c.effectTile);
        EXPECT_EQ(arguments.destination, c.expected);
        // The caster's own attack is 30, so 45 can only have come from the link.
        EXPECT_EQ(arguments.effectValue, 45) << "a kind 2 user hands the link's value";
        EXPECT_EQ(arguments.evade, 7);
    }
}

// The launches of one effect draw on the same chain budget, so a magic that launches each frame
// can't go on without end. The loop asks 20 times more than the limit to run well past it.
TEST_F(FollowUpMagics, FlyMagicStopsAtTheChainBudget)
{
    auto effect = place(flyMagicEvery(0, FollowUpTest::linkedMagic("fly.ini")));
    for (std::uint64_t frame = 0; frame < kMaxDispatchContexts + 20; ++frame)
        effect->applyFlyMagic(40);
    EXPECT_EQ(launchers.launches.size(), kMaxDispatchContexts - 1) << "the chain's root holds one context";
    // The root and the launches use up the budget, so 21 calls are refused, yet they leave a
    // single warning between them.
    EXPECT_EQ(effect->dispatchContext->budget->reportedWarnings.size(), 1u);
}

// The explosion aims as far beyond the tile as the user stands before it: user at 8, tile at 10,
// so 10 + (10 - 8) = 12.
TEST_F(FollowUpMagics, ExplosionOncePerMagicOnTheFirstVanish)
{
    auto effect = place(explodingMagic(2, FollowUpTest::linkedMagic("boom.ini")), {10, 20});
    effect->beginVanish({10, 20});
    ASSERT_EQ(launchers.launches.size(), 1u);
    EXPECT_EQ(launchers.launches[0].arguments.origin, (TileCoord{10, 20}));
    EXPECT_EQ(launchers.launches[0].arguments.destination, (TileCoord{12, 20})) << "away from the user";
    EXPECT_EQ(launchers.launches[0].arguments.effectValue, 30) << "the caster's attack";

    effect->beginVanish({11, 20});
    EXPECT_EQ(effect->tile(), (TileCoord{11, 20})) << "a second vanish still moves the effect";
    EXPECT_EQ(launchers.launches.size(), 1u);
}

TEST_F(FollowUpMagics, ExplosionDestinations)
{
    auto link = FollowUpTest::linkedMagic("boom.ini");
    // Move kind 999 explodes on its own tile, although the user at (8, 20) would otherwise push
    // the destination to (12, 20).
    auto onItsTile = place(explodingMagic(999, link), {10, 20});
    onItsTile->beginVanish({10, 20});
    ASSERT_EQ(launchers.launches.size(), 1u);
    EXPECT_EQ(launchers.launches[0].arguments.destination, (TileCoord{10, 20}));

    launchers.launches.clear();
    // With the user on the same tile there is no line leading away from it, so the flight
    // direction decides: 6 of 16 becomes neighbour 3.
    caster->tileX = 10;
    auto userOnTile = place(explodingMagic(2, link), {10, 20});
    userOnTile->direction = 6;
    userOnTile->beginVanish({10, 20});
    ASSERT_EQ(launchers.launches.size(), 1u);
    EXPECT_EQ(launchers.launches[0].arguments.destination, neighborTile({10, 20}, 3));
}

// A vanish without a user must leave the trigger unset, or the explosion would be lost for a later
// vanish that has one. A trigger already set on a restored effect blocks the explosion, so it
// can't happen twice.
TEST_F(FollowUpMagics, ExplosionWaitsForAUserAndHonoursARestoredTrigger)
{
    auto link = FollowUpTest::linkedMagic("boom.ini");
    auto effect = place(explodingMagic(2, link), {10, 20}, false);
    effect->beginVanish({10, 20});
    EXPECT_TRUE(launchers.launches.empty());
    EXPECT_FALSE(effect->ExplodeMagicTriggered);
    effect->User = caster;
    effect->beginVanish({10, 20});
    EXPECT_EQ(launchers.launches.size(), 1u) << "a later vanish with a user explodes";

    launchers.launches.clear();
    auto restored = place(explodingMagic(2, link), {10, 20});
    restored->ExplodeMagicTriggered = true;
    restored->beginVanish({10, 20});
    EXPECT_TRUE(launchers.launches.empty());
}

TEST_F(FollowUpMagics, FlyMagicInheritsTheExperienceOwnerNewTileMagicDoesNot)
{
    // Held here for the whole test because the owner record has to be locked to reach the magic
    // and does not keep it alive.
    auto slotMagic = FollowUpTest::linkedMagic("slot.ini");
    const MagicExperienceOwner slot{true, slotMagic};

    auto newTile = place(newTileMagic(FollowUpTest::linkedMagic("newtile.ini")));
    newTile->dispatchContext->experienceOwner = slot;
    newTile->applyMagicWhenNewPos();
    moveTo(*newTile, {11, 20});
    newTile->applyMagicWhenNewPos();
    ASSERT_EQ(manager->effects().size(), 2u);
    // The new effect's context has no known owner, although the context of the effect that
    // launched it had one.
    EXPECT_FALSE(copyExperienceOwner(manager->effects().back()->dispatchContext).known);

    std::vector<std::shared_ptr<Effect>> flown;
    // Makes the recorder produce an effect for the launch and pass it to onEffect. Keeping it in
    // flown lets the test read the context it was given.
    launchers.effectsPerLaunch = 1;
    launchers.onEffect = [&](const std::shared_ptr<Effect>& effect) { flown.push_back(effect); };
    auto flying = place(flyMagicEvery(0, FollowUpTest::linkedMagic("fly.ini")));
    flying->dispatchContext->experienceOwner = slot;
    flying->applyFlyMagic(40);
    ASSERT_EQ(flown.size(), 1u);
    const MagicExperienceOwner inherited = copyExperienceOwner(flown[0]->dispatchContext);
    EXPECT_TRUE(inherited.known);
    EXPECT_EQ(inherited.definition.lock(), slotMagic);
}

// Whole frames of the effect's own update: the fly magic runs while the
// effect flies, not once it holds or vanishes.
TEST_F(FollowUpMagics, UpdateLaunchesFlyMagicOnlyWhileNotVanishing)
{
    auto link = FollowUpTest::linkedMagic("fly.ini");
    auto flying = place(flyMagicEvery(0, link));
    flying->directionVectorX = 1;
    flying->startFlight();
    auto holding = place(flyMagicEvery(0, link));
    holding->directionVectorX = 1;
    holding->startFlight();
    // Set after startFlight, so both effects are started alike and differ in this flag alone.
    holding->Vanishing = true;
    manager->childDelta = 40;
    // Clocks go first: both effects take the 40 ms step and the manager finishes its time pass
    // before either update runs.
    for (const auto& effect : {flying, holding})
        effect->updateTime();
    manager->afterTimeUpdate();
    flying->update();
    EXPECT_EQ(launchers.launches.size(), 1u);
    holding->update();
    // Both effects record into the same list, so a count still at 1 means the vanishing one added
    // nothing.
    EXPECT_EQ(launchers.launches.size(), 1u);
}

// A summoning effect counts the releases it asks for (the release itself
// belongs to the carrying code).
class SummonReleaseEffect : public Effect {
public:
    // Notes the request instead of carrying it out, so the kill flag and the number of calls can
    // be checked.
    void releaseFollowedNpc(bool kill) override { releases.push_back(kill); }
    std::vector<bool> releases;
};

// The summon's tile and offset win over the tile passed to beginVanish, so the effect ends at (14,
// 26) and not at (10, 20).
TEST_F(FollowUpMagics, ASummoningEffectVanishesWhereItsSummonStands)
{
    auto effect = std::make_shared<SummonReleaseEffect>();
    effect->User = caster;
    effect->setMagic(FollowUpTest::flyingMagic(22, [](Magic&) {}), nullptr);
    effect->tileX = 10;
    effect->tileY = 20;
    auto summon = world->addNpc({14, 26}, 1);
    summon->offsetX = 5.0f;
    summon->offsetY = -3.0f;
    effect->summonedNpc = summon;
    effect->beginVanish({10, 20});
    EXPECT_EQ(effect->tile(), (TileCoord{14, 26}));
    EXPECT_EQ(effect->offset(), (PointF{5.0f, -3.0f}));
    EXPECT_EQ(effect->releases, std::vector<bool>{true}) << "released and killed once";

    // An expired summon leaves the place the vanish gives.
    auto expired = std::make_shared<SummonReleaseEffect>();
    expired->setMagic(FollowUpTest::flyingMagic(22, [](Magic&) {}), nullptr);
    expired->SrcX = 3;
    expired->SrcY = 4;
    // Nothing else owns this NPC, so the link has already expired when the vanish looks at it.
    expired->summonedNpc = std::make_shared<NPC>();
    expired->beginVanish({3, 4});
    EXPECT_EQ(expired->tile(), (TileCoord{3, 4}));
    // The release is still asked for once, even though there is no summon left to take a place
    // from.
    EXPECT_EQ(expired->releases, std::vector<bool>{true});
}

}  // namespace
