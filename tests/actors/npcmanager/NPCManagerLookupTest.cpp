// Lookups as tables: by name with the player first, by area, by side, the
// nearest with ties in list order and line of sight, and the small ones.
#include "actors/NPCManager.h"
#include "npc/core/NPCKinds.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include "ManagerWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ManagerTest::ManagerWorld;
using ManagerTest::pointersOf;

// The relation is set after the character has joined, so the side lookups must read it at the time
// of the call and not remember it from the add.
std::shared_ptr<NPC> joinFighter(ManagerWorld& world, TileCoord tile, std::int32_t relation,
                                 std::int32_t kind = NPCKind::Fighter)
{
    const auto npc = world.join(tile, kind);
    npc->Relation = relation;
    return npc;
}

TEST(NPCManagerLookupTest, ByNamePlayerFirstCaseSensitive)
{
    ManagerWorld world;
    world.player->Name = "Hero";
    const auto a = world.join({1, 1}, NPCKind::Plain, "Hero");
    const auto b = world.join({2, 1}, NPCKind::Plain, "hero");
    const auto c = world.join({3, 1}, NPCKind::Partner, "Hero");
    const auto literal = world.join({4, 1}, NPCKind::Plain, "#name");

    // With no player name stored the token stands for itself and finds the character literally
    // called "#name". Once a name is stored below, the same token no longer finds that character.
    EXPECT_EQ(pointersOf(world.list().findNpcsByName("#name")), std::vector<const NPC*>{literal.get()})
        << "no player name kept: the token is a plain name";
    world.manager->global()->playerName = "Hero";
    const std::string token = "#name";
    // The player leads although it is not in the list; the others follow in list order, the
    // partner included. "hero" is left out because case matters.
    EXPECT_EQ(pointersOf(world.list().findNpcsByName(token)),
              (std::vector<const NPC*>{world.player.get(), a.get(), c.get()}));
    EXPECT_EQ(token, "#name");
    EXPECT_EQ(pointersOf(world.list().findNpcsByName("hero")), std::vector<const NPC*>{b.get()});
    EXPECT_TRUE(world.list().findNpcsByName("HERO").empty());
}

TEST(NPCManagerLookupTest, WithinARadius)
{
    ManagerWorld world;
    const TileCoord centre{10, 20};
    const auto onTile = world.join(centre);
    const auto two = world.join({12, 20});
    // Ten rows away, yet expected within radius 5 and not within 2, so the radius is not a plain
    // difference of tile coordinates. The character two columns away is within 2.
    const auto five = world.join({10, 30});
    const auto absent = world.join({11, 20});
    // One column from the centre, so it would turn up from radius 1 on if absent characters were
    // not skipped.
    absent->isPresent = false;
    struct Case {
        std::int32_t radius;
        std::vector<const NPC*> expected;
    };
    // A radius of 0 or below means no limit, not "this tile only"; the smallest real limit is 1.
    for (const Case& c : std::vector<Case>{{0, {onTile.get(), two.get(), five.get()}},
                                           {-3, {onTile.get(), two.get(), five.get()}},
                                           {1, {onTile.get()}},
                                           {2, {onTile.get(), two.get()}},
                                           {5, {onTile.get(), two.get(), five.get()}}}) {
        SCOPED_TRACE(c.radius);
        EXPECT_EQ(pointersOf(world.list().npcsWithin(centre, c.radius)), c.expected);
    }
}

