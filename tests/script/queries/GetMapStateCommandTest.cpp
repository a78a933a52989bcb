// GetMapState as scripts call it on a loaded map of 100 columns and 60 rows.
#include "ScriptWorld.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "npc/core/NPC.h"
#include "actors/objects/Object.h"
#include "world/map/Map.h"
#include "world/map/MapData.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Answers a solid effect on the chosen tiles, wherever they are.
class SolidEffects : public EffectManager {
public:
    // The scan makes no bounds check, so a tile past the map's edge can carry an effect as well;
    // the size test lists {100, 0} to show that "solidobstacle" still reads 0 out there.
    std::shared_ptr<Effect> blockingEffectAt(TileCoord tile) override
    {
        for (const TileCoord t : solid)
            if (t == tile)
                return effect;
        return nullptr;
    }

    std::vector<TileCoord> solid;
    // One effect stands in for each listed tile, and this member keeps it alive as long as the
    // manager lives.
    std::shared_ptr<Effect> effect = std::make_shared<Effect>();
};

class GetMapStateCommandTest : public TestSupport::ScriptWorldTest {
protected:
    // The two fixtures further down call this and then change one option each, so the map size set
    // here holds for them too.
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        options.width = 100;
        options.height = 60;
        // The cast in effects() depends on this factory: it is what makes the game's effect
        // manager a SolidEffects.
        options.adjust = [](GameManager::ChildFactories& factories) {
            factories.effectManager = [] { return std::make_shared<SolidEffects>(); };
        };
        return options;
    }

    VariableList& variables() { return *world->game().variableList(); }
    // Unchecked downcast through a dereferenced pointer. It must not be called in
    // GetMapStateWithoutEffectsTest, where the factory answers null.
    SolidEffects& effects() { return static_cast<SolidEffects&>(*world->game().effectManager()); }
    // Rows come first, so the index order is y, then x. The reference points into the live map
    // data, which lets a test change a tile and have the next query see it. Both coordinates must
    // lie inside the map, since a negative one turns into a huge index.
    MapTile& tile(std::int32_t x, std::int32_t y)
    {
        return world->game().map()->mapData()->tiles[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    }
    // Runs the chunk, which must succeed, and answers the variable `v`.
    std::int32_t stored(const std::string& chunk)
    {
        // The preset tells "nothing was stored" (-777 stays) from a stored 0, which is a normal
        // answer for many keys.
        variables().setInt("v", -777);
        const auto run = world->run(chunk);
        EXPECT_EQ(run.status, 0) << chunk;
        EXPECT_TRUE(run.log.empty()) << chunk << ": " << run.log;
        return variables().getInt("v");
    }
    std::int32_t ask(std::int32_t x, std::int32_t y, const std::string& key)
    {
        // The key is pasted between single quotes in the Lua source. A "\\t" in a C++ literal
        // therefore reaches Lua as the escape \t and becomes a tab there, and a key with a quote
        // in it would break the chunk.
        return stored("getmapstate(" + std::to_string(x) + ", " + std::to_string(y) + ", '" + key + "', 'v')");
    }
};

