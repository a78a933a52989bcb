#pragma once

// The Lua test world for the player commands: the real player (one whose
// controlled character a test may choose), dressed with in-memory sprites
// of eight directions so that it can walk, run and jump with the real
// action states; a game manager that records the trap scripts it is asked
// to run; and helpers that wall off or trap tiles of the open ground.

#include "ScriptWorld.h"

#include "actors/NPCManager.h"
#include "engine/sprites/IMPImage.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/map/MapData.h"
#include "world/state/Traps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PlayerCommandTest {

inline constexpr const char* kMapName = "player_commands.map";
inline constexpr std::uint8_t kWallBarrier = 0x80;

class TrapRecordingGame : public TestSupport::BuiltGameManager {
public:
    using BuiltGameManager::BuiltGameManager;
    void runTrapScript(std::int32_t index) override { trapRuns.push_back(index); }
    std::vector<std::int32_t> trapRuns;
};

// The player controls `controlled` while it is set.
class CommandedPlayer : public Player {
public:
    std::shared_ptr<NPC> controlledNpc() const override { return controlled.lock(); }
    std::weak_ptr<NPC> controlled;
};

// Every action record gets a two-frame sprite per direction.
inline void dressWithSprites(NPC& character)
{
    for (NPCActionResource& record : character.actionResources) {
        auto image = std::make_shared<IMPImage>();
        image->directions = 8;
        image->interval = 50;
        image->frames.resize(16);
        record.image = std::move(image);
    }
}

inline TileCoord tilesAway(TileCoord from, std::int32_t direction, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i)
        from = neighborTile(from, direction);
    return from;
}

class PlayerCommandsTest : public TestSupport::ScriptWorldTest {
protected:
    static constexpr TileCoord kStart{20, 40};

    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        options.adjust = [](GameManager::ChildFactories& factories) {
            factories.player = [] { return std::make_shared<CommandedPlayer>(); };
        };
        options.make = [](GameManager::ChildFactories factories) -> std::shared_ptr<GameManager> {
            return std::make_shared<TrapRecordingGame>(ScriptLibraryProfile::Standard, nullptr, std::move(factories));
        };
        return options;
    }

    void SetUp() override
    {
        TestSupport::ScriptWorldTest::SetUp();
        global().mapName = kMapName;
        player().Name = "hero";
        dressWithSprites(player());
        player().placeOnTile({kStart, {}, {}, false}, 1);
        player().direction = 4;
    }

    TrapRecordingGame& game() { return static_cast<TrapRecordingGame&>(world->game()); }
    CommandedPlayer& player() { return static_cast<CommandedPlayer&>(*world->game().player()); }
    std::shared_ptr<Player> playerPointer() { return world->game().player(); }
    Global& global() { return *world->game().global(); }
    Camera& camera() { return *world->game().camera(); }
    Map& map() { return *world->game().map(); }

    // A dressed character of the live list, standing.
    std::shared_ptr<NPC> addCharacter(const std::string& name, std::int32_t kind, TileCoord tile)
    {
        auto character = std::make_shared<NPC>();
        character->Name = name;
        character->Kind = kind;
        character->tileX = tile.x;
        character->tileY = tile.y;
        dressWithSprites(*character);
        world->game().npcManager()->addNpc(character, false);
        return character;
    }

    void wall(TileCoord tile) { map().mapData()->tiles[tile.y][tile.x].barrier = kWallBarrier; }
    // Binds trap `index` of the current map to a script and lays it on the tile.
    void trap(TileCoord tile, std::int32_t index)
    {
        map().mapData()->tiles[tile.y][tile.x].trapIndex = static_cast<std::uint8_t>(index);
        world->game().traps()->set(kMapName, index, "trap.lua");
    }

    // Runs the chunk, which must succeed.
    TestSupport::ScriptRun run(const std::string& chunk)
    {
        TestSupport::ScriptRun outcome = world->run(chunk);
        EXPECT_EQ(outcome.status, 0) << chunk << "\n" << outcome.log;
        return outcome;
    }
};

}  // namespace PlayerCommandTest
