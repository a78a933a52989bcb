#pragma once

// What the contact reaction tests share: the live world of the effect
// manager tests with its launch table recorded, and a flying ball of the
// player's whose magic explodes and shakes the screen when it vanishes.

#include "../EffectManagerFixture.h"
#include "MagicSpriteBuilder.h"
#include "RecordingLaunchers.h"
#include "RecordingNpc.h"

#include "npc/core/NPCKinds.h"
#include "world/camera/Camera.h"
#include "world/map/Map.h"

#include <functional>
#include <memory>
#include <vector>

namespace ContactTest {

class ContactWorld : public EffectTest::EffectManagerTest {
protected:
    // A flying effect of the player's on the tile with the flight vector,
    // a ball unless `adjust` says otherwise, not listed by the manager.
    std::shared_ptr<Effect> flyingBall(TileCoord tile, PointI vector, const std::function<void(Magic&)>& adjust = {})
    {
        auto magic = EffectTest::magicWithLevels([](MagicLevelData& level) {
            level.MoveKind = 2;
            level.Speed = 8;
            level.LifeFrame = 10;
        });
        magic->Ball = 1;
        // A vanish of 300 ms that the copies show.
        magic->sprites.vanish = TestSupport::memorySprite(3);
        magic->VibratingScreen = 4;
        explosion = EffectTest::magicWithLevels([](MagicLevelData& level) { level.MoveKind = 1; }, "boom.ini");
        for (auto& link : magic->explodeMagicByLevel)
            link = explosion;
        if (adjust)
            adjust(*magic);
        auto effect = std::make_shared<Effect>();
        effect->User = world->player;
        effect->Launcher = 0;
        effect->Level = 1;
        effect->setMagic(magic, nullptr);
        effect->tileX = tile.x;
        effect->tileY = tile.y;
        effect->SrcX = tile.x;
        effect->SrcY = tile.y;
        effect->startFlight();
        effect->Damage = 40;
        effect->Damage2 = 5;
        effect->Evade = 12;
        effect->directionVectorX = vector.x;
        effect->directionVectorY = vector.y;
        effect->updateDirectionIndex();
        return effect;
    }

    std::shared_ptr<TestSupport::RecordingNpc> character(TileCoord tile, PointF offset = {})
    {
        return addRecordingNpc(tile, 1, NPCKind::Fighter, offset);
    }

    void blockFlying(TileCoord tile)
    {
        world->map->mapData()->tiles[static_cast<std::size_t>(tile.y)][static_cast<std::size_t>(tile.x)].barrier = 0x80;
    }

    // The effects the manager lists besides `except`.
    std::vector<std::shared_ptr<Effect>> copiesBesides(const std::shared_ptr<Effect>& except) const
    {
        std::vector<std::shared_ptr<Effect>> found;
        for (const auto& effect : manager->effects())
            if (effect && effect != except)
                found.push_back(effect);
        return found;
    }

    std::int32_t shakes() const { return world->manager->camera() ? world->manager->camera()->shakeCount : -1; }

    TestSupport::RecordingLaunchers launchers;
    std::shared_ptr<Magic> explosion;
};

}  // namespace ContactTest
