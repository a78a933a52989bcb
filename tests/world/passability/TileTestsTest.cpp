// The four tile tests (walking, flying, jumping, sight): terrain bytes,
// objects, blocking characters and solid effects; and the path searches'
// walk and pass tests, which must answer as the map does.
#include "PassabilityFixture.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "game/GameManager.h"
#include "world/passability/WalkTester.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using PassTest::Layout;
using PassTest::TestMap;

// One tile's answers to the four tests, compared as a whole so that a case also checks the tests
// it should leave alone.
struct Answers {
    bool walk;
    bool fly;
    bool jump;
    bool sight;

    bool operator==(const Answers&) const = default;
};

// Walking is asked without an asker, so any blocking character on the tile counts.
Answers ask(const MapPassability& view, TileCoord tile)
{
    return {view.isWalkable(tile), view.isFlyable(tile), view.isJumpable(tile), view.isSightClear(tile)};
}

std::string describe(const Answers& a)
{
    return std::string("walk ") + (a.walk ? "1" : "0") + " fly " + (a.fly ? "1" : "0") + " jump " +
           (a.jump ? "1" : "0") + " sight " + (a.sight ? "1" : "0");
}

// An effect whose movement kind a test chooses.
class KindEffect : public Effect {
public:
    explicit KindEffect(std::int32_t kind) : kind_(kind) {}
    std::int32_t moveKind() const override { return kind_; }

private:
    std::int32_t kind_;
};

// Answers a solid effect on the chosen tiles.
class SolidEffects : public EffectManager {
public:
    // Every listed tile gets the same effect object; an unlisted one gets null, meaning nothing
    // solid is there.
    std::shared_ptr<Effect> blockingEffectAt(TileCoord tile) override
    {
        for (const TileCoord t : solid)
            if (t == tile)
                return effect;
        return nullptr;
    }

    std::vector<TileCoord> solid;
    std::shared_ptr<Effect> effect = std::make_shared<KindEffect>(0);
};

// Builds a game manager with the default children except for the effect manager. An empty function
// leaves the world without one. The queries take no world as an argument, so a test only has to
// hold the returned pointer while the world should exist.
std::shared_ptr<GameManager> makeWorld(std::function<std::shared_ptr<EffectManager>()> effects)
{
    GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
    factories.effectManager = std::move(effects);
    return std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
}

TEST(TileTestsTest, TerrainBytesDecideEachTest)
{
    // Walking needs both 0x80 and 0x40 clear. Flying is open on a zero byte or with 0x40 set,
    // jumping on a zero byte or with 0x20 set, and sight is lost only with 0x80. So 0xC0 can be
    // flown over but not seen through, and 0x01 can be walked and seen through but neither flown
    // nor jumped over.
    const std::pair<std::uint8_t, Answers> table[] = {
        {0x00, {true, true, true, true}},    {0x01, {true, false, false, true}},
        {0x20, {true, false, true, true}},   {0x40, {false, true, false, true}},
        {0x60, {false, true, true, true}},   {0x80, {false, false, false, false}},
        {0xC0, {false, true, false, false}},
    };
    Layout layout(8, 2);
    for (std::size_t i = 0; i < std::size(table); ++i)
        layout.set({static_cast<std::int32_t>(i), 1}, table[i].first);
    const TestMap map(layout);
    const MapPassability view = map.view();
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const TileCoord tile{static_cast<std::int32_t>(i), 1};
        const Answers got = ask(view, tile);
        EXPECT_EQ(got, table[i].second) << "barrier " << int(table[i].first) << ": " << describe(got);
        // With no characters or effects on this map, the obstacle test is the exact opposite of
        // walking. The two part once either is added.
        EXPECT_EQ(view.hasWalkObstacle(tile), !table[i].second.walk);
        EXPECT_EQ(view.isPassable(tile), table[i].second.walk || table[i].second.fly);
    }
}

