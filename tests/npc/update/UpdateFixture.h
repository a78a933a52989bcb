#pragma once

// A live world for the character's frame: characters that record the
// virtual calls the frame makes (life changes are also applied, so a poison
// tick can kill), a player that records the damage it takes and the touch
// requests it is handed, and frames of a chosen delta.

#include "RecordingNpc.h"
#include "TestActionState.h"
#include "WorldFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "player/core/NextAction.h"
#include "player/core/Player.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace NpcUpdateTest {

class UpdateNpc : public TestSupport::RecordingNpc {
public:
    void changeLife(std::int32_t delta) override
    {
        RecordingNpc::changeLife(delta);
        Life += delta;
    }
    void takeDamage(std::int32_t amount, bool ignoreDefend) override { damage.emplace_back(amount, ignoreDefend); }
    void onDeath() override { ++deaths; }
    void attackTile(TileCoord target, const std::shared_ptr<GameElement>& element, bool) override
    {
        attacks.push_back(target);
        attackElements.push_back(element);
    }
    void tickTargetTimer(std::uint64_t elapsedMs) override
    {
        ticks.push_back(elapsedMs);
        NPC::tickTargetTimer(elapsedMs);
    }

    std::vector<std::pair<std::int32_t, bool>> damage;
    int deaths = 0;
    std::vector<TileCoord> attacks;
    std::vector<std::shared_ptr<GameElement>> attackElements;
    std::vector<std::uint64_t> ticks;
};

class DamagedPlayer : public Player {
public:
    void takeDamage(std::int32_t amount, bool ignoreDefend) override { damage.emplace_back(amount, ignoreDefend); }
    // Touch requests are noted, then queued as the player queues them.
    bool requestNextAction(const std::shared_ptr<NextAction>& record) override
    {
        if (record)
            touchRequests.push_back(*record);
        return Player::requestNextAction(record);
    }
    // The run permission and the thew check as a test sets them.
    bool isRunDisabled() const override { return runDisabled ? *runDisabled : Player::isRunDisabled(); }
    bool canAffordRun() const override { return affordsRun ? *affordsRun : Player::canAffordRun(); }

    std::vector<std::pair<std::int32_t, bool>> damage;
    std::vector<NextAction> touchRequests;
    std::optional<bool> runDisabled;
    std::optional<bool> affordsRun;
};

// One frame of `elapsedMs`: the time pass's clock and delta, then the update.
inline void frame(NPC& npc, std::uint64_t elapsedMs)
{
    npc.setTime(npc.time() + elapsedMs);
    npc.frameDeltaMs = elapsedMs;
    npc.update();
}

// A state of the given kind, entered the way the controller switches.
inline std::shared_ptr<TestSupport::TestActionState> enterAction(NPC& npc, std::int32_t kind)
{
    auto state = std::make_shared<TestSupport::TestActionState>(&npc, kind);
    npc.actionController->installAction(state, false);
    return state;
}

class UpdateFixture : public ::testing::Test {
protected:
    UpdateFixture()
        : world(40, 80,
                [](GameManager::ChildFactories& factories) {
                    factories.player = [] { return std::make_shared<DamagedPlayer>(); };
                }),
          player(std::static_pointer_cast<DamagedPlayer>(world.player))
    {
    }

    // A listed recording character of `kind` on the tile, clock at 10000 ms.
    std::shared_ptr<UpdateNpc> addNpc(TileCoord tile, std::int32_t kind = 0)
    {
        auto npc = std::make_shared<UpdateNpc>();
        npc->Kind = kind;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npc->setTime(10000);
        world.npcs->add(npc);
        return npc;
    }

    Global& global() { return *world.manager->global(); }

    TestSupport::GameWorld world;
    std::shared_ptr<DamagedPlayer> player;
};

}  // namespace NpcUpdateTest
