// The goods commands that read and write files: one random piece from a buy
// list (the drawable range, the header forms, lists that add nothing), the
// inventory files of the save folder, and the sample character's talk
// script on the generated sample pack.
#include "GoodsCommandFixture.h"
#include "Headless.h"
#include "SampleCollection.h"
#include "SampleGoods.h"
#include "SampleScripts.h"
#include "ScriptedRandom.h"

#include "platform/ini/INIReader.h"
#include "platform/routing/RoutingState.h"
#include "script/api/ScriptLookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace GoodsCommandTest {
namespace {

class GoodsListCommandsTest : public GoodsCommandsTest {
protected:
    // A buy list whose header says `header` ("[Header]\r\nCount=200") and
    // whose sections "1" to `sections` sell "g<N>.ini".
    void writeBuyList(const std::string& name, const std::string& header, int sections) const
    {
        std::string text = header + "\r\n";
        for (int n = 1; n <= sections; ++n)
            text += "[" + std::to_string(n) + "]\r\nIniFile=g" + std::to_string(n) + ".ini\r\nNumber=1\r\n";
        writePackFile("ini/buy/" + name, text);
    }
    void writeNumberedGoods(std::initializer_list<int> numbers) const
    {
        for (const int n : numbers)
            writeGoods("g" + std::to_string(n) + ".ini", {"Name=G" + std::to_string(n), "Kind=0"});
    }
    std::filesystem::path savedFile(const std::string& name)
    {
        return temp().path() / "save" / "test" / "game" / name;
    }
};

TEST_F(GoodsListCommandsTest, AddRandGoodsDrawsOnlyAmongTheFirst81Entries)
{
    writeBuyList("big.ini", "[Header]\r\nCount=200", 200);
    writeNumberedGoods({1, 2, 80, 81, 82, 200});
    EngineTest::ScriptedRandom random;
    // The scripted source clamps a draw into the range asked for: 0 and 80
    // are its ends, and 150 lands on 80.
    const struct {
        int draw;
        const char* file;
    } cases[] = {{0, "g1.ini"}, {1, "g2.ini"}, {80, "g81.ini"}, {150, "g81.ini"}, {-4, "g1.ini"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        inventory().clearSlots();
        random.script({c.draw});
        run("addrandgoods('big.ini')");
        EXPECT_EQ(fileAt(0), c.file);
        EXPECT_EQ(countAt(0), 1);
    }
    inventory().clearSlots();
    random.script({0});
    run("addrandomgoods('BIG.INI')");
    EXPECT_EQ(fileAt(0), "g1.ini");
}

TEST_F(GoodsListCommandsTest, AddRandGoodsReadsTheHeadCountWithoutAHeader)
{
    writeBuyList("head.ini", "[Head]\r\nCount=3", 5);
    writeBuyList("negative.ini", "[Header]\r\nCount=-1\r\n[Head]\r\nCount=3", 5);
    writeNumberedGoods({1, 3, 4});
    EngineTest::ScriptedRandom random;
    for (const char* list : {"head.ini", "negative.ini"}) {
        SCOPED_TRACE(list);
        const struct {
            int draw;
            const char* file;
        } cases[] = {{0, "g1.ini"}, {2, "g3.ini"}, {9, "g3.ini"}};
        for (const auto& c : cases) {
            inventory().clearSlots();
            random.script({c.draw});
            run(std::string("addrandgoods('") + list + "')");
            EXPECT_EQ(fileAt(0), c.file) << c.draw;
        }
    }
}

TEST_F(GoodsListCommandsTest, AddRandGoodsAddsNothingFromAListWithoutEntries)
{
    writeNumberedGoods({1, 2});
    writeBuyList("zero.ini", "[Header]\r\nCount=0", 2);
    writeBuyList("nocount.ini", "[Header]\r\nBuyPercent=100", 2);
    writePackFile("ini/buy/empty.ini", "");
    writePackFile("ini/buy/gap.ini", "[Header]\r\nCount=2\r\n[1]\r\nNumber=1\r\n[2]\r\nIniFile=g2.ini\r\n");
    writeBuyList("list.ini", "[Header]\r\nCount=2", 2);
    EngineTest::ScriptedRandom random({0});
    // A list outside "ini/buy/" is never read, however the name climbs.
    writePackFile("ini/outside.ini", "[Header]\r\nCount=1\r\n[1]\r\nIniFile=g1.ini\r\n");
    for (const char* call : {"addrandgoods('missing.ini')", "addrandgoods('empty.ini')", "addrandgoods('zero.ini')",
                             "addrandgoods('nocount.ini')", "addrandgoods('gap.ini')", "addrandgoods('')",
                             "addrandgoods('../outside.ini')", "addrandgoods('..\\\\outside.ini')", "addrandgoods()"}) {
        SCOPED_TRACE(call);
        run(call);
        EXPECT_EQ(inventory().freeSlotCount(), 84);
    }
    // Only the list with a drawn section missing its file drew at all.
    EXPECT_EQ(random.draws(), 1u);
}

TEST_F(GoodsListCommandsTest, SaveGoodsWritesTheNumberedFileOfTheSaveFolder)
{
    put(0, "potion.ini", 3);
    put(7, "herb.ini", 2);
    run("savegoods(3) savegoods()");
    ASSERT_TRUE(std::filesystem::exists(savedFile("goods3.ini")));
    ASSERT_TRUE(std::filesystem::exists(savedFile("goods.ini")));

    run("cleargoods()");
    EXPECT_EQ(inventory().freeSlotCount(), 84);
    run("loadgoods(3)");
    EXPECT_EQ(fileAt(0), "potion.ini");
    EXPECT_EQ(countAt(0), 3);
    EXPECT_EQ(fileAt(7), "herb.ini");
    EXPECT_EQ(countAt(7), 2);

    run("cleargoods() loadgoods()");
    EXPECT_EQ(inventory().countByFile("herb.ini"), 2);
    EXPECT_TRUE(menus().notices.empty());
}

TEST_F(GoodsListCommandsTest, AFailedLoadGoodsIsLoggedAndShownAndTheScriptGoesOn)
{
    temp().writeFile("save/test/game/goods5.ini", "[1]\r\nIniFile=potion.ini\r\nNumber=1\r\n");
    put(0, "herb.ini", 2);
    const auto outcome = run("loadgoods(5) assign('after', 1)");
    EXPECT_NE(outcome.log.find("ScriptAPI: goods snapshot load failed index=5 reason="), std::string::npos)
        << outcome.log;
    EXPECT_EQ(variables().getInt("after"), 1);
    ASSERT_EQ(menus().notices.size(), 1u);
    EXPECT_NE(menus().notices[0].first.find("goods5.ini"), std::string::npos) << menus().notices[0].first;
    EXPECT_EQ(menus().notices[0].second, 7000);
    // The inventory stays as it was.
    EXPECT_EQ(countAt(0), 2);
}

// The sample character's talk script on the pack the build generates.
class SampleTalkScriptTest : public GoodsCommandsTest {
protected:
    void SetUp() override
    {
        GoodsCommandsTest::SetUp();
        File::setCollectionRoot(TestSupport::sampleAssetsRoot().string() + "/");
        File::setActivePackRoot((TestSupport::sampleAssetsRoot() / SampleGen::kSamplePackFolder).string() + "/");
        // The script saves a player snapshot: into a save folder of this
        // test, not beside the generated pack.
        ASSERT_TRUE(File::initUserDataRoot(userData_.path().string(), ""));
    }

private:
    TestSupport::TempDir userData_;
};

TEST_F(SampleTalkScriptTest, TheShopkeeperGivesHerbsMoneyAndOneItemOfTheShopOnce)
{
    const INIReader character = INIReader::fromResource("ini\\npc\\sample.ini");
    ASSERT_EQ(character.parseError(), 0);
    const std::string script = character.getString("Init", "ScriptFile", "");
    ASSERT_FALSE(script.empty());
    // The script lies in the sample map's folder; these menus have no talk
    // dialog, so its lines show nothing and it goes on to the gift.
    world->game().global()->mapName = SampleGen::kSampleMapScriptName;

    EngineTest::ScriptedRandom random({0});
    player().Money = 5;
    EXPECT_EQ(ScriptLookup::runScriptForCurrentMap(world->game(), script), 0);
    // Entry "1" of the shop list is the herb as well.
    EXPECT_EQ(inventory().countByFile("sample-herb.ini"), SampleGen::kSampleTalkHerbs + 1);
    EXPECT_EQ(player().Money, 5 + SampleGen::kSampleTalkMoney);
    EXPECT_EQ(random.draws(), 1u);

    EXPECT_EQ(ScriptLookup::runScriptForCurrentMap(world->game(), script), 0);
    EXPECT_EQ(inventory().countByFile("sample-herb.ini"), SampleGen::kSampleTalkHerbs + 1);
    EXPECT_EQ(player().Money, 5 + SampleGen::kSampleTalkMoney);
}

}  // namespace
}  // namespace GoodsCommandTest