TEST(TileTestsTest, ObjectKindsBlockTheirTests)
{
    // Kind 0 closes walking and flying, kind 1 only walking, kind 5 all four tests, and kind 2
    // none.
    const std::pair<std::int32_t, Answers> table[] = {
        {0, {false, false, true, true}},
        {1, {false, true, true, true}},
        {5, {false, false, false, false}},
        {2, {true, true, true, true}},
    };
    for (const auto& [kind, expected] : table) {
        TestMap map(Layout(4, 4));
        auto object = map.addObject({2, 2}, kind);
        const Answers got = ask(map.view(), {2, 2});
        EXPECT_EQ(got, expected) << "kind " << kind << ": " << describe(got);
        EXPECT_EQ(ask(map.view(), {1, 2}), (Answers{true, true, true, true})) << "a neighbour is not touched";
    }

    // A destroyed object still listed on its tile is skipped.
    TestMap map(Layout(4, 4));
    map.addObject({2, 2}, 5);
    // The fixture's list holds the only owning pointer, as the one returned by addObject was
    // dropped. Clearing it destroys the object while the index still lists it, so the queries have
    // to cope with an entry whose object is gone.
    map.objects.clear();
    ASSERT_EQ(map.index.cellNumberAt({2, 2}) != 0, true) << "the stale registration stays listed";
    EXPECT_EQ(ask(map.view(), {2, 2}), (Answers{true, true, true, true}));
}

TEST(TileTestsTest, CharactersBlockWalkingUnlessOneConditionLetsThemPass)
{
    const TileCoord tile{3, 4};
    // Standing on the tile and only stepping into it both block.
    {
        TestMap map(Layout(8, 8));
        map.addNpc(tile);
        EXPECT_TRUE(map.view().hasBlockingNpc(tile, nullptr));
        EXPECT_FALSE(map.view().isWalkable(tile));
        EXPECT_EQ(ask(map.view(), tile), (Answers{false, true, true, true})) << "characters block walking only";
    }
    {
        TestMap map(Layout(8, 8));
        // The character stands on {1, 1} and has the tested tile as its next one, so a tile is
        // taken before the character arrives.
        map.addNpc({1, 1}, true, tile, true);
        EXPECT_TRUE(map.view().hasBlockingNpc(tile, nullptr));
        EXPECT_FALSE(map.view().isWalkable(tile));
    }
    {
        TestMap map(Layout(8, 8));
        auto npc = map.addNpc(tile);
        npc->holderEffect = std::make_shared<KindEffect>(3);  // held, but not by a transport
        EXPECT_TRUE(map.view().hasBlockingNpc(tile, nullptr));
    }

    struct Case {
        const char* name;
        // The pointer is passed by reference so that a case can reset the caller's own copy.
        std::function<void(TestMap&, std::shared_ptr<NPC>&)> apply;
        bool askerIsTheCharacter = false;
    };
    std::shared_ptr<Effect> transport = std::make_shared<KindEffect>(Effect::kTransportMoveKind);
    const Case cases[] = {
        {"the asker itself", [](TestMap&, std::shared_ptr<NPC>&) {}, true},
        {"withdrawn", [](TestMap&, std::shared_ptr<NPC>& n) { n->isWithdrawn = true; }},
        {"not present", [](TestMap&, std::shared_ptr<NPC>& n) { n->isPresent = false; }},
        {"invisible by a magic", [](TestMap&, std::shared_ptr<NPC>& n) { n->specialStateRemaining = 300; }},
        {"Kind 7", [](TestMap&, std::shared_ptr<NPC>& n) { n->Kind = 7; }},
        {"in transport", [&](TestMap&, std::shared_ptr<NPC>& n) { n->holderEffect = transport; }},
        {"destroyed",
         [](TestMap& m, std::shared_ptr<NPC>& n) {
             // Both owners must let go, the fixture's list and the local pointer, or the character
             // would live on and still block.
             m.npcs.clear();
             n.reset();
         }},
    };
    for (const Case& c : cases) {
        // Each condition has to free the tile a character stands on as well as the one it is
        // stepping into.
        for (const bool stepping : {false, true}) {
            TestMap map(Layout(8, 8));
            auto npc = stepping ? map.addNpc({1, 1}, true, tile, true) : map.addNpc(tile);
            // The raw pointer is taken before the change is applied, since the last case resets
            // npc. Only the first case passes an asker, and it changes nothing, so the pointer
            // stays valid.
            const NPC* asker = c.askerIsTheCharacter ? npc.get() : nullptr;
            c.apply(map, npc);
            EXPECT_FALSE(map.view().hasBlockingNpc(tile, asker)) << c.name << (stepping ? ", stepping" : "");
            EXPECT_TRUE(map.view().isWalkableFor(tile, asker)) << c.name << (stepping ? ", stepping" : "");
        }
    }
}

