// The character's claims in the map's occupancy index: its footprint,
// placing, teleporting, stopping, the blocked-move check, and the index's
// bookkeeping with real characters.
#include "NpcStandIns.h"
#include "TestActionState.h"
#include "WorldFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPC.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace NpcTest;
using TestSupport::GameWorld;
using TestSupport::TestActionState;

// Writes each flag as 1 or 0 before its tile, so a character at (5,7) stepping into (6,8) reads "1
// (5,7) 1 (6,8)" in a failed expectation.
std::string describe(const NpcFootprint& f)
{
    return std::to_string(f.occupies) + " (" + std::to_string(f.current.x) + "," + std::to_string(f.current.y)
           + ") " + std::to_string(f.hasNext) + " (" + std::to_string(f.next.x) + "," + std::to_string(f.next.y)
           + ")";
}

// A walk whose step goes into `next`, installed on the character.
std::shared_ptr<TestActionState> walkInto(NPC& npc, TileCoord next, std::int32_t kind = NPCActionKind::Walk)
{
    // The target is set before the install, and the refresh comes last: installing alone does not
    // bring the step into the index, so tests that read stepping() depend on this order.
    auto walk = std::make_shared<TestActionState>(&npc, kind);
    walk->target = next;
    npc.actionController->installAction(walk, false);
    npc.refreshOccupancy();
    return walk;
}

TEST(NPCFootprintTest, TheFootprintByState)
{
    // Three different tiles, so that a footprint built from the wrong source, the walk's target
    // instead of the reserved tile for instance, cannot match by chance.
    const TileCoord home{5, 7};
    const TileCoord next{6, 8};
    const TileCoord kept{4, 9};
    struct Case {
        const char* name;
        std::function<void(NPC&)> apply;
        NpcFootprint expected;
    };
    // The expected values read as current tile, occupies, next tile, hasNext; an empty one expects
    // no claim at all. The hidden rows write actionKind directly and leave the controller as it
    // was, so the footprint has to honour that field, even with a step under way.
    const Case cases[] = {
        {"standing", [](NPC&) {}, {home, true, {}, false}},
        {"stepping", [&](NPC& n) { walkInto(n, next); }, {home, true, next, true}},
        {"hidden", [](NPC& n) { n.actionKind = NPCActionKind::Hide; }, {}},
        {"hidden while stepping", [&](NPC& n) { walkInto(n, next); n.actionKind = NPCActionKind::Hide; }, {}},
        {"absent", [](NPC& n) { n.isPresent = false; }, {}},
        {"withdrawn", [](NPC& n) { n.isWithdrawn = true; }, {}},
        {"an interrupted move reserves its tile",
         [&](NPC& n) {
             // The walk into (6,8) stays installed here, so two tiles compete for the next part.
             // While a move is interrupted the reserved tile (4,9) wins over the walk's target.
             walkInto(n, next);
             n.interruptedMoveActive = true;
             n.interruptedReservedTile = kept;
             n.interruptedHasReservedTile = true;
         },
         {home, true, kept, true}},
        {"an interrupted move without a tile reserves none",
         [&](NPC& n) {
             // interruptedHasReservedTile stays false, so the flag decides and not the stored
             // tile. The walk's own target is not used as a fallback either.
             walkInto(n, next);
             n.interruptedMoveActive = true;
             n.interruptedReservedTile = kept;
         },
         {home, true, kept, false}},
    };
    for (const Case& c : cases) {
        auto npc = std::make_shared<NPC>();
        npc->tileX = home.x;
        npc->tileY = home.y;
        c.apply(*npc);
        const NpcFootprint f = npc->occupancyFootprint();
        EXPECT_EQ(f.occupies, c.expected.occupies) << c.name;
        // A tile means something only while its flag is set, so it is compared only then. In the
        // last row the expected next tile (4,9) is therefore never looked at.
        if (f.occupies) {
            EXPECT_EQ(f.current, c.expected.current) << c.name;
        }
        EXPECT_EQ(f.hasNext, c.expected.hasNext) << c.name << ": " << describe(f);
        if (f.hasNext) {
            EXPECT_EQ(f.next, c.expected.next) << c.name;
        }
    }
}