TEST_F(GetMapStateCommandTest, SizeAndInsideOrOutside)
{
    // As an unsigned byte 0x80 is 128, as a signed one it would be -128, so the expected 128 at
    // (99, 0) pins down how the byte is widened.
    tile(99, 0).barrier = 0x80;
    tile(99, 0).trapIndex = 9;
    effects().solid = {{100, 0}, {3, 4}};

    struct Case {
        std::int32_t x, y;
        const char* key;
        std::int32_t value;
    };
    // The size keys and "hasmap" do not depend on the tile: (-1, -1) and (500, 7) still get 100
    // columns, 60 rows or 1. For the tile keys an outside position answers -1 for the two obstacle
    // keys and 0 for the rest, so a script can tell "no tile" from a barrier of 0.
    const Case cases[] = {
        {0, 0, "width", 100},
        {-1, -1, "width", 100},
        {-1, -1, "mapwidth", 100},
        {500, 7, "height", 60},
        {-1, -1, "mapheight", 60},
        {-1, -1, "hasmap", 1},
        {5, 5, "hasmap", 1},
        {99, 59, "isinmap", 1},
        {99, 59, "exists", 1},
        // One column past the map: its own answers, never the grid's.
        {100, 0, "isinmap", 0},
        {100, 0, "obstacle", -1},
        {100, 0, "obstaclevalue", -1},
        {100, 0, "trap", 0},
        {100, 0, "canwalk", 0},
        {100, 0, "canfly", 0},
        {100, 0, "canjump", 0},
        {100, 0, "canpass", 0},
        {100, 0, "npccount", 0},
        {100, 0, "stepnpccount", 0},
        {100, 0, "objectcount", 0},
        {100, 0, "solidobstacle", 0},
        {0, -1, "isinmap", 0},
        {0, 60, "isinmap", 0},
        // The tile's bytes read unsigned.
        {99, 0, "obstacle", 128},
        {99, 0, "trap", 9},
        {99, 0, "trapindex", 9},
        {98, 0, "obstacle", 0},
        {98, 0, "trap", 0},
        // A live solid effect on the tile, under each of its names.
        {3, 4, "hassolideffect", 1},
        {3, 4, "solideffect", 1},
        {3, 4, "issolideffect", 1},
        {3, 4, "solidobstacle", 1},
        {4, 4, "hassolideffect", 0},
        // Keys are trimmed and lower-cased; no row answers 0.
        {5, 5, "  CanWalk\\t", 1},
        {5, 5, "can walk", 0},
        {5, 5, "nosuchkey", 0},
        {5, 5, "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ask(c.x, c.y, c.key), c.value) << c.x << "," << c.y << " " << c.key;
}

// The expected answers come from the Map's own predicates instead of a second table of barrier
// rules, so a change of those rules needs no change in the loop here.
TEST_F(GetMapStateCommandTest, PassabilityIsTheMapsOwn)
{
    const std::uint8_t barriers[] = {0x00, 0x01, 0x20, 0x40, 0x60, 0x80, 0xC0};
    // Barrier i goes to column 10 + i of row 10, so the seven values fill columns 10 to 16.
    for (std::size_t i = 0; i < std::size(barriers); ++i)
        tile(static_cast<std::int32_t>(10 + i), 10).barrier = barriers[i];
    const Map& map = *world->game().map();
    // Were each tile walkable, the comparisons could pass without showing a difference; this flag
    // makes sure that at least one tile blocks.
    bool someWall = false;
    for (std::int32_t x = 10; x < 10 + static_cast<std::int32_t>(std::size(barriers)); ++x) {
        const TileCoord at{x, 10};
        someWall = someWall || !map.isWalkable(at);
        EXPECT_EQ(ask(x, 10, "canwalk"), map.isWalkable(at) ? 1 : 0) << x;
        EXPECT_EQ(ask(x, 10, "walkable"), map.isWalkable(at) ? 1 : 0) << x;
        EXPECT_EQ(ask(x, 10, "canfly"), map.isFlyable(at) ? 1 : 0) << x;
        EXPECT_EQ(ask(x, 10, "flyable"), map.isFlyable(at) ? 1 : 0) << x;
        EXPECT_EQ(ask(x, 10, "canjump"), map.isJumpable(at) ? 1 : 0) << x;
        EXPECT_EQ(ask(x, 10, "jumpable"), map.isJumpable(at) ? 1 : 0) << x;
        EXPECT_EQ(ask(x, 10, "canpass"), map.isPassable(at) ? 1 : 0) << x;
        EXPECT_EQ(ask(x, 10, "passable"), map.isPassable(at) ? 1 : 0) << x;
    }
    EXPECT_TRUE(someWall) << "the walls must block walking for the comparison to mean anything";
    // Two fixed answers anchor the comparison: column 10 has barrier 0x00 and column 15 has 0x80.
    EXPECT_EQ(ask(10, 10, "canwalk"), 1);
    EXPECT_EQ(ask(15, 10, "canwalk"), 0);
}

TEST_F(GetMapStateCommandTest, CountsOnlyCharactersAndObjectsThatStillExist)
{
    MapOccupancyIndex& index = world->game().map()->occupancy();
    world->world.addNpc({20, 20});
    world->world.addNpc({20, 20});

    // Standing on one tile and stepping onto another.
    auto walker = std::make_shared<NPC>();
    index.registerNpc(walker);
    // The walker has two entries, a standing one on (20, 20) and a stepping one on (21, 20). Each
    // must show up under its own key only.
    index.moveNpc(walker.get(), {{20, 20}, true, {21, 20}, true});
    // Gone, while its entry is still on the tile.
    auto ghost = std::make_shared<NPC>();
    index.registerNpc(ghost);
    index.moveNpc(ghost.get(), {{20, 20}, true, {21, 20}, true});
    // This drops the test's only pointer to the ghost. The counts below hold only if the index
    // does not keep the character alive and skips entries whose character is gone.
    ghost.reset();

    auto chest = std::make_shared<Object>();
    auto door = std::make_shared<Object>();
    auto lost = std::make_shared<Object>();
    // The braced list holds copies of the three pointers until the loop ends, so lost.reset() has
    // to come after it to release the last one held here.
    for (const auto& object : {chest, door, lost}) {
        index.registerObject(object);
        index.moveObject(object.get(), {22, 20});
    }
    lost.reset();

    // Two added characters and the walker make 3; a counted ghost would make it 4.
    EXPECT_EQ(ask(20, 20, "npccount"), 3);
    EXPECT_EQ(ask(20, 20, "stepnpccount"), 0);
    EXPECT_EQ(ask(21, 20, "stepnpccount"), 1);
    EXPECT_EQ(ask(21, 20, "npccount"), 0);
    EXPECT_EQ(ask(22, 20, "objectcount"), 2);
    EXPECT_EQ(ask(22, 20, "objcount"), 2);
    EXPECT_EQ(ask(23, 20, "objectcount"), 0);
}

TEST_F(GetMapStateCommandTest, CallsThatAskNothingOrFindNoMap)
{
    // Too few arguments, or an empty variable name: nothing is stored.
    EXPECT_EQ(stored("getmapstate(1, 2, 'width')"), -777);
    EXPECT_EQ(stored("getmapstate(1, 2, 'width', '')"), -777);
    // A fifth argument changes nothing, and the width is stored as usual.
    EXPECT_EQ(stored("getmapstate(1, 2, 'width', 'v', 'extra')"), 100);

    // A map without data answers 0 for every key.
    world->game().map()->freeResource();
    ASSERT_FALSE(world->game().map()->mapData());
    for (const char* key : {"hasmap", "width", "height", "isinmap", "obstacle", "canwalk"})
        EXPECT_EQ(ask(1, 2, key), 0) << key;
}

class GetMapStateWithoutEffectsTest : public GetMapStateCommandTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options = GetMapStateCommandTest::worldOptions();
        // This replaces the inherited adjust as a whole, so SolidEffects is not installed, while
        // the 100 by 60 size stays.
        options.adjust = [](GameManager::ChildFactories& factories) {
            factories.effectManager = [] { return std::shared_ptr<EffectManager>(); };
        };
        return options;
    }
};

