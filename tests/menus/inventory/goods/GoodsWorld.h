#pragma once

// The goods window in the menu world: the real window built from the
// sample pack (36 cells in rows of 9), the real shop window whose selling
// a double does for real until the shop trades itself, and an equipment double that dresses the partner it
// shows through the partner manager. Header-only.
#include "MenuWorld.h"
#include "SampleGoodsMenu.h"

#include "menus/inventory/goods/GoodsMenu.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "player/partners/PartnerManager.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/scroll/Scrollbar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace GoodsMenuTest {

using TestSupport::MenuWorld;

inline constexpr const char* kHerb = "sample-herb.ini";
inline constexpr const char* kBlade = "sample-blade.ini";

class ShopDouble : public TestSupport::WindowDouble<BuySellMenu> {
public:
    using WindowDouble::WindowDouble;
    bool sellFromBag(std::int32_t slot) override
    {
        note("sellFromBag(" + std::to_string(slot) + ")");
        GameManager* game = GameManager::getInstance();
        const GoodsSlot& sold = game->goodsManager()->slots()[static_cast<std::size_t>(slot)];
        if (!sold.isEmpty())
            game->goodsManager()->sellOneByFile(sold.iniFile);
        return true;
    }
    void releaseControllerFocus() override { note("releaseControllerFocus"); }

    // Puts `count` pieces of the file on sale in shop slot `slot`.
    void offer(std::size_t slot, const std::string& file, std::int32_t count)
    {
        shopSlots[slot].iniFile = file;
        shopSlots[slot].count = count;
        shopSlots[slot].goods = std::make_shared<Goods>();
        shopSlots[slot].goods->loadFromIni(file);
    }
};

class DressingEquip : public TestSupport::EquipDouble {
public:
    using EquipDouble::EquipDouble;
    bool equipSelectedPartnerFromBag(std::int32_t slot, std::int32_t part) override
    {
        note("equipSelectedPartnerFromBag");
        GameManager* game = GameManager::getInstance();
        std::string message;
        return partner && game->partnerManager()->equipPartnerFromBag(partner, slot, part, &message);
    }
};

// Every test starts and ends with an empty picture cache: a picture drawn
// under an earlier test's engine holds textures of a renderer that is gone.
class GoodsWindowTest : public testing::Test {
protected:
    void SetUp() override { BaseComponent::purgeImageCache(); }
    void TearDown() override { BaseComponent::purgeImageCache(); }
};

// The menu world with the real goods window and the shop and equipment doubles.
class GoodsWorld {
public:
    GoodsWorld() : GoodsWorld(MenuWorld::Options{}) {}
    explicit GoodsWorld(MenuWorld::Options options) : world(withGoodsWindow(std::move(options), shopCalls)) {}

    GoodsMenu& goods() { return *world.controller().goodsMenu; }
    GoodsManager& inventory() { return *world.game().goodsManager(); }
    std::shared_ptr<ShopDouble> shop() { return std::dynamic_pointer_cast<ShopDouble>(world.controller().buySellMenu); }
    std::shared_ptr<DressingEquip> equip()
    {
        return std::dynamic_pointer_cast<DressingEquip>(world.controller().equipMenu);
    }

    // `count` pieces of the file in inventory slot `slot`, as a loaded game leaves them.
    void put(std::int32_t slot, const std::string& file, std::int32_t count)
    {
        Goods source;
        source.loadFromIni(file);
        ASSERT_TRUE(source.valid) << file;
        ASSERT_TRUE(inventory().slots()[static_cast<std::size_t>(slot)].assignGoods(file, source, count));
    }
    std::int32_t countAt(std::int32_t slot) { return inventory().slots()[static_cast<std::size_t>(slot)].count; }
    const std::string& fileAt(std::int32_t slot) { return inventory().slots()[static_cast<std::size_t>(slot)].iniFile; }

    std::shared_ptr<Item> cell(std::size_t position) { return goods().items.at(position); }
    int cellX(std::size_t position) { return cell(position)->x + cell(position)->w / 2; }
    int cellY(std::size_t position) { return cell(position)->y + cell(position)->h / 2; }

    // Opens the window through the controller (shown, refreshed).
    void open() { ASSERT_TRUE(world.controller().toggleGoodsMenu()); }

    // The shop's and the equipment window's calls; made before the world
    // whose windows note into it.
    TestSupport::MenuCallLog shopCalls;
    MenuWorld world;

private:
    static MenuWorld::Options withGoodsWindow(MenuWorld::Options options, TestSupport::MenuCallLog& log)
    {
        auto previous = options.adjust;
        options.adjust = [previous, &log](MenuController::WindowFactories& factories) {
            factories.goodsMenu = &GoodsMenu::createDefault;
            factories.buySellMenu = [&log] {
                auto shop = std::make_shared<ShopDouble>(log, "buySell", MenuWorld::kMiddleWindow);
                shop->visible = 0;
                return shop;
            };
            factories.equipMenu = [&log] {
                auto equip = std::make_shared<DressingEquip>(log, "equip", MenuWorld::kLeftWindow);
                equip->addSlot(Rect{MenuWorld::kLeftWindow.x + 20, MenuWorld::kLeftWindow.y + 20, 40, 40});
                equip->visible = 0;
                return equip;
            };
            if (previous)
                previous(factories);
        };
        return options;
    }
};

}  // namespace GoodsMenuTest
