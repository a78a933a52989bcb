#pragma once

// What the effect tests share: magics made in memory with one level's
// values set, and a live world whose profile values a test may change.

#include "MagicSpriteBuilder.h"
#include "RecordingNpc.h"
#include "WorldFixture.h"

#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "platform/config/Config.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace EffectTest {

// A loaded magic named `fileName` whose every level (the [Init] record
// included) is `level` after `adjust`.
inline std::shared_ptr<Magic> magicWithLevels(const std::function<void(MagicLevelData&)>& adjust,
                                              const std::string& fileName = "test.ini")
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = fileName;
    magic->loaded = true;
    for (MagicLevelData& level : magic->levels)
        adjust(level);
    return magic;
}

// An effect of `magic` at `level` after setMagic, without a user.
inline std::shared_ptr<Effect> effectOf(const std::shared_ptr<Magic>& magic, std::int32_t level = 1)
{
    auto effect = std::make_shared<Effect>();
    effect->Level = level;
    effect->setMagic(magic, nullptr);
    return effect;
}

// Keeps the game speed factor of the settings for the test's duration.
class SpeedFactorGuard {
public:
    SpeedFactorGuard() : saved_(Config::getSpeedFactor()) {}
    ~SpeedFactorGuard() { Config::setSpeedFactor(saved_); }

private:
    float saved_;
};

// A test with an optional live world; `timingMode` sets the profile's
// magic timing mode once the world stands.
class EffectWorldTest : public testing::Test {
protected:
    void startWorld(std::int32_t timingMode = 0)
    {
        world.emplace();
        global().magicTimingMode = timingMode;
    }
    Global& global() { return *world->manager->global(); }

    // A recording character of `kind` and `relation` at the point, listed
    // by the world's NPC manager.
    std::shared_ptr<TestSupport::RecordingNpc> addRecordingNpc(TileCoord tile, std::int32_t relation,
                                                               std::int32_t kind, PointF offset = {})
    {
        auto npc = std::make_shared<TestSupport::RecordingNpc>();
        npc->Kind = kind;
        npc->Relation = relation;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npc->offsetX = offset.x;
        npc->offsetY = offset.y;
        world->npcs->add(npc);
        return npc;
    }

    SpeedFactorGuard speedGuard;
    std::optional<TestSupport::GameWorld> world;
};

}  // namespace EffectTest
