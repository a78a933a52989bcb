#pragma once

// A live world for the movement tests: maps written by the MAP fixture
// writer and committed with their occupancy index, characters dressed with
// in-memory sprites, action states that follow the step model (they report
// their kind, write the kind mirror and count the step restarts), and a
// player whose controlled character a test may choose.
#include "../NpcStandIns.h"

#include "MapFixtures.h"
#include "TestActionState.h"
#include "WorldFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/MapParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace MoveTest {

inline constexpr std::uint8_t kWall = 0x80;

// Barrier bytes of a map under construction, row after row.
struct Layout {
    std::int32_t columns;
    std::int32_t rows;
    std::vector<std::uint8_t> barrier;

    Layout(std::int32_t c, std::int32_t r) : columns(c), rows(r), barrier(static_cast<std::size_t>(c * r), 0) {}
    Layout& wall(TileCoord t)
    {
        barrier[static_cast<std::size_t>(t.y * columns + t.x)] = kWall;
        return *this;
    }
    // Rows y0..y1 walled from column x0 to x1.
    Layout& wallBlock(std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1)
    {
        for (std::int32_t y = y0; y <= y1; ++y)
            for (std::int32_t x = x0; x <= x1; ++x)
                wall({x, y});
        return *this;
    }
    // Every neighbour of `t` walled.
    Layout& ring(TileCoord t)
    {
        for (int d = 0; d < 8; ++d)
            wall(neighborTile(t, d));
        return *this;
    }
};

inline PreparedMap prepared(const Layout& layout)
{
    MapFixtures::MapDescription description;
    description.columns = layout.columns;
    description.rows = layout.rows;
    description.tiles.resize(layout.barrier.size());
    for (std::size_t i = 0; i < layout.barrier.size(); ++i)
        description.tiles[i][6] = layout.barrier[i];
    const MapFixtures::EncodedMap encoded = MapFixtures::encodeMap(description);
    PreparedMap out;
    EXPECT_TRUE(parseMapData(encoded.bytes.data(), static_cast<std::int32_t>(encoded.bytes.size()), out, {}, {},
                             false));
    out.occupancy.resize(layout.columns, layout.rows);
    out.tileSets = std::make_shared<MapMpc>();
    out.tileSetsReady = true;
    return out;
}

// A walk, run or any other state of the step model as far as the requests
// see it: it counts the restarts of its step toward a new front.
class StepState : public TestSupport::TestActionState {
public:
    using TestActionState::TestActionState;
    void continuePath() override { ++restarts; }
    int restarts = 0;
};

// The player of the test world: it controls `controlled` when set.
class ControllingPlayer : public Player {
public:
    std::shared_ptr<NPC> controlledNpc() const override { return controlled.lock(); }
    std::weak_ptr<NPC> controlled;
};

// Every sprite record with `directions` directions (two frames each).
inline void dress(NPC& npc, int directions = 8)
{
    for (NPCActionResource& record : npc.actionResources)
        record.image = NpcTest::sprite(2 * directions, directions);
}

class MovementTest : public testing::Test {
protected:
    MovementTest()
        : world_(40, 80,
                 [](GameManager::ChildFactories& f) { f.player = [] { return std::make_shared<ControllingPlayer>(); }; }),
          factory_([this](NPC& npc, std::int32_t kind) -> std::shared_ptr<NPCActionBase> {
              auto state = std::make_shared<StepState>(&npc, reportedKind(kind), &log);
              return state;
          })
    {
    }

    // The walk and run states report their plain kind in either stance.
    static std::int32_t reportedKind(std::int32_t kind)
    {
        using namespace NPCActionKind;
        if (kind == FightWalk || kind == FightRun || kind == FightJump)
            return kind - 19;
        return isStandStateKind(kind) ? Stand : kind;
    }

    void load(const Layout& layout) { ASSERT_TRUE(world_.map->commitPreparedMap(prepared(layout), {}, {})); }

    // A dressed character of `kind` on the tile, its clock at `now`.
    std::shared_ptr<NPC> character(TileCoord tile, std::int32_t kind = 0, int directions = 8)
    {
        std::shared_ptr<NPC> npc = world_.addNpc(tile, kind);
        dress(*npc, directions);
        npc->setTime(1000);
        return npc;
    }

    static StepState* state(NPC& npc) { return dynamic_cast<StepState*>(npc.actionController->current().get()); }
    // The current state, watched without keeping it alive: one the
    // controller destroyed reads as expired, even where a new state took
    // its address.
    static std::weak_ptr<StepState> watchState(NPC& npc)
    {
        return std::dynamic_pointer_cast<StepState>(npc.actionController->current());
    }
    static std::int32_t kindOf(NPC& npc) { return npc.actionController->currentKind(); }
    // Puts the character in the middle of a walk (or run) along `path`.
    static void walking(NPC& npc, std::int32_t stepState, std::deque<TileCoord> path, bool run = false)
    {
        npc.path = std::move(path);
        npc.actionController->request(run ? NPCActionKind::Run : NPCActionKind::Walk, false);
        npc.stepState = stepState;
    }
    ControllingPlayer& player() { return static_cast<ControllingPlayer&>(*world_.player); }

    std::vector<std::string> log;
    TestSupport::GameWorld world_;
    TestSupport::ScopedActionFactory factory_;
};

}  // namespace MoveTest
