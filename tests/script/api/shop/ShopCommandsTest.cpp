// BuyGoods, BuyGoodsOnly and SellGoods on the real shop window: which
// visit each opens, on which list, from which character's script. A frame
// of the visit notes what it shows and then leaves the shop.
#include "ScriptPackFixture.h"

#include "Headless.h"

#include "game/GameManager.h"
#include "menus/control/MenuController.h"
#include "menus/inventory/buysell/BuySellMenu.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "npc/core/NPC.h"
#include "platform/routing/UserDataRoot.h"
#include "player/goodslist/Base64.h"
#include "player/goodslist/GoodsList.h"
#include "player/inventory/GoodsManager.h"
#include "ui/element/Element.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the first frame of a visit showed.
struct VisitSeen {
    std::int32_t mode = 0;
    std::string list;
    bool sellAllowed = false;
    std::string firstGoods;  // the first shop slot's goods file
    bool ownersList = false;

    // Equality over all members lets one EXPECT_EQ compare a whole vector of visits, so a second
    // or a missing visit fails as surely as a wrong field.
    bool operator==(const VisitSeen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VisitSeen; a failed comparison then prints the fields instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const VisitSeen& seen)
{
    return out << "{mode " << seen.mode << ", list \"" << seen.list << "\", selling " << seen.sellAllowed
               << ", first \"" << seen.firstGoods << "\", owner's " << seen.ownersList << "}";
}

// Builds the text of a shop list with a single entry through the game's own serializer, so the
// tests hold no copy of the format. The count has to agree with the one entry given.
std::string shopList(bool limited, const std::string& goods)
{
    GoodsList list;
    list.count = 1;
    list.numberValid = limited;
    list.entries = {{goods, 3}};
    return GoodsList::serialize(list);
}

class ShopCommandsTest : public ScriptTest::ScriptPackTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options = ScriptTest::ScriptPackTest::worldOptions();
        // The inherited hook is copied into the capture because this assignment overwrites
        // options.adjust. It runs first, so the menu controller factory set below wins, and it is
        // tested beforehand since calling an empty std::function throws.
        options.adjust = [base = options.adjust](GameManager::ChildFactories& factories) {
            if (base)
                base(factories);
            factories.menuController = [] {
                MenuController::WindowFactories windows;
                windows.buySellMenu = &BuySellMenu::createDefault;
                windows.goodsMenu = &GoodsMenu::createDefault;
                return std::make_shared<MenuController>(windows);
            };
        };
        return options;
    }

    // The roots and the save namespace are set before the pack files are written and the menus
    // built. The frame hook comes last, when the menu controller it looks into exists.
    void SetUp() override
    {
        ScriptTest::ScriptPackTest::SetUp();
        // The shop's layout from the sample pack; stocks are saved below the
        // temporary folder.
        File::setDependencyRoots({(TestSupport::sampleAssetsRoot() / "sample").string() + "/"});
        File::setCollectionRoot((temp().path() / "assets").string() + "/");
        File::setSaveNamespace("test");
        forgetUserDataRootForTesting();
        writePackFile("ini/goods/herb.ini", "[Init]\r\nName=Herb\r\nKind=0\r\nCost=10\r\n");
        writePackFile("ini/goods/blade.ini", "[Init]\r\nName=Blade\r\nKind=0\r\nCost=50\r\n");
        writePackFile("ini/goods/charm.ini", "[Init]\r\nName=Charm\r\nKind=0\r\nCost=5\r\n");
        writePackFile("ini/buy/stall.ini", shopList(false, "herb.ini"));
        writePackFile("ini/buy/prices.ini", shopList(true, "blade.ini"));
        game().goodsManager()->resizeSlots();
        // A failure here leaves SetUp at once and GoogleTest skips the test body, so no test runs
        // with a null keeper or without the frame hook.
        ASSERT_TRUE(game().initMenus());
        keeper = world->world.addNamedNpc("Keeper", 0, 0, {3, 3});
        // This hook is what ends a visit: the tests send no input, so nothing else here would
        // close the window a chunk opens.
        world->everyFrame([this](int) { noteVisit(); });
    }
    void TearDown() override
    {
        // The menus let go of their resources while the world and the roots they were loaded from
        // are still in place; the base TearDown comes last.
        game().menuController()->freeResource();
        File::setDependencyRoots({});
        File::setCollectionRoot("");
        File::setSaveNamespace("");
        forgetUserDataRootForTesting();
        ScriptTest::ScriptPackTest::TearDown();
    }

    GameManager& game() { return world->game(); }

    // Runs the chunk as the keeper's own script; answers its log.
    std::string runAsKeeper(const std::string& chunk)
    {
        // Visits of an earlier run are dropped, so each comparison covers this chunk alone.
        visits.clear();
        // The added last line is reached only if the chunk finished without an error and its
        // visit, if there was one, came to an end.
        writePackFile("script/common/keeper.lua", chunk + "\r\nwent = 1\r\n");
        // Clears the mark of an earlier run, whose 1 would otherwise pass the check below even if
        // this script stopped halfway.
        world->run("went = nil");
        const std::string log = capture([this] {
                                    game().runNpcScript(keeper, "keeper.lua", false);
                                    return 0;
                                }).log;
        EXPECT_EQ(world->globalInteger("went"), 1) << "the script went on after the visit";
        return log;
    }
    // Runs the chunk outside any character's script.
    std::string runPlain(const std::string& chunk)
    {
        visits.clear();
        const TestSupport::ScriptRun outcome = world->run(chunk + " went = 1");
        EXPECT_EQ(world->globalInteger("went"), 1);
        return outcome.log;
    }

    std::shared_ptr<NPC> keeper;
    std::vector<VisitSeen> visits;

