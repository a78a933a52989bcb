// Trading with the shop: buying and selling one piece with every refusal,
// the money cap, goods sold into a shop whose own goods never run out,
// and a visit on the sample shop list from purchase to the written stock.
#include "BuySellWorld.h"

#include "player/goods/Goods.h"
#include "ui/components/items/Item.h"
#include "ui/element/ElementFlags.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace BuySellTest {
namespace {

constexpr std::int32_t kMaxMoney = std::numeric_limits<std::int32_t>::max();
constexpr const char* kCheap = "cheap-leaf.ini";
constexpr const char* kGot = "得到Sample herb!";  // the inventory's note of a purchase

// Worth 1 and no SellPrice: half of it truncates to nothing.
const std::string kCheapLeaf =
    "[Init]\r\nName=Cheap leaf\r\nKind=0\r\nImage=sample-herb.asf\r\nIcon=sample-herb-icon.asf\r\nCost=1\r\n";

// The sum covers the whole inventory, so a check on bought pieces does not depend on the slot they
// landed in.
std::int32_t piecesOf(ShopWorld& w, const std::string& file)
{
    std::int32_t pieces = 0;
    for (const GoodsSlot& slot : w.inventory().slots())
        if (slot.iniFile == file)
            pieces += slot.count;
    return pieces;
}

// Every bag and quick-use slot holds one blade.
void fillBag(ShopWorld& w)
{
    // A blade in a slot leaves no room for a herb, neither as a free slot nor as a stack to add
    // to.
    for (std::int32_t i = 0; i < w.inventory().slotCount(); ++i)
        if (w.inventory().isStoreIndex(i) || w.inventory().isBottomIndex(i))
            w.put(i, kBlade, 1);
}

// The notice the player saw last; empty for none.
std::string lastMessage(ShopWorld& w)
{
    const std::vector<std::string> shown = w.messages();
    return shown.empty() ? std::string() : shown.back();
}

// Runs a visit and `during` inside its first frame.
void duringVisit(ShopWorld& w, const std::function<void(BuySellMenu&)>& entry, const std::function<void()>& during)
{
    // The check runs while the shop is open; slots, money and messages can still be read after
    // visit() returns.
    w.visit(entry, {{.check = during}});
}

std::function<void(BuySellMenu&)> buyVisit(bool allowSelling)
{
    // The flag is captured by value because the returned function outlives the parameter. The null
    // character makes the named file the source of the list.
    return [allowSelling](BuySellMenu& shop) { shop.buy("stall.ini", nullptr, allowSelling); };
}

std::function<void(BuySellMenu&)> sellVisit()
{
    // A list with goods but no limited stock would open a buy visit even from this command, so the
    // lists used with it here are marked limited.
    return [](BuySellMenu& shop) { shop.sell("stall.ini"); };
}

// buyFromShop() answers true for a refusal too: it tells whether the slot held goods to deal with.
// The outcome shows in the money, the counts and the notice.
TEST_F(ShopWindowTest, BuyingOnePieceAndItsRefusals)
{
    struct Case {
        const char* label;
        std::string list;
        bool sellCommand;
        std::int32_t money;
        bool fullBag;
        std::int32_t expectedMoney;
        std::int32_t expectedHerbs;
        std::int32_t expectedCount;  // shop slot 0
        bool slotEmptied;
        const char* expectedText;  // cell 0
        std::string expectedMessage;
    };
    // The herb costs 120 at 120 percent, so 500 becomes 380 and 119 is one short. Each refusal row
    // has a single obstacle; the sold-out row, for example, has both money and room. An unlimited
    // slot keeps its count of 1 and draws no number, while a limited one goes from 1 to 0 and
    // draws it. In the sell visit the slot that reaches 0 loses its goods as well, so its cell
    // draws nothing.
    const std::vector<Case> cases{
        {"a sold-out limited slot", listText(1, true, 120, 80, {{kHerb, 0}}), false, 500, false, 500, 0, 0, false,
         "0", "该物品已售罄"},
        {"too little money", listText(1, true, 120, 80, {{kHerb, 3}}), false, 119, false, 119, 0, 3, false, "3",
         "金钱不足！"},
        {"a full bag", listText(1, true, 120, 80, {{kHerb, 3}}), false, 500, true, 500, 0, 3, false, "3",
         "物品栏位置已满！"},
        {"a limited slot counts down to 0", listText(1, true, 120, 80, {{kHerb, 1}}), false, 500, false, 380, 1, 0,
         false, "0", kGot},
        {"an unlimited slot never counts down", listText(1, false, 120, 80, {{kHerb, 1}}), false, 500, false, 380, 1,
         1, false, "", kGot},
        {"buying back the last piece of a sell visit empties the slot", listText(1, true, 120, 80, {{kHerb, 1}}),
         true, 500, false, 380, 1, 0, true, "", kGot},
    };
    // Each case needs its own world: a limited stock is saved when the visit ends, and a later
    // visit in the same world would read that saved copy instead of the new list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ShopWorld w;
        w.writeGoods(kHerb, kPricedHerb);
        w.writeList("stall.ini", c.list);
        if (c.fullBag)
            fillBag(w);
        w.player().Money = c.money;
        bool handled = false;
        std::string text;
        duringVisit(w, c.sellCommand ? sellVisit() : buyVisit(true), [&] {
            handled = w.shop().buyFromShop(0);
            text = w.shop().items.at(0)->text;
        });
        EXPECT_TRUE(handled);
        EXPECT_EQ(w.player().Money, c.expectedMoney);
        EXPECT_EQ(piecesOf(w, kHerb), c.expectedHerbs);
        EXPECT_EQ(w.shop().shopSlots[0].count, c.expectedCount);
        EXPECT_EQ(w.shop().shopSlots[0].iniFile.empty(), c.slotEmptied);
        EXPECT_EQ(text, c.expectedText);
        EXPECT_EQ(lastMessage(w), c.expectedMessage);
    }
}

