#pragma once

// A live world whose NPC manager is the real one, with a player that can be
// told which character it controls by magic and that records the releases,
// for the NPC manager's tests.

#include "actors/NPCManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "WorldFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ManagerTest {

class ControllingPlayer : public Player {
public:
    std::shared_ptr<NPC> controlledNpc() const override { return controlled.lock(); }
    void releaseNpcIfControlled(const std::shared_ptr<NPC>& character) override
    {
        released.push_back(character.get());
        if (character && controlled.lock() == character)
            controlled.reset();
    }

    std::weak_ptr<NPC> controlled;
    std::vector<const NPC*> released;
};

// The real manager; the world fixture wants its manager to be a listing
// one, whose own `add` the tests never call. Character files can be read
// into a character of the test's making, and the partner record refreshes
// are counted.
class ManagerUnderTest : public TestSupport::ListingNPCManager {
public:
    std::function<std::shared_ptr<NPC>()> makeNpc;
    std::vector<const NPC*> refreshed;

protected:
    std::shared_ptr<NPC> createNpc() override { return makeNpc ? makeNpc() : NPCManager::createNpc(); }
    void refreshPartnerRecord(NPC& npc) override
    {
        refreshed.push_back(&npc);
        NPCManager::refreshPartnerRecord(npc);
    }
};

class ManagerWorld : public TestSupport::GameWorld {
public:
    explicit ManagerWorld(std::int32_t width = 40, std::int32_t height = 80)
        : GameWorld(width, height, [](GameManager::ChildFactories& factories) {
              factories.npcManager = [] { return std::make_shared<ManagerUnderTest>(); };
              factories.player = [] { return std::make_shared<ControllingPlayer>(); };
          })
    {
        manager_ = std::static_pointer_cast<ManagerUnderTest>(npcs);
        controllingPlayer = std::static_pointer_cast<ControllingPlayer>(player);
    }

    ManagerUnderTest& list() { return *manager_; }

    // A character on the tile that no manager lists yet.
    static std::shared_ptr<NPC> make(TileCoord tile, std::int32_t kind = 0, const std::string& characterName = {})
    {
        auto npc = std::make_shared<NPC>();
        npc->Kind = kind;
        npc->Name = characterName;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        return npc;
    }
    // A character made as `make` does and added through the real manager.
    std::shared_ptr<NPC> join(TileCoord tile, std::int32_t kind = 0, const std::string& characterName = {})
    {
        auto npc = make(tile, kind, characterName);
        manager_->addNpc(npc, false);
        return npc;
    }

    std::shared_ptr<ControllingPlayer> controllingPlayer;

private:
    std::shared_ptr<ManagerUnderTest> manager_;
};

// The characters of a list, for comparing with expected ones.
inline std::vector<const NPC*> pointersOf(const NPCManager::NpcList& list)
{
    std::vector<const NPC*> pointers;
    for (const auto& npc : list)
        pointers.push_back(npc.get());
    return pointers;
}

}  // namespace ManagerTest
