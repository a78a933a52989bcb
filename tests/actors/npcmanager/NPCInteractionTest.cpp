// Who can be talked to or fought from a tile: the visibility and
// script-or-fighter tests, the reach of max(DialogRadius, radius), and the
// walk round walls that decides about script characters beyond their own
// reach.
#include "actors/NPCManager.h"
#include "npc/core/NPCKinds.h"
#include "world/map/Map.h"

#include "ManagerWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ManagerTest::ManagerWorld;
using ManagerTest::pointersOf;

// Checks which characters the manager offers for interaction from a tile, using tables whose rows
// each build a fresh ManagerWorld so that no character carries over. interactableNpcsNear tests
// state and reach, and nearestInteractableNpc picks the closest from the same reach.
// interactionCandidates applies the same state tests but also asks for a way round walls to a
// script character, unless that character can be talked to directly. The first table varies the
// character at a fixed distance; the later ones vary distance, walls and radius.
struct NearCase {
    const char* what;
    std::function<void(NPC&)> set;
    bool taken;
};

TEST(NPCInteractionTest, WhoCanBeApproached)
{
    const auto script = [](NPC& n) { n.ScriptFile = "talk.txt"; };
    const auto fighter = [](std::int32_t kind, std::int32_t relation) {
        // Captures by value, because the returned function runs after the parameters of the outer
        // call are gone.
        return [kind, relation](NPC& n) {
            n.Kind = kind;
            n.Relation = relation;
        };
    };
    // The withdrawn, absent and invisible rows set a script first, so that the one extra field is
    // what refuses them. Without a script, a fighter is taken unless neutral, while a partner
    // needs to be friendly.
    const std::vector<NearCase> cases = {
        {"a script", script, true},
        {"a right-button script", [](NPC& n) { n.ScriptFileRight = "r.txt"; }, true},
        {"nothing to talk about", [](NPC&) {}, false},
        {"withdrawn", [&](NPC& n) { script(n); n.isWithdrawn = true; }, false},
        {"absent", [&](NPC& n) { script(n); n.isPresent = false; }, false},
        {"invisible", [&](NPC& n) { script(n); n.specialStateRemaining = 500; }, false},
        {"hostile fighter", fighter(NPCKind::Fighter, NPCRelation::Enemy), true},
        {"friendly fighter", fighter(NPCKind::Fighter, NPCRelation::Friend), true},
        {"fighter hostile to both", fighter(NPCKind::Fighter, NPCRelation::NonFighter), true},
        {"neutral fighter", fighter(NPCKind::Fighter, NPCRelation::Neutral), false},
        {"partner of the player's side", fighter(NPCKind::Partner, NPCRelation::Friend), true},
        {"hostile partner", fighter(NPCKind::Partner, NPCRelation::Enemy), false},
        {"hostile plain character", fighter(NPCKind::Plain, NPCRelation::Enemy), false},
    };
    for (const NearCase& c : cases) {
        SCOPED_TRACE(c.what);
        ManagerWorld world;
        // One step from the tile asked about, with radius 1, so distance refuses nobody here.
        const auto npc = world.join({11, 20});
        c.set(*npc);
        EXPECT_EQ(world.list().interactableNpcsNear({10, 20}, 1).size(), c.taken ? 1u : 0u);
        EXPECT_EQ(world.list().interactionCandidates({10, 20}, 1).size(), c.taken ? 1u : 0u);
    }
}

