#pragma once

// What the effect manager tests share: a live world whose effect manager is
// driven frame by frame, in the order of the element tree's passes, and an
// effect whose update a test scripts.

#include "EffectFixture.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "magic/definition/Magic.h"

#include <functional>
#include <memory>
#include <vector>

namespace EffectTest {

// An effect that counts its updates and runs the test's action in them.
class ActingEffect : public Effect {
public:
    void update() override
    {
        ++updates;
        if (onUpdate)
            onUpdate(*this);
    }

    int updates = 0;
    std::function<void(ActingEffect&)> onUpdate;
};

// A one-level magic of `moveKind` (every level the same), optionally solid.
inline std::shared_ptr<Magic> magicOfKind(std::int32_t moveKind, std::int32_t solid = 0)
{
    auto magic = magicWithLevels([moveKind](MagicLevelData& level) { level.MoveKind = moveKind; });
    magic->Solid = solid;
    return magic;
}

// A started effect of the magic on the tile.
inline std::shared_ptr<ActingEffect> actingEffect(const std::shared_ptr<Magic>& magic, TileCoord tile = {})
{
    auto effect = std::make_shared<ActingEffect>();
    effect->Level = 1;
    effect->setMagic(magic, nullptr);
    effect->tileX = tile.x;
    effect->tileY = tile.y;
    effect->startFlight();
    return effect;
}

class EffectManagerTest : public EffectWorldTest {
protected:
    void SetUp() override
    {
        startWorld(0);
        manager = world->manager->effectManager();
        ASSERT_NE(manager, nullptr);
    }

    // One frame as the element tree runs it for the manager: the time pass
    // over the accepted effects, the start-of-frame bookkeeping, the update
    // pass over a copy of the children, then the manager's own update.
    void frame(std::uint64_t deltaMs = 16)
    {
        manager->childDelta = deltaMs;
        const auto timed = manager->children;
        for (const auto& child : timed)
            if (manager->acceptsChild(child))
                child->updateTime();
        manager->afterTimeUpdate();
        const auto updated = manager->children;
        for (const auto& child : updated)
            if (manager->acceptsChild(child))
                child->update();
        manager->update();
    }

    std::shared_ptr<ActingEffect> add(const std::shared_ptr<Magic>& magic, TileCoord tile = {})
    {
        auto effect = actingEffect(magic, tile);
        manager->addEffect(effect);
        return effect;
    }

    std::shared_ptr<EffectManager> manager;
};

}  // namespace EffectTest
