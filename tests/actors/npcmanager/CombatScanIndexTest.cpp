// The target scan's index of where the listed characters stand: every visit
// must hand out exactly the characters the plain list walk finds within the
// radius, a distance at a time, whatever moved, joined or left since the
// build, and the index refuses to serve outside a pass.
#include "actors/npcmanager/CombatScanIndex.h"

#include "npc/core/NPC.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

using List = std::vector<std::shared_ptr<NPC>>;
// (distance, list position), as the list walk sees it.
using Found = std::set<std::pair<std::int32_t, std::uint32_t>>;

std::shared_ptr<NPC> at(TileCoord tile)
{
    auto npc = std::make_shared<NPC>();
    npc->tileX = tile.x;
    npc->tileY = tile.y;
    return npc;
}

Found plainWalk(const List& list, TileCoord from, std::int32_t radius, const CombatScanIndex::Entry* extra)
{
    Found found;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]) {
            const std::int32_t distance = tileStepDistance(from, list[i]->tile());
            if (distance <= radius)
                found.insert({distance, static_cast<std::uint32_t>(i)});
        }
    if (extra && tileStepDistance(from, {extra->x, extra->y}) <= radius)
        found.insert({tileStepDistance(from, {extra->x, extra->y}), extra->order});
    return found;
}

// Everything the index hands out, checking that the distances never go down,
// that each entry holds its character's tile and that ringDone follows each
// distance.
Found indexedWalk(CombatScanIndex& index, const List& list, TileCoord from, std::int32_t radius,
                  const CombatScanIndex::Entry* extra)
{
    Found found;
    std::int32_t ring = 0;
    std::int32_t lastDone = -1;
    index.visitByDistance(
        from, radius, extra,
        [&](const CombatScanIndex::Entry& entry, std::int32_t distance) {
            EXPECT_EQ(distance, ring) << "a distance is handed out only between its ring ends";
            EXPECT_EQ(distance, tileStepDistance(from, {entry.x, entry.y}));
            if (entry.order < list.size()) {
                EXPECT_EQ(entry.x, list[entry.order]->tileX);
                EXPECT_EQ(entry.y, list[entry.order]->tileY);
                EXPECT_EQ(index.slot(entry.order), list[entry.order].get());
            }
            EXPECT_TRUE(found.insert({distance, entry.order}).second) << "handed out twice: " << entry.order;
            return false;
        },
        [&](std::int32_t distance) {
            EXPECT_EQ(distance, lastDone + 1);
            lastDone = distance;
            ring = distance + 1;
            return false;
        });
    return found;
}

// A crowd over a 40 x 80 map with some far away and off the map, by a fixed recipe.
List crowd(std::size_t count)
{
    List list;
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::int32_t span) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::int32_t>((seed >> 8) % static_cast<std::uint32_t>(span));
    };
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(at({next(40), next(80)}));
    list.push_back(at({-300, 5}));
    list.push_back(at({7, 100000}));
    list.push_back(nullptr);
    list.push_back(at({20, 40}));  // the same tile as others may hold
    list.push_back(at({20, 40}));
    return list;
}

struct Query {
    const char* what;
    TileCoord from;
    std::int32_t radius;
};

const Query kQueries[] = {
    {"middle, usual vision", {20, 40}, 18},
    {"middle, small vision", {20, 40}, 3},
    {"radius 0", {20, 40}, 0},
    {"corner", {0, 0}, 9},
    {"odd row", {13, 57}, 7},
    {"off the map to the left", {-290, 5}, 12},
    {"far below the map", {7, 99990}, 6},
    {"nowhere near anybody", {5000, -5000}, 30},
    {"the whole map and more", {20, 40}, 255},
    {"negative radius", {20, 40}, -1},
};

void expectSameAsThePlainWalk(CombatScanIndex& index, const List& list, const CombatScanIndex::Entry* extra = nullptr)
{
    ASSERT_TRUE(index.refresh(list));
    for (const Query& query : kQueries) {
        SCOPED_TRACE(query.what);
        EXPECT_EQ(indexedWalk(index, list, query.from, query.radius, extra),
                  plainWalk(list, query.from, query.radius, extra));
    }
}

TEST(CombatScanIndexTest, AFreshBuildHandsOutWhatThePlainWalkFinds)
{
    CombatScanIndex index;
    List list = crowd(300);
    index.openPass();
    expectSameAsThePlainWalk(index, list);
    const CombatScanIndex::Entry player{21, 41, static_cast<std::uint32_t>(list.size())};
    expectSameAsThePlainWalk(index, list, &player);

    List empty;
    expectSameAsThePlainWalk(index, empty, &player);
}

