#pragma once

// A live world for the stand, sit and special states: the test world's
// open ground, with a game manager that records its notices, an NPC manager
// whose combat AI is a test hook, a player whose recovery, cheat, queue and
// pending interaction are set by the test, and characters that record their
// sounds and movement orders instead of walking. Frames run on element time;
// sprites are in-memory images.

#include "WorldFixture.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionController.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace IdleStateTest {

class NoticeGameManager : public GameManager {
public:
    using GameManager::GameManager;
    void showMessage(const std::string& text) override { notices.push_back(text); }
    std::vector<std::string> notices;
};

class ScanHookManager : public TestSupport::ListingNPCManager {
public:
    bool runCombatAI(const std::shared_ptr<NPC>& seeker) override
    {
        ++scans;
        return onScan ? onScan(seeker) : false;
    }
    // The killer of a friend that a seeker keeps away from.
    std::shared_ptr<NPC> findDeathAlarmTarget(const std::shared_ptr<NPC>&, std::int32_t) const override
    {
        return feared;
    }
    std::function<bool(const std::shared_ptr<NPC>&)> onScan;
    std::int32_t scans = 0;
    std::shared_ptr<NPC> feared;
};

// The movement orders a character gives, as (kind, tile): 0 walkTo,
// 1 goToTile, 2 runToTile, 3 goToTileDirect, 4 backing off from an element
// (approachElement or walkToElement).
struct MoveOrder {
    std::int32_t how;
    TileCoord tile;
    bool operator==(const MoveOrder&) const = default;
};

class OrderRecordingNpc : public NPC {
public:
    void playActionSound(std::int32_t kind) override { sounds.push_back(kind); }
    void walkTo(TileCoord target) override { orders.push_back({0, target}); }
    void goToTile(TileCoord target) override { orders.push_back({1, target}); }
    void runToTile(TileCoord target) override { orders.push_back({2, target}); }
    void goToTileDirect(TileCoord target) override { orders.push_back({3, target}); }
    bool approachElement(TileCoord target, const std::shared_ptr<GameElement>&, std::int32_t) override
    {
        orders.push_back({4, target});
        return true;
    }
    bool walkToElement(TileCoord target, const std::shared_ptr<GameElement>&, std::int32_t) override
    {
        orders.push_back({4, target});
        return true;
    }
    std::vector<std::int32_t> sounds;
    std::vector<MoveOrder> orders;
};

class HookedPlayer : public Player {
public:
    void playActionSound(std::int32_t kind) override { sounds.push_back(kind); }
    void walkTo(TileCoord target) override { orders.push_back({0, target}); }
    std::int32_t manaMax() override { return maxMana; }
    void updateRecovery() override { ++recoveries; }
    void resetRecoveryTimers(std::uint64_t now) override { recoveryResets.push_back(now); }
    bool isInvincibleByCheat() const override { return cheat; }
    bool hasQueuedNextAction() const override { return queued; }
    std::int32_t pendingInteractionMode() const override { return interactionMode; }
    bool isPendingInteractionCancellable() const override { return interactionCancellable; }

    std::vector<std::int32_t> sounds;
    std::vector<MoveOrder> orders;
    std::int32_t maxMana = 1000;
    std::int32_t recoveries = 0;
    std::vector<std::uint64_t> recoveryResets;
    bool cheat = false;
    bool queued = false;
    std::int32_t interactionMode = 0;
    bool interactionCancellable = false;
};

// A sprite of `frames` frames in one direction group, `interval` ms each.
inline IMPImagePtr idleSprite(std::int32_t frames, std::int32_t interval)
{
    auto image = std::make_shared<IMPImage>();
    image->directions = 1;
    image->interval = interval;
    image->frames.resize(static_cast<std::size_t>(frames));
    return image;
}

class IdleWorld {
public:
    IdleWorld()
    {
        GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
        factories.map = [] { return std::make_shared<Map>(); };
        factories.npcManager = [] { return std::make_shared<ScanHookManager>(); };
        factories.player = [] { return std::make_shared<HookedPlayer>(); };
        manager = std::make_shared<NoticeGameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
        npcs = std::static_pointer_cast<ScanHookManager>(manager->npcManager());
        player = std::static_pointer_cast<HookedPlayer>(manager->player());
        manager->map()->commitPreparedMap(TestSupport::GameWorld::openGround(40, 80), {}, {});
    }
    ~IdleWorld() { manager.reset(); }
    IdleWorld(const IdleWorld&) = delete;
    IdleWorld& operator=(const IdleWorld&) = delete;

    std::shared_ptr<OrderRecordingNpc> addNpc(TileCoord tile, std::int32_t kind)
    {
        auto npc = std::make_shared<OrderRecordingNpc>();
        npc->Kind = kind;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npcs->add(npc);
        return npc;
    }

    // Runs one frame of the character's action state at element time `now`.
    static void frame(NPC& npc, std::uint64_t now)
    {
        npc.elementTime = now;
        npc.actionController->update(16);
    }

    std::shared_ptr<NoticeGameManager> manager;
    std::shared_ptr<ScanHookManager> npcs;
    std::shared_ptr<HookedPlayer> player;
};

}  // namespace IdleStateTest