private:
    // Called on every frame, but it records only while the shop is running and on top of the run
    // stack. Clearing `running` after the record makes later frames return early, so one visit
    // gives one entry.
    void noteVisit()
    {
        const std::shared_ptr<BuySellMenu>& shop = game().menuController()->buySellMenu;
        if (!shop || !shop->running || !Element::isTopOfRunStack(shop.get()))
            return;
        // The values follow the member order of VisitSeen. They are read before the visit is
        // ended, while the window still shows its list.
        visits.push_back({shop->mode, shop->listName, shop->sellAllowed, shop->shopSlots[0].iniFile,
                          shop->listFromOwner});
        shop->running = 0;
    }
};

constexpr std::int32_t kBuy = BuySellMenu::kBuyVisit;
constexpr std::int32_t kSell = BuySellMenu::kSellVisit;

TEST_F(ShopCommandsTest, BuyGoodsTakesTheListOfTheCharacterWhoseScriptRuns)
{
    runPlain("buygoods()");
    EXPECT_TRUE(visits.empty()) << "no character, no list";

    keeper->BuyIniFile = "stall.ini";
    runAsKeeper("buygoods()");
    // Read as: a buying visit, list stall.ini, selling allowed, herb.ini in the first slot as
    // SetUp wrote it, and the stock not carried by the character.
    EXPECT_EQ(visits, (std::vector<VisitSeen>{{kBuy, "stall.ini", true, "herb.ini", false}}));

    // The same list and goods as with BuyGoods; only the selling flag changes.
    runAsKeeper("buygoodsonly()");
    EXPECT_EQ(visits, (std::vector<VisitSeen>{{kBuy, "stall.ini", false, "herb.ini", false}}));

    // A named list wins over the character's.
    runAsKeeper("buygoods(\"prices.ini\")");
    EXPECT_EQ(visits, (std::vector<VisitSeen>{{kBuy, "prices.ini", true, "blade.ini", false}}));

    // A named list needs no character, unlike the bare call at the start of this test.
    runPlain("buygoodsonly(\"stall.ini\")");
    EXPECT_EQ(visits, (std::vector<VisitSeen>{{kBuy, "stall.ini", false, "herb.ini", false}}));
}

TEST_F(ShopCommandsTest, ACharacterCarryingItsStockSellsThat)
{
    // The carried stock is the same serialized text as a list file, in Base64. With neither a list
    // file nor a named list, the visit shows an empty list name.
    keeper->BuyIniString = base64Encode(shopList(false, "charm.ini"));
    runAsKeeper("buygoods()");
    EXPECT_EQ(visits, (std::vector<VisitSeen>{{kBuy, "", true, "charm.ini", true}}));

    // Three sources now compete: charm.ini is carried, stall.ini lists herb.ini and prices.ini
    // lists blade.ini. The window takes the name from the argument but the goods from the carried
    // stock, and SellGoods opens a buying visit.
    keeper->BuyIniFile = "stall.ini";
    runAsKeeper("sellgoods(\"prices.ini\")");
    EXPECT_EQ(visits, (std::vector<VisitSeen>{{kBuy, "prices.ini", true, "charm.ini", true}}))
        << "the carried stock, whatever list is named";
}

TEST_F(ShopCommandsTest, SellGoodsOpensTheSellingWindowUnlessTheCharacterKeepsAShop)
{
    keeper->BuyIniFile = "stall.ini";
    runAsKeeper("sellgoods()");
    EXPECT_EQ(visits, (std::vector<VisitSeen>{{kBuy, "stall.ini", true, "herb.ini", false}}));

    // With no character and no name there is no list at all, so the first slot stays empty.
    runPlain("sellgoods()");
    EXPECT_EQ(visits, (std::vector<VisitSeen>{{kSell, "", true, "", false}}));

    runPlain("sellgoods(\"prices.ini\")");
    EXPECT_EQ(visits, (std::vector<VisitSeen>{{kSell, "prices.ini", true, "blade.ini", false}}));

    // A named list for a character with only a list of its own: that list's prices.
    runAsKeeper("sellgoods(\"prices.ini\")");
    // The keeper still has stall.ini from above, yet naming a list turns the buying visit of the
    // bare call into a selling one.
    EXPECT_EQ(visits, (std::vector<VisitSeen>{{kSell, "prices.ini", true, "blade.ini", false}}));
}

TEST_F(ShopCommandsTest, AListThatCannotBeReadOpensNothing)
{
    // SetUp writes no missing.ini, so the load fails before a window opens. The script still goes
    // on, as runPlain checks, and only the log tells of it.
    const std::string log = runPlain("buygoods(\"missing.ini\")");
    EXPECT_TRUE(visits.empty());
    EXPECT_NE(log.find("BuySellMenu::buy skipped: inventory load failed: missing.ini"), std::string::npos) << log;

    const std::string sellLog = runPlain("sellgoods(\"missing.ini\")");
    EXPECT_TRUE(visits.empty());
    EXPECT_NE(sellLog.find("BuySellMenu::sell skipped: inventory load failed: missing.ini"), std::string::npos);
}

}  // namespace
