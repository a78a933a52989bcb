#pragma once

// The menu world with the live inventory, magic list and partners filled
// from the sample pack: its herb and blade in inventory slots, its fire
// ball in a magic slot, and its scout, the partner whose character record
// the pack's base save carries. The player carries the sample hero's name,
// the one user the sample blade allows. Windows are the menu world's doubles.

#include "MenuWorld.h"
#include "SamplePartners.h"
#include "SamplePlayerSave.h"

#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "player/partners/PartnerManager.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace InventoryTransferTest {

inline constexpr const char* kHerb = "sample-herb.ini";
inline constexpr const char* kBlade = "sample-blade.ini";
inline constexpr const char* kFireball = "sample-fireball.ini";
inline constexpr const char* kScout = SampleGen::kSamplePartnerName;

// Equipment parts of the default layout's equipment slots 84..90.
inline constexpr std::int32_t kHeadPart = 0;
inline constexpr std::int32_t kHandPart = 4;

inline ControllerSlotAddress goodsAt(ControllerSlotDomain domain, std::int32_t slot,
                                     std::shared_ptr<NPC> owner = nullptr)
{
    return {ControllerSlotKind::GoodsKind, domain, slot, std::move(owner)};
}
inline ControllerSlotAddress magicAt(ControllerSlotDomain domain, std::int32_t slot)
{
    return {ControllerSlotKind::MagicKind, domain, slot, nullptr};
}
inline ControllerSlotAddress partnerAt(ControllerSlotDomain domain, std::int32_t slot, std::shared_ptr<NPC> owner)
{
    return {ControllerSlotKind::PartnerGoodsKind, domain, slot, std::move(owner)};
}

class InventoryTransferWorld {
public:
    using Options = TestSupport::MenuWorld::Options;

    InventoryTransferWorld() : InventoryTransferWorld(Options{}) {}
    explicit InventoryTransferWorld(Options options) : world(withPartners(std::move(options)))
    {
        world.world->player->Name = SampleGen::kSamplePlayerName;
        EXPECT_EQ(inventory().slotCount(), 91) << "the default layout";
        EXPECT_GT(magics().slotCount(), 41) << "the magic list has its practice slot";
        world.log.clear();
    }

    GameManager& game() { return world.game(); }
    MenuController& controller() { return world.controller(); }
    GoodsManager& inventory() { return *world.game().goodsManager(); }
    MagicManager& magics() { return *world.game().magicManager(); }
    PartnerManager& partners() { return *world.game().partnerManager(); }
    std::int32_t equipSlot(std::int32_t part) { return inventory().equipIndexOfPart(part); }

    // `count` pieces of the pack's goods file in the slot, with a
    // definition of the slot's own.
    void put(std::int32_t index, const std::string& file, std::int32_t count)
    {
        ASSERT_TRUE(inventory().slots().at(static_cast<std::size_t>(index)).assignGoods(file, Goods{}, count)) << file;
    }
    GoodsSlot& slot(std::int32_t index) { return inventory().slots().at(static_cast<std::size_t>(index)); }
    // A blade anyone may use: the slot's own definition loses its user list.
    void putFreeBlade(std::int32_t index)
    {
        put(index, kBlade, 1);
        slot(index).goods->users.clear();
    }

    // The filled slots, "88 sample-blade.ini#1", in index order.
    std::vector<std::string> layout()
    {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < inventory().slots().size(); ++i) {
            const GoodsSlot& place = inventory().slots()[i];
            if (!place.isEmpty())
                lines.push_back(std::to_string(i) + " " + place.iniFile + "#" + std::to_string(place.count));
        }
        return lines;
    }

    // The fire ball in the magic slot.
    void putFireball(std::int32_t index)
    {
        MagicSlot& place = magics().activeSlots.at(static_cast<std::size_t>(index));
        place.magic = magics().makeSlotMagic(kFireball, "transfer test");
        ASSERT_TRUE(place.magic) << kFireball;
        place.IniFile = kFireball;
        place.Level = 1;
    }

    // A partner of the live list, present and able to fight. The sample
    // scout has its record in the pack's base save; another needs CanEquip.
    std::shared_ptr<NPC> addPartner(const std::string& name = kScout)
    {
        auto npc = world.world->addNamedNpc(name, NPCKind::Partner, NPCRelation::Friend, TileCoord{5, 5});
        npc->Life = 100;
        npc->isPresent = true;
        if (name != kScout)
            npc->CanEquip = 1;
        EXPECT_TRUE(npc->canEquipAsPartner()) << name;
        return npc;
    }

    TestSupport::MenuWorld world;

private:
    // Partner records count only while the game keeps partners in line
    // with them.
    static Options withPartners(Options options)
    {
        options.configure = [configure = std::move(options.configure)](Global& global) {
            global.restorePartnerAttributes = true;
            if (configure)
                configure(global);
        };
        return options;
    }
};

}  // namespace InventoryTransferTest
