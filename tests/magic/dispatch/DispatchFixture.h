#pragma once

// What the launch tests share: magics made in memory, a caster that counts
// its deaths, and a world in which it lives.

#include "RecordingLaunchers.h"
#include "RecordingNpc.h"
#include "ScriptedRandom.h"
#include "WorldFixture.h"

#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace DispatchTest {

// A loaded magic named `fileName` whose every level has MoveKind
// `moveKind`, after `adjust` on each level record.
inline std::shared_ptr<Magic> magicOf(std::int32_t moveKind, const std::string& fileName = "cast.ini",
                                      const std::function<void(MagicLevelData&, MagicLevelLinks&)>& adjust = {})
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = fileName;
    magic->loaded = true;
    for (std::size_t level = 0; level < magic->levels.size(); ++level) {
        magic->levels[level].MoveKind = moveKind;
        magic->levels[level].LifeFrame = 10;
        if (adjust)
            adjust(magic->levels[level], magic->links[level]);
    }
    return magic;
}

// A character that records its deaths as well.
class MortalNpc : public TestSupport::RecordingNpc {
public:
    void onDeath() override { ++deaths; }
    std::int32_t deaths = 0;
};

// A listed character of `kind` on the tile, with its attack.
inline std::shared_ptr<MortalNpc> listedCaster(TestSupport::GameWorld& world, TileCoord tile, std::int32_t kind = 1,
                                               std::int32_t attack = 70)
{
    auto npc = std::make_shared<MortalNpc>();
    npc->Kind = kind;
    npc->attackValue = attack;
    npc->tileX = tile.x;
    npc->tileY = tile.y;
    world.npcs->add(npc);
    return npc;
}

// Magic::use with the usual values; the chain is written back to `context`.
inline EffectList cast(std::shared_ptr<Magic> magic, const std::shared_ptr<GameElement>& user,
                       TileCoord origin = {10, 20}, TileCoord destination = {12, 24}, std::int32_t value = 40,
                       const std::shared_ptr<GameElement>& target = nullptr,
                       std::shared_ptr<MagicDispatchContext>* context = nullptr, std::int32_t level = 3)
{
    std::shared_ptr<MagicDispatchContext> own;
    std::shared_ptr<MagicDispatchContext>& chain = context ? *context : own;
    return Magic::use(magic, user, origin, destination, level, value, 7, 1, target, chain);
}

class DispatchTest : public testing::Test {
protected:
    TestSupport::RecordingLaunchers launchers;
    EngineTest::ScriptedRandom random;
};

class DispatchWorldTest : public DispatchTest {
protected:
    TestSupport::GameWorld world;
};

}  // namespace DispatchTest