TEST(NPCPlacementTest, OutsideTheWorldOnlyTheTileAndOffsetChange)
{
    GameWorld world;
    auto stray = std::make_shared<NPC>();
    stray->collisionSnapshot.valid = true;
    // The placement lists the tile, the offset, the next tile and whether there is one. It asks
    // for a step into (3,6), yet a character outside the world gets neither claim; only its own
    // fields take the values.
    stray->placeOnTile({{3, 4}, {5.0f, -2.0f}, {3, 6}, true}, 0);
    EXPECT_EQ(stray->tile(), (TileCoord{3, 4}));
    EXPECT_EQ(stray->offset(), (PointF{5.0f, -2.0f}));
    EXPECT_TRUE(stray->collisionSnapshot.valid) << "flag 0 keeps the snapshot";
    EXPECT_EQ(world.standing({3, 4}), 0);
    EXPECT_EQ(world.stepping({3, 6}), 0);
    stray->placeOnTile({{1, 1}, {}, {}, false}, 1);
    EXPECT_FALSE(stray->collisionSnapshot.valid) << "flag 1 clears it";
    EXPECT_EQ(world.index().npcEntryCount(), 1u) << "only the player is registered";
}

TEST(NPCPlacementTest, InTheWorldTheIndexFollows)
{
    GameWorld world;
    auto npc = world.addNpc({2, 2});
    // No action is installed here, so the step claim on (3,6) comes from the placement itself and
    // not from a walk's target.
    npc->placeOnTile({{3, 4}, {}, {3, 6}, true}, 1);
    EXPECT_EQ(world.standing({2, 2}), 0);
    EXPECT_EQ(world.standing({3, 4}), 1);
    EXPECT_EQ(world.stepping({3, 6}), 1);

    // Writing the field does not touch the index. The next placement is what takes the old claim
    // off (3,4), and it adds none on (5,5), although the character's tile still becomes (5,5).
    npc->isPresent = false;
    npc->placeOnTile({{5, 5}, {}, {}, false}, 0);
    EXPECT_EQ(world.standing({3, 4}), 0) << "an absent character claims nothing";
    EXPECT_EQ(world.standing({5, 5}), 0);
    EXPECT_EQ(npc->tile(), (TileCoord{5, 5}));
}

TEST(NPCPlacementTest, MoveToTileKeepsTheOffsetAndTheReservedPart)
{
    GameWorld world;
    auto npc = world.addNpc({2, 2});
    const TileCoord next{2, 4};
    walkInto(*npc, next);
    npc->offsetX = 6.0f;
    npc->collisionSnapshot.valid = true;
    // The second argument selects a teleport and the third keeps the collision snapshot. With
    // false and true only the standing claim moves: the offset of 6 stays, and so does the step
    // into (2,4), although the character now stands on (3,3).
    npc->moveToTile({3, 3}, false, true);
    EXPECT_EQ(npc->tile(), (TileCoord{3, 3}));
    EXPECT_EQ(npc->offsetX, 6.0f);
    EXPECT_TRUE(npc->collisionSnapshot.valid);
    EXPECT_EQ(world.standing({3, 3}), 1);
    EXPECT_EQ(world.stepping(next), 1);
    npc->moveToTile({3, 5}, false, false);
    EXPECT_FALSE(npc->collisionSnapshot.valid);

    // As a teleport the same call zeroes the offset and drops the step claim that both plain moves
    // had left in place.
    npc->moveToTile({8, 8}, true, true);
    EXPECT_EQ(npc->offset(), (PointF{0.0f, 0.0f})) << "a teleport";
    EXPECT_EQ(world.stepping(next), 0);
}

