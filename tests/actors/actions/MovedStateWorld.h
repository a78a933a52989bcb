#pragma once

// A live world for the jump, knock-back and forced-move states: the test
// world's open ground with an optional wall and trap tiles (set before the
// map is committed), a game manager that records the trap scripts it is
// asked to run, and a player that records its recovery restarts and the
// drop of its queued action. Every record goes into one log, so tests see
// the order, and the trap script entry carries the player's state kind at
// that moment. Frames run on element time with their true delta, either of
// the action state alone or of the whole character; sprites are in-memory
// images.

#include "WorldFixture.h"

#include "actors/actions/NPCActionController.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/state/Traps.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MovedStateTest {

using EventLog = std::vector<std::string>;

class TrapRecordingManager : public GameManager {
public:
    using GameManager::GameManager;
    void runTrapScript(std::int32_t trapIndex) override
    {
        const auto shown = player() ? player()->actionController->currentKind() : -1;
        log->push_back("trap " + std::to_string(trapIndex) + " in kind " + std::to_string(shown));
    }
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
};

class LoggingPlayer : public Player {
public:
    void playActionSound(std::int32_t kind) override { sounds.push_back(kind); }
    void resetRecoveryTimers(std::uint64_t now) override { log->push_back("recovery " + std::to_string(now)); }
    void dropNextAction() override { log->push_back("drop queued"); }
    std::shared_ptr<EventLog> log;
    std::vector<std::int32_t> sounds;
};

class SoundRecordingNpc : public NPC {
public:
    void playActionSound(std::int32_t kind) override { sounds.push_back(kind); }
    std::vector<std::int32_t> sounds;
};

// A sprite of `frames` frames in one direction group, `interval` ms each.
inline IMPImagePtr movedSprite(std::int32_t frames, std::int32_t interval)
{
    auto image = std::make_shared<IMPImage>();
    image->directions = 1;
    image->interval = interval;
    image->frames.resize(static_cast<std::size_t>(frames));
    return image;
}

// Tiles of the map that differ from open ground.
struct GroundMarks {
    std::vector<TileCoord> walls;
    std::vector<std::pair<TileCoord, std::uint8_t>> traps;
};

class MovedWorld {
public:
    explicit MovedWorld(const GroundMarks& marks = {})
    {
        GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
        factories.map = [] { return std::make_shared<Map>(); };
        factories.npcManager = [] { return std::make_shared<TestSupport::ListingNPCManager>(); };
        factories.player = [] { return std::make_shared<LoggingPlayer>(); };
        manager = std::make_shared<TrapRecordingManager>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                         std::move(factories));
        npcs = std::static_pointer_cast<TestSupport::ListingNPCManager>(manager->npcManager());
        player = std::static_pointer_cast<LoggingPlayer>(manager->player());
        player->log = manager->log;
        PreparedMap ground = TestSupport::GameWorld::openGround(40, 80);
        for (const TileCoord wall : marks.walls)
            tileOf(ground, wall).barrier = 0x80;
        for (const auto& [tile, trap] : marks.traps)
            tileOf(ground, tile).trapIndex = trap;
        manager->map()->commitPreparedMap(std::move(ground), {}, {});
        manager->global()->mapName = "field";
        manager->traps()->reset();
    }
    ~MovedWorld() { manager.reset(); }
    MovedWorld(const MovedWorld&) = delete;
    MovedWorld& operator=(const MovedWorld&) = delete;

    std::shared_ptr<SoundRecordingNpc> addNpc(TileCoord tile, std::int32_t kind = 0)
    {
        auto npc = std::make_shared<SoundRecordingNpc>();
        npc->Kind = kind;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npcs->add(npc);
        return npc;
    }

    // Puts the player on the tile, claimed in the index.
    LoggingPlayer& placePlayer(TileCoord tile)
    {
        player->placeOnTile({tile, {}, {}, false}, 1);
        return *player;
    }

    MapOccupancyIndex& index() { return manager->map()->occupancy(); }

    // Runs one frame of the character's action state at element time `now`,
    // with the time since its previous frame as the delta.
    static void frame(NPC& npc, std::uint64_t now)
    {
        const std::uint64_t delta = now > npc.elementTime ? now - npc.elementTime : 0;
        npc.elementTime = now;
        npc.actionController->update(delta);
    }

    // Runs one whole frame of the character (its update, which runs the
    // action state among its steps) of `deltaMs`.
    static void characterFrame(NPC& npc, std::uint64_t deltaMs)
    {
        npc.setTime(npc.time() + deltaMs);
        npc.frameDeltaMs = deltaMs;
        npc.update();
    }

    std::shared_ptr<TrapRecordingManager> manager;
    std::shared_ptr<TestSupport::ListingNPCManager> npcs;
    std::shared_ptr<LoggingPlayer> player;

private:
    static MapTile& tileOf(PreparedMap& ground, TileCoord tile)
    {
        return ground.mapData->tiles[static_cast<std::size_t>(tile.y)][static_cast<std::size_t>(tile.x)];
    }
};

}  // namespace MovedStateTest
