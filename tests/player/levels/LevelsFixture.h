#pragma once

// A temporary pack with a live world around a player whose profile the
// tests set, whose message box texts and status refreshes are kept, and
// writers of level tables, goods and magic files.

#include "GoodsFixtures.h"
#include "MagicIniWriter.h"
#include "SaveFolderFixture.h"
#include "WorldFixture.h"

#include "game/GameManager.h"
#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "player/core/Player.h"
#include "player/inventory/GoodsManager.h"
#include "resources/profile/GameProfile.h"
#include "world/global/Global.h"
#include "world/global/SlotLayouts.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PlayerLevelsTest {

class LevelMenus : public MenuController {
public:
    void showMessageBox(const std::string& text, std::int32_t) override { messages.push_back(text); }
    void refreshStatusWindow() override { ++statusRefreshes; }
    std::vector<std::string> messages;
    int statusRefreshes = 0;
};

// The real player with a profile of the test's and, on request, its
// level-up effect counted instead of played.
class LevelPlayer : public Player {
public:
    const GameProfile& gameProfile() const override { return profile; }
    bool isPointAllocationBlocked() const override { return blocked; }
    void levelUpEffect() override
    {
        ++levelUpEffects;
        if (playEffect)
            Player::levelUpEffect();
    }
    GameProfile profile;
    bool blocked = false;
    bool playEffect = false;
    int levelUpEffects = 0;
};

// One level's values for the table writer; zeros are written too.
struct LevelRow {
    std::int32_t levelUpExp = 0;
    std::int32_t lifeMax = 0;
    std::int32_t attack = 0;
    std::string newMagic;
    std::string newGood;
};

class LevelsFixture : public TestSupport::SaveFolderFixture {
public:
    void TearDown() override
    {
        menus.reset();
        player.reset();
        world.reset();
        SaveFolderFixture::TearDown();
    }

    // A world with the recording menus and player; the inventory takes the
    // extended layout when asked.
    void startWorld(bool extended = false)
    {
        world.emplace(40, 80, [](GameManager::ChildFactories& factories) {
            factories.menuController = [] { return std::make_shared<LevelMenus>(); };
            factories.player = [] { return std::make_shared<LevelPlayer>(); };
        });
        menus = std::static_pointer_cast<LevelMenus>(world->manager->menuController());
        player = std::static_pointer_cast<LevelPlayer>(world->manager->player());
        global().goodsLayout = GoodsSlotLayout::defaults(extended);
        inventory().resizeSlots();
        magics().initializeSlots();
    }

    Global& global() { return *world->manager->global(); }
    GoodsManager& inventory() { return *world->manager->goodsManager(); }
    MagicManager& magics() { return *world->manager->magicManager(); }

    void writeLevelFile(std::string_view name, std::string_view text) const
    {
        writePack("ini/level/" + std::string(name), text);
    }
    // "[Head] Levels" as given, then one section per row.
    static std::string levelTableText(std::string_view levels, const std::vector<LevelRow>& rows)
    {
        std::string text = "[Head]\r\nLevels=" + std::string(levels) + "\r\n";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const LevelRow& row = rows[i];
            text += "[Level" + std::to_string(i + 1) + "]\r\n";
            text += "LevelUpExp=" + std::to_string(row.levelUpExp) + "\r\n";
            text += "LifeMax=" + std::to_string(row.lifeMax) + "\r\n";
            text += "Attack=" + std::to_string(row.attack) + "\r\n";
            if (!row.newMagic.empty())
                text += "NewMagic=" + row.newMagic + "\r\n";
            if (!row.newGood.empty())
                text += "NewGood=" + row.newGood + "\r\n";
        }
        return text;
    }
    void writeLevelTable(std::string_view name, const std::vector<LevelRow>& rows) const
    {
        writeLevelFile(name, levelTableText(std::to_string(rows.size()), rows));
    }

    void writeGoods(std::string_view name, const GoodsFixtures::Keys& keys) const
    {
        writePack("ini/goods/" + std::string(name), GoodsFixtures::goodsFileText(keys));
    }
    void writeMagic(std::string_view name, const MagicTest::MagicIniText& text) const
    {
        writePack("ini/magic/" + std::string(name), text.text());
    }
    // Fills slot `index` with `count` pieces of `file`, bypassing the rules.
    void put(std::int32_t index, const std::string& file, std::int32_t count = 1)
    {
        ASSERT_TRUE(inventory().slots().at(static_cast<std::size_t>(index)).assignGoods(file, Goods{}, count))
            << file;
    }
    void takeOff(std::int32_t index) { inventory().slots().at(static_cast<std::size_t>(index)).clear(); }
    std::int32_t equipSlot(std::int32_t part) { return inventory().equipIndexOfPart(part); }

    std::optional<TestSupport::GameWorld> world;
    std::shared_ptr<LevelMenus> menus;
    std::shared_ptr<LevelPlayer> player;
};

}  // namespace PlayerLevelsTest
