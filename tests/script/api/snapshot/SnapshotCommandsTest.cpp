// Named snapshots: the file number a name stands for, and the player and
// goods files the snapshot commands write and read under it, over a
// temporary pack and save folder with the real menu controller and its
// notice band.
#include "LoadStepsFixture.h"

#include "menus/control/MenuController.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/notices/SystemNotice.h"
#include "menus/hud/partners/PartnerHeadMenu.h"
#include "player/core/Player.h"
#include "player/inventory/GoodsManager.h"
#include "script/api/memo/MemoOperations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace LoadStepsTest {
namespace {

TEST(SnapshotIndexTest, NamesMapToTheirFileNumbers)
{
    // Blanks around a name are cut first. An empty name or "default" in any case gives 0, and a
    // whole signed decimal that fits 32 bits gives itself. So 2147483647 is kept, while 2147483648
    // and "7a" are hashed as text.
    const struct {
        std::string name;
        // The lowest value is written as -2147483647 - 1 in the table because C++ has no negative
        // literals and 2147483648 does not fit a 32-bit int.
        std::int32_t index;
    } cases[] = {
        {"", 0},
        {" \t\r\n", 0},
        {"default", 0},
        {" DeFaUlT ", 0},
        {" 7 ", 7},
        {"-3", -3},
        {"+5", 5},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        // Every other name hashes to 100000 or above.
        // Every other name hashes (FNV-1a) to 100000 or above.
        {"abc", 441020331},
        {"2147483648", 651703412},
        {"7a", 725754965},
        {"chapter2", 21070784},
        {" chapter2\t", 21070784},
    };
    for (const auto& [name, index] : cases) {
        SCOPED_TRACE("\"" + name + "\"");
        EXPECT_EQ(MemoOperations::snapshotIndex(name), index);
    }
    // Near misses of the number and default rules: a blank after the sign, a hexadecimal form, a
    // longer word, and one below the 32-bit range. Only the lower bound of their hash is checked.
    for (const char* name : {"- 5", "0x10", "defaults", "-2147483649"}) {
        SCOPED_TRACE(name);
        EXPECT_GE(MemoOperations::snapshotIndex(name), 100000);
    }
    // Folding case is limited to the word "default"; a hashed name that differs in case is another
    // snapshot.
    EXPECT_NE(MemoOperations::snapshotIndex("Chapter2"), MemoOperations::snapshotIndex("chapter2"))
        << "names keep their case";
}

using Notice = std::pair<std::string, std::uint64_t>;

class SnapshotCommandsTest : public LoadStepsTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        options.adjust = [](GameManager::ChildFactories& factories) {
            factories.menuController = [] {
                // Starting from the defaults keeps the factory of every window that is not
                // replaced in the next lines.
                MenuController::WindowFactories windows = MenuController::WindowFactories::defaults();
                windows.bottomMenu = [] { return std::make_shared<BottomMenu>(); };
                windows.partnerHeadMenu = [] { return std::make_shared<PartnerHeadMenu>(); };
                return std::make_shared<MenuController>(std::move(windows));
            };
        };
        return options;
    }

    // The goods files are written before a test adds goods by file name, and the player gets known
    // values last, which the load tests expect back.
    void SetUp() override
    {
        LoadStepsTest::SetUp();
        ASSERT_TRUE(game().initMenus());
        dir.writeFile("assets/pack/ini/goods/potion.ini", "[Init]\r\nName=Potion\r\nKind=0\r\nLife=30\r\n");
        dir.writeFile("assets/pack/ini/goods/herb.ini", "[Init]\r\nName=Herb\r\nKind=0\r\n");
        inventory().resizeSlots();
        becomeCharacter("Hero", 321);
    }

    // Changes the player in memory only. Tests call it between a save and a load, so the old
    // values can return only from the file.
    void becomeCharacter(const std::string& name, std::int32_t exp)
    {
        player().Name = name;
        player().Exp = exp;
    }

    Player& player() { return *game().player(); }
    GoodsManager& inventory() { return *game().goodsManager(); }

    // An inactive band counts as no notice, whatever text it holds. Text and duration come as a
    // pair so that one comparison covers both.
    std::optional<Notice> notice()
    {
        const SystemNotice& band = *game().menuController()->systemNotice;
        if (!band.active)
            return std::nullopt;
        return Notice{band.text, band.duration};
    }

    std::filesystem::path saveFolder() const { return dir.path() / "save" / kSaveNamespace / "game"; }
    bool saved(const std::string& file) const { return std::filesystem::is_regular_file(saveFolder() / file); }
    // Puts a plain file where the save folder belongs, so nothing can be written below that path.
    // Saves already in the folder are deleted.
    void blockSaveFolder() const
    {
        std::filesystem::remove_all(saveFolder());
        dir.writeFile((std::filesystem::path("save") / kSaveNamespace / "game").string(), "not a folder");
    }

    // For chunks that must succeed. The check is not fatal, so the outcome is still returned; a
    // chunk meant to fail goes through runExpectingError instead.
    TestSupport::ScriptRun run(const std::string& chunk)
    {
        TestSupport::ScriptRun outcome = world->run(chunk);
        EXPECT_EQ(outcome.status, 0) << chunk << "\n" << outcome.log;
        return outcome;
    }
};