// The last piece of a limited slot is sold, then the slot shows 0 and is
// sold out: the next purchase takes no money and gives nothing.
TEST_F(ShopWindowTest, ALimitedSlotBoughtDownToZeroIsSoldOutForTheNextPurchase)
{
    ShopWorld w;
    w.writeGoods(kHerb, kPricedHerb);
    w.writeList("stall.ini", listText(1, true, 120, 80, {{kHerb, 1}}));
    // After the first herb 380 is left, enough for another at 120, so the second refusal comes
    // from the stock and not from the money.
    w.player().Money = 500;
    std::vector<std::string> messages;
    std::vector<std::int32_t> counts;
    duringVisit(w, buyVisit(true), [&] {
        for (int purchase = 0; purchase < 2; ++purchase) {
            w.shop().buyFromShop(0);
            messages.push_back(lastMessage(w));
            counts.push_back(w.shop().shopSlots[0].count);
        }
    });
    EXPECT_EQ(messages, (std::vector<std::string>{kGot, "该物品已售罄"}));
    EXPECT_EQ(counts, (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(w.player().Money, 380);
    EXPECT_EQ(piecesOf(w, kHerb), 1);
    EXPECT_EQ(w.shop().shopSlots[0].iniFile, kHerb) << "a sold-out slot stays in a limited shop";
}

TEST_F(ShopWindowTest, BuyingNeedsAShopSlotWithGoods)
{
    ShopWorld w;
    w.writeList("stall.ini", listText(1, true, 100, 100, {{kHerb, 2}}));
    std::vector<bool> answers;
    duringVisit(w, buyVisit(true), [&] {
        // -1 lies before the first slot, 1 is a real slot left empty by the one-entry list, and 81
        // is one past the last, as the slots run from 0 to 80. Having no goods to deal with, they
        // answer false, unlike a refusal for lack of money.
        for (std::int32_t n : {-1, 1, 81})
            answers.push_back(w.shop().buyFromShop(n));
    });
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(w.shop().shopSlots[0].count, 2);
}

// A refused sale also counts as handled and leaves money and bag as they were. The buy-only visit
// explains itself with a notice; the other refusals are silent.
TEST_F(ShopWindowTest, SellingOnePieceAndItsRefusals)
{
    struct Case {
        const char* label;
        std::string list;
        bool sellCommand;
        bool allowSelling;
        const char* sold;  // bag slot 0 holds 2 of it
        std::int32_t money;
        bool fullShop;  // all 81 shop slots hold blades
        bool handled;
        std::int32_t expectedMoney;
        std::int32_t expectedLeft;  // in bag slot 0
        std::int32_t expectedShopCount;  // shop slot 0
        std::vector<std::string> expectedMessages;
    };
    // A herb brings 50 at 100 percent and 40 at 80 percent, so 7 becomes 47. The leaf's half of 1
    // truncates to 0 and it is not taken. At kMaxMoney - 39 the 40 would end one above the cap, so
    // the sale is refused as a whole rather than paid in part. The sold-out slot still names the
    // herb, so the piece raises its count from 0 to 1 there.
    const std::vector<Case> cases{
        {"a buy-only visit", listText(1, true, 120, 80, {{kBlade, 1}}), false, false, kHerb, 0, false, true, 0, 2, 1,
         {"当前只能买物品"}},
        {"worth 1 without SellPrice at 100 %", listText(0, true, 100, 100, {}), true, true, kCheap, 0, false, true, 0,
         2, 0, {}},
        {"no shop slot takes it", listText(0, true, 100, 100, {}), true, true, kHerb, 0, true, true, 0, 2, 1, {}},
        {"a sold-out limited slot revives", listText(1, true, 120, 80, {{kHerb, 0}}), false, true, kHerb, 0, false,
         true, 40, 1, 1, {}},
        {"a sell visit takes it into the first free slot", listText(0, true, 100, 80, {}), true, true, kHerb, 7,
         false, true, 47, 1, 1, {}},
        {"proceeds past the money cap: nothing sold", listText(0, true, 100, 80, {}), true, true, kHerb,
         kMaxMoney - 39, false, true, kMaxMoney - 39, 2, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ShopWorld w;
        w.writeGoods(kHerb, kPricedHerb);
        w.writeGoods(kCheap, kCheapLeaf);
        w.writeList("stall.ini", c.list);
        const std::int32_t bag = w.inventory().storeIndexBegin();
        w.put(bag, c.sold, 2);
        w.player().Money = c.money;
        bool handled = false;
        duringVisit(w, c.sellCommand ? sellVisit() : buyVisit(c.allowSelling), [&] {
            // The slots are filled after the visit has opened, because opening loads them from the
            // list. With a blade in each there is neither a free slot nor a herb slot to add to.
            if (c.fullShop)
                for (GoodsSlot& slot : w.shop().shopSlots) {
                    slot.iniFile = kBlade;
                    slot.count = 1;
                    slot.goods = std::make_shared<Goods>();
                    slot.goods->loadFromIni(kBlade);
                }
            handled = w.shop().sellFromBag(bag);
        });
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(w.player().Money, c.expectedMoney);
        EXPECT_EQ(w.bagSlot(bag).count, c.expectedLeft);
        EXPECT_EQ(w.shop().shopSlots[0].count, c.expectedShopCount);
        EXPECT_EQ(w.messages(), c.expectedMessages);
    }
}

TEST_F(ShopWindowTest, SellingTheLastPieceEmptiesTheBagSlot)
{
    ShopWorld w;
    w.writeGoods(kHerb, kPricedHerb);
    w.writeList("stall.ini", listText(0, true, 100, 100, {}));
    const std::int32_t bag = w.inventory().storeIndexBegin();
    w.put(bag, kHerb, 1);
    duringVisit(w, sellVisit(), [&] { EXPECT_TRUE(w.shop().sellFromBag(bag)); });
    // Selling the last piece clears the whole slot, the loaded goods included, and not just its
    // count.
    EXPECT_TRUE(w.bagSlot(bag).isEmpty());
    EXPECT_EQ(w.bagSlot(bag).goods, nullptr);
    EXPECT_EQ(w.player().Money, 50);
    // Outside the bag, or an empty slot: not handled.
    duringVisit(w, sellVisit(), [&] {
        EXPECT_FALSE(w.shop().sellFromBag(bag));
        EXPECT_FALSE(w.shop().sellFromBag(-1));
        EXPECT_FALSE(w.shop().sellFromBag(w.inventory().slotCount()));
    });
}

// In an unlimited shop a piece sold by the player keeps a count of its own; otherwise one sold
// herb could be bought back without end. It lands in slot 1, behind the listed blade.
TEST_F(ShopWindowTest, GoodsSoldToAShopWithoutStockAreBoughtBackOnlyOnce)
{
    ShopWorld w;
    w.writeGoods(kHerb, kPricedHerb);
    w.writeList("stall.ini", listText(1, false, 100, 100, {{kBlade, 1}}));
    const std::int32_t bag = w.inventory().storeIndexBegin();
    w.put(bag, kHerb, 1);
    w.player().Money = 100;
    std::vector<std::string> texts;
    // Starting as true makes the check for false fail if the purchase is not reached.
    bool secondBuy = true;
    duringVisit(w, buyVisit(true), [&] {
        ASSERT_TRUE(w.shop().sellFromBag(bag));
        // The listed blade keeps its unlimited rule; the sold herb shows its count.
        texts = {w.shop().items.at(0)->text, w.shop().items.at(1)->text};
        EXPECT_TRUE(w.shop().buyFromShop(1));
        // The first purchase emptied the slot, so this one answers false. The 50 left would not
        // pay for a herb either, but that refusal would answer true.
        secondBuy = w.shop().buyFromShop(1);
    });
    EXPECT_EQ(texts, (std::vector<std::string>{"", "1"}));
    EXPECT_FALSE(secondBuy);
    EXPECT_TRUE(w.shop().shopSlots[1].iniFile.empty());
    EXPECT_EQ(piecesOf(w, kHerb), 1);
    // The 100 at the start gains 50 for the sold herb and loses 100 for buying it back.
    EXPECT_EQ(w.player().Money, 50);
    EXPECT_FALSE(w.saveHolds("stall.ini"));
}

// A bag stack dropped on shop cell 0, as the drag leaves it on the cell.
void dropStack(ShopWorld& w, std::int32_t bagSlot)
{
    // The kind and index name the bag slot the drop came from, and the flag marks the drop as
    // pending. They must be set before onEventsDone(), which carries out the sale.
    Item& cell = *w.shop().items.at(0);
    cell.droppedKind = GoodsMenu::kPlayerGoodsKind;
    cell.droppedIndex = bagSlot;
    cell.flags |= ElementFlags::kDropped;
    w.shop().onEventsDone();
}

TEST_F(ShopWindowTest, AStackSaleSellsOnlyWhatTheMoneyAndTheShopCountCanTake)
{
    struct Case {
        const char* label;
        std::int32_t money;
        std::int32_t shopHeld;  // herbs in shop slot 0; 0: the slot is empty
        std::int32_t expectedMoney;
        std::int32_t expectedLeft;
        std::int32_t expectedShopCount;
    };
    // Each herb brings 40, so all five turn 10 into 210. With 99 of room below the money cap two
    // pieces fit: the money rises by 80 to kMaxMoney - 19 and three stay in the bag. With 39 of
    // room none fits. In the last row the slot is 2 below the largest 32-bit count, so two pieces
    // go for 80.
    const std::vector<Case> cases{
        {"all five", 10, 0, 210, 0, 5},
        {"onto the same goods", 10, 3, 210, 0, 8},
        {"the money takes two", kMaxMoney - 99, 0, kMaxMoney - 19, 3, 2},
        {"the money takes none", kMaxMoney - 39, 0, kMaxMoney - 39, 5, 0},
        {"the shop count takes two", 0, kMaxMoney - 2, 80, 3, kMaxMoney},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ShopWorld w;
        w.writeGoods(kHerb, kPricedHerb);
        // A herb listed with count 0 would still occupy slot 0, so the empty case uses a list
        // without entries.
        w.writeList("stall.ini", c.shopHeld > 0 ? listText(1, true, 100, 80, {{kHerb, c.shopHeld}})
                                                : listText(0, true, 100, 80, {}));
        const std::int32_t bag = w.inventory().storeIndexBegin();
        w.put(bag, kHerb, 5);
        w.player().Money = c.money;
        duringVisit(w, sellVisit(), [&] { dropStack(w, bag); });
        EXPECT_EQ(w.player().Money, c.expectedMoney);
        EXPECT_EQ(w.bagSlot(bag).count, c.expectedLeft);
        EXPECT_EQ(w.shop().shopSlots[0].count, c.expectedShopCount);
        EXPECT_TRUE(w.messages().empty());
    }
}

TEST_F(ShopWindowTest, TheSampleShopSellsTheHerbAtItsPercentsAndWritesTheStock)
{
    ShopWorld w;
    w.writeGoods(kHerb, kPricedHerb);
    w.player().Money = 1000;
    const std::int32_t bag = w.inventory().storeIndexBegin();
    duringVisit(w, [](BuySellMenu& shop) { shop.buy("sample-shop.ini", nullptr, true); }, [&] {
        EXPECT_EQ(w.shop().buyPercent, 120);
        EXPECT_EQ(w.shop().recyclePercent, 80);
        EXPECT_TRUE(w.shop().buyFromShop(0));
        EXPECT_TRUE(w.shop().buyFromShop(0));
        // Two herbs at 120 leave 760, and selling one back at 40 makes it 800.
        EXPECT_EQ(w.player().Money, 1000 - 2 * 120);
        ASSERT_EQ(w.bagSlot(bag).iniFile, kHerb);
        EXPECT_TRUE(w.shop().sellFromBag(bag));
        EXPECT_EQ(w.player().Money, 1000 - 2 * 120 + 40);
    });
    EXPECT_EQ(w.bagSlot(bag).count, 1);
    GoodsList written;
    ASSERT_TRUE(GoodsList::parse(w.savedList("sample-shop.ini"), written));
    ASSERT_EQ(written.entries.size(), 2u);
    // The two purchases and one sale take one herb net from the stock, so 4 written means the
    // sample list starts with 5. The blade was not touched.
    EXPECT_EQ(written.entries[0], (GoodsListEntry{kHerb, 4}));
    EXPECT_EQ(written.entries[1], (GoodsListEntry{kBlade, 1}));
}

}  // namespace
}  // namespace BuySellTest