TEST(NPCPlacementTest, ATeleportLeavesAStandingCharacterWithNothingAttached)
{
    GameWorld world;
    auto npc = world.addNpc({2, 2});
    auto caster = std::make_shared<NPC>();
    // The weak pointer watches the caster without keeping it alive, which lets the end of the test
    // tell whether the character still holds it.
    const std::weak_ptr<NPC> watchedCaster = caster;
    auto effect = standInEffect();
    const TileCoord next{2, 4};
    walkInto(*npc, next);
    npc->path = {next, {2, 6}};
    npc->offsetX = 12.0f;
    npc->offsetY = -4.0f;
    npc->attachedEffects.push_back(effect);
    // carrierEffect and holderEffect do not own the effect, while the local pointer keeps it alive
    // to the end of the test. If they read as expired later, the teleport reset them; the effect
    // did not simply die.
    npc->carrierEffect = effect;
    npc->holderEffect = effect;
    npc->knockBack.bounceDistance = 50.0f;
    npc->knockBack.bounceSourceHold = caster;
    npc->knockBack.lastBounceEndTile = {1, 1};
    npc->forcedMove.forcedMoveActive = true;
    npc->forcedMove.forcedMoveSourceHold = caster;
    npc->interruptedMoveActive = true;
    npc->interruptedReservedTile = next;
    npc->interruptedHasReservedTile = true;
    npc->destinationWalkActive = true;
    npc->collisionSnapshot.valid = true;
    // Drops the test's own hold before the teleport. From here only the knock-back and forced-move
    // records keep the caster alive, so it can expire only when both let go.
    caster.reset();

    npc->teleportToTile({9, 11}, 0);
    EXPECT_EQ(npc->tile(), (TileCoord{9, 11}));
    EXPECT_EQ(npc->offset(), (PointF{0.0f, 0.0f}));
    EXPECT_EQ(npc->actionController->currentKind(), 0);
    EXPECT_EQ(npc->actionKind, 0);
    EXPECT_TRUE(npc->path.empty());
    EXPECT_FALSE(npc->interruptedMoveActive);
    EXPECT_FALSE(npc->occupancyFootprint().hasNext);
    EXPECT_TRUE(npc->attachedEffects.empty());
    EXPECT_TRUE(npc->carrierEffect.expired());
    EXPECT_TRUE(npc->holderEffect.expired());
    EXPECT_FALSE(npc->isBouncing());
    EXPECT_FALSE(npc->isMagicForcedMoving());
    EXPECT_TRUE(watchedCaster.expired()) << "the holds on the caster go with the records";
    EXPECT_EQ(npc->knockBack.lastBounceEndTile, (TileCoord{1, 1})) << "the last results stay";
    EXPECT_FALSE(npc->destinationWalkActive);
    EXPECT_FALSE(npc->collisionSnapshot.valid);
    EXPECT_EQ(world.standing({2, 2}), 0);
    EXPECT_EQ(world.stepping(next), 0);
    EXPECT_EQ(world.standing({9, 11}), 1);
}

TEST(NPCPlacementTest, ATeleportedPlayerStandsToo)
{
    GameWorld world;
    // Each mode lands on a row of its own, (4,4) to (4,7), so a standing claim left by the round
    // before cannot satisfy the check. The player is set walking again each time, as the teleport
    // before has stopped it.
    for (const std::int32_t mode : {0, 1, 2, 3}) {
        walkInto(*world.player, {1, 3});
        world.player->teleportToTile({4, 4 + mode}, mode);
        EXPECT_EQ(world.player->actionController->currentKind(), 0) << mode;
        EXPECT_EQ(world.standing({4, 4 + mode}), 1) << mode;
    }
}

