/*
 * Builds a running game in which one partner, Scout, can trade equipment with the player's
 * inventory. SetUp creates the world, writes the index, record and item files, and only then adds
 * Scout, so the files are there when a test first uses the manager. Tests fill places with put(),
 * call manager(), and compare state() taken before and after to prove that a refusal changed
 * nothing. TearDown lets go of the shared objects before the world that made them.
 */
#pragma once

// A live world for the partner equipment exchange tests: the real
// inventory of the default layout (bag 0..80, quick-use 81..83), a
// recording player, and partner "Scout" of character index 3 with its
// character record in the save (section 85 + part of its goods record is
// the part).

#include "GoodsFixtures.h"
#include "SaveFolderFixture.h"
#include "WorldFixture.h"
#include "inventory/InventoryFixture.h"

#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "player/partners/PartnerManager.h"
#include "world/global/Global.h"
#include "world/global/SlotLayouts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace PartnerExchangeTest {

// Everything a refusal must leave as it was.
struct ExchangeState {
    std::array<std::string, 7> parts;
    std::vector<std::string> files;
    std::vector<std::int32_t> counts;
    // Held as addresses, so a slot whose item was replaced by an equal copy still counts as
    // changed.
    std::vector<const Goods*> definitions;
    std::string record;
    std::string goodsRecord;

    bool operator==(const ExchangeState&) const = default;
};

class PartnerExchangeWorld : public TestSupport::SaveFolderFixture {
public:
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        world.emplace(40, 80, [](GameManager::ChildFactories& factories) {
            factories.player = [] { return std::make_shared<InventoryTest::MaximaPlayer>(); };
        });
        game().global()->restorePartnerAttributes = true;
        // The layout is chosen before the slots are resized; slot() and fillInventory() rely on
        // index 83 being there.
        game().global()->goodsLayout = GoodsSlotLayout::defaults(false);
        inventory().resizeSlots();
        game().setCurrentPlayerIndex(0);
        // The cast is unchecked and holds only because the factory above makes a MaximaPlayer.
        player = std::static_pointer_cast<InventoryTest::MaximaPlayer>(game().player());
        // Index 3 ties the name to player3.ini and goods3.ini, the two files state() reads.
        writePack("partneridx.ini", "[Init]\r\n3=Scout\r\n");
        writeSave("game/player3.ini", "[Init]\r\nName=Scout\r\nLevel=10\r\nLifeMax=500\r\n");
        writeItem("helm.ini", "Head");
        writeItem("cap.ini", "Head");
        writeItem("sword.ini", "Hand");
        writeItem("axe.ini", "Hand");
        writeItem("ring.ini", "Wrist");
        writePack("ini/goods/potion.ini", GoodsFixtures::goodsFileText({{"Name", "potion.ini"}, {"Kind", "0"}}));
        scout = addPartner("Scout");
    }
    void TearDown() override
    {
        // These pointers share ownership, so keeping them would let the player and Scout outlive
        // the world.
        scout.reset();
        player.reset();
        world.reset();
        SaveFolderFixture::TearDown();
    }

    GameManager& game() { return *world->manager; }
    PartnerManager& manager() { return *game().partnerManager(); }
    GoodsManager& inventory() { return *game().goodsManager(); }

    // A piece of equipment worn at `part` ("Head", "Hand", ...).
    void writeItem(const std::string& name, const std::string& part) const
    {
        writePack("ini/goods/" + name,
                  GoodsFixtures::goodsFileText({{"Name", name}, {"Kind", "1"}, {"Part", part}}));
    }
    std::shared_ptr<NPC> addPartner(const std::string& name)
    {
        auto npc = world->addNamedNpc(name, NPCKind::Partner, NPCRelation::Friend, TileCoord{5, 5});
        npc->Life = 100;
        npc->isPresent = true;
        return npc;
    }

    void put(std::int32_t index, const std::string& file, std::int32_t count)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(slot(index).assignGoods(file, Goods{}, count)) << file;
    }
    // at() throws on an index past the end, and a negative index becomes a huge one after the
    // cast, so it throws too.
    GoodsSlot& slot(std::int32_t index) { return inventory().slots().at(static_cast<std::size_t>(index)); }
    // Every bag and quick-use slot holds one potion.
    void fillInventory()
    {
        for (std::int32_t i = 0; i <= 83; ++i)
            put(i, "potion.ini", 1);
    }

    ExchangeState state()
    {
        ExchangeState s;
        for (std::size_t part = 0; part < s.parts.size(); ++part)
            s.parts[part] = scout->equipmentInSlot(static_cast<std::int32_t>(part));
        for (const GoodsSlot& place : inventory().slots()) {
            s.files.push_back(place.iniFile);
            s.counts.push_back(place.count);
            s.definitions.push_back(place.goods.get());
        }
        s.record = readSave("game/player3.ini");
        // The marker keeps a missing goods record distinct from an empty one, so creating the file
        // also shows as a change.
        s.goodsRecord = saveExists("game/goods3.ini") ? readSave("game/goods3.ini") : "<none>";
        return s;
    }

    std::optional<TestSupport::GameWorld> world;
    std::shared_ptr<InventoryTest::MaximaPlayer> player;
    std::shared_ptr<NPC> scout;
};

}  // namespace PartnerExchangeTest