TEST(NPCManagerLookupTest, BySide)
{
    ManagerWorld world;
    const TileCoord centre{10, 20};
    const auto friendNear = joinFighter(world, {11, 20}, NPCRelation::Friend);
    const auto enemyNear = joinFighter(world, {9, 20}, NPCRelation::Enemy);
    const auto neutralFar = joinFighter(world, {10, 40}, NPCRelation::Neutral);
    const auto bothFar = joinFighter(world, {10, 42}, NPCRelation::NonFighter);
    // This one and the next match a side by relation but not by kind. Only the fighter kind is
    // expected in the results, so neither may appear.
    joinFighter(world, {12, 20}, NPCRelation::Friend, NPCKind::Partner);
    joinFighter(world, {13, 20}, NPCRelation::Enemy, NPCKind::Plain);
    const auto absent = joinFighter(world, {8, 20}, NPCRelation::Enemy);
    absent->isPresent = false;
    struct Case {
        // Not the same numbering as Relation: side 3 finds the neutral fighter, while relation 3
        // belongs to no side. Side 2 yields the player, and 4 and -1 yield nothing.
        std::int32_t side;
        std::int32_t radius;
        std::vector<const NPC*> expected;
    };
    const std::vector<Case> cases = {
        {1, 0, {friendNear.get()}},   {0, 0, {enemyNear.get()}},  {3, 0, {neutralFar.get()}},
        {3, 5, {}},                   {0, 1, {enemyNear.get()}},  {2, 0, {world.player.get()}},
        {2, 1, {world.player.get()}}, {4, 0, {}},                 {-1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("side " + std::to_string(c.side) + " radius " + std::to_string(c.radius));
        // The neutral fighter stands twenty rows away, so radius 0 finds it and radius 5 does not.
        // The exact lists also show that the absent enemy and the one of relation 3 are left out.
        EXPECT_EQ(pointersOf(world.list().npcsOfSide(c.side, centre, c.radius)), c.expected);
    }
    EXPECT_EQ(pointersOf(world.list().allNpcsOfSide(3)), std::vector<const NPC*>{neutralFar.get()});
    EXPECT_TRUE(bothFar) << "relation 3 belongs to no side";
}

TEST(NPCManagerLookupTest, NearestTiesGoToListOrder)
{
    ManagerWorld world;
    const TileCoord centre{10, 20};
    // First in the list but six rows away, so it shows that list order settles ties only and does
    // not outweigh distance.
    const auto far = joinFighter(world, {10, 26}, NPCRelation::Enemy);
    const auto tieA = joinFighter(world, {12, 20}, NPCRelation::Enemy);
    const auto tieB = joinFighter(world, {8, 20}, NPCRelation::Enemy);
    // Both tied enemies stand two columns from the centre, at 12 and at 8. The one that joined
    // first wins.
    EXPECT_EQ(world.list().nearestNpcOfSide(0, centre, 10), tieA);
    EXPECT_EQ(world.list().nearestNpcOfSide(0, centre, 1), nullptr) << "none within the radius";
    // Joins last, one column away, and still beats the earlier ones because it is strictly nearer.
    const auto nearer = joinFighter(world, {11, 20}, NPCRelation::Enemy);
    EXPECT_EQ(world.list().nearestNpcOfSide(0, centre, 10), nearer);
    EXPECT_EQ(world.list().nearestNpcOfSide(1, centre, 10), nullptr);
    EXPECT_TRUE(far && tieB);
}

TEST(NPCManagerLookupTest, NearestVisibleSkipsOneBehindAWall)
{
    ManagerWorld world;
    const TileCoord centre{10, 20};
    const auto hidden = joinFighter(world, {12, 20}, NPCRelation::Enemy);
    const auto seen = joinFighter(world, {7, 20}, NPCRelation::Enemy);
    // Indexed by row and then column, so this is tile (11, 20), between the centre at 10 and the
    // hidden enemy at 12. The enemy at 7 stands on the other side, with nothing in between.
    world.map->mapData()->tiles[20][11].barrier = 0x80;
    EXPECT_EQ(world.list().nearestNpcOfSide(0, centre, 10), hidden);
    EXPECT_EQ(world.list().nearestVisibleNpcOfSide(0, centre, 10), seen);
    // Only the hidden enemy is within 2, so the answer is null: it neither falls back to the
    // hidden one nor reaches past the radius to the visible one.
    EXPECT_EQ(world.list().nearestVisibleNpcOfSide(0, centre, 2), nullptr);
}

TEST(NPCManagerLookupTest, SmallLookups)
{
    ManagerWorld world;
    const auto plain = world.join({1, 1});
    const auto kind2 = world.join({2, 1}, NPCKind::Player);
    const auto ally = joinFighter(world, {3, 1}, NPCRelation::Friend);
    const auto partner = joinFighter(world, {4, 1}, NPCRelation::Friend, NPCKind::Partner);
    joinFighter(world, {5, 1}, NPCRelation::Enemy);
    const auto hiddenAlly = joinFighter(world, {6, 1}, NPCRelation::Friend);
    hiddenAlly->isPresent = false;
    const auto summoned = world.join({7, 1});
    summoned->isSummoned = true;

    EXPECT_EQ(world.list().firstNpcOfKind2(), kind2);
    // Partners count as allies here, unlike in the side lookups. The enemy and the absent friend
    // are left out, and list order is kept.
    EXPECT_EQ(pointersOf(world.list().alliedFighters()), (std::vector<const NPC*>{ally.get(), partner.get()}));
    EXPECT_TRUE(world.list().isPersistentNpc(plain));
    EXPECT_FALSE(world.list().isPersistentNpc(summoned));
    // Null is answered with false, so callers may pass an empty pointer.
    EXPECT_FALSE(world.list().isPersistentNpc(nullptr));
}

}  // namespace
