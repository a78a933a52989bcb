// The goods window under the pointer: right clicks, drags between cells,
// the drops other windows make, the hover tooltip and the scroll bar.
#include "GoodsWorld.h"

#include "menus/control/slots/ControllerSlotTransfer.h"
#include "ui/components/items/Item.h"
#include "ui/element/ElementFlags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GoodsMenuTest {
namespace {

using Frame = MenuWorld::Frame;

// Rests the mouse on the cell, then clicks it with `button`.
std::vector<Frame> clickCell(GoodsWorld& w, std::size_t cell, Uint8 button)
{
    // The cell's middle is worked out when the frames are built, so the window must be open by
    // then. The steps keep plain coordinates, and the mouse rests there a frame before the button
    // goes down.
    const int x = w.cellX(cell);
    const int y = w.cellY(cell);
    return {
        {[x, y] { TestSupport::restMouseAt(x, y); }, {}},
        {[x, y, button] { TestSupport::pushMouseButton(true, x, y, button); }, {}},
        {[x, y, button] { TestSupport::pushMouseButton(false, x, y, button); }, {}},
    };
}

// What another window's cell leaves on a goods cell it is dropped on.
void dropOnCell(GoodsWorld& w, std::size_t cell, std::int32_t kind, std::int32_t index)
{
    // The payload and the flag are set before onEventsDone(), which is where the window acts on
    // drops; no frame has to run. The index means what the kind says: an inventory slot for the
    // player's goods, a shop slot for the shop kinds, a part for a partner.
    Item& item = *w.cell(cell);
    item.droppedKind = kind;
    item.droppedIndex = index;
    item.flags |= ElementFlags::kDropped;
    w.goods().onEventsDone();
}

// The list covers everything shown since the world was made, in order, so a test with several
// steps sees earlier messages again.
std::vector<std::string> messages(GoodsWorld& w)
{
    std::vector<std::string> texts;
    for (const auto& [text, duration] : w.world.messageBox()->shown)
        texts.push_back(text);
    return texts;
}

TEST_F(GoodsWindowTest, ARightClickUsesTheHerb)
{
    GoodsWorld w;
    w.put(0, kHerb, 3);
    w.open();
    w.world.runFrames(clickCell(w, 0, SDL_BUTTON_RIGHT));
    EXPECT_EQ(w.countAt(0), 2);
}

TEST_F(GoodsWindowTest, ARightClickSellsWhileTheShopShows)
{
    GoodsWorld w;
    w.put(0, kHerb, 3);
    w.open();
    // The same click that uses the herb elsewhere must sell it here, and the count drops from 3 to
    // 2 either way. The call log is what tells the two apart.
    w.shop()->visible = 1;
    w.world.runFrames(clickCell(w, 0, SDL_BUTTON_RIGHT));
    EXPECT_EQ(w.countAt(0), 2);
    EXPECT_EQ(w.shopCalls.count("buySell.releaseControllerFocus"), 1);
    EXPECT_EQ(w.shopCalls.count("buySell.sellFromBag(0)"), 1);
}

TEST_F(GoodsWindowTest, ARightClickOnEquipmentDressesTheShownPartner)
{
    GoodsWorld w;
    w.put(0, kBlade, 1);
    w.open();
    w.equip()->visible = 1;
    // The window must be visible and have a partner set, since the click dresses whoever it is
    // showing.
    w.equip()->partner = w.world.world->addNpc({5, 5}, 3);
    w.world.runFrames(clickCell(w, 0, SDL_BUTTON_RIGHT));
    EXPECT_EQ(w.shopCalls.count("equip.equipSelectedPartnerFromBag"), 1);
    // Not the player's hand.
    EXPECT_TRUE(w.fileAt(w.inventory().equipIndexOfPart(4)).empty());
}

TEST_F(GoodsWindowTest, DraggingABagCellOntoAnotherExchangesThem)
{
    GoodsWorld w;
    w.put(0, kHerb, 3);
    w.put(1, kBlade, 1);
    w.open();
    // All four coordinates are taken before the drag, while both cells stand at their places.
    const int x0 = w.cellX(0), y0 = w.cellY(0), x1 = w.cellX(1), y1 = w.cellY(1);
    std::string shownText;
    // The move of 6 pixels with the button down turns the press into a drag before the pointer
    // reaches the second cell. The extra frame after the release lets the refilled text be read.
    w.world.runFrames({
        {[x0, y0] { TestSupport::restMouseAt(x0, y0); }, {}},
        {[x0, y0] { TestSupport::pushMouseButton(true, x0, y0); }, {}},
        {[x0, y0] { TestSupport::restMouseAt(x0 + 6, y0); }, {}},
        {[x1, y1] { TestSupport::restMouseAt(x1, y1); }, {}},
        {[x1, y1] { TestSupport::pushMouseButton(false, x1, y1); }, {}},
        {{}, [&w, &shownText] { shownText = w.cell(1)->text; }},
    });
    EXPECT_EQ(w.fileAt(0), kBlade);
    EXPECT_EQ(w.fileAt(1), kHerb);
    EXPECT_EQ(shownText, "3");
}

TEST_F(GoodsWindowTest, WornEquipmentComesOffOnlyOntoWhatFitsItsPart)
{
    GoodsWorld w;
    const std::int32_t hand = w.inventory().equipIndexOfPart(4);
    w.put(hand, kBlade, 1);
    w.put(0, kHerb, 2);
    w.open();
    // Taking the blade off onto a filled cell would put the herb in its place, and a herb does not
    // fit the hand. The exchange is refused as a whole and a message says so.
    dropOnCell(w, 0, GoodsMenu::kPlayerGoodsKind, hand);
    EXPECT_EQ(w.fileAt(hand), kBlade);
    EXPECT_EQ(w.fileAt(0), kHerb);
    ASSERT_FALSE(messages(w).empty());

    // Cell 1 is empty, so nothing has to go back into the hand and the blade simply comes off.
    dropOnCell(w, 1, GoodsMenu::kPlayerGoodsKind, hand);
    EXPECT_TRUE(w.fileAt(hand).empty());
    EXPECT_EQ(w.fileAt(1), kBlade);
}

TEST_F(GoodsWindowTest, ShopDropsBuyAsTheVisitAllows)
{
    GoodsWorld w;
    // There is money enough for every purchase below, so a refusal is never about the price.
    w.world.game().player()->setMoney(100000);
    w.open();
    const auto shop = w.shop();
    shop->visible = 1;
    // With limited stock the count of an offer is what is left to buy: slot 0 has none and slot 1
    // has 4.
    shop->limitedStock = true;
    shop->offer(0, kHerb, 0);
    shop->offer(1, kHerb, 4);

    // Sold out.
    dropOnCell(w, 5, GoodsMenu::kBuyVisitShopKind, 0);
    EXPECT_EQ(messages(w), std::vector<std::string>{"该物品已售罄"});
    EXPECT_TRUE(w.fileAt(5).empty());

    // A piece bought onto an empty cell while the bag holds the herb in
    // slot 3 joins that stack and stays there.
    w.put(3, kHerb, 2);
    dropOnCell(w, 5, GoodsMenu::kBuyVisitShopKind, 1);
    // The stack goes from 2 to 3 while the stock goes from 4 to 3.
    EXPECT_EQ(w.countAt(3), 3);
    EXPECT_TRUE(w.fileAt(5).empty());
    EXPECT_EQ(shop->shopSlots[1].count, 3);
    // The shop's grid shows the stock that is left.
    EXPECT_EQ(shop->items.at(1)->text, "3");

    // Without one, the new stack moves into the cell; a quick-use stack stays.
    w.inventory().slots()[3].clear();
    const std::int32_t quick = w.inventory().bottomIndexBegin();
    // The new herb must find its own way to cell 7 without disturbing this stack, which lies in
    // the quick-use slots outside the bag.
    w.put(quick, kBlade, 1);
    dropOnCell(w, 7, GoodsMenu::kBuyVisitShopKind, 1);
    EXPECT_EQ(w.fileAt(7), kHerb);
    EXPECT_EQ(w.countAt(7), 1);
    EXPECT_EQ(w.fileAt(quick), kBlade);
    EXPECT_EQ(w.cell(7)->text, "1");

    // Buying back in a sell visit takes the whole count and empties the slot.
    shop->limitedStock = false;
    shop->offer(2, kHerb, 4);
    // The herb in slot 7 is cleared first; otherwise the goods bought back could join that stack
    // instead of landing in cell 8 with a count of 4.
    w.inventory().slots()[7].clear();
    dropOnCell(w, 8, GoodsMenu::kSellVisitShopKind, 2);
    EXPECT_EQ(w.fileAt(8), kHerb);
    EXPECT_EQ(w.countAt(8), 4);
    EXPECT_TRUE(shop->shopSlots[2].iniFile.empty());

    // Outside the shop's slots, or with the shop hidden: nothing.
    dropOnCell(w, 9, GoodsMenu::kBuyVisitShopKind, 81);
    shop->visible = 0;
    // Shop slot 1 still holds herbs after two purchases from 4, so it is the hidden window that
    // stops this drop.
    dropOnCell(w, 9, GoodsMenu::kBuyVisitShopKind, 1);
    EXPECT_TRUE(w.fileAt(9).empty());
}

TEST_F(GoodsWindowTest, APartnerPartComesOffIntoTheCell)
{
    GoodsWorld w;
    w.open();
    const std::shared_ptr<NPC> partner = w.world.world->addNpc({5, 5}, 3);
    // Not while the equipment window hides: nothing is asked of the partners.
    dropOnCell(w, 0, GoodsMenu::kPartnerPartKind, 4);
    EXPECT_TRUE(messages(w).empty());
    w.equip()->visible = 1;
    // From here the window is shown and has a partner, so the drop goes on to the partner manager.
    // The earlier drop added no message, which makes the count of 1 below belong to this one.
    w.equip()->partner = partner;
    dropOnCell(w, 0, GoodsMenu::kPartnerPartKind, 4);
    // The partner wears nothing there: the partner manager's refusal shows.
    EXPECT_EQ(messages(w).size(), 1u);
    EXPECT_TRUE(w.fileAt(0).empty());
}

TEST_F(GoodsWindowTest, HoveringShowsTheTooltipAndLeavingEndsIt)
{
    GoodsWorld w;
    w.put(0, kHerb, 3);
    w.open();
    const int x = w.cellX(0), y = w.cellY(0);
    std::vector<Frame> frames{{[x, y] { TestSupport::restMouseAt(x, y); }, {}}};
    bool shownEarly = false;
    // The flag is kept once set, so a tooltip that flashes up in any of these frames fails the
    // test.
    for (int i = 0; i < 10; ++i)  // 200 ms
        frames.push_back({{}, [&w, &shownEarly] { shownEarly = shownEarly || w.world.toolTip()->visible; }});
    bool shown = false;
    // At 20 ms a frame these add 160 ms, so the tooltip has to appear after the first 200 ms but
    // within about 360.
    for (int i = 0; i < 8; ++i)
        frames.push_back({{}, [&w, &shown] { shown = shown || w.world.toolTip()->visible; }});
    bool hiddenAfter = false;
    bool herbShown = false;
    // The goods are compared in the frame in which the pointer leaves; that the tooltip has gone
    // is checked one frame later.
    frames.push_back({[] { TestSupport::restMouseAt(20, 450); },
                      [&w, &herbShown] { herbShown = w.world.toolTip()->goods == w.inventory().slots()[0].goods; }});
    frames.push_back({{}, [&w, &hiddenAfter] { hiddenAfter = !w.world.toolTip()->visible; }});
    w.world.runFrames(frames);
    EXPECT_FALSE(shownEarly);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(hiddenAfter);
    EXPECT_TRUE(herbShown);
}

TEST_F(GoodsWindowTest, AScrollBarMovedByThePointerRefillsInTheSameFrame)
{
    GoodsWorld w;
    // Slot 45 is what cell 0 shows on the last page, 5 * 9.
    w.put(45, kHerb, 3);
    w.open();
    const auto& bar = *w.goods().scrollbar;
    const int x = bar.x + bar.w / 2;
    const int y = bar.y + bar.h - 3;  // the track below the slider
    std::int32_t position = -1;
    std::int32_t firstSlot = -1;
    std::string firstText;
    bool noted = false;
    // Position, slot and text are read in the second half of the press frame, so a refill that
    // came a frame late would show the old slot.
    w.world.runFrames({
        {[x, y] { TestSupport::restMouseAt(x, y); }, {}},
        {[x, y] { TestSupport::pushMouseButton(true, x, y); },
         [&] {
             position = w.goods().scrollbar->position;
             firstSlot = w.cell(0)->dragSourceIndex;
             firstText = w.cell(0)->text;
         }},
        {[x, y] { TestSupport::pushMouseButton(false, x, y); },
         [&] { noted = w.goods().lastScroll == w.goods().scrollbar->position; }},
    });
    // A bar still at 0 would make the next check pass with slot 0 and prove nothing, so the test
    // stops here.
    ASSERT_GT(position, 0);
    EXPECT_EQ(firstSlot, position * 9);
    EXPECT_TRUE(noted);
    // How far one press on the track moves the bar is left open; the herb's count is in cell 0
    // only when it reached the last page.
    if (position == 5) {
        EXPECT_EQ(firstText, "3");
    }
}

TEST_F(GoodsWindowTest, AMouseDragEndsAControllerPickUp)
{
    GoodsWorld w;
    w.put(0, kHerb, 3);
    w.put(1, kBlade, 1);
    w.open();
    ControllerSlotTransfer& transfer = *w.world.controller().slotTransfer();
    std::string message;
    // The pick-up is made directly on the transfer, with no pad connected, and must mark the goods
    // window's cell 0.
    ASSERT_TRUE(transfer.activateSlot({ControllerSlotKind::GoodsKind, ControllerSlotDomain::GoodsStore, 0, nullptr},
                                      message))
        << message;
    ASSERT_TRUE(transfer.isHolding());
    EXPECT_TRUE(w.cell(0)->marked);
    // The drag starts on cell 1, not on the marked cell, so any mouse drag in the window must end
    // the pick-up.
    const int x = w.cellX(1), y = w.cellY(1);
    // Both flags start as true, so a check that did not run would fail the test.
    bool heldDuringDrag = true;
    bool markedAfter = true;
    w.world.runFrames({
        {[x, y] { TestSupport::restMouseAt(x, y); }, {}},
        {[x, y] { TestSupport::pushMouseButton(true, x, y); }, {}},
        {[x, y] { TestSupport::restMouseAt(x + 8, y + 2); },
         [&transfer, &heldDuringDrag] { heldDuringDrag = transfer.isHolding(); }},
        {[x, y] { TestSupport::pushMouseButton(false, x + 8, y + 2); },
         [&w, &markedAfter] { markedAfter = w.cell(0)->marked; }},
    });
    EXPECT_FALSE(heldDuringDrag);
    EXPECT_FALSE(markedAfter);
}

}  // namespace
}  // namespace GoodsMenuTest
