#pragma once

// What the hit and hold tests share: the live world of the effect manager
// tests, recording characters listed in it, and an effect that records the
// reactions built elsewhere (vanish, ball bounce, parasite, pass-through)
// instead of acting on them.

#include "../EffectManagerFixture.h"
#include "RecordingNpc.h"

#include "actors/npcmanager/NPCRelations.h"
#include "effects/collision/CollisionGeometry.h"
#include "npc/core/NPCKinds.h"
#include "world/map/Map.h"

#include <memory>
#include <vector>

namespace HitsTest {

class HoldingEffect : public Effect {
public:
    void beginVanish(TileCoord tile, bool hasOffset, PointF offset) override
    {
        (void)hasOffset, (void)offset;
        vanishTiles.push_back(tile);
        Doing = 1;
    }
    bool bounceOffCharacter(const std::shared_ptr<NPC>& character, TileCoord tile) override
    {
        (void)character, (void)tile;
        ++bounces;
        return true;
    }
    bool beginParasitic(const std::shared_ptr<NPC>& character, TileCoord tile) override
    {
        (void)character, (void)tile;
        ++parasiteTries;
        return parasiteTakes;
    }
    bool passThroughCharacter(const std::shared_ptr<NPC>& character, TileCoord tile, PointF offset) override
    {
        (void)tile, (void)offset;
        PassThroughHitTarget.push_back(character);
        return true;
    }

    std::vector<TileCoord> vanishTiles;
    int bounces = 0;
    int parasiteTries = 0;
    bool parasiteTakes = false;
};

class HoldsTest : public EffectTest::EffectWorldTest {
protected:
    void SetUp() override
    {
        startWorld(0);
        world->player->tileX = 1;
        world->player->tileY = 1;
        world->player->refreshOccupancy();
    }

    std::shared_ptr<TestSupport::RecordingNpc> addCharacter(TileCoord tile,
                                                            std::int32_t relation = NPCRelation::Enemy,
                                                            PointF offset = {})
    {
        return addRecordingNpc(tile, relation, NPCKind::Fighter, offset);
    }

    // A flying effect of the player's side on the tile, with the magic
    // adjusted by `adjust`.
    std::shared_ptr<HoldingEffect> addEffect(TileCoord tile, const std::function<void(Magic&)>& adjust = {},
                                             const std::function<void(MagicLevelData&)>& level = {})
    {
        auto magic = EffectTest::magicWithLevels([&](MagicLevelData& data) {
            data.MoveKind = 1;
            data.Speed = 8;
            if (level)
                level(data);
        });
        if (adjust)
            adjust(*magic);
        auto effect = std::make_shared<HoldingEffect>();
        effect->Level = 1;
        effect->setMagic(magic, nullptr);
        effect->User = world->player;
        effect->Launcher = 0;
        effect->tileX = tile.x;
        effect->tileY = tile.y;
        effect->startFlight();
        effect->Doing = 0;
        return effect;
    }

    void blockWalls(TileCoord tile, std::uint8_t barrier = 0x80)
    {
        world->map->mapData()->tiles[static_cast<std::size_t>(tile.y)][static_cast<std::size_t>(tile.x)].barrier = barrier;
    }

    static std::size_t hitsOn(const TestSupport::RecordingNpc& npc) { return npc.followUpHits.size(); }
};

}  // namespace HitsTest
