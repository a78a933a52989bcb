// The shop grid over the sample layout and over broken ones: the paging
// of the 81 slots, what the cells show, a relayout in the middle of a
// visit, a visit opened from a goods script, and bad pack input.
#include "BuySellWorld.h"

#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/items/Item.h"
#include "ui/components/scroll/Scrollbar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace BuySellTest {
namespace {

// A layout of the sample window's parts with `cells` cells, leaving out
// the named components.
std::string shopLayout(int cells, const std::vector<std::string>& leftOut = {})
{
    const auto kept = [&leftOut](const std::string& name) {
        return std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end();
    };
    std::string menu = "[menu]\r\nname=BuySellMenu\r\nwindow=ini\\ui\\buysell\\window.ini\r\n";
    int n = 0;
    // The section number goes up only for a part that is written, so a part left out makes no gap
    // in the component numbering.
    const auto add = [&menu, &n](const std::string& type, const std::string& name, const std::string& file) {
        ++n;
        menu += "[component" + std::to_string(n) + "]\r\ntype=" + type + "\r\nname=" + name +
                "\r\nfile=ini\\ui\\buysell\\" + file + "\r\n";
    };
    if (kept("closeBtn"))
        add("Button", "closeBtn", "close.ini");
    if (kept("scrollbar"))
        add("Scrollbar", "scrollbar", "scrollbar.ini");
    // Cells past the ninth reuse the nine cell files in turn: cell 10 takes item1.ini and cell 81
    // takes item9.ini, since 80 % 9 + 1 is 9.
    for (int cell = 1; cell <= cells; ++cell)
        add("Item", "item" + std::to_string(cell), "item" + std::to_string((cell - 1) % 9 + 1) + ".ini");
    return menu;
}

// Reads the shop slot each cell stands for from its drag index, which the grid sets anew when it
// is refreshed.
std::vector<std::int32_t> cellIndices(const BuySellMenu& shop)
{
    std::vector<std::int32_t> indices;
    for (const auto& item : shop.items)
        indices.push_back(item->dragSourceIndex);
    return indices;
}

// The 81 slots make 27 rows of three. Nine cells show three rows at once, so the last scroll
// position is 27 - 3 = 24.
TEST_F(ShopWindowTest, TheSampleLayoutPagesTheEightyOneSlotsByRowsOfThree)
{
    ShopWorld w;
    BuySellMenu& shop = w.shop();
    EXPECT_NE(shop.title, nullptr);
    EXPECT_NE(shop.image, nullptr);
    EXPECT_NE(shop.closeBtn, nullptr);
    ASSERT_NE(shop.scrollbar, nullptr);
    ASSERT_EQ(shop.items.size(), 9u);
    EXPECT_EQ(shop.scrollbar->lineSize, 3);
    EXPECT_EQ(shop.scrollbar->max, 24);
    EXPECT_FALSE(shop.visible);
    EXPECT_EQ(BuySellMenu::current(), &shop);

    // No visit is running here to follow the scroll bar, so the test refreshes the grid itself.
    // Position 24 is a row, and its first slot is 24 * 3 = 72.
    shop.scrollbar->setPosition(24);
    shop.refreshShopGrid();
    EXPECT_EQ(cellIndices(shop), (std::vector<std::int32_t>{72, 73, 74, 75, 76, 77, 78, 79, 80}));
    EXPECT_EQ(shop.shopSlotNumber(0), 72);
    EXPECT_EQ(shop.shopSlotNumber(8), 80);
    // A cell position outside the nine cells, on either side, gives -1 and not a slot number.
    EXPECT_EQ(shop.shopSlotNumber(9), -1);
    EXPECT_EQ(shop.shopSlotNumber(-1), -1);
}

TEST_F(ShopWindowTest, EightyOneCellsOrMoreLeaveNothingToScroll)
{
    // With 81 cells position 81 has no cell. With 90 the cell exists but the slots end at 80. Both
    // must give -1.
    for (const int cells : {81, 90}) {
        SCOPED_TRACE(cells);
        ShopWorld w;
        w.writePack(SampleGen::kSampleBuySellMenu, shopLayout(cells));
        // The shop window already exists when the pack file is replaced, so init() has to run
        // again to read the new layout.
        w.shop().init();
        ASSERT_EQ(w.shop().items.size(), static_cast<std::size_t>(cells));
        EXPECT_EQ(w.shop().scrollbar->max, 0);
        EXPECT_EQ(w.shop().shopSlotNumber(80), 80);
        EXPECT_EQ(w.shop().shopSlotNumber(81), -1);
    }
}

TEST_F(ShopWindowTest, CellsShowCountsInSellVisitsAndLimitedShopsOnly)
{
    ShopWorld w;
    w.writeList("limited.ini", listText(2, true, 100, 100, {{kHerb, 3}, {kBlade, 1}}));
    std::vector<std::string> texts;
    bool pictured = false;
    // The cells are read inside a frame of the visit and compared after it. The true in the list
    // above makes its stock limited, which is why counts are shown.
    w.visit([](BuySellMenu& shop) { shop.buy("limited.ini", nullptr, true); },
            {{.check = [&] {
                // The blade sells out.
                w.shop().shopSlots[1].count = 0;
                // Writing a slot's count does not touch its cell, so the grid must be refreshed
                // before the texts are read.
                w.shop().refreshShopGrid();
                for (std::size_t n = 0; n < 3; ++n)
                    texts.push_back(w.shop().items[n]->text);
                // A sold-out slot keeps its picture and shows "0", while a slot without goods has
                // neither picture nor text.
                pictured = w.shop().items[0]->image && w.shop().items[1]->image && !w.shop().items[2]->image;
            }}});
    EXPECT_EQ(texts, (std::vector<std::string>{"3", "0", ""}));
    EXPECT_TRUE(pictured);
    GoodsList saved;
    ASSERT_TRUE(GoodsList::parse(w.savedList("limited.ini"), saved));
    // The visit's end writes the list back. The sold-out blade stays in it as an entry with count
    // 0 and is not dropped.
    EXPECT_EQ(saved.entries.at(1), (GoodsListEntry{kBlade, 0}));

    // The sell visit counts what was sold to it.
    std::vector<std::string> sold;
    w.visit([](BuySellMenu& shop) { shop.sell(""); },
            {{.check = [&] {
                // The slot is filled by hand to stand for two herbs sold, so this part depends on
                // the cell display alone and not on the selling path.
                GoodsSlot& slot = w.shop().shopSlots[0];
                slot = GoodsSlot(kHerb);
                slot.count = 2;
                w.shop().refreshShopGrid();
                sold.push_back(w.shop().items[0]->text);
                sold.push_back(w.shop().items[1]->text);
                EXPECT_EQ(w.shop().items[0]->dragSourceKind, GoodsMenu::kSellVisitShopKind);
            }}});
    EXPECT_EQ(sold, (std::vector<std::string>{"2", ""}));
}

TEST_F(ShopWindowTest, ARelayoutDuringAVisitKeepsTheVisit)
{
    ShopWorld w;
    auto merchant = std::make_shared<NPC>();
    w.writeList("stall.ini", listText(20, true, 140, 60, {{kHerb, 5}, {kBlade, 2}}));
    bool checked = false;
    w.visit([&](BuySellMenu& shop) { shop.buy("stall.ini", merchant, false); },
            {{.check =
                  [&] {
                      BuySellMenu& shop = w.shop();
                      // The list was loaded with five herbs. Setting four makes a relayout that
                      // read the list again show up, because the count would jump back to five.
                      shop.shopSlots[0].count = 4;
                      shop.scrollbar->setPosition(2);
                      shop.refreshShopGrid();
                      // Holding the old bar keeps its memory in use, so the new bar cannot land at
                      // the same address and the inequality below proves that a new one was made.
                      const std::shared_ptr<Scrollbar> oldBar = shop.scrollbar;
                      shop.relayout(MenuWorld::kScreenWidth, MenuWorld::kScreenHeight);
                      checked = true;
                      EXPECT_NE(shop.scrollbar, oldBar);
                      EXPECT_EQ(shop.scrollbar->position, 2);
                      EXPECT_EQ(shop.lastShopScroll, 2);
                      EXPECT_EQ(shop.mode, BuySellMenu::kBuyVisit);
                      EXPECT_EQ(shop.shopSlots[0].count, 4);
                      EXPECT_EQ(shop.shopSlots[1].iniFile, kBlade);
                      // The used slots come from the count of 20 in the list's header, not from
                      // the two entries that hold goods.
                      EXPECT_EQ(shop.usedSlots, 20);
                      EXPECT_EQ(shop.listName, "stall.ini");
                      EXPECT_EQ(shop.owner.lock(), merchant);
                      EXPECT_TRUE(shop.limitedStock);
                      EXPECT_FALSE(shop.sellAllowed);
                      EXPECT_EQ(shop.buyPercent, 140);
                      EXPECT_EQ(shop.recyclePercent, 60);
                      EXPECT_TRUE(shop.visible);
                      EXPECT_TRUE(shop.running);
                      // The goods window is a child of the shop during a visit, and the relayout
                      // must leave it attached and shown.
                      EXPECT_EQ(w.goods().parent, &shop);
                      EXPECT_TRUE(w.goods().visible);
                      EXPECT_EQ(shop.items[0]->dragSourceKind, GoodsMenu::kBuyVisitShopKind);
                      // Scroll position 2 times three cells a row gives slot 6 for the first cell.
                      // The next frame looks again, so a position lost after the relayout is
                      // caught too.
                      EXPECT_EQ(shop.items[0]->dragSourceIndex, 6);
                  }},
             {.check = [&] { EXPECT_EQ(w.shop().items[0]->dragSourceIndex, 6); }}});
    // Without this the test would pass if the frame's check had never run.
    EXPECT_TRUE(checked);
    GoodsList saved;
    ASSERT_TRUE(GoodsList::parse(w.savedList("stall.ini"), saved));
    // The count changed before the relayout is the one that reaches the saved list.
    EXPECT_EQ(saved.entries.at(0), (GoodsListEntry{kHerb, 4}));
}

// Pack lists and layouts that are broken in one way each: the visit still
// runs, and ends, and the game goes on.
TEST_F(ShopWindowTest, BadListsAndLayoutsLeaveTheVisitUsable)
{
    {
        SCOPED_TRACE("Count 200");
        ShopWorld w;
        // The header claims 200 slots but the shop has 81, so the count is cut to 81 on loading
        // and is saved that way. The section [1] becomes entry 0.
        w.writeList("stall.ini", "[Header]\r\nCount=200\r\nNumberValid=1\r\n[1]\r\nIniFile=sample-herb.ini\r\nNumber=2\r\n");
        std::int32_t used = 0;
        w.visit([](BuySellMenu& shop) { shop.buy("stall.ini", nullptr, true); },
                {{.check = [&] { used = w.shop().usedSlots; }}});
        EXPECT_EQ(used, 81);
        GoodsList saved;
        ASSERT_TRUE(GoodsList::parse(w.savedList("stall.ini"), saved));
        EXPECT_EQ(saved.count, 81);
        EXPECT_EQ(saved.entries.at(0), (GoodsListEntry{kHerb, 2}));
    }
    {
        SCOPED_TRACE("goods that do not load");
        ShopWorld w;
        // The first entry names goods that cannot be loaded. Its slot is left blank with count 0,
        // not 4, and the herb stays in slot 1 instead of moving up.
        w.writeList("stall.ini", listText(3, false, 100, 100, {{"no-such-goods.ini", 4}, {kHerb, 1}, {"", 0}}));
        std::vector<std::string> files;
        bool blank = false;
        w.visit([](BuySellMenu& shop) { shop.buy("stall.ini", nullptr, true); },
                {{.check = [&] {
                    for (std::size_t n = 0; n < 3; ++n)
                        files.push_back(w.shop().shopSlots[n].iniFile + ":" +
                                        std::to_string(w.shop().shopSlots[n].count));
                    blank = !w.shop().items[0]->image && w.shop().items[1]->image;
                }}});
        EXPECT_EQ(files, (std::vector<std::string>{":0", std::string(kHerb) + ":1", ":0"}));
        EXPECT_TRUE(blank);
    }
    {
        SCOPED_TRACE("no scroll bar");
        ShopWorld w;
        w.writePack(SampleGen::kSampleBuySellMenu, shopLayout(9, {"scrollbar"}));
        w.shop().init();
        w.writeList("stall.ini", listText(1, true, 100, 100, {{kHerb, 2}}));
        bool inert = false;
        const std::size_t frames = w.visit([](BuySellMenu& shop) { shop.buy("stall.ini", nullptr, true); },
                                           {{.check = [&] {
                                                BuySellMenu& shop = w.shop();
                                                // Slot numbers depend on the scroll bar. Without one
                                                // even cell 0 has no slot, so the cells stay blank
                                                // although the list holds herbs.
                                                inert = shop.scrollbar == nullptr && shop.shopSlotNumber(0) == -1 &&
                                                        !shop.items[0]->image && shop.items[0]->text.empty();
                                            }},
                                            {}});
        // Both scripted frames were drawn, so the visit kept running with its grid out of use and
        // did not stop early.
        EXPECT_EQ(frames, 2u);
        EXPECT_TRUE(inert);
    }
    {
        SCOPED_TRACE("no close button");
        ShopWorld w;
        w.writePack(SampleGen::kSampleBuySellMenu, shopLayout(9, {"closeBtn"}));
        w.shop().init();
        w.writeList("stall.ini", listText(1, false, 100, 100, {{kHerb, 2}}));
        bool shown = false;
        // The close button is only one way out of a visit, so the shop still opens without it and
        // is hidden again once the visit is over.
        w.visit([](BuySellMenu& shop) { shop.buy("stall.ini", nullptr, true); },
                {{.check = [&] { shown = w.shop().visible && !w.shop().closeBtn && w.shop().scrollbar; }}});
        EXPECT_TRUE(shown);
        EXPECT_FALSE(w.shop().visible);
    }
}

// A game manager whose goods scripts open a shop, as "BuyGoods" in an
// item's script does.
class ShopScriptManager : public TestSupport::BuiltGameManager {
public:
    using BuiltGameManager::BuiltGameManager;
    void runGoodsScript(const std::shared_ptr<Goods>&) override
    {
        // Counted before the check for a shop, so the number tells how often the script was asked
        // for, whether or not a shop was there to open.
        ++runs;
        if (BuySellMenu* shop = BuySellMenu::current())
            shop->buy("stall.ini", nullptr, true);
    }
    int runs = 0;
};

TEST_F(ShopWindowTest, AGoodsScriptOpensAShopFromTheGoodsWindowsConfirm)
{
    MenuWorld::Options options;
    // The world builds its game manager through this factory. The child factories are moved on, so
    // the rest of the game is the one the world set up.
    options.makeManager = [](GameManager::ChildFactories factories) {
        return std::make_shared<ShopScriptManager>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                   std::move(factories));
    };
    ShopWorld w(options);
    w.writeList("stall.ini", listText(1, false, 100, 100, {{kBlade, 1}}));
    Goods herb;
    herb.loadFromIni(kHerb);
    ASSERT_TRUE(herb.valid);
    ASSERT_TRUE(w.world.game().goodsManager()->slots()[0].assignGoods(kHerb, herb, 2));
    // The override opens the shop without reading this name, so no script file has to exist in the
    // pack.
    w.world.game().goodsManager()->slots()[0].goods->script = "shop.lua";
    w.world.connectPad();
    ASSERT_TRUE(w.world.controller().toggleGoodsMenu());

