#pragma once

// What the collision pass tests share: the live world with its real
// occupancy index, recording characters listed in it, and effects whose
// movement of each frame the test scripts (the movement itself is not the
// pass's), stepped through the effect manager frame by frame.

#include "../EffectManagerFixture.h"
#include "RecordingNpc.h"

#include "effects/collision/CollisionGeometry.h"
#include "npc/core/NPCKinds.h"
#include "world/map/Map.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace CollisionTest {

// One scripted frame of an effect's movement: where it ends and the tiles
// its body crossed.
struct ScriptedStep {
    WorldPoint to;
    std::vector<TileCoord> passed;
};

// An effect that moves along a script and records the reactions the pass
// asks of it instead of acting on them.
class PassEffect : public EffectTest::ActingEffect {
public:
    struct Vanish {
        TileCoord tile;
        bool hasOffset = false;
        PointF offset;
    };

    void update() override
    {
        EffectTest::ActingEffect::update();
        if (steps.empty())
            return;
        const ScriptedStep step = steps.front();
        steps.pop_front();
        frameStartTile = {tileX, tileY};
        frameStartOffset = offset();
        frameStartValid = true;
        tileX = step.to.tile.x;
        tileY = step.to.tile.y;
        offsetX = step.to.offset.x;
        offsetY = step.to.offset.y;
        passedTiles.assign(step.passed.begin(), step.passed.end());
    }

    void beginVanish(TileCoord tile, bool hasOffset, PointF offset) override
    {
        vanishes.push_back({tile, hasOffset, offset});
        Doing = doingAfterVanish;
    }
    bool bounceOffObstacle(TileCoord obstacle, TileCoord freeTile) override
    {
        bounces.push_back({obstacle, freeTile});
        return bounceAnswer;
    }
    bool passThroughCharacter(const std::shared_ptr<NPC>& character, TileCoord tile, PointF offset) override
    {
        PassThroughHitTarget.push_back(character);
        passedThrough.push_back({tile, true, offset});
        return true;
    }
    void sweepAroundCarried() override { ++sweeps; }

    // Moves by `steps` from the current position, one step per frame.
    void script(std::initializer_list<ScriptedStep> list) { steps.insert(steps.end(), list.begin(), list.end()); }

    std::deque<ScriptedStep> steps;
    std::vector<Vanish> vanishes;
    std::vector<std::pair<TileCoord, TileCoord>> bounces;
    std::vector<Vanish> passedThrough;
    bool bounceAnswer = false;
    std::int32_t doingAfterVanish = 1;
    int sweeps = 0;
};

// A flying magic of `moveKind` whose effects hit characters.
inline std::shared_ptr<Magic> flyingMagic(std::int32_t moveKind = 1)
{
    return EffectTest::magicWithLevels([moveKind](MagicLevelData& level) {
        level.MoveKind = moveKind;
        level.Speed = 8;
    });
}

class CollisionPassTest : public EffectTest::EffectManagerTest {
protected:
    // A listed recording character of `kind` and `relation` on the tile.
    std::shared_ptr<TestSupport::RecordingNpc> addTarget(TileCoord tile, std::int32_t relation = NPCRelation::Enemy,
                                                         std::int32_t kind = NPCKind::Fighter, PointF offset = {})
    {
        return addRecordingNpc(tile, relation, kind, offset);
    }

    // A flying effect of the player's (launcher 0) on the tile, listed.
    std::shared_ptr<PassEffect> addMover(const std::shared_ptr<Magic>& magic, WorldPoint at)
    {
        auto effect = std::make_shared<PassEffect>();
        effect->Level = 1;
        effect->setMagic(magic, nullptr);
        effect->User = world->player;
        effect->Launcher = 0;
        effect->tileX = at.tile.x;
        effect->tileY = at.tile.y;
        effect->offsetX = at.offset.x;
        effect->offsetY = at.offset.y;
        effect->startFlight();
        manager->addEffect(effect);
        return effect;
    }

    // One frame; `during` runs after the frame-start records, as the
    // characters' own updates would, before the effects move.
    void stepFrame(const std::function<void()>& during = {})
    {
        manager->childDelta = 16;
        for (const auto& child : manager->children)
            if (manager->acceptsChild(child))
                child->updateTime();
        manager->afterTimeUpdate();
        if (during)
            during();
        const auto updated = manager->children;
        for (const auto& child : updated)
            if (manager->acceptsChild(child))
                child->update();
        manager->update();
    }

    // Puts the character at a new position and tells the index.
    static void place(NPC& npc, TileCoord tile, PointF offset = {})
    {
        npc.tileX = tile.x;
        npc.tileY = tile.y;
        npc.offsetX = offset.x;
        npc.offsetY = offset.y;
        npc.refreshOccupancy();
    }

    // Walls that nothing flies through.
    void blockFlying(TileCoord tile)
    {
        world->map->mapData()->tiles[static_cast<std::size_t>(tile.y)][static_cast<std::size_t>(tile.x)].barrier = 0x80;
    }

    static std::size_t hitsOn(const TestSupport::RecordingNpc& npc) { return npc.followUpHits.size(); }
};

}  // namespace CollisionTest
