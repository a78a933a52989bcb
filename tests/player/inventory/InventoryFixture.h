#pragma once

#include "GoodsFixtures.h"
#include "SaveFolderFixture.h"
#include "WorldFixture.h"

#include "game/GameManager.h"
#include "menus/control/MenuController.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "player/partners/PartnerManager.h"
#include "world/global/Global.h"
#include "world/global/SlotLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace InventoryTest {

// Counts the goods window refreshes, keeps the message box texts and plays
// a shown shop with its percentages.
class RecordingMenus : public MenuController {
public:
    void showMessageBox(const std::string& text, std::int32_t) override { messages.push_back(text); }
    void refreshGoodsMenu() override { ++calls["goods"]; }
    void refreshBottomGoodsSlots() override { ++calls["bottom"]; }
    void refreshEquipMenu() override { ++calls["equip"]; }
    std::int32_t buyPercent() override { return shopBuyPercent; }
    std::int32_t recyclePercent() override { return shopRecyclePercent; }

    int count(const std::string& window) const
    {
        const auto found = calls.find(window);
        return found == calls.end() ? 0 : found->second;
    }
    void forget()
    {
        calls.clear();
        messages.clear();
    }

    std::map<std::string, int> calls;
    std::vector<std::string> messages;
    std::int32_t shopBuyPercent = 100;
    std::int32_t shopRecyclePercent = 100;
};

// A player whose effective maxima are whatever the next attribute refresh
// makes them, so that the tests see how the vitals follow a change.
class MaximaPlayer : public Player {
public:
    std::int32_t lifeMax() override { return maxima[0]; }
    std::int32_t thewMax() override { return maxima[1]; }
    std::int32_t manaMax() override { return maxima[2]; }
    void updateEffectiveAttributes() override
    {
        ++attributeRefreshes;
        if (nextMaxima)
            maxima = *nextMaxima;
    }
    void clampVitals() override
    {
        ++vitalClamps;
        Life = std::clamp(Life, 0, maxima[0]);
        Thew = std::clamp(Thew, 0, maxima[1]);
        Mana = std::clamp(Mana, 0, maxima[2]);
    }

    std::array<std::int32_t, 3> maxima = {100, 100, 100};
    std::optional<std::array<std::int32_t, 3>> nextMaxima;
    int attributeRefreshes = 0;
    int vitalClamps = 0;
};

// Keeps the goods whose scripts the inventory asked to run.
class ScriptRecordingGame : public GameManager {
public:
    using GameManager::GameManager;
    void runGoodsScript(const std::shared_ptr<Goods>& goods) override { goodsScripts.push_back(goods); }

    std::vector<std::shared_ptr<Goods>> goodsScripts;
};

// Partners listed by the test instead of by the NPC manager's list.
class ListedPartners : public PartnerManager {
public:
    std::vector<std::shared_ptr<NPC>> partners() override { return listed; }

    std::vector<std::shared_ptr<NPC>> listed;
};

// A temporary pack whose "ini/goods/" the tests fill and a save folder for
// rolled items, with an optional live world whose menus and player record
// what the inventory asks of them.
class InventoryFixture : public TestSupport::SaveFolderFixture {
public:
    void TearDown() override
    {
        menus.reset();
        player.reset();
        game.reset();
        world.reset();
        SaveFolderFixture::TearDown();
    }

    void writeGoods(std::string_view name, const GoodsFixtures::Keys& keys) const
    {
        writePack("ini/goods/" + std::string(name), GoodsFixtures::goodsFileText(keys));
    }
    // A consumable, a piece of equipment and a rolled template, by name.
    void writeStandardGoods() const
    {
        writeGoods("potion.ini", {{"Name", "Potion"}, {"Kind", "0"}, {"Cost", "10"}});
        writeGoods("herb.ini", {{"Name", "Herb"}, {"Kind", "0"}, {"Cost", "4"}});
        writeGoods("sword.ini", {{"Name", "Sword"}, {"Kind", "1"}, {"Part", "Hand"}, {"Cost", "100"}});
        writeGoods("ring.ini", {{"Name", "Ring"}, {"Kind", "1"}, {"Part", "Wrist"}, {"Attack", "7>7"}});
    }

    // A world with recording menus and player; `extended` switches to the
    // wider layout (and resizes the live inventory), `listTypeOne` to one
    // piece per slot.
    void startWorld(bool extended = false, bool listTypeOne = false)
    {
        world.emplace(
            40, 80,
            [](GameManager::ChildFactories& factories) {
                factories.menuController = [] { return std::make_shared<RecordingMenus>(); };
                factories.player = [] { return std::make_shared<MaximaPlayer>(); };
            },
            [](GameManager::ChildFactories factories) -> std::shared_ptr<GameManager> {
                return std::make_shared<ScriptRecordingGame>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                             std::move(factories));
            });
        game = std::static_pointer_cast<ScriptRecordingGame>(world->manager);
        menus = std::static_pointer_cast<RecordingMenus>(world->manager->menuController());
        player = std::static_pointer_cast<MaximaPlayer>(world->manager->player());
        GoodsSlotLayout& layout = world->manager->global()->goodsLayout;
        layout = GoodsSlotLayout::defaults(extended);
        layout.goodsListType = listTypeOne ? 1 : 0;
        inventory().resizeSlots();
    }

    GoodsManager& inventory() { return world ? *world->manager->goodsManager() : scratch; }

    // Fills slot `index` with `count` pieces of `file`, bypassing the rules.
    void put(std::int32_t index, const std::string& file, std::int32_t count)
    {
        ASSERT_TRUE(inventory().slots().at(static_cast<std::size_t>(index)).assignGoods(file, Goods{}, count))
            << file;
    }
    std::int32_t countAt(std::int32_t index) { return inventory().slots().at(static_cast<std::size_t>(index)).count; }
    std::string fileAt(std::int32_t index) { return inventory().slots().at(static_cast<std::size_t>(index)).iniFile; }
    // Puts `count` pieces of `file` into every bag slot.
    void fillBag(const std::string& file, std::int32_t count = 1)
    {
        for (std::int32_t i = inventory().storeIndexBegin(); i <= inventory().storeIndexEnd(); ++i)
            put(i, file, count);
    }
    std::vector<std::string> messages() const { return menus ? menus->messages : std::vector<std::string>{}; }

    std::optional<TestSupport::GameWorld> world;
    std::shared_ptr<ScriptRecordingGame> game;
    std::shared_ptr<RecordingMenus> menus;
    std::shared_ptr<MaximaPlayer> player;
    GoodsManager scratch;
};

}  // namespace InventoryTest
