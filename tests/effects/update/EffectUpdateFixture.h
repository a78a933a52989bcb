#pragma once

// What the effect update and movement tests share: an effect that records
// the follow-ups the update calls (which other parts of the effect build),
// and a live world whose effect manager gives the effects their time frame
// by frame.

#include "EffectFixture.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "npc/core/NPCKinds.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace EffectUpdateTest {

class RecordingEffect : public Effect {
public:
    void applyFlyMagic(std::uint64_t) override { ++flyMagicSteps; }
    void applyExplodeMagic(TileCoord tile) override { explodedAt.push_back(tile); }
    void sweepAroundCarried() override { ++sweeps; }
    void applyRangeEffect(std::uint64_t) override { ++rangeSteps; }
    void finishTransportEffect() override { ++transportEnds; }
    void updateSoundPosition() override { ++soundUpdates; }
    void gainEffectExperience() override { ++experienceGrants; }
    void playSound(std::int32_t kind) override { sounds.push_back(kind); }
    void launchArrivalSquare() override { ++arrivalSquares; }
    std::shared_ptr<NPC> findNextLeapTarget(TileCoord) override { return nextLeapTarget; }

    int flyMagicSteps = 0;
    std::vector<TileCoord> explodedAt;
    int sweeps = 0;
    int rangeSteps = 0;
    int transportEnds = 0;
    int soundUpdates = 0;
    int experienceGrants = 0;
    std::vector<std::int32_t> sounds;
    int arrivalSquares = 0;
    std::shared_ptr<NPC> nextLeapTarget;
};

// A magic whose every level is `moveKind` with the life and speed given.
inline std::shared_ptr<Magic> updateMagic(std::int32_t moveKind, std::int32_t lifeFrame = 10, std::int32_t speed = 8)
{
    return EffectTest::magicWithLevels([=](MagicLevelData& level) {
        level.MoveKind = moveKind;
        level.LifeFrame = lifeFrame;
        level.Speed = speed;
    });
}

class EffectUpdateWorld : public EffectTest::EffectWorldTest {
protected:
    void SetUp() override
    {
        startWorld(0);
        manager = world->manager->effectManager();
        ASSERT_NE(manager, nullptr);
    }

    // An effect of the magic on the tile, owned by the manager (its clock
    // restarted), not started.
    std::shared_ptr<RecordingEffect> place(const std::shared_ptr<Magic>& magic, TileCoord tile = {10, 20},
                                           const std::shared_ptr<GameElement>& user = nullptr)
    {
        auto effect = std::make_shared<RecordingEffect>();
        effect->User = user;
        effect->Level = 1;
        effect->setMagic(magic, nullptr);
        effect->tileX = tile.x;
        effect->tileY = tile.y;
        effect->SrcX = tile.x;
        effect->SrcY = tile.y;
        manager->addEffect(effect);
        return effect;
    }

    // The same, started with the direction vector.
    std::shared_ptr<RecordingEffect> launch(const std::shared_ptr<Magic>& magic, PointI vector,
                                            TileCoord tile = {10, 20},
                                            const std::shared_ptr<GameElement>& user = nullptr)
    {
        auto effect = place(magic, tile, user);
        effect->directionVectorX = vector.x;
        effect->directionVectorY = vector.y;
        effect->startFlight();
        return effect;
    }

    // One frame of `deltaMs` as the element tree runs it for the effects:
    // their time, the manager's frame start, their updates. The manager's
    // own pass (collisions, removal) is left out so the effects stay
    // inspectable; a finished effect, which that pass would have removed,
    // is no longer updated.
    void step(std::uint64_t deltaMs)
    {
        manager->childDelta = deltaMs;
        std::vector<std::shared_ptr<Effect>> live;
        for (const auto& effect : manager->effects())
            if (effect && !effect->isFinished())
                live.push_back(effect);
        for (const auto& effect : live)
            effect->updateTime();
        manager->afterTimeUpdate();
        for (const auto& effect : live)
            effect->update();
    }

    // An enemy of the player's side standing on the tile, listed.
    std::shared_ptr<NPC> enemyAt(TileCoord tile)
    {
        auto npc = world->addNpc(tile, 1);
        npc->Relation = NPCRelation::Enemy;
        return npc;
    }

    std::shared_ptr<EffectManager> manager;
};

// The effect's pixel position relative to tile (0, 0).
inline PointF pixelOf(const Effect& effect)
{
    return Effect::worldPixel(effect.tile(), effect.offset());
}

}  // namespace EffectUpdateTest