TEST(NPCInteractionTest, ReachIsTheLargerOfDialogRadiusAndRadius)
{
    ManagerWorld world;
    const TileCoord from{10, 20};
    const auto farTalker = world.join({14, 20});  // 4 steps
    farTalker->ScriptFile = "a.txt";
    farTalker->DialogRadius = 4;
    const auto near = world.join({12, 20});  // 2 steps
    near->ScriptFile = "b.txt";
    // With radius 0 each character has only its own DialogRadius: 4 covers the 4 steps of the
    // first, while the second is not reached at 2 steps.
    EXPECT_EQ(pointersOf(world.list().interactableNpcsNear(from, 0)), std::vector<const NPC*>{farTalker.get()});
    // The farther character is listed first, so callers must not take the front entry for the
    // nearest.
    EXPECT_EQ(pointersOf(world.list().interactableNpcsNear(from, 2)),
              (std::vector<const NPC*>{farTalker.get(), near.get()}));
    EXPECT_EQ(world.list().nearestInteractableNpc(from, 2), near);
    EXPECT_EQ(world.list().nearestInteractableNpc(from, 0), farTalker);
    // Now 3 falls short of 4 steps, and the radius of 1 falls short of the other's 2, so nobody is
    // left.
    farTalker->DialogRadius = 3;
    EXPECT_EQ(world.list().nearestInteractableNpc(from, 1), nullptr);
}

// A script character four steps east of the tile, behind a wall of column
// 12 over the given rows.
struct WalledCase {
    const char* what;
    // Both rows belong to the wall. A top of 1 with a bottom of 0 makes the building loop run zero
    // times, which is how a row asks for open ground.
    std::int32_t wallTop;
    std::int32_t wallBottom;
    std::int32_t radius;
    // A value of 1 spares the character the walk but not the radius: at 4 steps it is still
    // refused when the radius is 3.
    std::int32_t canInteractDirectly;
    bool taken;
};

TEST(NPCInteractionTest, TheWalkGoesRoundWallsNotThroughThem)
{
    const TileCoord from{10, 40};
    // The talker is 4 steps away in a straight line. With rows 36 to 44 blocked the way round is
    // longer, so radius 5 fails and 14 succeeds.
    const std::vector<WalledCase> cases = {
        {"open ground", 1, 0, 5, 0, true},
        {"a short wall, a radius too small to go round", 36, 44, 5, 0, false},
        {"a short wall, a radius long enough to go round", 36, 44, 14, 0, true},
        {"a wall across the whole map", 0, 79, 30, 0, false},
        {"a whole wall, but talked to directly", 0, 79, 5, 1, true},
        {"beyond the radius", 1, 0, 3, 1, false},
    };
    for (const WalledCase& c : cases) {
        SCOPED_TRACE(c.what);
        ManagerWorld world;
        for (std::int32_t row = c.wallTop; row <= c.wallBottom; ++row)
            world.map->mapData()->tiles[static_cast<std::size_t>(row)][12].barrier = 0x80;
        const auto fighter = world.join({14, 44}, NPCKind::Fighter);  // within the radius, no walk asked
        fighter->Relation = NPCRelation::Enemy;
        const auto talker = world.join({14, 40});
        talker->ScriptFile = "talk.txt";
        talker->CanInteractDirectly = c.canInteractDirectly;

        const auto found = pointersOf(world.list().interactionCandidates(from, c.radius));
        // The fighter may be in the result as well, so the talker is searched for instead of
        // counting entries.
        const bool taken = std::find(found.begin(), found.end(), talker.get()) != found.end();
        EXPECT_EQ(taken, c.taken);
        // Of the rows above only the one with radius 14 gets here; the other taken rows use 5.
        if (taken && c.radius >= 6) {
            EXPECT_EQ(found.back(), talker.get()) << "walked-to characters come last";
        }
    }
}

TEST(NPCInteractionTest, AHugeRadiusCostsNoMoreThanTheMap)
{
    ManagerWorld world;
    // Blocks column 12 in all 80 rows, so the talker cannot be walked to however large the radius
    // is.
    for (std::int32_t row = 0; row < 80; ++row)
        world.map->mapData()->tiles[static_cast<std::size_t>(row)][12].barrier = 0x80;
    const auto talker = world.join({14, 40});
    talker->ScriptFile = "talk.txt";
    // This is the largest 32-bit signed value; adding anything positive to it would overflow.
    EXPECT_TRUE(world.list().interactionCandidates({10, 40}, 2147483647).empty());
    // A starting tile far off the map gives an empty result too.
    EXPECT_EQ(world.list().interactionCandidates({-5000, 40}, 2147483647).size(), 0u);
}

}  // namespace