TEST(TileTestsTest, TheAskerIgnoresOnlyItself)
{
    const TileCoord tile{2, 5};
    TestMap map(Layout(6, 8));
    auto self = map.addNpc(tile);
    EXPECT_TRUE(map.view().isWalkableFor(tile, self.get()));
    EXPECT_FALSE(map.view().isWalkable(tile));

    // Two characters may be listed on one tile. Leaving out the asker must not end the search, or
    // the second one would be missed.
    auto other = map.addNpc(tile);
    EXPECT_FALSE(map.view().isWalkableFor(tile, self.get())) << "a second character still blocks";
}

TEST(TileTestsTest, SolidEffectsBlockWalkingOnlyInALiveWorld)
{
    const TileCoord tile{2, 3};
    const TestMap map(Layout(6, 6));
    const MapPassability view = map.view();
    {
        auto effects = std::make_shared<SolidEffects>();
        effects->solid = {tile};
        EXPECT_TRUE(view.isWalkable(tile)) << "no game manager: no effect is asked";
        // The factory hands out the manager built above, so the tile already marked solid takes
        // effect as soon as the world exists. The same view answers differently before and after
        // this line.
        auto world = makeWorld([effects] { return effects; });
        EXPECT_EQ(ask(view, tile), (Answers{false, true, true, true}));
        EXPECT_TRUE(view.isWalkable({3, 3}));
        EXPECT_FALSE(view.hasWalkObstacle(tile)) << "an effect is no obstacle of the ground";
    }
    // The world of the block above has gone with its scope. This one is live but has no effect
    // manager, a separate case from having no world.
    auto world = makeWorld({});
    ASSERT_EQ(world->effectManager(), nullptr);
    EXPECT_TRUE(view.isWalkable(tile)) << "no effect manager: no effect is asked";
}

TEST(TileTestsTest, TilesOutsideAndWithoutAMap)
{
    TestMap map(Layout(6, 6));
    // An index smaller than the map knows no characters beyond its edge.
    map.index.resize(3, 3);
    const MapPassability view = map.view();
    // {4, 4} is inside the 6 by 6 map but beyond the 3 by 3 index. It counts as free of
    // characters, and the ground alone decides.
    EXPECT_FALSE(view.hasBlockingNpc({4, 4}, nullptr));
    EXPECT_TRUE(view.isWalkable({4, 4}));

    // One tile past each of the four edges. Outside, all four tests fail and the ground counts as
    // an obstacle.
    for (const TileCoord outside : {TileCoord{-1, 0}, TileCoord{0, -1}, TileCoord{6, 0}, TileCoord{0, 6}}) {
        EXPECT_FALSE(view.isInside(outside));
        EXPECT_EQ(ask(view, outside), (Answers{false, false, false, false}));
        EXPECT_TRUE(view.hasWalkObstacle(outside));
        EXPECT_FALSE(view.isPassable(outside));
    }

    const MapPassability none;
    // An index without map data is no map either: the data decides whether a tile is inside.
    const MapPassability dataless(nullptr, &map.index);
    for (const MapPassability& v : {none, dataless}) {
        EXPECT_FALSE(v.isInside({0, 0}));
        EXPECT_EQ(ask(v, {1, 1}), (Answers{false, false, false, false}));
        EXPECT_FALSE(v.canStep({1, 1}, 7));
        EXPECT_EQ(v.trapIndexAt({1, 1}), 0);
        EXPECT_FALSE(v.hasActiveTrapAt({1, 1}));
        EXPECT_EQ(v.findNearestWalkableTile({4, 4}), (TileCoord{0, 0}));
        EXPECT_FALSE(v.hasLineOfSight({1, 1}, {1, 5}));
        EXPECT_EQ(v.findJumpLanding({1, 1}, {1, 5}, 3), (TileCoord{1, 1}));
    }
}

