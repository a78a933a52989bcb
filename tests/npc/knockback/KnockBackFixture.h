#pragma once

// A live world for the knock-back and forced-move tests: open or walled
// maps with their occupancy index, dressed characters, and action states
// that stand in for the Bounce and MagicForcedMove actions (they run the
// character's update every frame and hand over as those actions do).
#include "../movement/MovementFixture.h"

#include "TestActionState.h"
#include "WorldFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"
#include "npc/core/NPCKinds.h"
#include "platform/config/Config.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace KnockBackTest {

// The character's position in world pixels (tile (0, 0) at the origin).
inline PointF worldPixel(const NPC& npc)
{
    const PointF base = tileToPixelOffset(npc.tile(), {0, 0}, {}, {});
    return {base.x + npc.offsetX, base.y + npc.offsetY};
}

// A state that runs the push or the forced move every frame.
inline std::shared_ptr<NPCActionBase> imposedMoveState(NPC& npc, std::int32_t kind)
{
    auto state = std::make_shared<TestSupport::TestActionState>(&npc, kind);
    NPC* owner = &npc;
    if (kind == NPCActionKind::Bounce) {
        state->onUpdate = [owner](std::uint64_t delta) {
            owner->updateBounce(delta);
            if (owner->isBouncing())
                return;
            if (owner->isMagicForcedMoving())
                owner->actionController->setActionUnlessFinal(NPCActionKind::MagicForcedMove);
            else
                owner->actionController->setActionUnlessFinal(NPCActionKind::Stand);
        };
    } else if (kind == NPCActionKind::MagicForcedMove) {
        state->onUpdate = [owner](std::uint64_t delta) { owner->updateForcedMove(delta); };
    }
    return state;
}

class ImposedMoveTest : public testing::Test {
protected:
    ImposedMoveTest()
        : world_(40, 80), factory_([](NPC& npc, std::int32_t kind) { return imposedMoveState(npc, kind); })
    {
        previousFactor_ = Config::getSpeedFactor();
        Config::setSpeedFactor(0.004f);
    }
    ~ImposedMoveTest() override { Config::setSpeedFactor(previousFactor_); }

    void load(const MoveTest::Layout& layout)
    {
        ASSERT_TRUE(world_.map->commitPreparedMap(MoveTest::prepared(layout), {}, {}));
    }

    // A dressed character of `kind` and `relation` on the tile.
    std::shared_ptr<NPC> character(TileCoord tile, std::int32_t kind = NPCKind::Fighter,
                                   std::int32_t relation = NPCRelation::Enemy)
    {
        std::shared_ptr<NPC> npc = world_.addNpc(tile, kind);
        npc->Relation = relation;
        MoveTest::dress(*npc);
        npc->setTime(1000);
        return npc;
    }
    static std::int32_t kindOf(const NPC& npc) { return npc.actionController->currentKind(); }

    // Frames of `deltaMs` through the character's current action.
    static void frames(NPC& npc, int count, std::uint64_t deltaMs = 16)
    {
        for (int i = 0; i < count; ++i)
            npc.actionController->update(deltaMs);
    }

    TestSupport::GameWorld world_;
    TestSupport::ScopedActionFactory factory_;
    float previousFactor_ = 0.0f;
};

// An effect of `user` flying along (x, y) whose magic pushes by `bounce`.
inline std::shared_ptr<Effect> pushingEffect(const std::shared_ptr<GameElement>& user, std::int32_t bounce,
                                             std::int32_t x, std::int32_t y)
{
    auto effect = std::make_shared<Effect>();
    effect->User = user;
    effect->magic.Bounce = bounce;
    effect->directionVectorX = x;
    effect->directionVectorY = y;
    effect->Level = 1;
    effect->Launcher = 1;
    return effect;
}

}  // namespace KnockBackTest
