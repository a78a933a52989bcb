#pragma once

// A live world for the AI tests: maps with walls from the movement tests'
// layout writer, characters that record the back-off walks they are asked
// for, an NPC manager that answers the death-alarm lookup with a chosen
// killer, a player that may control a character, action states that report
// their kind, and frames on a stepped clock.
#include "../movement/MovementFixture.h"

#include "TestActionState.h"
#include "WorldFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPCKinds.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace AiTest {

// A character whose back-off walks are recorded and answered by `backOffAnswer`.
class AiNpc : public NPC {
public:
    struct BackOff {
        bool approach;  // approachElement (path finder) rather than walkToElement
        TileCoord target;
        std::weak_ptr<GameElement> element;
        std::int32_t distance;
    };

    bool walkToElement(TileCoord target, const std::shared_ptr<GameElement>& element, std::int32_t distance) override
    {
        backOffs.push_back({false, target, element, distance});
        return backOffAnswer;
    }
    bool approachElement(TileCoord target, const std::shared_ptr<GameElement>& element,
                         std::int32_t distance) override
    {
        backOffs.push_back({true, target, element, distance});
        return backOffAnswer;
    }

    std::vector<BackOff> backOffs;
    bool backOffAnswer = true;
};

// The NPC manager's death-alarm lookup answers `killer` and records its calls.
class AlarmNPCManager : public TestSupport::ListingNPCManager {
public:
    std::shared_ptr<NPC> findDeathAlarmTarget(const std::shared_ptr<NPC>& seeker, std::int32_t radius) const override
    {
        lookups.emplace_back(seeker.get(), radius);
        return killer.lock();
    }

    std::weak_ptr<NPC> killer;
    mutable std::vector<std::pair<const NPC*, std::int32_t>> lookups;
};

// Public, so that the tables of the tests may reach it from their lambdas.
class AiFixture : public testing::Test {
public:
    static constexpr std::uint64_t kStart = 100000;

    AiFixture()
        : world_(40, 80,
                 [](GameManager::ChildFactories& f) {
                     f.player = [] { return std::make_shared<MoveTest::ControllingPlayer>(); };
                     f.npcManager = [] { return std::make_shared<AlarmNPCManager>(); };
                 }),
          factory_([](NPC& npc, std::int32_t kind) -> std::shared_ptr<NPCActionBase> {
              return std::make_shared<MoveTest::StepState>(&npc, reportedKind(kind));
          })
    {
    }

    // The walk and run states report their plain kind in either stance;
    // every stand kind makes a Stand state.
    static std::int32_t reportedKind(std::int32_t kind)
    {
        if (kind == NPCActionKind::FightWalk || kind == NPCActionKind::FightRun)
            return kind - 19;
        return NPCActionKind::isStandStateKind(kind) ? NPCActionKind::Stand : kind;
    }

    void load(const MoveTest::Layout& layout)
    {
        ASSERT_TRUE(world_.map->commitPreparedMap(MoveTest::prepared(layout), {}, {}));
    }

    // A dressed, listed character of `kind` on the tile, its clock at kStart.
    std::shared_ptr<AiNpc> character(TileCoord tile, std::int32_t kind = NPCKind::Fighter,
                                     std::int32_t relation = NPCRelation::Enemy)
    {
        auto npc = std::make_shared<AiNpc>();
        npc->Kind = kind;
        npc->Relation = relation;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        MoveTest::dress(*npc);
        npc->setTime(kStart);
        world_.npcs->add(npc);
        return npc;
    }

    // Puts the character in `kind` the way the controller switches.
    static std::shared_ptr<TestSupport::TestActionState> enter(NPC& npc, std::int32_t kind)
    {
        auto state = std::make_shared<TestSupport::TestActionState>(&npc, kind);
        npc.actionController->installAction(state, false);
        return state;
    }

    // Moves the character (or the player) onto the tile.
    static void place(NPC& npc, TileCoord tile)
    {
        npc.tileX = tile.x;
        npc.tileY = tile.y;
        npc.refreshOccupancy();
    }

    // One frame of the character on the stepped clock.
    static void frame(NPC& npc, std::uint64_t elapsedMs)
    {
        npc.setTime(npc.time() + elapsedMs);
        npc.frameDeltaMs = elapsedMs;
        npc.update();
    }

    // `steps` tiles straight down from `from` (direction 0).
    static TileCoord below(TileCoord from, std::int32_t steps)
    {
        for (std::int32_t i = 0; i < steps; ++i)
            from = neighborTile(from, 0);
        return from;
    }

    Global& global() { return *world_.manager->global(); }
    MoveTest::ControllingPlayer& player() { return static_cast<MoveTest::ControllingPlayer&>(*world_.player); }
    AlarmNPCManager& alarms() { return static_cast<AlarmNPCManager&>(*world_.npcs); }

    TestSupport::GameWorld world_;
    TestSupport::ScopedActionFactory factory_;
};

}  // namespace AiTest