TEST(NPCStopTest, StopMovementRequestsStandOnlyFromMoves)
{
    // The range runs past the named kinds on both sides, so unknown values are covered too: they
    // must be left alone like any other kind that is not a move.
    for (std::int32_t kind = -1; kind <= 256; ++kind) {
        auto npc = std::make_shared<NPC>();
        // A walk or run needs somewhere to go, or it stands at once.
        npc->path.assign(1, TileCoord{1, 1});
        npc->actionController->forceAction(kind);
        // Read after forceAction, so the difference counts only what stopMovement does: one change
        // for a move kind, none for the rest.
        const std::uint64_t before = npc->actionController->changeCounter();
        npc->stopMovement();
        const bool moving = NPCActionKind::isMoveKind(kind);
        EXPECT_EQ(npc->actionController->changeCounter(), before + (moving ? 1u : 0u)) << kind;
        if (moving) {
            EXPECT_EQ(npc->actionKind, 0);
        }
    }
    // A mirror that says walking over a final state does not leave it.
    for (const std::int32_t final : {NPCActionKind::Death, NPCActionKind::Hide}) {
        auto npc = std::make_shared<NPC>();
        npc->actionController->forceAction(final);
        // Only the mirror changes; the controller stays in the final state. A stop that trusted
        // actionKind alone would bring a dead or hidden character back to standing.
        npc->actionKind = NPCActionKind::Walk;
        npc->stopMovement();
        EXPECT_EQ(npc->actionController->currentKind(), final);
    }
}

TEST(NPCStopTest, StopMovementDropsTheMoveButNotTheDestination)
{
    GameWorld world;
    auto npc = world.addNpc({4, 4});
    auto follow = std::make_shared<NPC>();
    walkInto(*npc, {4, 6});
    npc->path = {{4, 6}};
    npc->interruptedMoveActive = true;
    // Both values differ from what a stop leaves behind, so the reset shows: the kind goes from 2
    // to 0 and the step state from 0 to 1. The resting step state is 1, not 0.
    npc->interruptedMoveKind = 2;
    npc->interruptedStepState = 0;
    npc->destinationWalkActive = true;
    // followElement is a weak reference and the local pointer outlives the stop, so finding it
    // expired means that the stop cleared it.
    npc->followElement = follow;
    npc->wanderTargets = {{1, 1}, {2, 2}};
    npc->DestinationMapPosX = 30;
    npc->DestinationMapPosY = 31;
    npc->partnerStays = true;
    npc->actionPlan.active = true;
    npc->stopMovement();
    EXPECT_EQ(npc->actionController->currentKind(), 0);
    EXPECT_TRUE(npc->path.empty());
    EXPECT_FALSE(npc->interruptedMoveActive);
    EXPECT_EQ(npc->interruptedMoveKind, 0);
    EXPECT_EQ(npc->interruptedStepState, 1);
    EXPECT_FALSE(npc->destinationWalkActive);
    EXPECT_TRUE(npc->followElement.expired());
    EXPECT_TRUE(npc->wanderTargets.empty());
    EXPECT_EQ(world.stepping({4, 6}), 0);
    EXPECT_EQ(world.standing({4, 4}), 1);
    // From here on come the fields a stop must leave alone: the destination tile, partnerStays and
    // the action plan survive, although the walk towards the destination has ended.
    EXPECT_EQ(npc->DestinationMapPosX, 30);
    EXPECT_EQ(npc->DestinationMapPosY, 31);
    EXPECT_TRUE(npc->partnerStays);
    EXPECT_TRUE(npc->actionPlan.active);
}

TEST(NPCStopTest, StopKeepingTheOffsetPutsAWalkerBackWhereItWas)
{
    auto npc = std::make_shared<NPC>();
    npc->actionController->forceAction(NPCActionKind::Walk);
    npc->offsetX = 7.5f;
    npc->offsetY = -3.0f;
    npc->stopMovementKeepOffset();
    EXPECT_EQ(npc->actionKind, 0);
    EXPECT_EQ(npc->offset(), (PointF{7.5f, -3.0f}));
}

TEST(NPCOccupancyTest, TheReservedTileCanBeDroppedFromTheIndexAlone)
{
    GameWorld world;
    auto npc = world.addNpc({4, 4});
    walkInto(*npc, {4, 6});
    ASSERT_EQ(world.stepping({4, 6}), 1);
    // Changes the index only. The footprint is still worked out from the installed walk, so the
    // next refreshOccupancy puts the step claim back, as the lines below show; removeFromOccupancy
    // then takes both claims out.
    npc->clearReservedTileInOccupancy();
    EXPECT_EQ(world.stepping({4, 6}), 0);
    EXPECT_EQ(world.standing({4, 4}), 1);
    EXPECT_TRUE(npc->occupancyFootprint().hasNext) << "the character still reports it";
    npc->refreshOccupancy();
    EXPECT_EQ(world.stepping({4, 6}), 1);
    npc->removeFromOccupancy();
    EXPECT_EQ(world.stepping({4, 6}), 0);
    EXPECT_EQ(world.standing({4, 4}), 0);
}

