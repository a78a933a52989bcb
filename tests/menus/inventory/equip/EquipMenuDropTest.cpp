// The equipment window under the pointer: goods dragged onto its slots,
// a partner's parts dragged among themselves, and right clicks.
#include "EquipWorld.h"
#include "SamplePlayerSave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EquipTest {
namespace {

// A cell of another window that drags like an inventory or partner slot:
// the slot of the double standing at `window`'s place.
std::shared_ptr<Item> dragSource(const std::shared_ptr<Item>& item, std::int32_t kind, std::int32_t index)
{
    item->draggable = 1;
    item->dragSourceKind = kind;
    item->dragSourceIndex = index;
    return item;
}

TEST_F(EquipWindowTest, ARefusedEquipShowsTheRefusalAndStillRefreshesTheBag)
{
    EquipWorld w;
    w.player().Name = "Stranger";  // the blade is for the sample hero only
    w.put(0, kBlade, 1);
    w.open();
    w.world.controller().goodsMenu->visible = 1;
    const auto bagCell = dragSource(w.world.goods()->slots.at(0).item, EquipMenu::kPlayerGoodsKind, 0);
    w.world.log.clear();
    w.run(EquipWorld::drag(*bagCell, *w.slotItem(kHand)));
    EXPECT_EQ(w.fileAt(0), kBlade);
    EXPECT_TRUE(w.fileAt(w.handSlot()).empty());
    ASSERT_FALSE(w.shownMessages.empty());
    EXPECT_GE(w.world.log.count("goods.refresh"), 1);
}

TEST_F(EquipWindowTest, AnAcceptedEquipPutsTheBladeInTheHand)
{
    EquipWorld w;
    w.player().Name = SampleGen::kSamplePlayerName;
    w.put(0, kBlade, 1);
    w.open();
    w.world.controller().goodsMenu->visible = 1;
    const auto bagCell = dragSource(w.world.goods()->slots.at(0).item, EquipMenu::kPlayerGoodsKind, 0);
    std::string handText;
    std::vector<Frame> frames = EquipWorld::drag(*bagCell, *w.slotItem(kHand));
    frames.back().check = [&] { handText = w.slotItem(kHand)->text; };
    w.run(frames);
    EXPECT_EQ(w.fileAt(w.handSlot()), kBlade);
    EXPECT_TRUE(w.fileAt(0).empty());
    EXPECT_EQ(handText, "1");
    EXPECT_TRUE(w.shownMessages.empty());
}

TEST_F(EquipWindowTest, APartnerPartDroppedOnAnotherPartChangesPlaces)
{
    EquipWorld w(EquipWorld::partnerOptions());
    const auto partner = w.addPartner(SampleGen::kSamplePlayerName);  // the blade is for the sample hero only
    // Worn where it does not belong (an old save): dragged to the hand it fits.
    ASSERT_TRUE(partner->setEquipment(0, kBlade));
    w.open();
    ASSERT_TRUE(w.equip().selectCharacter(partner, true));
    ASSERT_EQ(w.slotItem(0)->dragSourceKind, EquipMenu::kPartnerPartKind);
    ASSERT_TRUE(w.slotItem(0)->draggable);
    w.run(EquipWorld::drag(*w.slotItem(0), *w.slotItem(kHand)));
    EXPECT_TRUE(partner->equipmentInSlot(0).empty());
    EXPECT_EQ(partner->equipmentInSlot(kHand), kBlade);
}

TEST_F(EquipWindowTest, APartnerPartDroppedWhileThePlayerShowsDoesNothing)
{
    EquipWorld w(EquipWorld::partnerOptions());
    const auto partner = w.addPartner("A");
    ASSERT_TRUE(partner->setEquipment(kHand, kBlade));
    w.open();
    // The partner equipment double's slot plays the partner's hand part.
    auto& partnerWindow = *w.world.controller().partnerEquipMenu;
    partnerWindow.visible = 1;
    const auto part = dragSource(w.world.partnerEquip()->slots.at(0).item, EquipMenu::kPartnerPartKind, kHand);
    w.run(EquipWorld::drag(*part, *w.slotItem(kHand)));
    EXPECT_EQ(partner->equipmentInSlot(kHand), kBlade);
    EXPECT_TRUE(w.fileAt(w.handSlot()).empty());
    EXPECT_TRUE(w.shownMessages.empty());
}

TEST_F(EquipWindowTest, ARightClickUnequipsOnlyInTheVarneoTheme)
{
    for (const bool theme : {false, true}) {
        SCOPED_TRACE(theme ? "theme" : "no theme");
        MenuWorld::Options options;
        options.configure = [theme](Global& global) { global.varneoThemeActive = theme; };
        EquipWorld w(options);
        w.put(w.handSlot(), kBlade, 1);
        w.open();
        w.run(EquipWorld::click(*w.slotItem(kHand), SDL_BUTTON_RIGHT));
        EXPECT_EQ(w.fileAt(w.handSlot()).empty(), theme);
        EXPECT_EQ(w.fileAt(w.inventory().storeIndexBegin()) == kBlade, theme);
    }
}

TEST_F(EquipWindowTest, APartnersPartRightClickedGoesToTheBag)
{
    EquipWorld w(EquipWorld::partnerOptions());
    const auto partner = w.addPartner("A");
    ASSERT_TRUE(partner->setEquipment(kHand, kBlade));
    w.open();
    ASSERT_TRUE(w.equip().selectCharacter(partner, true));
    std::string handText = "unread";
    std::vector<Frame> frames = EquipWorld::click(*w.slotItem(kHand), SDL_BUTTON_RIGHT);
    frames.push_back({{}, [&] { handText = w.slotItem(kHand)->text; }});
    w.run(frames);
    EXPECT_TRUE(partner->equipmentInSlot(kHand).empty());
    EXPECT_EQ(w.fileAt(w.inventory().storeIndexBegin()), kBlade);
    EXPECT_EQ(handText, "");
}

TEST_F(EquipWindowTest, GoodsUsedFromTheBagDressTheShownPartner)
{
    EquipWorld w(EquipWorld::partnerOptions());
    const auto partner = w.addPartner(SampleGen::kSamplePlayerName);  // the blade is for the sample hero only
    w.put(0, kBlade, 1);
    w.open();
    ASSERT_TRUE(w.equip().selectCharacter(partner, true));
    EXPECT_TRUE(w.equip().equipSelectedPartnerFromBag(0, kHand));
    EXPECT_EQ(partner->equipmentInSlot(kHand), kBlade);
    EXPECT_TRUE(w.fileAt(0).empty());
    EXPECT_EQ(w.slotItem(kHand)->text, "1");

    // Nothing left to put on: refused, and the refusal is shown.
    EXPECT_FALSE(w.equip().equipSelectedPartnerFromBag(0, kHand));
    EXPECT_FALSE(w.messages().empty());
}

}  // namespace
}  // namespace EquipTest
