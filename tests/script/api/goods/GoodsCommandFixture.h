#pragma once

// The Lua test world for the goods and money commands: a temporary pack
// whose goods files, buy lists and scripts the tests write, a save folder
// beside it for the inventory files and rolled goods, and menus that keep
// the message box texts, the system notices and the money label refreshes.

#include "ScriptPackFixture.h"

#include "game/GameManager.h"
#include "menus/control/MenuController.h"
#include "platform/routing/UserDataRoot.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "world/global/Global.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GoodsCommandTest {

inline constexpr const char* kMapName = "goods_commands";

class RecordingGoodsMenus : public MenuController {
public:
    void showMessageBox(const std::string& text, std::int32_t) override { messages.push_back(text); }
    void showSystemNotice(const std::string& text, std::int32_t durationMs) override
    {
        notices.emplace_back(text, durationMs);
    }
    void refreshGoodsMoney() override { ++moneyRefreshes; }

    void forget()
    {
        messages.clear();
        notices.clear();
        moneyRefreshes = 0;
    }

    std::vector<std::string> messages;
    std::vector<std::pair<std::string, std::int32_t>> notices;
    int moneyRefreshes = 0;
};

// One "[Init]" goods file from its lines ("Name=Potion").
inline std::string goodsText(const std::vector<std::string>& lines)
{
    std::string text = "[Init]\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

class GoodsCommandsTest : public ScriptTest::ScriptPackTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options = ScriptTest::ScriptPackTest::worldOptions();
        options.adjust = [base = options.adjust](GameManager::ChildFactories& factories) {
            if (base)
                base(factories);
            factories.menuController = [] { return std::make_shared<RecordingGoodsMenus>(); };
        };
        return options;
    }

    void SetUp() override
    {
        ScriptTest::ScriptPackTest::SetUp();
        // Saves land in "save/test/" of the temporary folder.
        File::setCollectionRoot((temp().path() / "assets").string() + "/");
        File::setSaveNamespace("test");
        world->game().global()->mapName = kMapName;
        inventory().resizeSlots();
        writeStandardGoods();
    }
    void TearDown() override
    {
        File::setCollectionRoot("");
        File::setSaveNamespace("");
        forgetUserDataRootForTesting();
        ScriptTest::ScriptPackTest::TearDown();
    }

    // A consumable, a hand weapon with a life bonus, a neck item and a
    // scripted item, in the pack's goods folder.
    void writeStandardGoods() const
    {
        writeGoods("potion.ini", {"Name=Potion", "Kind=0", "Life=30", "Cost=10"});
        writeGoods("herb.ini", {"Name=Herb", "Kind=0", "Cost=4"});
        writeGoods("sword.ini", {"Name=Sword", "Kind=1", "Part=Hand", "Attack=12", "LifeMax=50"});
        writeGoods("amulet.ini", {"Name=Amulet", "Kind=1", "Part=Neck", "Defend=3"});
        writeGoods("scroll.ini", {"Name=Scroll", "Kind=2", "Script=scroll.lua"});
    }
    void writeGoods(const std::string& file, const std::vector<std::string>& lines) const
    {
        writePackFile("ini/goods/" + file, goodsText(lines));
    }

    GoodsManager& inventory() { return *world->game().goodsManager(); }
    Player& player() { return *world->game().player(); }
    RecordingGoodsMenus& menus() { return static_cast<RecordingGoodsMenus&>(*world->game().menuController()); }
    VariableList& variables() { return *world->game().variableList(); }
    GoodsSlot& slot(std::int32_t index) { return inventory().slots().at(static_cast<std::size_t>(index)); }

    // Fills slot `index` with `count` pieces of `file`, bypassing the rules.
    void put(std::int32_t index, const std::string& file, std::int32_t count)
    {
        ASSERT_TRUE(slot(index).assignGoods(file, Goods{}, count)) << file;
    }
    std::int32_t countAt(std::int32_t index) { return slot(index).count; }
    std::string fileAt(std::int32_t index) { return slot(index).iniFile; }
    // Every bag slot holds one piece of `file`.
    void fillBag(const std::string& file)
    {
        for (std::int32_t i = inventory().storeIndexBegin(); i <= inventory().storeIndexEnd(); ++i)
            put(i, file, 1);
    }

    // Runs the chunk, which must succeed.
    TestSupport::ScriptRun run(const std::string& chunk)
    {
        TestSupport::ScriptRun outcome = world->run(chunk);
        EXPECT_EQ(outcome.status, 0) << chunk << "\n" << outcome.log;
        return outcome;
    }
    std::int64_t integer(const std::string& global) { return world->globalInteger(global).value_or(-999); }
};

}  // namespace GoodsCommandTest