TEST(NPCOccupancyTest, CheckMovementBlockedStopsAWalkerWhoseTileWasTaken)
{
    GameWorld world;
    const TileCoord home{6, 6};
    const TileCoord next = neighborTile(home, 7);
    auto walker = world.addNpc(home);
    walkInto(*walker, next);
    walker->offsetX = 9.0f;
    // The walker's own step claim already lies on the next tile and must not count against it, or
    // no walk could ever pass this check.
    walker->checkMovementBlocked();
    EXPECT_EQ(walker->actionController->currentKind(), NPCActionKind::Walk) << "a free tile lets it go on";
    EXPECT_EQ(walker->offsetX, 9.0f);

    // The new character's standing claim takes the tile while the walk is under way. The stop then
    // puts the walker back at the centre of its own tile: the offset goes from 9 to 0 and the step
    // claim disappears, while the standing claim on (6,6) stays.
    auto blocker = world.addNpc(next);
    walker->checkMovementBlocked();
    EXPECT_EQ(walker->actionController->currentKind(), 0);
    EXPECT_EQ(walker->offset(), (PointF{0.0f, 0.0f}));
    EXPECT_EQ(world.stepping(next), 0);
    EXPECT_EQ(world.standing(home), 1);

    // Characters that block nothing do not stop it.
    blocker->Kind = 7;
    // The check above ended the walk, so a new one is needed before the blocker's changed Kind can
    // be tried.
    walkInto(*walker, next);
    walker->checkMovementBlocked();
    EXPECT_EQ(walker->actionController->currentKind(), NPCActionKind::Walk) << "Kind 7 never blocks";
}

TEST(NPCOccupancyTest, CheckMovementBlockedAsksTheMapsWalkTest)
{
    const TileCoord home{6, 6};
    const TileCoord next = neighborTile(home, 7);
    struct Case {
        const char* name;
        std::function<void(GameWorld&)> apply;
        bool stops;
    };
    // Row 7, column 6 of the map data is the tile (6,7), as the rows are indexed by y first. A map
    // that is not loaded counts as blocked.
    const Case cases[] = {
        {"open ground", [](GameWorld&) {}, false},
        {"a wall", [&](GameWorld& w) { w.map->mapData()->tiles[7][6].barrier = 0x80; }, true},
        {"ground that lets only flying pass", [&](GameWorld& w) { w.map->mapData()->tiles[7][6].barrier = 0x40; },
         true},
        {"a low obstacle", [&](GameWorld& w) { w.map->mapData()->tiles[7][6].barrier = 0x20; }, false},
        {"no map loaded", [](GameWorld& w) { w.map->freeResource(); }, true},
    };
    // Ties the tile the cases edit to the tile the walk steps into. If direction 7 led elsewhere,
    // the barriers would be set where nobody walks.
    ASSERT_EQ(next, (TileCoord{6, 7}));
    for (const Case& c : cases) {
        GameWorld world;
        auto walker = world.addNpc(home);
        walkInto(*walker, next);
        walker->offsetX = 4.0f;
        // The ground changes after the walk has been installed, so it is the check that has to
        // notice, not the start of the step.
        c.apply(world);
        walker->checkMovementBlocked();
        EXPECT_EQ(walker->actionController->currentKind() != NPCActionKind::Walk, c.stops) << c.name;
        EXPECT_EQ(walker->offsetX == 0.0f, c.stops) << c.name;
    }
}