TEST_F(SnapshotCommandsTest, APlayerSnapshotComesBackByItsName)
{
    // The index of chapter2 is 21070784, so the file is player21070784.ini.
    const std::string file = "player" + std::to_string(MemoOperations::snapshotIndex("chapter2")) + ".ini";
    run("saveplayersnapshot('chapter2')");
    EXPECT_TRUE(saved(file)) << file;
    becomeCharacter("Someone else", 1);

    run("loadplayersnapshot('chapter2')\nreached = 1");
    EXPECT_EQ(player().Name, "Hero");
    EXPECT_EQ(player().Exp, 321);
    EXPECT_EQ(world->globalInteger("reached"), 1);
    EXPECT_EQ(notice(), std::nullopt);
}

TEST_F(SnapshotCommandsTest, ANumberNameIsTheNumberedSaveOfThatIndex)
{
    run("saveplayersnapshot('3')");
    ASSERT_TRUE(saved("player3.ini"));
    becomeCharacter("Second", 654);
    // Overwrites player3.ini, written above as Hero. Finding "Second" through the snapshot name,
    // blanks and all, proves that both commands share one file.
    run("saveplayer(3)");
    becomeCharacter("Someone else", 1);
    run("loadplayersnapshot(' 3 ')");
    EXPECT_EQ(player().Name, "Second") << "SavePlayer(3) wrote the same file";
    becomeCharacter("Someone else", 1);
    run("loadplayer(3)");
    EXPECT_EQ(player().Name, "Second");
}

TEST_F(SnapshotCommandsTest, TheArgumentIsReadAsText)
{
    // The number 7 reads as the text "7", while nil, a table and no argument read as an empty
    // name, which is index 0. The name '-3' stands for index -3, and its file carries no number.
    const struct {
        const char* call;
        const char* file;
    } cases[] = {
        {"saveplayersnapshot(7)", "player7.ini"},
        {"saveplayersnapshot(nil)", "player0.ini"},
        {"saveplayersnapshot({})", "player0.ini"},
        {"saveplayersnapshot()", "player0.ini"},
        {"saveplayersnapshot('-3')", "player.ini"},
        {"savegoodssnapshot(7)", "goods7.ini"},
        {"savegoodssnapshot({})", "goods0.ini"},
        {"savegoodssnapshot('Default')", "goods0.ini"},
    };
    for (const auto& [call, file] : cases) {
        SCOPED_TRACE(call);
        // Several rows expect the same file, so the folder is emptied each time; a file left by an
        // earlier row would hide a save that did nothing. The command has to create the folder
        // again.
        std::filesystem::remove_all(saveFolder());
        run(call);
        EXPECT_TRUE(saved(file));
        std::vector<std::string> snapshots;
        for (const auto& entry : std::filesystem::directory_iterator(saveFolder())) {
            const std::string name = entry.path().filename().string();
            // Only player and goods files are collected, so other files in the save folder do not
            // upset the comparison.
            if (name.starts_with("player") || name.starts_with("goods"))
                snapshots.push_back(name);
        }
        EXPECT_EQ(snapshots, std::vector<std::string>{file}) << "no other snapshot";
    }
}

