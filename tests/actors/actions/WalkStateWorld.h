#pragma once

// A live world for the walk, run and offset-walk states: open ground whose
// tiles a test may wall off or trap before it is committed, a game manager
// that records its notices and trap scripts, an NPC manager whose combat AI
// is a test hook, a player whose queue, interaction, run rules and recovery
// are set and counted by the test, and characters that record their sounds
// and may plan their follow steps by a test hook. Frames run on element
// time; sprites are in-memory images.

#include "WorldFixture.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"
#include "world/state/Traps.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace WalkStateTest {

class TrapGameManager : public GameManager {
public:
    using GameManager::GameManager;
    void showMessage(const std::string& text) override { notices.push_back(text); }
    void runTrapScript(std::int32_t index) override
    {
        trapRuns.push_back(index);
        if (onTrap)
            onTrap(index);
    }
    std::vector<std::string> notices;
    std::vector<std::int32_t> trapRuns;
    std::function<void(std::int32_t)> onTrap;
};

class AIHookManager : public TestSupport::ListingNPCManager {
public:
    bool runCombatAI(const std::shared_ptr<NPC>& seeker) override
    {
        ++scans;
        return onScan ? onScan(seeker) : false;
    }
    std::function<bool(const std::shared_ptr<NPC>&)> onScan;
    std::int32_t scans = 0;
};

// The follow steps a character takes: 0 walking, 1 running, 2 clearing
// the path (the chase).
struct FollowStep {
    std::int32_t how;
    TileCoord tile;
    bool operator==(const FollowStep&) const = default;
};

class WalkerNpc : public NPC {
public:
    void playActionSound(std::int32_t kind) override { sounds.push_back(kind); }
    void stepTowardWalking(TileCoord target) override { step(0, target); }
    void stepTowardRunning(TileCoord target) override { step(1, target); }
    void stepTowardClearingPath(TileCoord target) override { step(2, target); }

    // Without a hook the character's own moves run.
    std::function<void(WalkerNpc&, std::int32_t, TileCoord)> onStep;
    std::vector<std::int32_t> sounds;
    std::vector<FollowStep> steps;

private:
    void step(std::int32_t how, TileCoord target)
    {
        steps.push_back({how, target});
        if (onStep)
            onStep(*this, how, target);
        else if (how == 0)
            NPC::stepTowardWalking(target);
        else if (how == 1)
            NPC::stepTowardRunning(target);
        else
            NPC::stepTowardClearingPath(target);
    }
};

class WalkingPlayer : public Player {
public:
    void playActionSound(std::int32_t kind) override { sounds.push_back(kind); }
    void updateRecovery() override { ++recoveries; }
    void resetRecoveryTimers(std::uint64_t now) override { recoveryResets.push_back(now); }
    bool hasQueuedNextAction() const override { return queuedKind >= 0; }
    std::int32_t queuedNextActionKind() const override { return queuedKind; }
    void dropNextAction() override
    {
        queuedKind = -1;
        ++drops;
    }
    std::int32_t pendingInteractionMode() const override { return interactionMode; }
    // Taking over, the player stops to talk.
    bool tryInteractWithTarget() override
    {
        ++interactions;
        if (interactionTakesOver)
            stand();
        return interactionTakesOver;
    }
    bool handOverQueuedMove(bool atPathEnd, bool callerRuns) override
    {
        handOvers.push_back({atPathEnd, callerRuns});
        return onHandOver ? onHandOver(*this, atPathEnd) : false;
    }
    bool fallBackToWalk() override
    {
        ++fallBacks;
        if (!automaticRun)
            return false;
        actionController->request(NPCActionKind::Walk, false);
        return actionController->isWalking();
    }
    bool runCostsNoThew() const override { return freeRunning; }

    struct HandOver {
        bool atPathEnd;
        bool callerRuns;
        bool operator==(const HandOver&) const = default;
    };
    std::vector<std::int32_t> sounds;
    std::int32_t recoveries = 0;
    std::vector<std::uint64_t> recoveryResets;
    std::int32_t queuedKind = -1;
    std::int32_t drops = 0;
    std::int32_t interactionMode = 0;
    bool interactionTakesOver = false;
    std::int32_t interactions = 0;
    std::vector<HandOver> handOvers;
    std::function<bool(WalkingPlayer&, bool)> onHandOver;
    bool automaticRun = false;
    std::int32_t fallBacks = 0;
    bool freeRunning = false;
};