TEST_F(GetMapStateWithoutEffectsTest, NoEffectManagerMeansNoSolidEffect)
{
    ASSERT_FALSE(world->game().effectManager());
    EXPECT_EQ(ask(3, 4, "hassolideffect"), 0);
    // The missing manager affects the effect key alone; the tile itself is still found.
    EXPECT_EQ(ask(3, 4, "isinmap"), 1);
}

class GetMapStateWithoutMapTest : public GetMapStateCommandTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options = GetMapStateCommandTest::worldOptions();
        // The inherited adjust stays in force, so effects() is still usable here.
        options.withMap = false;
        return options;
    }
};

TEST_F(GetMapStateWithoutMapTest, NoMapElementAnswersZeroToEveryKey)
{
    ASSERT_FALSE(world->game().map());
    // With an effect on the very tile that is asked for, the 0 for "solidobstacle" comes from the
    // missing map and not from a missing effect.
    effects().solid = {{1, 2}};
    for (const char* key : {"hasmap", "width", "mapheight", "isinmap", "exists", "canwalk", "canpass",
                            "solidobstacle", "obstacle", "trap", "objectcount", "npccount", "stepnpccount"})
        EXPECT_EQ(ask(1, 2, key), 0) << key;
    // Outside any map, where a loaded map answers -1.
    EXPECT_EQ(ask(-1, -1, "obstacle"), 0);
    EXPECT_EQ(stored("getmapstate(1, 2, 'hasmap', '')"), -777);
}

}  // namespace
