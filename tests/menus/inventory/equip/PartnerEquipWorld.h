#pragma once

// The partner equipment window in the menu world: the real window (built
// in code, or from a theme menu file of a pack copy) and the real goods
// window of the sample pack, the real inventory and partner services, a
// partner made on request. The other windows are the menu world's doubles
// (the tooltip double notes what it shows). Header-only.
//
//   PartnerEquipTest::PartnerEquipWorld w;
//   const auto hero = w.addPartner();
//   w.putInBag(0, EquipTest::kBlade);
//   w.window().setPartner(hero);
//
// The windows go with the end of runFrames: read them in the frames.
#include "EquipWorld.h"
#include "SamplePackCopy.h"
#include "SamplePlayerSave.h"

#include "menus/inventory/equip/PartnerEquipMenu.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "ui/components/labels/Label.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PartnerEquipTest {

using EquipTest::kBlade;
using EquipTest::kHand;
using EquipTest::kHerb;
using TestSupport::MenuWorld;
using Frame = MenuWorld::Frame;

// Body armour of a pack copy.
inline constexpr const char* kArmour = "test-armour.ini";
inline constexpr const char* kArmourIni = "[Init]\r\nName=Test armour\r\nKind=1\r\nPart=Body\r\nDefend=5\r\n";
// The goods window's bag cells right of this window (the first columns lie under it).
inline constexpr std::int32_t kFreeColumn = 8;

using PartnerEquipWindowTest = EquipTest::EquipWindowTest;

struct PartnerEquipSetup {
    std::function<void(Global&)> configure;
    const TestSupport::SamplePackCopy* pack = nullptr;
    bool goodsWindow = true;  // false: the menu world's goods double
};

class PartnerEquipWorld {
public:
    PartnerEquipWorld() : PartnerEquipWorld(PartnerEquipSetup{}) {}
    explicit PartnerEquipWorld(const PartnerEquipSetup& setup) : world(options(setup)) {}
    ~PartnerEquipWorld() { world.controller().freeResource(); }
    PartnerEquipWorld(const PartnerEquipWorld&) = delete;
    PartnerEquipWorld& operator=(const PartnerEquipWorld&) = delete;

    PartnerEquipMenu& window() { return *world.controller().partnerEquipMenu; }
    GoodsMenu& goods() { return *world.controller().goodsMenu; }
    GoodsManager& inventory() { return *world.game().goodsManager(); }
    Global& global() { return world.global(); }

    // A listed partner whose equipment may change; by default named as the
    // sample's player, whom alone the blade lets use it.
    std::shared_ptr<NPC> addPartner(const std::string& partnerName = SampleGen::kSamplePlayerName)
    {
        auto partner = world.world->addNpc({5, 5}, 3);
        partner->Name = partnerName;
        partner->CanEquip = 1;
        return partner;
    }

    // The inventory index of bag cell `position` on the first page.
    std::int32_t bagIndex(std::int32_t position) { return inventory().storeIndexBegin() + position; }
    void putInBag(std::int32_t position, const std::string& file, std::int32_t count = 1)
    {
        Goods source;
        source.loadFromIni(file);
        ASSERT_TRUE(source.valid) << file;
        ASSERT_TRUE(inventory()
                        .slots()[static_cast<std::size_t>(bagIndex(position))]
                        .assignGoods(file, source, count));
    }
    const std::string& bagFile(std::int32_t position)
    {
        return inventory().slots()[static_cast<std::size_t>(bagIndex(position))].iniFile;
    }
    std::shared_ptr<Item> bagCell(std::int32_t position) { return goods().items.at(static_cast<std::size_t>(position)); }
    std::shared_ptr<Item> part(std::int32_t index) { return window().slotItems.at(static_cast<std::size_t>(index)); }

    // Opens the goods window, then this window for the partner.
    void open(const std::shared_ptr<NPC>& partner)
    {
        if (world.controller().goodsMenu && !world.controller().goodsMenu->visible) {
            ASSERT_TRUE(world.controller().toggleGoodsMenu());
        }
        window().setPartner(partner);
    }

    // runFrames, keeping the message box texts of the last frame.
    void run(std::vector<Frame> frames)
    {
        auto check = frames.back().check;
        frames.back().check = [this, check] {
            if (check)
                check();
            shownMessages.clear();
            for (const auto& [text, duration] : world.messageBox()->shown)
                shownMessages.push_back(text);
        };
        world.runFrames(std::move(frames));
    }
    std::vector<std::string> shownMessages;

    MenuWorld world;

private:
    static MenuWorld::Options options(const PartnerEquipSetup& setup)
    {
        MenuWorld::Options made;
        const bool goodsWindow = setup.goodsWindow;
        made.adjust = [goodsWindow](MenuController::WindowFactories& factories) {
            factories.partnerEquipMenu = &PartnerEquipMenu::createDefault;
            if (goodsWindow)
                factories.goodsMenu = &GoodsMenu::createDefault;
        };
        made.configure = [configure = setup.configure, pack = setup.pack](Global& global) {
            if (pack)
                File::setActivePackRoot(pack->root());
            global.restorePartnerAttributes = true;
            if (configure)
                configure(global);
        };
        return made;
    }
};

}  // namespace PartnerEquipTest