    bool inShop = false;
    bool givenBack = false;
    // Runs after each of the four frames without relying on which one opens the shop. While the
    // visit is open it notes that the goods window belongs to the shop, then ends the visit. Once
    // it is closed it checks that the window is back under the root. Before the opening inShop is
    // false, so givenBack stays false.
    const auto endVisit = [&] {
        if (!w.shop().visitOpen()) {
            givenBack = inShop && w.goods().parent == w.world.controller().uiRoot.get();
            return;
        }
        inShop = w.goods().parent == &w.shop() && w.shop().shopSlots[0].iniFile == kBlade;
        w.shop().running = 0;
    };
    // Press and release need a frame each to count as one button press. The two idle frames after
    // them leave room for the visit to end.
    w.world.runFrames({
        {[&] { w.world.pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, true); }, endVisit},
        {[&] { w.world.pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, false); }, endVisit},
        {{}, endVisit},
        {{}, endVisit},
    });
    // One press must run the script once only, although the slot still had a second herb to use.
    EXPECT_EQ(static_cast<ShopScriptManager&>(w.world.game()).runs, 1);
    EXPECT_TRUE(inShop);
    EXPECT_FALSE(w.shop().visitOpen());
    EXPECT_TRUE(givenBack);
}

}  // namespace
}  // namespace BuySellTest
