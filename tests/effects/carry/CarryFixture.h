#pragma once

// What the carrying, transport, summon and control tests share: the hold
// tests' live world, an effect that records its vanish calls (or runs the
// real one), characters that count their deaths, and a player that records
// the ends of its control.

#include "../hits/HitsFixture.h"

#include "player/core/Player.h"
#include "world/passability/TerrainRules.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace CarryTest {

struct VanishCall {
    TileCoord tile;
    bool hasOffset = false;
    PointF offset;
};

// Records every vanish; with `realVanish` it also runs the effect's own.
class CarryingEffect : public Effect {
public:
    void beginVanish(TileCoord tile, bool hasOffset, PointF offset) override
    {
        vanishes.push_back({tile, hasOffset, offset});
        if (realVanish)
            Effect::beginVanish(tile, hasOffset, offset);
        else
            Doing = 1;
    }

    bool realVanish = false;
    std::vector<VanishCall> vanishes;
};

// A character whose death is counted instead of played.
class MortalNpc : public TestSupport::RecordingNpc {
public:
    void onDeath() override { ++deaths; }

    int deaths = 0;
};

class ControlRecordingPlayer : public Player {
public:
    void endControllingNpc(const std::shared_ptr<Effect>& effect) override { controlEnds.push_back(effect); }

    std::vector<std::weak_ptr<Effect>> controlEnds;
};

class CarryWorldTest : public HitsTest::HoldsTest {
protected:
    // An effect of the player's side on the tile, flying, with its own
    // magic adjusted; owned by the test until `own` hands it to the manager.
    std::shared_ptr<CarryingEffect> carrier(TileCoord tile, const std::function<void(Magic&)>& adjust = {},
                                            std::int32_t moveKind = 1)
    {
        auto magic = EffectTest::magicWithLevels([moveKind](MagicLevelData& data) {
            data.MoveKind = moveKind;
            data.Speed = 8;
        });
        if (adjust)
            adjust(*magic);
        auto effect = std::make_shared<CarryingEffect>();
        effect->Level = 1;
        effect->setMagic(magic, nullptr);
        effect->User = world->player;
        effect->Launcher = 0;
        effect->tileX = tile.x;
        effect->tileY = tile.y;
        effect->SrcX = tile.x;
        effect->SrcY = tile.y;
        effect->startFlight();
        effect->Doing = 0;
        return effect;
    }

    // A listed character that counts its deaths.
    std::shared_ptr<MortalNpc> mortalAt(TileCoord tile, PointF offset = {})
    {
        auto npc = std::make_shared<MortalNpc>();
        npc->Kind = NPCKind::Fighter;
        npc->Relation = NPCRelation::Friend;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npc->offsetX = offset.x;
        npc->offsetY = offset.y;
        world->npcs->add(npc);
        return npc;
    }

    static void moveTo(Effect& effect, TileCoord tile, PointF offset = {}, std::vector<TileCoord> passed = {})
    {
        effect.tileX = tile.x;
        effect.tileY = tile.y;
        effect.offsetX = offset.x;
        effect.offsetY = offset.y;
        effect.passedTiles = std::move(passed);
    }

    // A wall for walking that effects fly over.
    void blockWalking(TileCoord tile) { blockWalls(tile, TerrainRules::kFlyOver); }

    // One frame of the effect manager as the element tree runs it: the
    // effects' time, the frame start, their updates, the manager's pass
    // (collisions, removal of finished effects).
    void frame(std::uint64_t deltaMs = 16)
    {
        const std::shared_ptr<EffectManager> manager = world->manager->effectManager();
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
};

}  // namespace CarryTest