TEST(CombatScanIndexTest, MovesToldAfterTheBuildAreFollowed)
{
    struct Move {
        const char* what;
        TileCoord to;
    };
    const Move moves[] = {
        {"a step", {1, 1}},
        {"across the map", {38, 77}},
        {"off the grid to the left", {-50, 3}},
        {"off the grid far below", {2, 500000}},
        {"back onto the map", {19, 39}},
        {"to the tile of another", {20, 40}},
    };
    CombatScanIndex index;
    List list = crowd(200);
    index.openPass();
    ASSERT_TRUE(index.refresh(list));
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        for (std::size_t i = 0; i < list.size(); i += 7) {
            if (!list[i])
                continue;
            list[i]->tileX = move.to.x + static_cast<std::int32_t>(i % 3);
            list[i]->tileY = move.to.y + static_cast<std::int32_t>(i % 5);
            index.noteMoved(list[i].get());
        }
        index.noteMoved(nullptr);
        index.noteMoved(at({1, 1}).get());  // not listed: ignored
        expectSameAsThePlainWalk(index, list);
        EXPECT_TRUE(index.isBuilt()) << "moves do not cost a build";
    }
}

TEST(CombatScanIndexTest, AChangedListIsBuiltAgain)
{
    CombatScanIndex index;
    List list = crowd(100);
    index.openPass();
    ASSERT_TRUE(index.refresh(list));
    list.reserve(list.size() * 4);  // new storage
    expectSameAsThePlainWalk(index, list);
    list.push_back(at({20, 41}));  // longer
    expectSameAsThePlainWalk(index, list);
    list.erase(list.begin() + 3);  // shorter, everyone after moves up
    expectSameAsThePlainWalk(index, list);
    // Same length and storage, another order: only the owner knows.
    std::swap(list[0], list[5]);
    index.invalidate();
    expectSameAsThePlainWalk(index, list);
    // Moves before a build need no telling: the build reads the tiles.
    list[1]->tileX = 30;
    index.invalidate();
    index.noteMoved(list[1].get());
    expectSameAsThePlainWalk(index, list);
}

// Each pass checks the build against the tiles, which may have been set by
// hand since the last one; within a pass the moves are told. Over passes of
// seeded moves of both kinds the index answers as the plain walk.
TEST(CombatScanIndexTest, TilesSetByHandBetweenPassesAreFoundByTheCheck)
{
    CombatScanIndex index;
    List list = crowd(300);
    std::uint32_t seed = 99;
    const auto next = [&seed](std::int32_t span) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::int32_t>((seed >> 8) % static_cast<std::uint32_t>(span));
    };
    const auto moveSome = [&](bool told) {
        for (const std::shared_ptr<NPC>& npc : list) {
            if (!npc || next(4) != 0)
                continue;
            // Mostly a step, now and then across the grid or back again.
            const bool far = next(10) == 0;
            npc->tileX = far ? next(40) : npc->tileX + next(3) - 1;
            npc->tileY = far ? next(80) : npc->tileY + next(5) - 2;
            if (told)
                index.noteMoved(npc.get());
        }
    };
    for (int pass = 0; pass < 12; ++pass) {
        SCOPED_TRACE(pass);
        moveSome(false);
        index.openPass();
        expectSameAsThePlainWalk(index, list);
        moveSome(true);
        expectSameAsThePlainWalk(index, list);
        index.closePass();
    }
}

TEST(CombatScanIndexTest, ServesOnlyInsideAPassAndOnlyACharacterListedOnce)
{
    CombatScanIndex index;
    List list = crowd(20);
    EXPECT_FALSE(index.refresh(list)) << "before any pass";
    index.openPass();
    EXPECT_TRUE(index.refresh(list));
    EXPECT_EQ(index.indexedCount(), list.size() - 1) << "the empty entry is not indexed";
    index.closePass();
    EXPECT_FALSE(index.refresh(list));
    EXPECT_FALSE(index.isBuilt());

    index.openPass();
    list.push_back(list[2]);
    EXPECT_FALSE(index.refresh(list)) << "moves are told by character, so a double entry is refused";
    list.pop_back();
    EXPECT_TRUE(index.refresh(list));
}

TEST(CombatScanIndexTest, AVisitThatStopsEndsTheWalk)
{
    CombatScanIndex index;
    List list = crowd(100);
    index.openPass();
    ASSERT_TRUE(index.refresh(list));
    int visits = 0;
    EXPECT_TRUE(index.visitByDistance(
        {20, 40}, 18, nullptr, [&](const CombatScanIndex::Entry&, std::int32_t) { return ++visits == 3; },
        [](std::int32_t) { return false; }));
    EXPECT_EQ(visits, 3);
    std::int32_t lastRing = -1;
    EXPECT_TRUE(index.visitByDistance(
        {20, 40}, 18, nullptr, [](const CombatScanIndex::Entry&, std::int32_t) { return false; },
        [&](std::int32_t distance) {
            lastRing = distance;
            return distance == 4;
        }));
    EXPECT_EQ(lastRing, 4);
    EXPECT_FALSE(index.visitByDistance(
        {20, 40}, 18, nullptr, [](const CombatScanIndex::Entry&, std::int32_t) { return false; },
        [](std::int32_t) { return false; }));
}

}  // namespace