// Compares the searches' tester with the map's own queries, tile by tile. A failed ASSERT leaves
// only this helper, so the calling test goes on to its next comparison.
void expectSameAnswers(const MapPassability& view, const char* what)
{
    const WalkTester tester(view);
    // The two extra tiles on each side make the tester answer for coordinates outside the map,
    // negative ones included.
    for (std::int32_t y = -2; y < view.height() + 2; ++y)
        for (std::int32_t x = -2; x < view.width() + 2; ++x) {
            const TileCoord tile{x, y};
            ASSERT_EQ(tester.isWalkable(tile), view.isWalkable(tile)) << what << " walk " << x << ", " << y;
            ASSERT_EQ(tester.isPassable(tile), view.isPassable(tile)) << what << " pass " << x << ", " << y;
            // The combined query must agree with the two single ones, so a change to one path
            // can't drift from the other unnoticed.
            const WalkTester::Answers both = tester.walkAndPass(tile);
            ASSERT_EQ(both.walkable, view.isWalkable(tile)) << what << " walk of both " << x << ", " << y;
            ASSERT_EQ(both.passable, view.isPassable(tile)) << what << " pass of both " << x << ", " << y;
        }
}

// Every tile of seeded maps with each kind of ground byte, objects of every
// kind (one destroyed but still listed), characters standing and stepping
// (some withdrawn), solid effects in a live world, and an occupancy index
// smaller than the map.
TEST(TileTestsTest, TheSearchesWalkTesterAnswersAsTheMapDoes)
{
    // The fixed seed repeats the same maps on each run, so a failing tile can be found again.
    std::mt19937 random(5150);
    static constexpr std::uint8_t kGround[] = {0x00, 0x01, 0x20, 0x40, 0x60, 0x80, 0xC0, 0x21};
    for (int trial = 0; trial < 6; ++trial) {
        // Sizes grow from 9 by 20 in the first trial to 14 by 35 in the last, giving both odd and
        // even widths and heights.
        const std::int32_t columns = 9 + trial;
        const std::int32_t rows = 20 + 3 * trial;
        // Both bounds of the distribution are inclusive, hence the - 1.
        std::uniform_int_distribution<std::int32_t> column(0, columns - 1);
        std::uniform_int_distribution<std::int32_t> row(0, rows - 1);
        Layout layout(columns, rows);
        for (std::uint8_t& b : layout.barrier)
            b = kGround[random() % std::size(kGround)];
        TestMap map(layout);
        // Three objects of each kind from 0 to 6 are placed at random, so several may share a
        // tile.
        for (std::int32_t kind = 0; kind < 7; ++kind)
            for (int i = 0; i < 3; ++i)
                map.addObject({column(random), row(random)}, kind);
        map.objects.pop_back();  // destroyed, still listed
        for (int i = 0; i < 12; ++i) {
            // The remainders mix the states: 0 is only stepping, 1 only standing, 2 both, and 3
            // neither. Numbers 1, 5 and 9 are withdrawn as well.
            auto npc = map.addNpc({column(random), row(random)}, i % 3 != 0, {column(random), row(random)}, i % 2 == 0);
            if (i % 4 == 1)
                npc->isWithdrawn = true;
        }
        // Trials 2 and 5 shrink the index after it was filled. In trial 2 a map of 11 by 26 keeps
        // an index of 5 by 13, so most tiles lie beyond it.
        if (trial % 3 == 2)
            map.index.resize(columns / 2, rows / 2);
        expectSameAnswers(map.view(), "no live world");

        auto effects = std::make_shared<SolidEffects>();
        for (int i = 0; i < 8; ++i)
            effects->solid.push_back({column(random), row(random)});
        // The same map is compared again, now with solid effects. The world ends with the trial,
        // so the next one starts without it.
        auto world = makeWorld([effects] { return effects; });
        expectSameAnswers(map.view(), "solid effects");
    }
    expectSameAnswers(MapPassability(), "no map");
}

}  // namespace