// A sprite of eight directions with `frames` frames each, `interval` ms
// apiece, so that paths may go every way.
inline IMPImagePtr walkSprite(std::int32_t frames, std::int32_t interval)
{
    auto image = std::make_shared<IMPImage>();
    image->directions = 8;
    image->interval = interval;
    image->frames.resize(static_cast<std::size_t>(frames) * 8);
    return image;
}

// Walk and run sprites of 200 ms (four frames of 50 ms) and a stand sprite.
inline void giveMoveSprites(NPC& npc)
{
    npc.actionResources[ActionResourceIndex::Stand].image = walkSprite(2, 50);
    npc.actionResources[ActionResourceIndex::Walk].image = walkSprite(4, 50);
    npc.actionResources[ActionResourceIndex::Run].image = walkSprite(4, 50);
}

// The tiles `count` steps from `from` in direction `dir`.
inline std::deque<TileCoord> straightPath(TileCoord from, std::int32_t dir, std::int32_t count)
{
    std::deque<TileCoord> tiles;
    for (std::int32_t i = 0; i < count; ++i) {
        from = neighborTile(from, dir);
        tiles.push_back(from);
    }
    return tiles;
}

class WalkWorld {
public:
    static constexpr const char* kMapName = "field";

    // `shape` may wall off tiles or set trap bytes before the commit.
    explicit WalkWorld(const std::function<void(MapTileGrid&)>& shape = {})
    {
        GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
        factories.map = [] { return std::make_shared<Map>(); };
        factories.npcManager = [] { return std::make_shared<AIHookManager>(); };
        factories.player = [] { return std::make_shared<WalkingPlayer>(); };
        manager =
            std::make_shared<TrapGameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
        npcs = std::static_pointer_cast<AIHookManager>(manager->npcManager());
        player = std::static_pointer_cast<WalkingPlayer>(manager->player());
        PreparedMap prepared = TestSupport::GameWorld::openGround(40, 80);
        if (shape)
            shape(prepared.mapData->tiles);
        manager->map()->commitPreparedMap(std::move(prepared), {}, {});
        manager->global()->mapName = kMapName;
        manager->traps()->reset();
        giveMoveSprites(*player);
    }
    ~WalkWorld() { manager.reset(); }
    WalkWorld(const WalkWorld&) = delete;
    WalkWorld& operator=(const WalkWorld&) = delete;

    static void wall(MapTileGrid& tiles, TileCoord tile) { tiles[tile.y][tile.x].barrier = 0x80; }
    static void trap(MapTileGrid& tiles, TileCoord tile, std::uint8_t index)
    {
        tiles[tile.y][tile.x].trapIndex = index;
    }

    std::shared_ptr<WalkerNpc> addNpc(TileCoord tile, std::int32_t kind = 0)
    {
        auto npc = std::make_shared<WalkerNpc>();
        npc->Kind = kind;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        giveMoveSprites(*npc);
        npcs->add(npc);
        return npc;
    }

    void placePlayer(TileCoord tile)
    {
        player->placeOnTile({tile, {}, {}, false}, 1);
        player->refreshOccupancy();
    }

    // Puts the path on the character at element time `now` and asks for the
    // movement of `kind`.
    static void startMove(NPC& npc, std::deque<TileCoord> path, std::int32_t kind, std::uint64_t now,
                          bool scripted = false)
    {
        npc.elementTime = now;
        npc.path = std::move(path);
        npc.direction = directionBetweenTiles(npc.tile(), npc.path.front());
        npc.actionController->request(kind, scripted);
    }

    // One frame of the character's action state at element time `now`.
    static void frame(NPC& npc, std::uint64_t now)
    {
        npc.elementTime = now;
        npc.actionController->update(16);
    }

    MapOccupancyIndex& index() { return manager->map()->occupancy(); }
    std::int32_t standing(TileCoord tile) { return index().countNpcsAt(tile, false); }
    std::int32_t stepping(TileCoord tile) { return index().countNpcsAt(tile, true); }

    std::shared_ptr<TrapGameManager> manager;
    std::shared_ptr<AIHookManager> npcs;
    std::shared_ptr<WalkingPlayer> player;
};

}  // namespace WalkStateTest