TEST(NPCOccupancyTest, CheckMovementBlockedLooksAtMovesOnly)
{
    GameWorld world;
    const TileCoord home{6, 6};
    const TileCoord next = neighborTile(home, 1);
    // Stands on the tile through the whole loop, so each case meets the same obstacle and only the
    // action differs.
    world.addNpc(next);
    struct Case {
        const char* name;
        std::int32_t kind;
        std::int32_t jumpPhase;
        bool interrupted;
        bool stops;
    };
    // A jump is stopped only in phase 0; in phase 1 it goes on over the taken tile. The hurt
    // character is not moving by its kind, but its interrupted walk still reserves the tile, so it
    // is checked as well.
    const Case cases[] = {
        {"walk", 2, 0, false, true},          {"fight run", 22, 0, false, true},
        {"jump before take-off", 4, 0, false, true}, {"jump in the air", 23, 1, false, false},
        {"attack", 5, 0, false, false},       {"hurt with an interrupted walk", 9, 0, true, true},
    };
    for (const Case& c : cases) {
        auto npc = world.addNpc(home);
        npc->jumpPhase = c.jumpPhase;
        walkInto(*npc, next, c.kind);
        npc->offsetX = 5.0f;
        if (c.interrupted) {
            npc->interruptedMoveActive = true;
            npc->interruptedReservedTile = next;
            npc->interruptedHasReservedTile = true;
        }
        npc->checkMovementBlocked();
        // An offset of 5 that became 0 is the sign of a stop; it works for kinds that are not
        // moves too.
        EXPECT_EQ(npc->offsetX == 0.0f, c.stops) << c.name;
        if (c.stops) {
            EXPECT_FALSE(npc->interruptedMoveActive) << c.name;
        }
        // The world is shared by all the cases, so each character has to leave before the next one
        // is added on the same tile.
        world.npcs->remove(npc);
    }
}

TEST(NPCOccupancyTest, WithoutAWorldCheckingDoesNothing)
{
    auto npc = std::make_shared<NPC>();
    walkInto(*npc, {1, 3});
    // With no game manager there is nothing to ask and the walk goes on, unlike in a world whose
    // map is not loaded, where the same call stops it.
    npc->checkMovementBlocked();
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Walk);
}

TEST(NPCOccupancyTest, AJumpReportsItsLanding)
{
    auto npc = std::make_shared<NPC>();
    npc->tileX = 2;
    EXPECT_EQ(npc->currentOrJumpTargetTile(), (TileCoord{2, 0}));
    // The walk below gets the same target but reports the character's own tile (2,0), so the
    // action's kind decides and not the presence of a target.
    walkInto(*npc, {5, 9}, NPCActionKind::Jump);
    EXPECT_EQ(npc->currentOrJumpTargetTile(), (TileCoord{5, 9}));
    walkInto(*npc, {5, 9}, NPCActionKind::Walk);
    EXPECT_EQ(npc->currentOrJumpTargetTile(), (TileCoord{2, 0}));
}

TEST(NPCOccupancyTest, TheIndexWithRealCharacters)
{
    GameWorld world;
    const TileCoord tile{10, 10};
    auto a = world.addNpc(tile);
    auto b = world.addNpc(tile);
    EXPECT_EQ(world.standing(tile), 2);
    EXPECT_TRUE(world.index().findCell(tile) != nullptr);

    walkInto(*a, {10, 12});
    // The question is asked per character: b stands on the same tile as a but has no step of its
    // own.
    EXPECT_TRUE(world.index().isNpcNextTile(a.get(), {10, 12}));
    EXPECT_FALSE(world.index().isNpcNextTile(b.get(), {10, 12}));

    // A tile outside the index is claimed nowhere, and the claim comes back inside.
    a->placeOnTile({{-3, 500}, {}, {}, false}, 1);
    // Two stood here; with a outside the index only b is left, which also shows that leaving the
    // index drops the old claim.
    EXPECT_EQ(world.standing(tile), 1);
    a->placeOnTile({{11, 11}, {}, {}, false}, 1);
    EXPECT_EQ(world.standing({11, 11}), 1);

    // The last one leaving gives its cell back.
    world.npcs->remove(b);
    // a has already moved to (11,11), so removing b empties the cell, and an empty cell is not
    // found any more.
    EXPECT_EQ(world.index().findCell(tile), nullptr);
}

}  // namespace