TEST_F(SnapshotCommandsTest, AGoodsSnapshotComesBackByItsName)
{
    ASSERT_TRUE(inventory().addGoods("potion.ini", 3));
    run("savegoodssnapshot('market day')");
    EXPECT_TRUE(saved("goods" + std::to_string(MemoOperations::snapshotIndex("market day")) + ".ini"));
    run("cleargoods()");
    // An empty inventory here means that the three potions counted after the load come from the
    // snapshot.
    ASSERT_EQ(inventory().countByFile("potion.ini"), 0);

    run("loadgoodssnapshot('market day')");
    EXPECT_EQ(inventory().countByFile("potion.ini"), 3);
    EXPECT_EQ(notice(), std::nullopt);
}

TEST_F(SnapshotCommandsTest, AMissingPlayerSnapshotEndsTheScriptAsLoadPlayerDoes)
{
    const std::int32_t index = MemoOperations::snapshotIndex("chapter9");
    const std::string reason = "玩家数据文件不存在或无法读取：player" + std::to_string(index) + ".ini";
    // Status 2 is Lua's runtime error, LUA_ERRRUN. The line after the load never runs, which is
    // why `reached` is still nil below.
    const auto outcome = world->runExpectingError("loadplayersnapshot('chapter9')\nreached = 1");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.result.message.find(reason), std::string::npos) << outcome.result.message;
    EXPECT_NE(outcome.log.find("ScriptAPI: player snapshot load failed index=" + std::to_string(index)),
              std::string::npos)
        << outcome.log;
    // The player sees the reason found in the script error, with a prefix, for a duration of 7000.
    EXPECT_EQ(notice(), (Notice{"系统：" + reason, 7000}));
    EXPECT_EQ(world->globalType("reached"), "nil");
    EXPECT_EQ(player().Name, "Hero");
}

TEST_F(SnapshotCommandsTest, AFailedGoodsSnapshotSaveIsSilentAndAFailedLoadShowsItsNotice)
{
    ASSERT_TRUE(inventory().addGoods("herb.ini", 2));
    blockSaveFolder();
    auto outcome = run("savegoodssnapshot('market day')\nsaved = 1");
    EXPECT_EQ(world->globalInteger("saved"), 1);
    EXPECT_EQ(notice(), std::nullopt);

    // The blocking path is a plain file, so a simple remove is enough, and writeSave can then put
    // a file below a real folder.
    std::filesystem::remove(saveFolder());
    const std::string file = "goods" + std::to_string(MemoOperations::snapshotIndex("market day")) + ".ini";
    // This file exists but the load refuses it. It names potion.ini, not the herb.ini held, so a
    // load that replaced the goods anyway would show in the last check.
    writeSave(file, "[1]\r\nIniFile=potion.ini\r\nNumber=1\r\n");
    outcome = run("loadgoodssnapshot('market day')\nloaded = 1");
    EXPECT_EQ(world->globalInteger("loaded"), 1) << "the script goes on";
    EXPECT_NE(outcome.log.find("ScriptAPI: goods snapshot load failed index="), std::string::npos) << outcome.log;
    const std::optional<Notice> shown = notice();
    // Fatal on purpose: the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(shown.has_value());
    EXPECT_NE(shown->first.find(file), std::string::npos) << shown->first;
    EXPECT_EQ(shown->second, 7000u);
    EXPECT_EQ(inventory().countByFile("herb.ini"), 2) << "the inventory stays";
}

}  // namespace
}  // namespace LoadStepsTest
